/*
 * Checks the replaceable platform services and the remote settings fetch, mostly through what they
 * write to the log. The fixture resets the services and collects each log line, so a test can tell
 * which implementation answered. The last test feeds the settings service a series of bad files
 * and expects a reported failure with the defaults intact.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "bad_files.h"
#include "core/log.h"
#include "sdk/remote_settings_service.h"
#include "sdk/services.h"

namespace {

// Counts and stores calls without logging, so an empty log proves the default was not used.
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
        // The sink captures `this`, so it must be removed before the fixture is destroyed.
        eng::Log::SetSink(nullptr);
        eng::ResetServices();
    }
    std::vector<std::string> lines;
};

TEST_F(ServicesTest, InstalledServiceReplacesTheDefaultUntilReset) {
    auto owned = std::make_unique<RecordingHaptics>();
    // Taken before the move because `owned` is empty afterwards. The registry then owns the
    // object, so `rec` is read before the service is replaced below.
    RecordingHaptics* rec = owned.get();
    eng::InstallHaptics(std::move(owned));
    eng::GetHaptics().Init();
    eng::GetHaptics().Pulse(eng::HapticKind::Success);
    eng::GetHaptics().Pulse(eng::HapticKind::LightImpact);
    EXPECT_EQ(rec->inits, 1);
    EXPECT_EQ(rec->pulses, (std::vector<eng::HapticKind>{eng::HapticKind::Success, eng::HapticKind::LightImpact}));
    EXPECT_TRUE(lines.empty());

    // Installing null brings the default back. Its Init writes nothing; the two lines come from
    // the two pulses.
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
    // Checked straight after the request, so the local default must call back before RequestReview
    // returns.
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

// The settings file stands for a server, so one the service cannot take, however hostile, is a
// failed fetch: the game keeps its defaults and goes on.
TEST_F(ServicesTest, RemoteSettingsItCannotTakeAreAFailedFetchNotACrash) {
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char tmpl[] = "/tmp/recess-remote-XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    const std::string dir = tmpl, file = dir + "/remote_settings.json";
    for (const badfiles::BadFile& bad : badfiles::kAll) {
        SCOPED_TRACE(bad.what);
        badfiles::Make(bad, file);
        lines.clear();
        eng::RemoteSettingsService service({file, nullptr});
        service.SetDefault("interval", 30);
        // Starts as the wrong answer, so a fetch that fails to report cannot pass as a failure.
        eng::FetchTaskEnd end = eng::FetchTaskEnd::Completed;
        badfiles::WithoutHanging(file, [&] {
            std::promise<eng::FetchTaskEnd> ended;
            service.FetchAsync(0, [&](eng::FetchTaskEnd e) { ended.set_value(e); });
            // Blocks until the callback has set the value, which keeps the promise alive for as
            // long as the fetch needs it.
            end = ended.get_future().get();
        });
        EXPECT_EQ(end, eng::FetchTaskEnd::Failed);
        EXPECT_EQ(service.LastFetchStatus(), eng::FetchStatus::Failure);
        EXPECT_EQ(service.LastFailure(), eng::FetchFailure::Error);
        // A failed fetch leaves nothing to activate, so the default of 30 must still be returned.
        EXPECT_FALSE(service.Activate());
        EXPECT_EQ(service.GetLong("interval"), 30);
        EXPECT_TRUE(badfiles::Told(lines, file, bad.reason)) << (lines.empty() ? "nothing logged" : lines.back());
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
