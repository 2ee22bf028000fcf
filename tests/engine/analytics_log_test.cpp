#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "core/log.h"
#include "sdk/analytics_log.h"
#include "sdk/remote_settings_service.h"
#include "store/file_io.h"

namespace fs = std::filesystem;

namespace {

class AnalyticsLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "recess-analytics-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        path = dir + "/" + eng::AnalyticsLog::kFileName;
        eng::Log::SetSink([](eng::LogLevel, const std::string&) {});
    }
    void TearDown() override {
        eng::Log::SetSink(nullptr);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string Text() const {
        std::ifstream in(path);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string dir, path;
};

TEST_F(AnalyticsLogTest, EachEventIsOneLineWithItsParametersInOrder) {
    eng::AnalyticsLog log;
    EXPECT_FALSE(log.Write("analytics", "dropped")) << "no file open yet";
    log.Open(path);
    EXPECT_TRUE(log.Write("analytics", "level_complete", {{"level", std::string("012")}, {"timeplayed", 41LL}}));
    EXPECT_TRUE(log.Write("analytics", "ad_impression", {{"value", 0.25}, {"currency", std::string("USD")}, {"ad_source", std::string("x")}}));
    EXPECT_TRUE(log.Write("analytics", "checkpoint_003", {{"", std::string("")}}));
    EXPECT_TRUE(log.Write("attribution", "odd \"name\"\n", {}));
    EXPECT_EQ(Text(),
              "{\"service\":\"analytics\",\"name\":\"level_complete\",\"params\":{\"level\":\"012\",\"timeplayed\":41}}\n"
              "{\"service\":\"analytics\",\"name\":\"ad_impression\",\"params\":{\"value\":0.25,\"currency\":\"USD\",\"ad_source\":\"x\"}}\n"
              "{\"service\":\"analytics\",\"name\":\"checkpoint_003\",\"params\":{\"\":\"\"}}\n"
              "{\"service\":\"attribution\",\"name\":\"odd \\\"name\\\"\\n\",\"params\":{}}\n");

    std::vector<eng::AnalyticsRecord> read;
    EXPECT_EQ(eng::ReadAnalyticsLog(path, read), 0);
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(read[0].params["timeplayed"], 41);
    EXPECT_EQ(read[3].service, "attribution");
    EXPECT_EQ(read[3].name, "odd \"name\"\n");
}

// A write cut short leaves a tail without its newline: the reader skips it, keeps every earlier
// line, and the next run's first event starts a line of its own.
TEST_F(AnalyticsLogTest, CutTailIsSkippedAndTheNextRunStartsAFreshLine) {
    {
        eng::AnalyticsLog log;
        log.Open(path);
        log.Write("analytics", "a");
        log.Write("analytics", "b");
    }
    ASSERT_TRUE(eng::FileIO::WriteFileAtomic(path, Text() + "{\"service\":\"analytics\",\"na"));
    std::vector<eng::AnalyticsRecord> read;
    EXPECT_EQ(eng::ReadAnalyticsLog(path, read), 1);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].name, "b");

    eng::AnalyticsLog next;
    next.Open(path);
    next.Write("analytics", "c");
    EXPECT_EQ(eng::ReadAnalyticsLog(path, read), 1) << "the cut line stays unreadable, alone";
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[2].name, "c");

    std::ofstream(path + ".junk") << "not json\n{\"service\":1,\"name\":\"x\",\"params\":{}}\n";
    EXPECT_EQ(eng::ReadAnalyticsLog(path + ".junk", read), 2);
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(eng::ReadAnalyticsLog(dir + "/missing.jsonl", read), 0);
}

// A game killed while it logs loses nothing it had written and leaves no broken line: at most
// the one its kill cut short, at the very end, which the reader skips. The writer rotates its
// file on a small cap all along, so a kill during a rotation is in play too.
TEST_F(AnalyticsLogTest, KilledWriterLeavesEveryWrittenLineWhole) {
    const std::string pad(200, 'x');
    auto lineOf = [&pad](long long n) {
        return "{\"service\":\"analytics\",\"name\":\"tick\",\"params\":{\"n\":" + std::to_string(n) + ",\"pad\":\"" + pad + "\"}}";
    };
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives a test that died early
        eng::LogFileSettings settings;
        settings.maxBytes = 256 << 10;
        settings.freeSpace = [](const std::string&) { return -1LL; };
        eng::AnalyticsLog log;
        log.Open(path, settings);
        for (long long i = 0;; ++i) log.Write("analytics", "tick", {{"n", i}, {"pad", pad}});
        _exit(0);
    }
    // However loaded the machine, wait for the writer by what it wrote, not by a count of naps.
    std::vector<eng::AnalyticsRecord> read;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while ((read.size() < 500 || !fs::exists(path + ".1")) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        eng::ReadAnalyticsLog(path, read);
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);

    const std::string last = Text();
    const int skipped = eng::ReadAnalyticsLog(path, read);
    ASSERT_GE(read.size(), 500u);
    const long long first = read[0].params["n"];
    for (size_t i = 0; i < read.size(); ++i) ASSERT_EQ(read[i].params["n"], first + static_cast<long long>(i));
    if (last.empty() || last.back() == '\n') {
        EXPECT_EQ(skipped, 0);
    } else {
        EXPECT_EQ(skipped, 1) << "only the line the kill cut short";
        const std::string cut = last.substr(last.find_last_of('\n') + 1);
        EXPECT_EQ(lineOf(first + static_cast<long long>(read.size())).rfind(cut, 0), 0u) << "the cut tail is the start of the next line: " << cut;
    }
}

