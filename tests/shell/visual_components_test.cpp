// The animation starter in a small world: the state and trigger the scene names, on its own
// animator or the one it is given, and a pose that survives switching the prop off and on.
#include <gtest/gtest.h>

#include <memory>

#include "anim/animator.h"
#include "core/content.h"
#include "core/world.h"
#include "frame/visual_components.h"
#include "shell/register.h"
#include "time/clock.h"

namespace game {
namespace {

// "idle" is the default state; "wave" is reached only by its trigger.
void AddPropController() {
    auto c = std::make_shared<eng::AnimatorController>();
    c->name = "QuickAnimProp";
    eng::AnimationClip idle, spin, wave;
    idle.name = "idle";
    spin.name = "spin";
    spin.length = 2;
    spin.Wave("lid", {}, {0, 90, 0}, 2);
    wave.name = "wave";
    c->clips = {idle, spin, wave};
    c->states = {{"idle", "idle"}, {"spin", "spin"}, {"wave", "wave"}};
    c->transitions = {{"go", "wave"}};
    eng::AddAnimatorController(c);
}

class QuickAnimPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::GameClock().Reset();
        AddPropController();
        RegisterShellComponents();
    }
    void TearDown() override {
        world.Clear();
        eng::GameClock().Reset();
    }
    eng::Animator* Model(eng::Object* o) {
        world.CreateObject("lid", &o->GetTransform());
        auto* anim = o->AddComponent<eng::Animator>();
        anim->controllerName = "QuickAnimProp";
        return anim;
    }
    // Made as content makes it, so a player missing from the registry fails here.
    QuickAnimPlayer* Player(eng::Object* o, const char* state, const char* trigger) {
        std::unique_ptr<eng::Component> made = eng::ComponentRegistry::Create("QuickAnimPlayer");
        EXPECT_TRUE(made) << "QuickAnimPlayer is not registered for content";
        if (!made) made = std::make_unique<QuickAnimPlayer>();
        auto* p = static_cast<QuickAnimPlayer*>(o->AttachComponent(std::move(made)));
        p->animName = state;
        p->triggerName = trigger;
        return p;
    }
    eng::World world;
};

TEST_F(QuickAnimPlayerTest, StartsTheNamedStateAndTriggerAndKeepsThePoseWhenSwitchedOff) {
    eng::Object* own = world.CreateObject("Own");
    eng::Animator* ownAnim = Model(own);
    Player(own, "spin", "later");

    eng::Object* given = world.CreateObject("Given");
    eng::Animator* givenAnim = Model(world.CreateObject("Model"));
    Player(given, "spin", "go")->anim = givenAnim;

    Player(world.CreateObject("Bare"), "spin", "go");  // no animator anywhere: nothing to do

    world.Frame(1.0f / 60);
    world.Frame(0.5f);
    EXPECT_EQ(ownAnim->CurrentStateName(), "spin");
    EXPECT_TRUE(ownAnim->GetBool("later")) << "a trigger no transition takes stays set";
    EXPECT_EQ(givenAnim->CurrentStateName(), "wave") << "the trigger fired after the state";

    float at = ownAnim->NormalizedTime();
    ASSERT_GT(at, 0);
    own->SetActive(false);
    own->SetActive(true);
    EXPECT_EQ(ownAnim->CurrentStateName(), "spin");
    EXPECT_FLOAT_EQ(ownAnim->NormalizedTime(), at);
}

}  // namespace
}  // namespace game
