// --record and --replay on the real binary: a replay plays the recorded run again, or refuses a
// file it cannot trust with the reason, and never lets the file choose where the game writes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "../app/run_recess.h"
#include "../shell/game_fixture.h"
#include "store/file_io.h"

namespace {

using Result = game::testing::BinRun;

Result RunGame(const std::string& args) { return game::testing::RunRecess("--headless " + args, 60); }

void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

class ReplayCli : public ::testing::Test {
protected:
    void SetUp() override { dir = game::testing::MakeTempDir(); }
    void TearDown() override { (void)std::system(("rm -rf '" + dir + "'").c_str()); }
    // A short auto-player run (the skin offer and the home screen's first taps), recorded.
    std::string Record(const std::string& name, const std::string& args = "--bot --frames 900 --seed 5") {
        std::string file = dir + "/" + name + ".jsonl";
        Result r = RunGame(args + " --data-dir " + dir + "/" + name + "-data --record " + file);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return file;
    }
    std::string dir;
};

// A run that already had a save (coins, a level reached) is replayed from that save, and leaves
// the very save the recorded run left; the result lines are the recorded run's.
TEST_F(ReplayCli, ReplayStartsFromTheRecordedSaveAndEndsWithTheSameOne) {
    ASSERT_EQ(RunGame("--bot --levels 1 --level 5 --seed 3 --data-dir " + dir + "/played").exitCode, 0);
    Result recorded = RunGame("--bot --levels 2 --seed 8 --data-dir " + dir + "/played --record " + dir + "/run.jsonl");
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    ASSERT_EQ(std::count(recorded.out.begin(), recorded.out.end(), '\n'), 2) << recorded.out;
    EXPECT_NE(recorded.out.find("\"level\":6"), std::string::npos) << recorded.out;

    Result replayed = RunGame("--replay " + dir + "/run.jsonl --data-dir " + dir + "/again");
    EXPECT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(replayed.out, recorded.out);
    EXPECT_EQ(game::testing::ReadAll(dir + "/again/store.json"), game::testing::ReadAll(dir + "/played/store.json"));
    EXPECT_NE(replayed.err.find("as recorded"), std::string::npos) << replayed.err;
}

TEST_F(ReplayCli, FilesThatCannotBeTrustedAreRefusedWithTheReason) {
    std::string file = Record("base");
    std::string text = game::testing::ReadAll(file);
    std::string version = text.substr(text.find("\"version\":\"") + 11);
    version = version.substr(0, version.find('"'));
    ASSERT_FALSE(version.empty());
    (void)std::system(("mkdir -p '" + dir + "/store-here' && echo '{}' > '" + dir + "/store-here/store.json'").c_str());
    struct Case {
        std::string name, text, args, error;
    } cases[] = {
        {"version", Replace(text, "\"version\":\"" + version, "\"version\":\"0.0.1-old"), "",
         "is refused: \"version\": it was made by version 0.0.1-old, this game is version " + version},
        {"content", Replace(text, "\"content\":\"", "\"content\":\"ff"), "", "is refused: \"content\": it was made on other content"},
        {"frame", Replace(text, "{\"f\":0,", "{\"f\":1e99,"), "", ": line 2: \"f\" is not a whole number"},
        {"phase", Replace(text, "\"phase\":\"down\"", "\"phase\":\"sideways\""), "", "unknown phase \"sideways\""},
        {"seed", text, "--seed 4", "--seed comes from the recording"},
        {"bot", text, "--bot", "--bot comes from the recording"},
        {"both", text, "--record " + dir + "/x.jsonl", "a run is either recorded or replayed"},
        {"save", text, "--data-dir " + dir + "/store-here", "already holds store.json"},
    };
    for (const Case& c : cases) {
        std::string path = dir + "/" + c.name + ".jsonl";
        Write(path, c.text);
        std::string args = c.args.find("--data-dir") == std::string::npos ? c.args + " --data-dir " + dir + "/" + c.name + "-data" : c.args;
        Result r = RunGame("--replay " + path + " " + args);
        EXPECT_EQ(r.exitCode, 2) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << c.name << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << c.name;
    }
    Result missing = RunGame("--replay " + dir + "/none.jsonl");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("no file " + dir + "/none.jsonl"), std::string::npos) << missing.err;
    // The player's own save was not touched by the refused replay.
    EXPECT_EQ(game::testing::ReadAll(dir + "/store-here/store.json"), "{}\n");
}

