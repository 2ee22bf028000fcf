/*
 * Steps a small world through simulated time to check a level display's countdown, match clock and
 * revive offer. The fixture wires the display's texts, skip button and canvas group by hand and
 * gives it a level that counts the calls it receives. The tests start something on the display,
 * run to a moment short of the expected event, check that it has not happened, then run past it.
 */
#include <gtest/gtest.h>

#include "core/world.h"
#include "frame/single_level_controller.h"
#include "frame/ui_single_level.h"
#include "time/clock.h"
#include "time/sequencer.h"
#include "tween/tweens.h"

namespace game {
namespace {

// Counts calls instead of acting on them, so a test can tell one callback from none or from a
// repeat.
struct CountingLevel : eng::Behaviour<CountingLevel, SingleLevelController> {
    static constexpr const char* kTypeName = "CountingLevel";
    int started = 0, timeUps = 0;
    void StartGame() override { ++started; }
    void TimeUp() override { ++timeUps; }
};

class UISingleLevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::GameClock().Reset();
        eng::TweenEngine().Init(256);
        level = world.CreateObject("level")->AddComponent<CountingLevel>();
        eng::Object* o = world.CreateObject("hud");
        hud = o->AddComponent<UISingleLevel>();
        hud->theGame = level;
        hud->txtClock = world.CreateObject("clock", &o->GetTransform())->AddComponent<eng::Text>();
        hud->txtCountDown = world.CreateObject("count", &o->GetTransform())->AddComponent<eng::Text>();
        skip = world.CreateObject("skip", &o->GetTransform());
        hud->btnSkipRevive = skip;
        hud->canvasRevive = world.CreateObject("revive", &o->GetTransform())->AddComponent<eng::CanvasGroup>();
        hud->canvasRevive->alpha = 0;
    }
    void TearDown() override {
        world.Clear();
        eng::GameSequencer().Clear();
        eng::GameClock().Reset();
    }
    // Frames of `dt` seconds, tweens included, as the game loop runs them.
    void Run(float seconds, float dt = 1.0f / 60.0f) {
        world.SetTweenUpdate([](float s, float r) { eng::TweenEngine().Update(s, r); });
        // The 1e-4 margin absorbs rounding in the summed t, which could otherwise add a frame.
        for (float t = 0; t < seconds - 1e-4f; t += dt) world.Frame(dt);
    }
    eng::World world;
    CountingLevel* level = nullptr;
    UISingleLevel* hud = nullptr;
    eng::Object* skip = nullptr;
};

TEST_F(UISingleLevelTest, CountdownTicksOncePerSecondAndZeroStillWaitsASecond) {
    // For 3 the level must be idle at 2.9 s and started by 3.1 s; for 0 the limits are 0.9 s and
    // 1.1 s, the same as for 1.
    struct Case { int countdown; float startsAfter; } cases[] = {{3, 3}, {1, 1}, {0, 1}};
    for (auto c : cases) {
        level->started = 0;
        hud->OnRoleSelected(c.countdown);
        EXPECT_NE(hud->txtCountDown->text.find("<size=200>" + std::to_string(c.countdown) + "</size>"), std::string::npos);
        Run(c.startsAfter - 0.1f);
        EXPECT_EQ(level->started, 0) << c.countdown;
        Run(0.2f);
        EXPECT_EQ(level->started, 1) << c.countdown;
    }
}

TEST_F(UISingleLevelTest, ClockReadsDownToZeroAndTimesUpAfterItsLength) {
    hud->StartClock(30);
    Run(1.0f / 60.0f);
    EXPECT_EQ(hud->txtClock->text, "29");
    // About 29.52 s have now passed, so the text already reads 00 while the time-up call is still
    // due.
    Run(29.5f);
    EXPECT_EQ(hud->txtClock->text, "00");
    EXPECT_EQ(level->timeUps, 0);
    Run(0.6f);
    EXPECT_EQ(level->timeUps, 1) << hud->seconds << " " << hud->miliseconds << " " << eng::GameClock().Time();
    EXPECT_FALSE(hud->isTimeRunning);
}

TEST_F(UISingleLevelTest, ReviveOfferRunsOnRealTimeWhileTheGameIsFrozen) {
    // With scaled time stopped, the fade and the skip button's delay can finish only on unscaled
    // time.
    eng::GameClock().SetTimeScale(0);
    hud->ShowRevivalOption();
    Run(0.3f);
    EXPECT_FLOAT_EQ(hud->canvasRevive->alpha, 1);
    EXPECT_TRUE(hud->canvasRevive->interactable);
    EXPECT_FALSE(skip->ActiveSelf());
    Run(2.8f);
    EXPECT_TRUE(skip->ActiveSelf());
    hud->HideRevivalOption();
    EXPECT_FALSE(hud->canvasRevive->interactable);
}

}  // namespace
}  // namespace game
