#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "../shell/game_fixture.h"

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
    // launch goes straight to the home screen.
    Result first = RunRecess("--headless --frames 120 --seed 4 --data-dir " + dir);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("stage: the starting-skin offer"), std::string::npos) << first.output;
    Result answered = RunRecess("--headless --bot --frames 200 --seed 4 --data-dir " + dir);
    ASSERT_EQ(answered.exitCode, 0) << answered.output;
    Result r = RunRecess("--headless --frames 120 --seed 4 --data-dir " + dir);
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

TEST(RecessCli, BadOptionsAreRefusedWithUsage) {
    struct Case { const char* args; const char* message; } cases[] = {
        {"--frames", "--frames needs a number"},
        {"--frames ten", "\"ten\" is not a whole number"},
        {"--bogus", "unknown option --bogus"},
        {"--size 10x10", "is not WIDTHxHEIGHT"},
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
