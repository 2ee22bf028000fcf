#include <gtest/gtest.h>

#include "core/world.h"
#include "time/clock.h"
#include "time/sequencer.h"

using namespace eng;

namespace {

struct Runner : Behaviour<Runner> {
    static constexpr const char* kTypeName = "Runner";
    std::vector<std::string> log;
    Co CoSteps() {
        log.push_back("start");
        co_await Wait(0);
        log.push_back("after wait 0");
        co_await Wait(0.5f);
        log.push_back("after 0.5");
        co_await WaitReal(0.5f);
        log.push_back("after real 0.5");
    }
    Co CoInner() {
        co_await NextFrame();
        log.push_back("inner done");
    }
    Co CoOuter() {
        co_await CoInner();
        log.push_back("outer done");
    }
    Co CoLoop() {
        for (;;) {
            log.push_back("tick");
            co_await NextFrame();
        }
    }
    Co CoStopSelf() {
        co_await NextFrame();
        StopCoroutine("self");
        log.push_back("still runs to the next wait");
        co_await NextFrame();
        log.push_back("never");
    }
};

class SequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameClock().Reset();
        runner = world.CreateObject("r")->AddComponent<Runner>();
    }
    void TearDown() override {
        world.Clear();
        GameSequencer().Clear();
    }
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) world.Frame(dt);
    }
    World world;
    Runner* runner = nullptr;
};

TEST_F(SequenceTest, FirstStepsRunInsideTheStartAndWaitsFollowGameAndRealTime) {
    runner->StartCoroutine("steps", runner->CoSteps());
    EXPECT_EQ(runner->log, (std::vector<std::string>{"start"}));
    Frames(1);
    EXPECT_EQ(runner->log.back(), "after wait 0");
    GameClock().SetTimeScale(0);
    Frames(10);  // game time frozen: the 0.5 s wait holds
    EXPECT_EQ(runner->log.back(), "after wait 0");
    GameClock().SetTimeScale(1);
    Frames(5);
    EXPECT_EQ(runner->log.back(), "after 0.5");
    GameClock().SetTimeScale(0);
    Frames(5);  // real time runs on
    EXPECT_EQ(runner->log.back(), "after real 0.5");
    EXPECT_FALSE(runner->IsCoroutineRunning("steps"));
}

TEST_F(SequenceTest, NestedSequencesAndStopByName) {
    runner->StartCoroutine("outer", runner->CoOuter());
    runner->StartCoroutine("loop", runner->CoLoop());
    runner->StartCoroutine("loop", runner->CoLoop());
    Frames(1);
    EXPECT_EQ(std::count(runner->log.begin(), runner->log.end(), "tick"), 4);
    EXPECT_EQ(runner->log.back(), "tick");
    EXPECT_NE(std::find(runner->log.begin(), runner->log.end(), "outer done"), runner->log.end());
    runner->StopCoroutine("loop");  // stops both instances
    runner->log.clear();
    Frames(3);
    EXPECT_TRUE(runner->log.empty());
    runner->StartCoroutine("self", runner->CoStopSelf());
    Frames(3);
    EXPECT_EQ(runner->log, (std::vector<std::string>{"still runs to the next wait"}));
}

TEST_F(SequenceTest, SequencesAndCallsDieWithTheirOwner) {
    int calls = 0;
    runner->StartCoroutine("loop", runner->CoLoop());
    runner->Invoke("Later", 0.25f, [&] { ++calls; });
    // Names match by their text, however they were made; a name never used cancels nothing.
    runner->Invoke(std::string("Cancel") + "led", 0.25f, [&] { calls += 100; });
    runner->CancelInvoke("Cancelled");
    runner->CancelInvoke("NeverUsed");
    EXPECT_FALSE(runner->IsInvoking("NeverUsed"));
    Frames(3);
    EXPECT_EQ(calls, 1);
    runner->Invoke("Again", 0.25f, [&] { ++calls; });
    world.Destroy(runner->GetObject());  // gone at the end of this frame, before the call is due
    Frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(GameSequencer().RunningCount(), 0u);
}

}  // namespace

namespace {
// Two frame sizes, so both a small and a large class of kept frames are in use.
Co CoHoldsSmall(int id, int frames, int& finished, int& wrong) {
    int mine[8];
    for (int& v : mine) v = id;
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    for (int v : mine) wrong += v != id;
    ++finished;
}
Co CoHoldsLarge(int id, int frames, int& finished, int& wrong) {
    int mine[200];
    for (int& v : mine) v = id;
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    for (int v : mine) wrong += v != id;
    ++finished;
}
}  // namespace

// Frames of ended sequences are handed to new ones: with many alive at once, ending out of order
// and replaced as they end, each still keeps its own locals (no frame is ever given out twice).
TEST_F(SequenceTest, SequencesAliveTogetherNeverShareAFrame) {
    int finished = 0, wrong = 0, started = 0;
    auto start = [&] {
        int id = started++;
        int frames = id * 7 % 5 + 1;
        return id % 2 ? CoHoldsLarge(id, frames, finished, wrong) : CoHoldsSmall(id, frames, finished, wrong);
    };
    std::vector<Co> running;
    for (int i = 0; i < 40; ++i) running.push_back(start());
    for (int frame = 0; frame < 30; ++frame) {
        world.Frame(0.1f);
        for (Co& co : running)
            if (co.Tick() && started < 200) {
                co = Co();  // the ended frame goes back before the next one is asked for
                co = start();
            }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(finished, started);
}
