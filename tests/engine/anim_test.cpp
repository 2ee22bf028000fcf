/*
 * Steps an animator by hand and checks the events, state names and bone transforms that come out.
 * The fixture registers a small controller, builds a model, hips and arm chain, and puts an event
 * recorder beside the animator. Each test picks a state with Play or a trigger, calls Advance with
 * its own time steps, then reads the recorder or the transforms, so results depend on the step
 * sizes and not on a clock.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "anim/animator.h"
#include "core/world.h"

using namespace eng;

namespace {

struct EventLog : Behaviour<EventLog>, AnimationEventReceiver {
    static constexpr const char* kTypeName = "AnimEventLog";
    std::vector<int> ids;
    void OnEventState(int id) override { ids.push_back(id); }
};

// A 1 s loop with events at 0.25 (1) and 0.75 (2); a 0.5 s one-shot with an event at its end
// that hands back to "loop"; a frozen pose reached by trigger.
std::shared_ptr<AnimatorController> TestController() {
    auto c = std::make_shared<AnimatorController>();
    c->name = "AnimTest";
    AnimationClip loop;
    loop.name = "loop";
    loop.length = 1;
    // Event 2 is added before event 1, yet the tests expect 1 first: firing goes by an event's
    // time, not by the order of adding.
    loop.Wave("arm", {}, {0, 0, 90}, 1).Event(0.75f, 2).Event(0.25f, 1);
    AnimationClip shot;
    shot.name = "shot";
    shot.length = 0.5f;
    shot.loop = false;
    // Event times are fractions of the clip, not seconds: 1 is the end, reached after 0.5 s at
    // speed 1.
    shot.Keys("arm", {{0, {}}, {1, {-90, 0, 0}}}).MoveKeys("hips", {{0, {}}, {1, {0, 0.5f, 0}}}).Event(0, 7).Event(1, 9);
    AnimationClip pose;
    pose.name = "pose";
    pose.Hold("arm", {0, 0, 45}).Move("hips", {0, 0.5f, 0});
    c->clips = {loop, shot, pose};
    c->states = {{"loop", "loop"}, {"shot", "shot", 1, "", "loop"}, {"pose", "pose"}};
    c->transitions = {{"fire", "shot"}, {"freeze", "pose"}};
    c->floats["speed"] = 1;
    c->blendTime = 0.1f;
    AddAnimatorController(c);
    return c;
}

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestController();
        root = world.CreateObject("model");
        // Clips address bones by object name, so these names must match theirs. The hips rest at
        // height 1, the base for the pose's 0.5 offset.
        hips = world.CreateObject("hips", &root->GetTransform());
        hips->GetTransform().SetLocalPosition({0, 1, 0});
        arm = world.CreateObject("arm", &hips->GetTransform());
        log = root->AddComponent<EventLog>();
        anim = root->AddComponent<Animator>();
        anim->controllerName = "AnimTest";
    }
    World world;
    Object *root = nullptr, *hips = nullptr, *arm = nullptr;
    EventLog* log = nullptr;
    Animator* anim = nullptr;
};

struct EventCase {
    const char* name;
    const char* state;
    float speed;
    std::vector<float> steps;
    std::vector<int> expected;
};

// Steps add up: 0.2 and then 0.1 reach 0.3 and cross 0.25, while one step of 2.5 s covers two and
// a half passes and owes 1, 2, 1, 2, 1. In the last case the loop gets at most 0.2 s after the
// one-shot ends, short of its first event.
TEST_F(AnimatorTest, EventsFireOncePerCrossing) {
    const EventCase cases[] = {
        {"normal pass", "loop", 1, {0.2f, 0.1f, 0.3f, 0.3f}, {1, 2}},
        {"looping twice", "loop", 1, {0.5f, 0.5f, 0.5f, 0.5f}, {1, 2, 1, 2}},
        {"one frame skips over both", "loop", 1, {0.9f}, {1, 2}},
        {"one frame skips several passes", "loop", 1, {2.5f}, {1, 2, 1, 2, 1}},
        {"speed 2", "loop", 2, {0.25f, 0.25f}, {1, 2}},
        {"one-shot: start, end, then back to the loop", "shot", 1, {0.1f, 0.5f, 0.1f}, {7, 9}},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one recorder and one animator, so old ids are dropped before Play
        // restarts the state.
        log->ids.clear();
        anim->speed = c.speed;
        anim->Play(c.state);
        for (float dt : c.steps) anim->Advance(dt);
        EXPECT_EQ(log->ids, c.expected);
    }
    EXPECT_EQ(anim->CurrentStateName(), "loop");
}

TEST_F(AnimatorTest, ReceiversOnParentsHearEventsToo) {
    Object* holder = world.CreateObject("holder");
    auto* parentLog = holder->AddComponent<EventLog>();
    root->GetTransform().SetParent(&holder->GetTransform());
    anim->Play("loop");
    anim->Advance(0.3f);
    EXPECT_EQ(parentLog->ids, std::vector<int>{1});
    EXPECT_EQ(log->ids, std::vector<int>{1});
}

TEST_F(AnimatorTest, TriggersReadAsBoolsUntilConsumed) {
    anim->Advance(0);
    anim->SetTrigger("fire");
    anim->SetTrigger("unknown");
    EXPECT_TRUE(anim->GetBool("fire"));
    anim->Advance(0.01f);
    EXPECT_EQ(anim->CurrentStateName(), "shot");
    EXPECT_FALSE(anim->GetBool("fire"));
    EXPECT_TRUE(anim->GetBool("unknown"));  // no transition uses it: stays set
    anim->ResetTrigger("unknown");
    EXPECT_FALSE(anim->GetBool("unknown"));

    // Triggers wait for the next Advance, so one withdrawn before it changes no state.
    anim->SetTrigger("freeze");
    anim->ResetTrigger("freeze");
    anim->Advance(0.01f);
    EXPECT_EQ(anim->CurrentStateName(), "shot");
    anim->Advance(0.6f);  // the one-shot ends and hands back
    EXPECT_EQ(anim->CurrentStateName(), "loop");
}

TEST_F(AnimatorTest, PlayFromNormalisedTimePosesAndBlends) {
    anim->Play("loop", 0, 0.25f);
    anim->Advance(0);
    EXPECT_FLOAT_EQ(anim->NormalizedTime(), 0.25f);
    EXPECT_NEAR(arm->GetTransform().LocalEuler().z, 90, 0.01f);
    EXPECT_EQ(log->ids, std::vector<int>{1});  // an event exactly where play starts fires

    // Jumping to another state fades over the blend time instead of snapping.
    anim->Play("pose");
    // Half of the 0.1 s blend has passed, so the hips lie between rest at 1 and the pose at 1.5.
    anim->Advance(0.05f);
    float halfway = hips->GetTransform().LocalPosition().y;
    EXPECT_GT(halfway, 1.0f);
    EXPECT_LT(halfway, 1.5f);
    anim->Advance(0.1f);
    EXPECT_NEAR(hips->GetTransform().LocalPosition().y, 1.5f, 1e-4f);  // rest height + the clip's offset
}

TEST_F(AnimatorTest, KeepStateOnDisable) {
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "keep" : "reset");
        anim->keepAnimatorStateOnDisable = keep;
        anim->Play("pose");
        // This is the controller's parameter, which starts at 1, not the animator's own speed
        // field.
        anim->SetFloat("speed", 3);
        anim->Advance(0.2f);
        root->SetActive(false);
        root->SetActive(true);
        EXPECT_EQ(anim->CurrentStateName(), keep ? "pose" : "loop");
        EXPECT_FLOAT_EQ(anim->GetFloat("speed"), keep ? 3.0f : 1.0f);
    }
}

TEST_F(AnimatorTest, SameStepsGiveTheSamePose) {
    auto run = [&] {
        anim->Play("loop");
        // These steps cover about 0.62 s. The second run begins with the arm where the first left
        // it, so Play must discard that progress.
        for (int i = 0; i < 37; ++i) anim->Advance(1.0f / 60);
        return arm->GetTransform().LocalRotation();
    };
    Quat a = run();
    EXPECT_EQ(run(), a);
}

}  // namespace