// The file decides the run, never where the game writes: paths slipped into its options are not
// taken, the save goes to the replayer's folder, and the recorded day is the day played.
TEST_F(ReplayCli, TheFileChoosesNoPaths) {
    std::string text = game::testing::ReadAll(Record("base"));
    std::string planted = Replace(text, "\"options\":{", "\"options\":{\"dataDir\":\"" + dir + "/evil\",\"screenshot\":\"" + dir +
                                                            "/evil.png\",\"describe\":\"" + dir + "/evil.json\",");
    planted = Replace(planted, "\"date\":\"", "\"date\":\"2020-02-29\",\"was\":\"");
    Write(dir + "/planted.jsonl", planted);
    Result r = RunGame("--replay " + dir + "/planted.jsonl --data-dir " + dir + "/mine");
    EXPECT_NE(r.exitCode, 2) << r.err;
    EXPECT_FALSE(eng::FileIO::FileExists(dir + "/evil"));
    EXPECT_FALSE(eng::FileIO::FileExists(dir + "/evil.png"));
    EXPECT_FALSE(eng::FileIO::FileExists(dir + "/evil.json"));
    EXPECT_NE(game::testing::ReadAll(dir + "/mine/store.json").find("\"LastLogin\": \"2020-02-29\""), std::string::npos)
        << game::testing::ReadAll(dir + "/mine/store.json");
}

// A replay that no longer plays as recorded says so, with the frame where it first strays.
TEST_F(ReplayCli, AReplayThatStraysSaysWhere) {
    std::string text = game::testing::ReadAll(Record("base", "--bot --levels 1 --level 5 --seed 2"));
    // Every touch from the level's start on is lost: the level plays out untouched.
    size_t start = text.find("\"phase\":\"down\"", text.find("\"phase\":\"down\"") + 1);
    ASSERT_NE(start, std::string::npos);
    std::string strayed = text.substr(0, text.find('\n', start) + 1);
    for (size_t at = strayed.size(), end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        std::string line = text.substr(at, end - at);
        if (line.find("\"by\":") == std::string::npos) strayed += line + "\n";
    }
    Write(dir + "/strayed.jsonl", strayed);
    Result r = RunGame("--replay " + dir + "/strayed.jsonl --data-dir " + dir + "/mine");
    EXPECT_EQ(r.exitCode, 4) << r.err;
    EXPECT_NE(r.err.find("strays from " + dir + "/strayed.jsonl first at frame "), std::string::npos) << r.err;
}

// The end of the file ends the replay, even one cut off without its end line (a crash's).
TEST_F(ReplayCli, ACutOffRecordingPlaysToItsLastEvent) {
    std::string text = game::testing::ReadAll(Record("base"));
    text = text.substr(0, text.rfind("{\"f\""));
    Write(dir + "/cut.jsonl", text);
    Result r = RunGame("--replay " + dir + "/cut.jsonl --data-dir " + dir + "/mine");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("has no end line"), std::string::npos) << r.err;
}

// Well-formed but strange: fingers that never went down, far off the screen, pressed twice, a
// screen one pixel wide, pauses twice over. The game plays them as touches it must survive.
TEST_F(ReplayCli, StrangeTouchesPlayWithoutHarm) {
    std::string text = game::testing::ReadAll(Record("base", "--frames 1"));
    std::string strange = text.substr(0, text.find('\n') + 1) +
                          "{\"f\":5,\"by\":\"x\",\"finger\":5,\"phase\":\"up\",\"x\":-99999,\"y\":99999}\n"
                          "{\"f\":6,\"by\":\"x\",\"finger\":9,\"phase\":\"move\",\"x\":0,\"y\":0}\n"
                          "{\"f\":7,\"by\":\"x\",\"finger\":3,\"phase\":\"down\",\"x\":5,\"y\":5}\n"
                          "{\"f\":7,\"by\":\"x\",\"finger\":3,\"phase\":\"down\",\"x\":6,\"y\":6}\n"
                          "{\"f\":8,\"by\":\"x\",\"finger\":0,\"moves\":[[1,1],[99999,-99999],[3,3]]}\n"
                          "{\"f\":20,\"size\":[1,16384]}\n"
                          "{\"f\":30,\"pause\":true}\n{\"f\":31,\"pause\":true}\n"
                          "{\"f\":300,\"end\":300}\n";
    Write(dir + "/strange.jsonl", strange);
    Result r = RunGame("--replay " + dir + "/strange.jsonl --data-dir " + dir + "/mine");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("replay: 300 frames played"), std::string::npos) << r.err;
}

}  // namespace