TEST_F(AnalyticsLogTest, ThreadsWritingAtOnceNeverMixTheirLines) {
    eng::AnalyticsLog log;
    log.Open(path);
    const int kThreads = 4, kEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&log, t] {
            const std::string name{'t', static_cast<char>('0' + t)};
            for (long long i = 0; i < kEach; ++i) log.Write("analytics", name, {{"n", i}});
        });
    for (auto& th : threads) th.join();
    std::vector<eng::AnalyticsRecord> read;
    EXPECT_EQ(eng::ReadAnalyticsLog(path, read), 0);
    ASSERT_EQ(read.size(), static_cast<size_t>(kThreads * kEach));
    std::vector<long long> next(kThreads, 0);
    for (const auto& r : read) {
        int t = r.name[1] - '0';
        EXPECT_EQ(r.params["n"], next[t]++) << "each thread's events keep their order";
    }
}

// Past its cap the file's older events move to `.1`, replacing the ones before them: the disk
// holds about twice the cap at most, and the newest events are all there and read back in order.
TEST_F(AnalyticsLogTest, PastTheCapOlderEventsMoveAsideAndTheOldestAreDropped) {
    std::vector<std::string> errors;
    eng::Log::SetSink([&](eng::LogLevel level, const std::string& line) {
        if (level == eng::LogLevel::Error) errors.push_back(line);
    });
    eng::LogFileSettings settings;
    settings.maxBytes = 1000;
    eng::AnalyticsLog log;
    log.Open(path, settings);
    for (long long n = 0; n < 100; ++n) ASSERT_TRUE(log.Write("analytics", "tick", {{"n", n}}));
    EXPECT_LE(fs::file_size(path), 1000u);
    EXPECT_LE(fs::file_size(path + ".1"), 1000u);
    EXPECT_GT(fs::file_size(path + ".1"), 900u) << "a file rotates only when the next line would not fit";
    EXPECT_FALSE(fs::exists(path + ".2"));

    std::vector<eng::AnalyticsRecord> read;
    EXPECT_EQ(eng::ReadAnalyticsLog(path, read), 0);
    ASSERT_FALSE(read.empty());
    EXPECT_GT(read.front().params["n"], 0) << "the oldest are gone";
    EXPECT_EQ(read.back().params["n"], 99);
    for (size_t i = 1; i < read.size(); ++i) ASSERT_EQ(read[i].params["n"], read[i - 1].params["n"].get<long long>() + 1);

    // An event bigger than the whole cap is refused, not left to burst it.
    EXPECT_FALSE(log.Write("analytics", "huge", {{"pad", std::string(2000, 'x')}}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("huge"), std::string::npos) << errors[0];
    EXPECT_LE(fs::file_size(path), 1000u);

    // Taking the file away to send it off: the next event starts a new one.
    fs::rename(path, dir + "/sent.jsonl");
    ASSERT_TRUE(log.Write("analytics", "after"));
    EXPECT_EQ(Text(), "{\"service\":\"analytics\",\"name\":\"after\",\"params\":{}}\n");
}

// On a nearly full disk events are dropped, so the save keeps its room; the disk is asked once
// every so many events, not for each, and the log says once when it starts and once when it ends.
TEST_F(AnalyticsLogTest, NearlyFullDiskDropsEventsAndSaysSoOnceEachWay) {
    std::vector<std::pair<eng::LogLevel, std::string>> logged;
    eng::Log::SetSink([&](eng::LogLevel level, const std::string& line) { logged.emplace_back(level, line); });
    long long free = 100 << 20;
    int asked = 0;
    eng::LogFileSettings settings;
    settings.reserveBytes = 4 << 20;
    settings.resumeMarginBytes = 1 << 20;
    settings.checkEveryLines = 10;
    settings.checkEverySeconds = 3600;
    settings.freeSpace = [&](const std::string& folder) {
        ++asked;
        EXPECT_EQ(folder, dir);
        return free;
    };
    eng::AnalyticsLog log;
    log.Open(path, settings);
    struct Phase { long long free; bool written; } phases[] = {
        {100 << 20, true},
        {3 << 20, false},
        {(4 << 20) + (512 << 10), false},  // back over the reserve, but not by the margin yet
        {6 << 20, true},
    };
    long long n = 0;
    for (const Phase& p : phases) {
        free = p.free;
        for (int i = 0; i < 10; ++i, ++n) EXPECT_EQ(log.Write("analytics", "tick", {{"n", n}}), p.written) << n;
    }
    EXPECT_EQ(asked, 4);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0].first, eng::LogLevel::Error);
    EXPECT_NE(logged[0].second.find("less than 4 MB free"), std::string::npos) << logged[0].second;
    EXPECT_EQ(logged[1].first, eng::LogLevel::Info);
    EXPECT_NE(logged[1].second.find("20 events were dropped"), std::string::npos) << logged[1].second;

    std::vector<eng::AnalyticsRecord> read;
    EXPECT_EQ(eng::ReadAnalyticsLog(path, read), 0);
    ASSERT_EQ(read.size(), 20u);
    EXPECT_EQ(read[9].params["n"], 9);
    EXPECT_EQ(read[10].params["n"], 30);
}

