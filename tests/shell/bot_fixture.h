// The booted game played by the auto-player, one level at a time: the tests that check a kind is
// winnable at every season, and how the skill scales, share it.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/content.h"
#include "frame/data_controller.h"
#include "frame/game_data.h"
#include "frame/global_controller.h"
#include "shell/bot.h"
#include "shell/level_controller.h"
#include "store/kv_store.h"
#include "tests/shell/game_fixture.h"
#include "ui/ui_system.h"

namespace game::testing {

// The level numbers whose templates play `controllerType`, read from the content folder: a kind's
// tests follow its templates wherever the rotation puts them.
inline std::vector<int> LevelsOfKind(const std::string& controllerType) {
    return LevelController::LevelsOfKind(RECESS_CONTENT_DIR, controllerType);
}

// Whether the template of `level` opens a new season as it is played.
inline bool OpensASeason(int level) {
    eng::Json t;
    std::string error;
    std::string file = std::string(RECESS_CONTENT_DIR) + "/StageLevel/Level_" + std::to_string(level) + ".json";
    if (!eng::Content::ReadJson(file, t, error)) return false;
    const eng::Json& c = t["components"];
    return c.is_array() && !c.empty() && c[0].is_object() && c[0].value("IsNewSeason", false);
}

class BotFixture : public GameFixture {
protected:
    // The saved record of a player whose next level is `level`, in season `season`.
    void SaveAt(int level, int season) {
        eng::KeyValueStore store;
        ASSERT_TRUE(store.Open(dataDir));
        GameData data;
        data.LevelIndex = level;
        data.LevelCycleCount = season;
        store.SetInt(DataController::firstLoadKey, 0);
        store.SetString(DataController::dataName, data.ToJson());
        ASSERT_TRUE(store.Flush());
    }
    // Boots at `level` on a fresh data folder and lets the bot play until its first result;
    // `eachFrame` looks at the game after every frame.
    BotResult PlayOnce(int level, int season, float skill, uint64_t seed, const std::function<void()>& eachFrame = {}) {
        SaveAt(level, season);
        Launch(seed);
        BotSettings settings;
        settings.seed = seed;
        settings.skill = skill;
        settings.shopChance = 0;
        Bot bot(settings);
        std::vector<BotTouch> touches;
        BotResult result;
        for (int frame = 0; frame < 20000; ++frame) {
            for (const BotTouch& t : touches) eng::Ui().Pointer(t.phase, t.pixel, t.finger);
            touches.clear();
            eng::GameWorld().Frame(1.0f / 60.0f);
            GlobalController::ScreenPixels = {540, 960};
            eng::Ui().Layout(540, 960);
            bot.Step(1.0f / 60.0f, touches);
            if (eachFrame) eachFrame();
            EXPECT_EQ(bot.Stuck(), "");
            if (bot.TakeResult(result)) break;
        }
        Shutdown();
        (void)std::system(("rm -rf '" + dataDir + "'").c_str());
        dataDir = MakeTempDir();
        return result;
    }
    // What the auto-player made of each of `levels` at seasons 0, 5, 10 and 20: two games with
    // skill 1 (seeds 3 and 8) and, when `clumsy`, one with `clumsySkill` (seed 5) at each. Every result
    // must name `game`, its level and its season (the next one for a template that opens a season).
    struct EverySeason {
        int skilledWins = 0, skilledGames = 0, clumsyWins = 0, clumsyGames = 0;
    };
    EverySeason PlayEverySeason(const std::vector<int>& levels, const std::string& game, bool clumsy = true,
                                float clumsySkill = 0) {
        EverySeason shares;
        EXPECT_FALSE(levels.empty()) << "no template plays " << game;
        for (int level : levels) {
            const int opens = OpensASeason(level) ? 1 : 0;
            for (int season : {0, 5, 10, 20}) {
                auto play = [&](float skill, uint64_t seed) {
                    SCOPED_TRACE(::testing::Message() << "level " << level << ", season " << season << ", skill " << skill
                                                      << ", seed " << seed);
                    BotResult r = PlayOnce(level, season, skill, seed);
                    EXPECT_EQ(r.game, game);
                    EXPECT_EQ(r.level, level);
                    EXPECT_EQ(r.season, season + opens);
                    return r.win;
                };
                for (uint64_t seed : {3u, 8u}) {
                    shares.skilledWins += play(1, seed);
                    ++shares.skilledGames;
                }
                if (!clumsy) continue;
                shares.clumsyWins += play(clumsySkill, 5);
                ++shares.clumsyGames;
            }
        }
        return shares;
    }
};

}  // namespace game::testing
