#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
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

// A game killed while it logs loses nothing it had written and leaves no broken line.
TEST_F(AnalyticsLogTest, KilledWriterLeavesEveryWrittenLineWhole) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        eng::AnalyticsLog log;
        log.Open(path);
        for (long long i = 0;; ++i) log.Write("analytics", "tick", {{"n", i}, {"pad", std::string(200, 'x')}});
        _exit(0);
    }
    std::vector<eng::AnalyticsRecord> read;
    for (int i = 0; i < 2000 && read.size() < 500; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        eng::ReadAnalyticsLog(path, read);
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(eng::ReadAnalyticsLog(path, read), 0);
    ASSERT_GE(read.size(), 500u);
    for (size_t i = 0; i < read.size(); ++i) ASSERT_EQ(read[i].params["n"], static_cast<long long>(i));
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
