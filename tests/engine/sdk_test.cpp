#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log.h"
#include "sdk/services.h"

namespace {

class RecordingHaptics final : public eng::Haptics {
public:
    void Init() override { ++inits; }
    void Pulse(eng::HapticKind kind) override { pulses.push_back(kind); }
    int inits = 0;
    std::vector<eng::HapticKind> pulses;
};

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::ResetServices();
        eng::Log::SetSink([this](eng::LogLevel, const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        eng::Log::SetSink(nullptr);
        eng::ResetServices();
    }
    std::vector<std::string> lines;
};

TEST_F(ServicesTest, InstalledServiceReplacesTheDefaultUntilReset) {
    auto owned = std::make_unique<RecordingHaptics>();
    RecordingHaptics* rec = owned.get();
    eng::InstallHaptics(std::move(owned));
    eng::GetHaptics().Init();
    eng::GetHaptics().Pulse(eng::HapticKind::Success);
    eng::GetHaptics().Pulse(eng::HapticKind::LightImpact);
    EXPECT_EQ(rec->inits, 1);
    EXPECT_EQ(rec->pulses, (std::vector<eng::HapticKind>{eng::HapticKind::Success, eng::HapticKind::LightImpact}));
    EXPECT_TRUE(lines.empty());

    eng::InstallHaptics(nullptr);
    eng::GetHaptics().Init();
    eng::GetHaptics().Pulse(eng::HapticKind::Success);
    eng::GetHaptics().Pulse(eng::HapticKind::Failure);
    EXPECT_EQ(lines, (std::vector<std::string>{"haptic: success", "haptic: failure"}));
}

TEST_F(ServicesTest, LocalDefaultsGrantReviewAndOnlyLog) {
    int calls = 0;
    eng::ReviewInfo granted;
    eng::GetStoreReview().RequestReview([&](bool ok, eng::ReviewInfo info) {
        ++calls;
        EXPECT_TRUE(ok);
        granted = info;
    });
    ASSERT_EQ(calls, 1);
    EXPECT_NE(granted.requestId, 0u);
    eng::GetStoreReview().LaunchReview(granted);

    EXPECT_FALSE(eng::GetLeaderboard().IsSignedIn());
    eng::GetLeaderboard().ShowLeaderboard();

    // Control characters are escaped so an address cannot forge a second log line.
    eng::GetUrlOpener().OpenURL("https://example.org/help?a=1;rm -rf\nerror: fake");

    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("review: launch"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("leaderboard"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], "open url: https://example.org/help?a=1;rm -rf\\x0aerror: fake");
}

}  // namespace
