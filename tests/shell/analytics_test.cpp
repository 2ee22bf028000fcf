/*
 * Checks the event log, the operator settings and the remote settings, first through single calls
 * and then through whole runs of the game. The event tests send through a controller and read back
 * the JSON lines it wrote; the settings tests put files in a temporary folder and load them. The
 * remote settings tests boot the game in this process and can hold the fetch worker at a gate,
 * which lets them look at the state before, during and after a fetch. The last tests run the
 * game's binary as a child process and judge it by the log it leaves. The event log, the log sink
 * and the fetch gate are shared by the whole process, so a test that sets one puts it back before
 * it ends.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <future>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "core/log.h"
#include "core/worker.h"
#include "game_fixture.h"
#include "sdk/analytics_log.h"
#include "services/ads_controller.h"
#include "services/analytics_controller.h"
#include "services/attribution_controller.h"
#include "services/operator_settings.h"
#include "services/remote_settings.h"

namespace game::testing {
namespace {

using Json = nlohmann::json;

// The newline that ends the text adds no empty entry: "a\nb\n" gives two lines and an empty text
// gives none. A blank line in the middle is kept as an empty string.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream ss(text);
    for (std::string line; std::getline(ss, line);) out.push_back(line);
    return out;
}

// The vocabulary: each operation and the exact lines it writes.
TEST(AnalyticsEvents, EachOperationWritesTheDesignedEvent) {
    std::string dir = MakeTempDir(), path = dir + "/analytics.jsonl";
    AnalyticsController a;
    AttributionController af;
    struct Case {
        // Runs later, in the loop, and captures the controllers by reference, so they must outlive
        // the table.
        std::function<void()> send;
        // Compared as raw text, so key order and number format count too. Levels are padded to
        // three digits but not cut: 12 gives "012" and 1234 stays "1234".
        std::vector<std::string> lines;
    } cases[] = {
        {[&] { a.LogLevelComplete(12, 41, 3); },
         {R"({"service":"analytics","name":"level_complete","params":{"level":"012","timeplayed":41}})",
          R"({"service":"game_analytics","name":"progression_complete","params":{"progression":"level012"}})"}},
        {[&] { a.LogLevelFail(7, 41, 2); },
         {R"({"service":"analytics","name":"level_fail","params":{"level":"007","failcount":2}})",
          R"({"service":"game_analytics","name":"progression_fail","params":{"progression":"level007"}})"}},
        {[&] { a.LogLevelStart(1234); },
         {R"({"service":"analytics","name":"level_start","params":{"level":"1234"}})",
          R"({"service":"game_analytics","name":"progression_start","params":{"progression":"level1234"}})"}},
        {[&] { a.LogLevelSkip(5, 20, 1); }, {R"({"service":"analytics","name":"skip_005","params":{"playtime":20,"attempts":1}})"}},
        {[&] { a.LogUnlock("costume_unlock_", 3); },
         {R"({"service":"analytics","name":"costume_unlock_003","params":{}})",
          R"({"service":"game_analytics","name":"design","params":{"event":"costume_unlock_003"}})"}},
        {[&] { a.LogCustomEvent("checkpoint_004", "", ""); }, {R"({"service":"analytics","name":"checkpoint_004","params":{"":""}})"}},
        {[&] { a.LogCustomEvent("ad_inter_show", "placement", "next_level"); },
         {R"({"service":"analytics","name":"ad_inter_show","params":{"placement":"next_level"}})"}},
        {[&] { a.LogEarnCurrency("cash", 2500, "x5watchads"); },
         {R"({"service":"analytics","name":"earn_virtual_currency","params":{"virtual_currency_name":"cash","value":2500,"source":"x5watchads"}})"}},
        {[&] { a.LogSpendCurrency("cash", 300, "headset_01"); },
         {R"({"service":"analytics","name":"spend_virtual_currency","params":{"virtual_currency_name":"cash","value":300,"item_name":"headset_01"}})"}},
        {[&] { af.LogEvent("af_inters_displayed"); },
         {R"({"service":"attribution","name":"af_inters_displayed","params":{"af_currency":"USD"}})"}},
    };
    for (const Case& c : cases) {
        // Each case starts from no file, so the lines found are its own. Open has to follow the
        // removal: writes to a file left open from the case before would go to the unlinked one
        // and not show up here.
        std::remove(path.c_str());
        eng::AnalyticsEvents().Open(path);
        c.send();
        // The file is read while the log is still open, so an event must have reached it by the
        // time the call returns.
        EXPECT_EQ(Lines(ReadAll(path)), c.lines);
    }
    eng::AnalyticsEvents().Close();
    EXPECT_EQ(PadNumber(0, 2), "00");
    EXPECT_EQ(PadNumber(9, 2), "09");
    (void)std::system(("rm -rf '" + dir + "'").c_str());
}

// After a restart the save's events are written unless the log already ends with them. Only the
// kinds a save vouches for count, so an older earning of the same amount is not taken for the one
// owed, and a line cut short by the kill is written again.
TEST(AnalyticsEvents, EventsASaveVouchedForAreLoggedOnceAfterARestart) {
    using Events = AnalyticsController::Events;
    std::string dir = MakeTempDir(), path = dir + "/analytics.jsonl";
    AnalyticsController a;
    // Flattens the lists into one, keeping their order, since the order of the lines is what the
    // restart logic is tested on.
    auto join = [](std::initializer_list<Events> parts) {
        Events all;
        for (const Events& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    // One event. It appears twice in some logs below, to tell an earlier earning of 400 from the
    // one still owed.
    const Events earned = AnalyticsController::EarnCurrencyEvents("cash", 400, "levelpass");
    // Three events: the two that a completed level gives, one for each service, and then the
    // checkpoint.
    const Events won = join({AnalyticsController::LevelCompleteEvents(2, 30), AnalyticsController::CustomEvents("checkpoint_002", "", "")});
    // An event of a kind no save vouches for, so the search for the log's end has to look past it.
    const Events noise = AnalyticsController::CustomEvents("ad_inter_show", "placement", "next_level");
    Events longNoise;
    // At 83 bytes a line with its newline, this is nearly 100 KB between the win's lines and the
    // end of the file.
    for (int i = 0; i < 1200; ++i) longNoise.push_back(noise[0]);  // past the first tail read
    struct Case {
        const char* what;
        Events before;      // the log when the game stopped
        // Holds no newline, as a write stopped midway would leave it.
        std::string cut;    // and a last line cut short
        Events owed;
        // Takes what the log already ends with off the front of the owed events. With won[0]
        // logged last, won[1] and won[2] remain, so 2; an earning that is followed by a win does
        // not count as the end, so the owed one is written, giving 1.
        size_t written;     // how many of `owed`, from the end, are to be written
    } cases[] = {
        {"no line yet after the save", join({earned, won, noise}), "", earned, 1},
        {"the line was written", join({earned, won, earned, noise}), "", earned, 0},
        {"stopped between the win's lines", join({earned, Events(won.begin(), won.begin() + 1)}), "", won, 2},
        {"the win's lines all in", join({earned, won, noise}), "", won, 0},
        {"none of the win's", join({earned, noise}), "", won, 3},
        {"a line cut short", join({earned, Events(won.begin(), won.begin() + 1)}), R"({"service":"game_analytics","name":"progr)", won, 2},
        {"no log at all", {}, "", won, 3},
        {"the lines far back", join({earned, won, longNoise}), "", won, 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(path.c_str());
        // With nothing to put in it the file is not created at all, so the "no log at all" case
        // opens on a missing file.
        if (!c.before.empty() || !c.cut.empty()) {
            eng::AnalyticsEvents().Open(path);
            // LogVouched empties the list it is given. It gets a copy because the case's own list
            // is needed for the counts below.
            Events before = c.before;
            a.LogVouched(before);
            EXPECT_TRUE(before.empty());
            eng::AnalyticsEvents().Close();
            // Appended only after the log is closed, so the fragment is the last thing in the
            // file. The temporary stream closes at the end of the statement, before the log is
            // opened again.
            if (!c.cut.empty()) std::ofstream(path, std::ios::app) << c.cut;
        }
        eng::AnalyticsEvents().Open(path);  // as the next launch opens it
        Events owed = c.owed;
        a.LogVouchedAfterRestart(owed);
        EXPECT_TRUE(owed.empty());
        std::vector<eng::AnalyticsRecord> after;
        eng::ReadAnalyticsLog(path, after);
        // The cut fragment must not count as a record. This also stops the test before the loop
        // below could index past the end.
        ASSERT_EQ(after.size(), c.before.size() + c.written);
        for (size_t i = 0; i < c.written; ++i) {
            // The events written are the last ones owed, right after the old records. With 2 of
            // the win's 3 written, i = 0 compares won[1] with the first new record.
            const auto& want = c.owed[c.owed.size() - c.written + i];
            const auto& got = after[c.before.size() + i];
            EXPECT_EQ(got.name, want.name);
            EXPECT_EQ(got.params, want.params);
        }
    }
    // With no event file every event is dropped, these too: none is kept for later.
    eng::AnalyticsEvents().Close();
    // A copy again, since the call is expected to empty it even though nothing can be written.
    Events owed = won;
    a.LogVouched(owed);
    EXPECT_TRUE(owed.empty());
    (void)std::system(("rm -rf '" + dir + "'").c_str());
}

// --- operator settings ---

class OperatorSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { dir = MakeTempDir(); }
    void TearDown() override { (void)std::system(("rm -rf '" + dir + "'").c_str()); }
    // The temporary stream closes at the end of its statement, so the text is on disk before Load
    // reads it. A second call replaces the first text.
    OperatorSettings LoadText(const std::string& text, std::string& error) {
        std::ofstream(dir + "/settings.json") << text;
        return OperatorSettings::Load(dir + "/settings.json", error);
    }
    std::string dir;
};

TEST_F(OperatorSettingsTest, MissingFileGivesTheDefaults) {
    // Filled beforehand to show that Load clears it, and that a missing file is no error.
    std::string error = "stale";
    OperatorSettings s = OperatorSettings::Load(dir + "/settings.json", error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(s.sdkKey, "");
    EXPECT_EQ(s.adPlatform, "local");
    EXPECT_TRUE(s.appOpenEnabled);
    EXPECT_EQ(s.appOpenOverride, -1);
    EXPECT_FLOAT_EQ(s.testFillRate, 0.9f);
    EXPECT_TRUE(s.analyticsAvailable);
    // The remote file is looked for beside the settings file, not in the working directory.
    EXPECT_EQ(s.RemoteSettingsPath(), dir + "/remote_settings.json");
}

// Each bad field is named with its file and keeps its default; the good ones are read.
TEST_F(OperatorSettingsTest, BadFieldsAreReportedAndKeepTheirDefaults) {
    std::string error;
    // The bad fields cover different faults: a number or choice out of range (1.5, 2), a wrong
    // type ("yes"), a path that climbs out of the folder, and a key that is not known. The first
    // three fields and testLoadDelay differ in that respect only as marked by the checks below.
    OperatorSettings s = LoadText(R"({"sdkKey":"k-123","interstitialUnitId":"inter-1","testFillRate":1.5,
        "appOpenOverride":2,"ForTesting":"yes","testLoadDelay":0.5,"remoteSettingsFile":"../../etc/passwd","surprise":1})", error);
    EXPECT_EQ(s.sdkKey, "k-123");
    EXPECT_EQ(s.interstitialUnitId, "inter-1");
    EXPECT_FLOAT_EQ(s.testLoadDelay, 0.5f);
    EXPECT_FLOAT_EQ(s.testFillRate, 0.9f);
    EXPECT_EQ(s.appOpenOverride, -1);
    EXPECT_FALSE(s.ForTesting);
    EXPECT_EQ(s.RemoteSettingsPath(), dir + "/remote_settings.json") << "a path out of the data folder is refused";
    // Searched with its quotes, so a name that is merely part of a longer word does not pass.
    for (const char* field : {"testFillRate", "appOpenOverride", "ForTesting", "remoteSettingsFile", "surprise"})
        EXPECT_NE(error.find(std::string("\"") + field + "\""), std::string::npos) << field << " in " << error;
    EXPECT_NE(error.find(dir + "/settings.json"), std::string::npos) << error;
    EXPECT_EQ(error.find("sdkKey"), std::string::npos) << error;

    // The same string is passed again with the old report still in it, so a good load has to clear
    // it. A plain file name is accepted and joined to the data folder.
    s = LoadText(R"({"remoteSettingsFile":"tuning.json"})", error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(s.RemoteSettingsPath(), dir + "/tuning.json");
}

// The key never reaches the log: not from a good file, nor from the parser quoting a broken one.
TEST_F(OperatorSettingsTest, SecretIsNeverLogged) {
    const std::string secret = "SECRETKEY0123456789";
    // The first file parses but has a wrong testFillRate, which forces a report while the key is
    // loaded. The second leaves the key unquoted, so the parser stops at the key itself and its
    // message could repeat it.
    for (const std::string& file : {R"({"sdkKey":")" + secret + R"(","testFillRate":"x"})", R"({"sdkKey":)" + secret + "}"}) {
        std::vector<std::string> logged;
        // Set before Boot, because the settings are read and reported while booting.
        eng::Log::SetSink([&](eng::LogLevel, const std::string& line) { logged.push_back(line); });
        std::ofstream(dir + "/settings.json") << file;
        AppOptions o;
        o.headless = true;
        o.dataDir = dir;
        ASSERT_TRUE(Boot(o));
        // Half a second of play, so that lines logged after booting are looked at too.
        for (int i = 0; i < 30; ++i) eng::GameWorld().Frame(1.0f / 60.0f);
        Shutdown();
        // The sink refers to a vector local to this pass of the loop, so it must go before that
        // vector does.
        eng::Log::SetSink(nullptr);
        // Without this a game that logged nothing would pass: the fault must be reported, naming
        // the file, and still leave the key out.
        bool reported = false;
        for (const std::string& line : logged) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
            reported = reported || line.find(dir + "/settings.json") != std::string::npos;
        }
        EXPECT_TRUE(reported) << file;
        // The log file is checked apart from the sink, as it is a second way out for the same
        // lines.
        EXPECT_EQ(ReadAll(dir + "/recess.log").find(secret), std::string::npos);
    }
}

// --- remote settings through the running game ---

class RemoteSettingsFlow : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Lines can come from a worker as well as the main thread, hence the lock here and in
        // Logged.
        eng::Log::SetSink([this](eng::LogLevel, const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex);
            logged.push_back(line);
        });
    }
    void TearDown() override {
        // Comes first: closing the game waits for its workers, and one still held at the gate
        // would never finish. The gate and the sink both capture this fixture, so they are cleared
        // once the game is down and before the fixture is destroyed.
        Release();
        GameFixture::TearDown();
        AnalyticsController::FetchGate = nullptr;
        eng::Log::SetSink(nullptr);
    }
    // Holds every fetch on its worker until Release.
    void HoldFetches() {
        AnalyticsController::FetchGate = [this] {
            // Stored before entered is set, so a thread that has seen entered as true can read
            // workerId.
            workerId = std::this_thread::get_id();
            entered = true;
            released.wait();
        };
    }
    void Release() {
        // Setting a promise twice throws, and TearDown releases again after tests that already
        // did, so the flag makes further calls harmless.
        if (!releasedSet) release.set_value();
        releasedSet = true;
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(dataDir + "/" + name) << text; }
    // Frames as the headless host runs them: each starts once the workers are done.
    void HostFrames(int n) {
        for (int i = 0; i < n; ++i) {
            // Waiting first fixes the frame in which a finished fetch is noticed, whatever the
            // speed of the machine.
            eng::WaitForWorkers();
            Frames(1);
        }
    }
    bool Logged(const std::string& text) {
        std::lock_guard<std::mutex> lock(logMutex);
        for (const std::string& l : logged)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::promise<void> release;
    // Made from release, so it must be declared after it. Being shared, it can be waited on by
    // more than one fetch, and once released it no longer blocks.
    std::shared_future<void> released = release.get_future().share();
    bool releasedSet = false;
    std::atomic<bool> entered{false};
    std::thread::id workerId;
    std::mutex logMutex;
    std::vector<std::string> logged;
};

TEST_F(RemoteSettingsFlow, FetchedOnTheWorkerAppliedOnTheMainThreadAfterActivation) {
    Write("remote_settings.json", R"({"inter_ads_interval":45,"aoa_enable":true})");
    // Set before Launch so that the first fetch is already caught.
    HoldFetches();
    Launch();
    std::thread::id appliedOn;
    RemoteSettings::Subscribe([&] { appliedOn = std::this_thread::get_id(); });
    ASSERT_TRUE(RunUntil([&] { return entered.load(); }, 600));
    // The game keeps running frames while the fetch is held, so the worker does not block the main
    // thread.
    Frames(10);
    EXPECT_EQ(RemoteSettings::AppliedCount(), 0);
    EXPECT_EQ(RemoteSettings::GetLong(RemoteSettings::kInterAdsInterval, 20), 20) << "the caller's own value meanwhile";
    AnalyticsController* a = AnalyticsController::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetDependencyStatus(), DependencyStatus::Available);

    Release();
    eng::WaitForWorkers();  // as the headless host does at every frame boundary
    // The worker only marks the fetch as done. The next frame on the main thread applies the
    // values and takes the mark down again, which the checks below follow step by step.
    ASSERT_TRUE(a->FetchDone());
    EXPECT_EQ(RemoteSettings::AppliedCount(), 0) << "only the main thread applies";
    Frames(1);  // the frame after the fetch: its values are in
    EXPECT_EQ(RemoteSettings::AppliedCount(), 1);
    EXPECT_FALSE(a->FetchDone());
    EXPECT_EQ(RemoteSettings::GetLong(RemoteSettings::kInterAdsInterval, 20), 45);
    ASSERT_TRUE(AdsController::Instance());
    // The ads controller has taken over the new interval as well, not just the settings store.
    EXPECT_EQ(AdsController::Instance()->TimeShowAds, 45);
    EXPECT_TRUE(RemoteSettings::GetBool(RemoteSettings::kAoaEnable, false));
    // The subscriber ran on this thread, while the fetch itself ran on another.
    EXPECT_EQ(appliedOn, std::this_thread::get_id());
    EXPECT_NE(workerId, std::this_thread::get_id());
    for (const char* line : {"Fetching data...", "Fetch completed successfully!", "Call fetch done"}) EXPECT_TRUE(Logged(line)) << line;
    std::vector<eng::AnalyticsRecord> events;
    eng::ReadAnalyticsLog(dataDir + "/analytics.jsonl", events);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].name, "app_open");
}

// Quitting while a fetch is in flight waits for its worker, which ends the fetch as cancelled.
TEST_F(RemoteSettingsFlow, ShutdownDuringAFetchCancelsItAndWaitsForTheWorker) {
    Write("remote_settings.json", R"({"inter_ads_interval":45})");
    HoldFetches();
    Launch();
    ASSERT_TRUE(RunUntil([&] { return entered.load(); }, 600));
    // Shutdown blocks this thread until the worker is done, so the release has to come from
    // another one. The delay gives Shutdown time to start while the fetch is still held.
    std::thread releaser([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Release();
    });
    Shutdown();
    // Joined before TearDown, which reads and writes the same releasedSet flag without a lock.
    releaser.join();
    EXPECT_EQ(RemoteSettings::AppliedCount(), 0);
}

// Without a fetch that succeeds the game keeps its own values; a fetch that succeeds without the
// keys brings the registered default interval and a switched-off app-open ad.
TEST_F(RemoteSettingsFlow, FailedOrSkippedFetchesLeaveTheGameValues) {
    struct Case {
        const char* what;
        const char* settings;  // settings.json, or null
        const char* remote;    // the remote file, or null
        int applied;
        // The sources give different numbers, so the result tells which one was used: 20 is the
        // value the caller passes, 30 the registered default, 12 comes from tuning.json and 45
        // from the usual remote file.
        long long interval;
        // The caller passes true and the registered default is false, so false shows that a fetch
        // was applied, even one whose file lacks the key.
        bool aoa;
        bool appOpen;  // the analytics service started
        const char* line;
    } cases[] = {
        {"dependencies missing", R"({"analyticsAvailable":false})", R"({"inter_ads_interval":45})", 0, 20, true, false,
         "dependencies: UnavailableMissing"},
        {"no remote file", nullptr, nullptr, 0, 20, true, true, "Fetch failed for unknown reason"},
        {"a named file", R"({"remoteSettingsFile":"tuning.json"})", nullptr, 1, 12, false, true, "Call fetch done"},
        {"keys absent", nullptr, R"({"other":1})", 1, 30, false, true, "Call fetch done"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.settings) Write("settings.json", c.settings);
        if (c.remote) Write("remote_settings.json", c.remote);
        // Present in every case but named by one, so the others also show that it is not picked up
        // unasked.
        Write("tuning.json", R"({"inter_ads_interval":12})");
        Launch();
        HostFrames(30);
        EXPECT_EQ(RemoteSettings::AppliedCount(), c.applied);
        EXPECT_EQ(RemoteSettings::GetLong(RemoteSettings::kInterAdsInterval, 20), c.interval);
        EXPECT_EQ(RemoteSettings::GetBool(RemoteSettings::kAoaEnable, true), c.aoa);
        EXPECT_TRUE(Logged(c.line));
        std::string events = ReadAll(dataDir + "/analytics.jsonl");
        EXPECT_EQ(events.find("app_open") != std::string::npos, c.appOpen) << events;
        Shutdown();
        (void)std::system(("rm -f '" + dataDir + "'/*.json*").c_str());
        std::lock_guard<std::mutex> lock(logMutex);
        // Otherwise "Call fetch done" from the third case would satisfy the fourth.
        logged.clear();
    }
}

// --- the auto-player's run leaves the events of what it played ---

TEST(AnalyticsRun, BotRunLeavesLevelCheckpointAndCurrencyEvents) {
    std::string dir = MakeTempDir();
    // Results come through the pipe, while errors go to a file of their own so that they cannot
    // mix with the result lines.
    std::string cmd = std::string(RECESS_BIN) + " --headless --bot --levels 4 --seed 2 --data-dir '" + dir + "/d' 2>'" + dir + "/err'";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    // Reads to the end before pclose, so the child is neither stuck on a full pipe nor cut off
    // while writing.
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    int status = pclose(p);
    std::string err = ReadAll(dir + "/err");
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3 && err.find("a placeholder level") != std::string::npos)
        GTEST_SKIP() << "the levels have no mini-game that ends yet";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err;

    std::vector<eng::AnalyticsRecord> events;
    EXPECT_EQ(eng::ReadAnalyticsLog(dir + "/d/analytics.jsonl", events), 0);
    // Points into events, which must not change from here on.
    std::vector<const eng::AnalyticsRecord*> played;  // the level, checkpoint and currency events in order
    auto startsWith = [](const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; };
    // Taking one service leaves out the progression events sent alongside for the other, so each
    // result has a single level event to match.
    for (const auto& e : events)
        if (e.service == "analytics" && (e.name == "level_complete" || e.name == "level_fail" || e.name == "earn_virtual_currency" ||
                                         startsWith(e.name, "checkpoint_") || startsWith(e.name, "skip_")))
            played.push_back(&e);

    std::vector<std::string> results = Lines(out);
    ASSERT_EQ(results.size(), 4u) << out;
    size_t at = 0;
    // Hands out the events in order. Once they run out it returns an empty record, so a log that
    // is too short fails on the name instead of indexing past the end.
    auto next = [&]() -> const eng::AnalyticsRecord& {
        static const eng::AnalyticsRecord none{};
        return at < played.size() ? *played[at++] : none;
    };
    for (size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(results[i]);
        Json r = Json::parse(results[i]);
        std::string level = PadNumber(r["level"].get<int>(), 3);
        // A win leaves three events in this order: the level, its checkpoint, then the cash.
        if (r["result"] == "win") {
            const auto& done = next();
            EXPECT_EQ(done.name, "level_complete");
            EXPECT_EQ(done.params["level"], level);
            EXPECT_TRUE(done.params["timeplayed"].is_number_integer());
            EXPECT_GE(done.params["timeplayed"].get<int>(), 0);
            EXPECT_EQ(done.params.size(), 2u);
            const auto& checkpoint = next();
            EXPECT_EQ(checkpoint.name, "checkpoint_" + level);
            EXPECT_EQ(checkpoint.params.dump(), R"({"":""})");
            const auto& earn = next();
            EXPECT_EQ(earn.name, "earn_virtual_currency");
            EXPECT_EQ(earn.params["virtual_currency_name"], "cash");
            bool fiveFold = earn.params["source"] == "x5watchads";
            EXPECT_TRUE(fiveFold || earn.params["source"] == "levelpass") << earn.params;
            // The reward grows by 100 with each season and is paid five times over after the ads:
            // in season 2 that is 600, or 3000.
            EXPECT_EQ(earn.params["value"], (fiveFold ? 5 : 1) * (400 + 100 * r["season"].get<int>()));
        } else {
            const auto& fail = next();
            EXPECT_EQ(fail.name, "level_fail");
            EXPECT_EQ(fail.params["level"], level);
            EXPECT_TRUE(fail.params["failcount"].is_number_integer());
            // A skip may or may not follow a fail, so the next event is looked at first and taken
            // only if it is one.
            if (at < played.size() && startsWith(played[at]->name, "skip_")) {
                EXPECT_TRUE(played[at]->params["playtime"].is_number_integer());
                ++at;
            }
        }
    }
    // Every event was taken by some result. One left over means something was logged twice or for
    // a level that was not reported.
    EXPECT_EQ(at, played.size()) << "no level event beyond the results";
    (void)std::system(("rm -rf '" + dir + "'").c_str());
}

// With ad units set, the same kind of run also leaves the ad funnel: loads, shows and rewards of
// both formats, their attribution steps, and the revenue of each impression.
TEST(AnalyticsRun, BotRunWithAdsLeavesTheAdFunnel) {
    std::string dir = MakeTempDir();
    // The folder has to exist before the game starts, because its settings are put there first.
    ASSERT_EQ(std::system(("mkdir -p '" + dir + "/d'").c_str()), 0);
    std::ofstream(dir + "/d/settings.json") << R"({"sdkKey":"test-key-0000","interstitialUnitId":"inter-test",
        "rewardedUnitId":"rewarded-test","bannerUnitId":"banner-test","appOpenAppId":"app-test","appOpenUnitId":"aoa-test"})";
    std::string cmd = std::string(RECESS_BIN) + " --headless --bot --levels 6 --seed 3 --data-dir '" + dir + "/d' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::vector<eng::AnalyticsRecord> events;
    EXPECT_EQ(eng::ReadAnalyticsLog(dir + "/d/analytics.jsonl", events), 0);
    auto count = [&](const char* service, const char* name) {
        int n = 0;
        // The comparison counts as 1 or 0. Service and name must both match, as the services share
        // one log.
        for (const auto& e : events) n += e.service == service && e.name == name;
        return n;
    };
    // Only presence is asked for, not an exact number, so a change in how often ads come up does
    // not break the test.
    for (const char* name : {"ad_inter_load", "ad_inter_show", "ads_reward_show", "ads_reward_complete", "ad_impression"})
        EXPECT_GT(count("analytics", name), 0) << name;
    for (const char* name : {"af_inters_ad_eligible", "af_inters_api_called", "af_inters_displayed",
                             "af_rewarded_ad_eligible", "af_rewarded_api_called", "af_rewarded_ad_displayed"})
        EXPECT_GT(count("attribution", name), 0) << name;
    // Presence alone says nothing of the contents, so each ad event's parameters are checked by
    // kind; events of other kinds pass through unchecked.
    for (const auto& e : events) {
        if (e.name == "ad_inter_show" || e.name == "ads_reward_show") {
            EXPECT_TRUE(e.params.contains("placement")) << e.name;
        } else if (e.service == "attribution") {
            EXPECT_EQ(e.params.dump(), R"({"af_currency":"USD"})") << e.name;
        } else if (e.name == "ad_impression") {
            EXPECT_EQ(e.params.size(), 7u);
        }
    }
    (void)std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
}  // namespace game::testing
