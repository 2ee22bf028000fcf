// The booted game played by the auto-player, one level at a time: the tests that check a kind is
// winnable at every season, and how the skill scales, share it.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "frame/data_controller.h"
#include "frame/game_data.h"
#include "frame/global_controller.h"
#include "shell/bot.h"
#include "store/kv_store.h"
#include "tests/shell/game_fixture.h"
#include "ui/ui_system.h"

namespace game::testing {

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
    // Boots at `level` on a fresh data folder and lets the bot play until its first result.
    BotResult PlayOnce(int level, int season, float skill, uint64_t seed) {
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
            EXPECT_EQ(bot.Stuck(), "");
            if (bot.TakeResult(result)) break;
        }
        Shutdown();
        (void)std::system(("rm -rf '" + dataDir + "'").c_str());
        dataDir = MakeTempDir();
        return result;
    }
};

}  // namespace game::testing
