// The auto-player's skill is about the share of early levels it wins, in every kind: a few seeded
// runs of the game binary from a fresh save, side by side, at skills 1, 0.5 and 0.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../shell/game_fixture.h"

namespace game::testing {
namespace {

struct BotRun {
    float skill;
    int seed, levels;
    std::string dir;
    FILE* out = nullptr;
    int wins = 0, results = 0;
};

TEST(SkillScale, SkillOneWinsMostEarlyLevelsHalfWinsAboutHalfAndNoneWinsFew) {
    // Levels 1-10 go round red light's templates and tug of war's; half skill gets a longer run,
    // being the one whose share is asked to land in a band.
    std::vector<BotRun> runs = {{1, 1, 10}, {0.5f, 1, 15}, {0.5f, 2, 15}, {0, 1, 10}};
    for (BotRun& r : runs) {
        r.dir = MakeTempDir();
        std::string cmd = std::string(RECESS_BIN) + " --headless --bot --levels " + std::to_string(r.levels) +
                          " --seed " + std::to_string(r.seed) + " --bot-skill " + std::to_string(r.skill) +
                          " --data-dir '" + r.dir + "' 2>/dev/null";
        r.out = popen(cmd.c_str(), "r");
        ASSERT_TRUE(r.out) << cmd;
    }
    // The runs play at once; each prints a few short lines, which its pipe holds until read.
    for (BotRun& r : runs) {
        std::string text;
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, r.out)) > 0;) text.append(buf, n);
        EXPECT_EQ(pclose(r.out), 0) << "skill " << r.skill << ", seed " << r.seed;
        (void)std::system(("rm -rf '" + r.dir + "'").c_str());
        size_t from = 0;
        for (size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1) {
            nlohmann::json j = nlohmann::json::parse(text.substr(from, at - from), nullptr, false);
            ASSERT_TRUE(j.is_object()) << text;
            ++r.results;
            r.wins += j["result"] == "win";
        }
        EXPECT_EQ(r.results, r.levels) << "skill " << r.skill << ", seed " << r.seed;
    }
    auto share = [&](float skill) {
        int wins = 0, results = 0;
        for (const BotRun& r : runs)
            if (r.skill == skill) {
                wins += r.wins;
                results += r.results;
            }
        return results ? static_cast<float>(wins) / static_cast<float>(results) : -1.0f;
    };
    EXPECT_GE(share(1), 0.8f);
    EXPECT_GE(share(0.5f), 0.25f);
    EXPECT_LE(share(0.5f), 0.75f);
    EXPECT_LE(share(0), 0.25f);
}

}  // namespace
}  // namespace game::testing