// Lines a reader must not trust: one nested far too deep (which would exhaust the stack of a
// plain parse) is skipped like any other bad line, and the events around it are read.
TEST_F(AnalyticsLogTest, LineNestedTooDeepIsSkippedAsABadLine) {
    const std::string good = R"({"service":"analytics","name":"ok","params":{}})";
    const std::string deep = R"({"service":"analytics","name":"deep","params":{"x":)" + std::string(200000, '[') +
                             std::string(200000, ']') + "}}";
    ASSERT_TRUE(eng::FileIO::WriteFileAtomic(path, good + "\n" + deep + "\n" + good + "\n"));
    std::vector<eng::AnalyticsRecord> read;
    EXPECT_EQ(eng::ReadAnalyticsLog(path, read), 1);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].name, "ok");
    EXPECT_EQ(read[1].name, "ok");
}

// --- the local remote-settings service ---

TEST_F(AnalyticsLogTest, RemoteFetchRunsOnTheWorkerAndValuesShowOnlyOnceActivated) {
    const std::string file = dir + "/remote.json";
    std::ofstream(file) << R"({"interval":45,"on":true,"text_number":"12","text_flag":"false","half":2.5})";
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> entered{false};
    std::thread::id workerId;
    eng::RemoteSettingsService service({file, [&] {
        workerId = std::this_thread::get_id();
        entered = true;
        released.wait();
    }});
    service.SetDefault("interval", 30);
    service.SetDefault("missing", 7);
    std::promise<eng::FetchTaskEnd> ended;
    service.FetchAsync(0, [&](eng::FetchTaskEnd e) { ended.set_value(e); });
    while (!entered) std::this_thread::yield();
    EXPECT_EQ(service.LastFetchStatus(), eng::FetchStatus::Pending);
    EXPECT_EQ(service.GetLong("interval"), 30) << "the default until a fetch is activated";
    release.set_value();
    EXPECT_EQ(ended.get_future().get(), eng::FetchTaskEnd::Completed);
    EXPECT_NE(workerId, std::this_thread::get_id());
    EXPECT_EQ(service.LastFetchStatus(), eng::FetchStatus::Success);
    EXPECT_EQ(service.GetLong("interval"), 30) << "fetched, not yet active";
    EXPECT_TRUE(service.Activate());
    EXPECT_FALSE(service.Activate()) << "nothing new";

    struct Case { const char* key; long long asLong; bool asBool; } cases[] = {
        {"interval", 45, true}, {"on", 1, true}, {"text_number", 12, false}, {"text_flag", 0, false},
        {"half", 2, true}, {"missing", 7, true}, {"absent", 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(service.GetLong(c.key), c.asLong) << c.key;
        EXPECT_EQ(service.GetBool(c.key), c.asBool) << c.key;
    }
}

TEST_F(AnalyticsLogTest, RemoteFetchOfAMissingOrBadFileFailsAndKeepsTheActiveValues) {
    const std::string file = dir + "/remote.json";
    std::ofstream(file) << R"({"interval":45})";
    eng::RemoteSettingsService service({file, nullptr});
    auto fetch = [&](double cache) {
        std::promise<eng::FetchTaskEnd> ended;
        service.FetchAsync(cache, [&](eng::FetchTaskEnd e) { ended.set_value(e); });
        return ended.get_future().get();
    };
    ASSERT_EQ(fetch(0), eng::FetchTaskEnd::Completed);
    service.Activate();
    std::ofstream(file) << R"({"interval":60})";
    EXPECT_EQ(fetch(3600), eng::FetchTaskEnd::Completed);
    service.Activate();
    EXPECT_EQ(service.GetLong("interval"), 45) << "a young cache is reused";

    for (const char* bad : std::vector<const char*>{"[1,2]", "{\"interval\":", nullptr}) {
        if (bad) std::ofstream(file) << bad;
        else fs::remove(file);
        EXPECT_EQ(fetch(0), eng::FetchTaskEnd::Failed) << (bad ? bad : "missing");
        EXPECT_EQ(service.LastFetchStatus(), eng::FetchStatus::Failure);
        EXPECT_EQ(service.LastFailure(), eng::FetchFailure::Error);
        service.Activate();
        EXPECT_EQ(service.GetLong("interval"), 45);
    }
}

}  // namespace
