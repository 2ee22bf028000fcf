// The operator's settings file when what stands there is not a settings file at all.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../engine/bad_files.h"
#include "core/log.h"
#include "services/operator_settings.h"

namespace game::testing {
namespace {

// Each is refused whole: the error names the file (the log says why when the file layer refused
// it), every setting keeps its default, and the game starts.
TEST(OperatorSettingsFile, FileThatCannotBeReadGivesTheDefaultsWithAnError) {
    char tmpl[] = "/tmp/recess-operator-XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    const std::string dir = tmpl, path = dir + "/settings.json";
    std::vector<std::string> logged;
    eng::Log::SetSink([&](eng::LogLevel, const std::string& line) { logged.push_back(line); });
    for (const badfiles::BadFile& bad : badfiles::kAll) {
        SCOPED_TRACE(bad.what);
        badfiles::Make(bad, path);
        if (bad.kind == badfiles::Kind::DeeplyNested)  // a key beside it must not be taken either
            std::ofstream(path, std::ios::binary) << "{\"sdkKey\":\"k-1\"," << badfiles::DeepJson().substr(1);
        logged.clear();
        std::string error;
        OperatorSettings s;
        badfiles::WithoutHanging(path, [&] { s = OperatorSettings::Load(path, error); });
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find("every setting keeps its default"), std::string::npos) << error;
        logged.push_back(error);
        EXPECT_TRUE(badfiles::Told(logged, path, bad.reason)) << error;
        EXPECT_EQ(s.sdkKey, "");
        EXPECT_EQ(s.adPlatform, "local");
        EXPECT_EQ(s.RemoteSettingsPath(), dir + "/remote_settings.json");
    }
    eng::Log::SetSink(nullptr);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace game::testing
