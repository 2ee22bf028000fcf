#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/log.h"
#include "store/log_file.h"

namespace fs = std::filesystem;

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "recess-log-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        path = dir + "/recess.log";
        eng::Log::SetConsoleLevel(eng::LogLevel::Error);
        eng::Log::SetSink([this](eng::LogLevel, const std::string& line) { seen.push_back(line); });
    }
    void TearDown() override {
        eng::Log::SetFile("");
        eng::Log::SetSink(nullptr);
        eng::Log::SetConsoleLevel(eng::LogLevel::Info);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    static std::vector<std::string> Lines(const std::string& file) {
        std::ifstream in(file);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    static std::string Text(const std::string& file) {
        std::ifstream in(file);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string dir, path;
    std::vector<std::string> seen;
};

// The log keeps to its cap: the line that would pass it turns recess.log into recess.log.1
// (replacing the older one) and starts a fresh file, so the newest lines are always on disk.
TEST_F(LogTest, PastTheCapTheLogMovesToDotOneAndAFreshOneStarts) {
    const std::string earlier = std::string(995, 'e') + "\n";  // an earlier run's log, near the cap
    std::ofstream(path) << earlier;
    eng::LogFileSettings settings;
    settings.maxBytes = 1000;
    settings.freeSpace = [](const std::string&) { return -1LL; };
    eng::Log::SetFile(path, settings);
    eng::Log::Info("line %d", 0);
    EXPECT_EQ(Text(path + ".1"), earlier) << "the size the file had when opened counts";
    EXPECT_EQ(Lines(path), std::vector<std::string>{"line 0"});

    for (int i = 1; i < 300; ++i) eng::Log::Info("line %d", i);
    eng::Log::Info("%s", std::string(5000, 'z').c_str());
    EXPECT_LE(fs::file_size(path), 1000u);
    EXPECT_LE(fs::file_size(path + ".1"), 1000u);
    EXPECT_FALSE(fs::exists(path + ".2"));

    std::vector<std::string> kept = Lines(path + ".1");
    for (const std::string& line : Lines(path)) kept.push_back(line);
    ASSERT_GE(kept.size(), 2u);
    EXPECT_EQ(kept.back().rfind("zzz", 0), 0u);
    EXPECT_NE(kept.back().find("[cut from 5000 bytes]"), std::string::npos) << "a line longer than the cap is cut to fit";
    EXPECT_EQ(kept[kept.size() - 2], "line 299");
    int first = std::stoi(kept[0].substr(5));
    EXPECT_GT(first, 0) << "the oldest lines are gone";
    for (size_t i = 0; i + 1 < kept.size(); ++i) EXPECT_EQ(kept[i], "line " + std::to_string(first + static_cast<int>(i)));
    EXPECT_EQ(seen.size(), 301u) << "the sink sees every line whole";
}

// On a nearly full disk the file takes no more lines (they still reach the console and the
// sink), one line in it says why, and it resumes once there is room again with some margin.
// The disk is asked once every few lines, not for each.
TEST_F(LogTest, NearlyFullDiskKeepsLinesOutOfTheFileUntilThereIsRoom) {
    long long free = 100 << 20;
    int asked = 0;
    eng::LogFileSettings settings;
    settings.reserveBytes = 4 << 20;
    settings.resumeMarginBytes = 1 << 20;
    settings.checkEveryLines = 4;
    settings.checkEverySeconds = 3600;
    settings.freeSpace = [&](const std::string& folder) {
        ++asked;
        EXPECT_EQ(folder, dir);
        return free;
    };
    eng::Log::SetFile(path, settings);
    struct Phase { long long free; const char* name; } phases[] = {
        {100 << 20, "a"},
        {1 << 20, "b"},
        {(4 << 20) + (512 << 10), "c"},  // over the reserve, not yet by the margin
        {100 << 20, "d"},
    };
    for (const Phase& p : phases) {
        free = p.free;
        for (int i = 0; i < 4; ++i) eng::Log::Info("%s%d", p.name, i);
    }
    EXPECT_EQ(asked, 4);
    const std::string paused = "log: less than 4 MB free on the disk: this file pauses so the save keeps its room";
    const std::string resumed = "log: the disk has room again; 8 lines were left out of this file";
    EXPECT_EQ(Lines(path), (std::vector<std::string>{"a0", "a1", "a2", "a3", "error: " + paused, resumed, "d0", "d1", "d2", "d3"}));
    ASSERT_EQ(seen.size(), 18u);
    EXPECT_EQ(seen[4], paused);
    EXPECT_EQ(seen[5], "b0");
    EXPECT_EQ(seen[13], resumed);
    EXPECT_EQ(seen[14], "d0");
}

// A write the disk takes only half of (it filled up mid-line) is taken back, so the next line
// does not run on from half a line. The file-size limit plays the full disk, in a child process.
TEST_F(LogTest, HalfWrittenLineIsTakenBack) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        eng::LogFileSettings settings;
        settings.freeSpace = [](const std::string&) { return -1LL; };
        eng::LogFile file;
        if (!file.Open(path, settings) || file.Append("first") != eng::LogFile::Result::Written) _exit(1);
        struct rlimit old, low;
        getrlimit(RLIMIT_FSIZE, &old);
        low = old;
        low.rlim_cur = 16;  // "first\n" and ten bytes more
        setrlimit(RLIMIT_FSIZE, &low);
        if (file.Append(std::string(50, 'y')) != eng::LogFile::Result::Failed) _exit(2);
        setrlimit(RLIMIT_FSIZE, &old);
        if (file.Append("second") != eng::LogFile::Result::Written) _exit(3);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Text(path), "first\nsecond\n");
}

}  // namespace
