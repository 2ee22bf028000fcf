#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "../shell/game_fixture.h"
#include "store/file_io.h"

namespace {

struct Result {
    int exitCode = -1;
    std::string output;
};

// Runs the game binary with `args`; standard output and error are collected together.
Result RunRecess(const std::string& args) {
    Result r;
    std::string cmd = std::string(RECESS_BIN) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(RecessCli, HeadlessRunReachesTheHomeScreenAndCountsLaunches) {
    std::string dir = game::testing::MakeTempDir();
    // The first launch offers a starting skin; once the auto-player has answered it, the next
    // launch goes straight to the home screen. From the second launch on the splash shows its
    // whole six-second bar (360 frames).
    Result first = RunRecess("--headless --frames 120 --seed 4 --data-dir " + dir);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("stage: the starting-skin offer"), std::string::npos) << first.output;
    Result answered = RunRecess("--headless --bot --frames 560 --seed 4 --data-dir " + dir);
    ASSERT_EQ(answered.exitCode, 0) << answered.output;
    Result r = RunRecess("--headless --frames 480 --seed 4 --data-dir " + dir);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("starting-skin offer"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("stage: level 1 (template 1, RedLight, season 0) on the home screen"), std::string::npos)
        << r.output;
    std::string store = game::testing::ReadAll(dir + "/store.json");
    EXPECT_NE(store.find("\"AppOpenCount\": 3"), std::string::npos) << store;
    EXPECT_NE(game::testing::ReadAll(dir + "/recess.log").find("on the home screen"), std::string::npos);
    (void)std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(RecessCli, SameSeedSameRun) {
    std::string a = game::testing::MakeTempDir(), b = game::testing::MakeTempDir();
    Result ra = RunRecess("--headless --frames 90 --seed 9 --data-dir " + a);
    Result rb = RunRecess("--headless --frames 90 --seed 9 --data-dir " + b);
    auto strip = [](std::string s) { return s.substr(s.find('\n') + 1); };  // the first line names the folder
    EXPECT_EQ(strip(ra.output), strip(rb.output));
    (void)std::system(("rm -rf '" + a + "' '" + b + "'").c_str());
}

#ifdef RECESS_BIN_DRAWS
TEST(RecessCli, HeadlessScreenshotIsAPictureOfTheHomeScreen) {
    std::string dir = game::testing::MakeTempDir();
    std::string png = dir + "/home.png";
    Result r = RunRecess("--headless --frames 150 --size 270x480 --data-dir " + dir + " --screenshot " + png);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::string bytes = game::testing::ReadAll(png);
    ASSERT_GT(bytes.size(), 2000u) << r.output;  // a flat or empty picture compresses to almost nothing
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    EXPECT_NE(r.output.find("screenshot: " + png + " (270x480)"), std::string::npos) << r.output;
    (void)std::system(("rm -rf '" + dir + "'").c_str());
}
#endif

// The description names what a person sees: the home screen's call to tap, with a place to tap.
TEST(RecessCli, DescribeWritesWhatTheScreenShows) {
    std::string dir = game::testing::MakeTempDir();
    // An earlier launch answered the starting-skin offer, so this one opens on the home screen
    // (after the splash's whole bar, as every launch but the first).
    ASSERT_EQ(RunRecess("--headless --bot --frames 400 --data-dir " + dir).exitCode, 0);
    std::string file = dir + "/screen.json";
    Result r = RunRecess("--headless --frames 480 --data-dir " + dir + " --describe " + file);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    nlohmann::json screen = nlohmann::json::parse(game::testing::ReadAll(file), nullptr, false);
    ASSERT_TRUE(screen.is_object()) << game::testing::ReadAll(file);
    EXPECT_EQ(screen["frame"], 480);
    EXPECT_EQ(screen["width"], 540);
    EXPECT_EQ(screen["height"], 960);
    const nlohmann::json* tap = nullptr;
    for (const nlohmann::json& e : screen["elements"])
        if (e.value("text", "") == "TAP TO START") tap = &e;
    ASSERT_TRUE(tap) << screen.dump(1);
    EXPECT_FALSE(tap->value("name", "").empty());
    for (const char* key : {"x", "y", "w", "h"}) EXPECT_GT((*tap)[key].get<double>(), 0) << key;
    EXPECT_LT((*tap)["x"].get<double>(), 540);
    EXPECT_LT((*tap)["y"].get<double>(), 960);
    EXPECT_FALSE(eng::FileIO::FileExists(file + ".tmp"));

    Result unwritable = RunRecess("--headless --frames 10 --data-dir " + dir + " --describe " + dir + "/no/such/folder.json");
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_NE(unwritable.output.find("could not write the screen description " + dir + "/no/such/folder.json"),
              std::string::npos)
        << unwritable.output;
    (void)std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(RecessCli, BadOptionsAreRefusedWithUsage) {
    struct Case { const char* args; const char* message; } cases[] = {
        {"--frames", "--frames needs a number"},
        {"--frames ten", "\"ten\" is not a whole number"},
        {"--bogus", "unknown option --bogus"},
        {"--size 10x10", "is not WIDTHxHEIGHT"},
        {"--level 0", "--level: \"0\" is not a level number (1 to 1000000)"},
        {"--level -2", "--level: \"-2\" is not a level number"},
        {"--level 3rd", "--level: \"3rd\" is not a level number"},
        {"--level 99999999999", "--level: \"99999999999\" is not a level number"},
        {"--describe", "--describe needs a value"},
    };
    for (auto& c : cases) {
        Result r = RunRecess(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("usage: recess"), std::string::npos);
    }
    EXPECT_EQ(RunRecess("--help").exitCode, 0);
}

}  // namespace
