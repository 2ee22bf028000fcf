#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "../shell/game_fixture.h"
#include "run_recess.h"
#include "store/file_io.h"

namespace {

struct Result {
    int exitCode = -1;
    std::string output;
};

// Runs the game binary with `args`; its standard output and error together. A run that never
// ends is stopped after a minute (exit code 124).
Result RunRecess(const std::string& args) {
    game::testing::BinRun run = game::testing::RunRecess(args, 60);
    return {run.exitCode, run.out + run.err};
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

// Every value is checked before the game starts: a missing, empty or out-of-range one is refused
// with the option and what it takes, never clamped or taken as the default. Each case comes after
// a headless one-frame run, so one that slipped through would run (and show here) instead of hang.
TEST(RecessCli, BadOptionsAreRefusedWithUsage) {
    // Were an empty --data-dir taken as the default folder, it would be this one.
    std::string home = game::testing::MakeTempDir();
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    std::string savedXdg = oldXdg ? oldXdg : "";
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    struct Case { const char* args; const char* message; } cases[] = {
        {"--frames", "--frames needs a number"},
        {"--frames ''", "--frames needs a number"},
        {"--frames ten", "--frames: \"ten\" is not a whole number from 1 to 1000000000"},
        {"--frames -1", "--frames: \"-1\" is not a whole number from 1 to 1000000000"},
        {"--frames 0", "--frames: \"0\" is not a whole number"},
        {"--frames 1000000001", "--frames: \"1000000001\" is not a whole number"},
        {"--frames 99999999999999999999999", "--frames: \"99999999999999999999999\" is not a whole number"},
        {"--seed ''", "--seed needs a number"},
        {"--seed -1", "--seed: \"-1\" is not a whole number from 0 to 18446744073709551615"},
        {"--seed 18446744073709551616", "--seed: \"18446744073709551616\" is not a whole number"},
        {"--seed ' 5'", "--seed: \" 5\" is not a whole number"},
        {"--seed +5", "--seed: \"+5\" is not a whole number"},
        {"--data-dir ''", "--data-dir needs a folder"},
        {"--content ''", "--content needs a folder"},
        {"--screenshot ''", "--screenshot needs a file name"},
        {"--bogus", "unknown option --bogus"},
        {"--size 10x10", "--size: \"10x10\" is not WIDTHxHEIGHT (64..8192 pixels each)"},
        {"--size 99999999999x100", "is not WIDTHxHEIGHT"},
        {"--size 100x", "is not WIDTHxHEIGHT"},
        {"--level 0", "--level: \"0\" is not a whole number from 1 to 1000000"},
        {"--level -2", "--level: \"-2\" is not a whole number"},
        {"--level 3rd", "--level: \"3rd\" is not a whole number"},
        {"--level 1000001", "--level: \"1000001\" is not a whole number"},
        {"--level 99999999999", "--level: \"99999999999\" is not a whole number"},
        {"--describe", "--describe needs a file name"},
        {"--describe ''", "--describe needs a file name"},
    };
    for (auto& c : cases) {
        Result r = RunRecess(std::string("--headless --frames 1 ") + c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args << ": " << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << ": " << r.output;
        EXPECT_NE(r.output.find("usage: recess"), std::string::npos) << c.args;
    }
    std::string written = game::testing::ReadAll(home + "/recess-run/recess.log");
    EXPECT_EQ(written, "") << "a refused run wrote into the default data folder";
    if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");

    // The ends of each range are taken.
    std::string dir = game::testing::MakeTempDir();
    Result widest = RunRecess("--headless --frames 1 --seed 18446744073709551615 --level 1000000 --size 64x8192 --data-dir " + dir);
    EXPECT_EQ(widest.exitCode, 0) << widest.output;
    EXPECT_EQ(RunRecess("--help").exitCode, 0);
    (void)std::system(("rm -rf '" + home + "' '" + dir + "'").c_str());
}

}  // namespace
