// Boots the whole game in-process on a fresh data folder, so a test can run frames and watch
// the shell the way the loop drives it.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <functional>
#include <string>

#include "core/world.h"
#include "shell/app.h"
#include "frame/data_controller.h"
#include "frame/settings_store.h"
#include "shell/stage_controller.h"
#include "store/kv_store.h"

namespace game::testing {

// The whole file, or "" when it cannot be read.
inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::string MakeTempDir() {
    char tmpl[] = "/tmp/recess-test-XXXXXX";
    const char* d = mkdtemp(tmpl);
    return d ? d : "/tmp";
}

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override { dataDir = MakeTempDir(); }
    void TearDown() override {
        Shutdown();
        CalendarDate::TodayOverride = nullptr;
        std::string cmd = "rm -rf '" + dataDir + "'";
        (void)std::system(cmd.c_str());
    }
    // Boots on the same data folder (a new launch of the game). Unless a test wants to see it, the
    // starting-skin offer counts as answered by an earlier launch.
    void Launch(uint64_t seed = 7) {
        if (skinOfferAnswered) AnswerSkinOfferEarlier();
        AppOptions o;
        o.headless = true;
        o.seed = seed;
        o.dataDir = dataDir;
        ASSERT_TRUE(Boot(o));
    }
    // As if an earlier launch had answered the starting-skin offer.
    void AnswerSkinOfferEarlier() {
        eng::KeyValueStore store;
        if (store.Open(dataDir) && store.GetInt("SkinOX", 0) == 0) {
            store.SetInt("SkinOX", 1);
            store.Flush();
        }
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng::GameWorld().Frame(1.0f / 60.0f);
    }
    // Runs frames until `done` holds; false when it never did within `maxFrames`.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            eng::GameWorld().Frame(1.0f / 60.0f);
        }
        return done();
    }
    StageController* Stage() { return StageController::Instance(); }
    // Launches and waits for the home screen of the level to play.
    void ToHomeScreen() {
        ASSERT_TRUE(RunUntil([&] {
            auto* s = Stage();
            auto* lc = LevelController::Instance();
            return s && s->CurrentStage == StageScreen::Home && lc && lc->Level && s->IsCoroutineRunning("CoSetUpLevel") == false;
        }));
        Frames(20);  // the cover clears
    }
    // Waits for the scene to be replaced and the next home screen to show.
    void ToNextHomeScreen() {
        eng::Ref<StageController> old = Stage();
        ASSERT_TRUE(RunUntil([&] { return !old; }));
        ToHomeScreen();
    }
    std::string dataDir;
    bool skinOfferAnswered = true;
};

}  // namespace game::testing
