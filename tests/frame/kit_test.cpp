// The kit's pieces in small worlds: the revive offer on real time under a frozen game, the time it
// frees and the level its buttons reach; both forms of the clock; the touch pad's first finger.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/content.h"
#include "core/world.h"
#include "frame/kit/blink.h"
#include "frame/kit/clock.h"
#include "frame/kit/register.h"
#include "frame/kit/revive_offer.h"
#include "frame/kit/touch_pad.h"
#include "frame/single_level_controller.h"
#include "frame/ui_button.h"
#include "time/clock.h"
#include "time/sequencer.h"
#include "tween/tweens.h"
#include "ui/button.h"
#include "ui/joystick.h"
#include "ui/rect_transform.h"
#include "ui/ui_system.h"
#include "ui/widgets.h"

namespace game {
namespace {

struct HookedLevel : eng::Behaviour<HookedLevel, SingleLevelController> {
    static constexpr const char* kTypeName = "HookedLevel";
    int revives = 0, skips = 0;
    void WatchAdsRevive() override { ++revives; }
    void SkipRevive() override { ++skips; }
};

// A world that runs tweens and sequences as the game loop does, with the kit's templates loadable.
class KitWorld : public ::testing::Test {
protected:
    void SetUp() override {
        eng::GameClock().Reset();
        eng::TweenEngine().Init(256);
        eng::RegisterWidgetComponents();
        eng::ComponentRegistry::Add<UIButton>();
        RegisterKit();
        savedRoot_ = eng::Content::Root();
        eng::Content::SetRoot(RECESS_CONTENT_DIR);
        world.SetTweenUpdate([](float s, float r) { eng::TweenEngine().Update(s, r); });
    }
    void TearDown() override {
        world.Clear();
        eng::Content::ClearCache();
        eng::Content::SetRoot(savedRoot_);
        eng::GameSequencer().Clear();
        eng::GameClock().Reset();
    }
    // Frames of 1/60 s of real time; the game's time runs at its scale.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) world.Frame(1.0f / 60);
    }
    eng::Object* FromKit(const char* prefab, eng::Transform* parent) {
        const eng::Prefab* p = eng::Content::LoadPrefab(world, prefab);
        if (!p) return nullptr;
        return world.Instantiate(*p->root, parent);
    }
    eng::World world;
    std::string savedRoot_;
};

// ---- the revive offer, from its template, under a level

class ReviveOfferTest : public KitWorld {
protected:
    void SetUp() override {
        KitWorld::SetUp();
        level = world.CreateObject("Level")->AddComponent<HookedLevel>();
        eng::Object* hud = world.CreateObject("HUD", &level->GetTransform());
        eng::Object* o = FromKit("Kit/Revive", &hud->GetTransform());
        ASSERT_TRUE(o);
        offer = o->GetComponent<ReviveOffer>();
        ASSERT_TRUE(offer && offer->btnRevive && offer->btnSkip);
        Run(1.0f / 60);
    }
    void Click(eng::Object* button) { button->GetComponent<eng::Button>()->onClick.Invoke(); }
    HookedLevel* level = nullptr;
    ReviveOffer* offer = nullptr;
};

TEST_F(ReviveOfferTest, FadesInAndShowsSkipOnRealTimeWhileTheGameStandsStill) {
    EXPECT_FALSE(offer->IsShown());
    EXPECT_FALSE(offer->btnSkip->ActiveSelf());
    ASSERT_TRUE(offer->Show());
    EXPECT_EQ(eng::GameClock().TimeScale(), 0);
    EXPECT_FALSE(offer->IsShown()) << "took touches before it had faded in";
    Run(0.25f);
    EXPECT_TRUE(offer->IsShown());
    Run(2.6f);
    EXPECT_FALSE(offer->btnSkip->ActiveSelf());
    Run(0.3f);
    EXPECT_TRUE(offer->btnSkip->ActiveSelf());
    EXPECT_EQ(eng::GameClock().TimeScale(), 0);
    EXPECT_FALSE(offer->Show()) << "a second offer in the same level";

    offer->Hide();
    EXPECT_FALSE(offer->IsShown());
    Run(0.15f);
    EXPECT_EQ(eng::GameClock().TimeScale(), 0) << "time came back before the panel had gone";
    Run(0.3f);
    EXPECT_GT(eng::GameClock().TimeScale(), 0);
    EXPECT_LT(eng::GameClock().TimeScale(), 1);
    Run(0.3f);
    EXPECT_EQ(eng::GameClock().TimeScale(), 1);
}

TEST_F(ReviveOfferTest, ItsButtonsReachTheLevelItSitsUnder) {
    offer->Show();
    Run(3.2f);
    Click(offer->btnRevive.Get());
    Click(offer->btnSkip.Get());
    EXPECT_EQ(level->revives, 1);
    EXPECT_EQ(level->skips, 1);
}

// Torn down, or its display switched off (a level that hides its display as it ends, just after a
// revive), while the time is frozen or on its way back: the time is freed at once, not left still
// under a stage that waits on game time for its result screen.
TEST_F(ReviveOfferTest, AnOfferGoneWhileTimeIsHeldFreesIt) {
    struct Case { const char* when; bool hide; float after; bool destroy; } cases[] = {
        {"destroyed while offered", false, 0.5f, true}, {"destroyed while time comes back", true, 0.35f, true},
        {"switched off while time comes back", true, 0.1f, false}};
    for (auto c : cases) {
        SCOPED_TRACE(c.when);
        eng::GameClock().SetTimeScale(1);
        eng::Object* display = world.CreateObject("Display", &level->GetTransform());
        ReviveOffer* o = FromKit("Kit/Revive", &display->GetTransform())->GetComponent<ReviveOffer>();
        o->Show();
        if (c.hide) o->Hide();
        Run(c.after);
        ASSERT_LT(eng::GameClock().TimeScale(), 1);
        if (c.destroy) world.Destroy(o->GetObject());
        else display->SetActive(false);
        Run(1.0f / 60);
        EXPECT_EQ(eng::GameClock().TimeScale(), 1);
        Run(1);
        EXPECT_EQ(eng::GameClock().TimeScale(), 1);
    }
}

// ---- the clocks

TEST(PlayClock, TimeIsUpAWholeSecondAfterZeroShowsAtAnyFrameRate) {
    for (float dt : {1.0f / 60, 1.0f / 30, 0.02f, 0.1f}) {
        SCOPED_TRACE(dt);
        PlayClock clock;
        clock.Begin(30);
        ASSERT_FALSE(clock.Step(dt));
        EXPECT_EQ(clock.Text(), "29");
        float t = dt, zeroShownAt = -1;
        while (!clock.Step(dt)) {
            t += dt;
            if (zeroShownAt < 0 && clock.Text() == "00") zeroShownAt = t;
            ASSERT_LT(t, 40) << "never ran out";
        }
        EXPECT_NEAR(zeroShownAt, 29, dt + 1e-3f);
        EXPECT_NEAR(t, 30, dt + 1e-3f) << "the clock ran late or early";
        EXPECT_NEAR(clock.Fill(), 0, 0.01f);
        EXPECT_FALSE(clock.isTimeRunning);
        EXPECT_FALSE(clock.Step(dt)) << "time up twice";
    }
}

class SecondsClockTest : public KitWorld {
protected:
    // The sequence runs on a component, as a display runs it on its own `time`.
    struct Holder : eng::Behaviour<Holder> {
        static constexpr const char* kTypeName = "Holder";
        int time = 0;
    };
};

TEST_F(SecondsClockTest, TurnsRedBlinksAtZeroAndRunsOutOneTickLaterCountingAddedTime) {
    eng::Object* o = world.CreateObject("Clock");
    auto* label = o->AddComponent<eng::Text>();
    auto* blink = o->AddComponent<UIBlink>();
    blink->SetEnabled(false);
    auto* holder = o->AddComponent<Holder>();
    int reds = 0, outs = 0;
    SecondsClock clock{label, blink};
    clock.onRed = [&] { ++reds; };
    clock.onOut = [&] { ++outs; };
    holder->time = 9;
    clock.Show(holder->time);
    EXPECT_EQ(label->text, "00:09");
    holder->StartCoroutine("CoClockTick", CoTickSeconds(clock, holder->time));
    Run(1.05f);
    EXPECT_EQ(label->text, "00:08");
    holder->time += 2;  // time added while it runs
    Run(1);
    EXPECT_EQ(label->text, "00:09");
    EXPECT_EQ(reds, 0);
    Run(9);
    EXPECT_EQ(label->text, "00:00");
    EXPECT_TRUE(blink->Enabled());
    EXPECT_EQ(outs, 0);
    Run(1);
    EXPECT_EQ(outs, 1);
    EXPECT_FALSE(holder->IsCoroutineRunning("CoClockTick"));
    EXPECT_EQ(reds, 0) << "red though it never showed 00:10";

    holder->time = 11;
    holder->StartCoroutine("CoClockTick", CoTickSeconds(clock, holder->time));
    Run(1.05f);
    EXPECT_EQ(label->text, "00:10");
    EXPECT_EQ(reds, 1);
    EXPECT_EQ(label->color.r, 1);
    EXPECT_EQ(label->color.g + label->color.b, 0);
}

// ---- the touch pad, from its template, on a phone-sized canvas

class TouchPadTest : public KitWorld {
protected:
    void SetUp() override {
        KitWorld::SetUp();
        eng::Object* canvas = world.CreateObject("Canvas");
        canvas->AddComponent<eng::Canvas>();
        canvas->AddComponent<eng::CanvasScaler>();
        eng::Object* o = FromKit("Kit/TouchPad", &canvas->GetTransform());
        ASSERT_TRUE(o);
        pad = o->GetComponent<TouchPad>();
        ASSERT_TRUE(pad && pad->joystick);
        pad->onPress = [this](const eng::PointerEvent&) { return ++presses, true; };
        pad->onDrag = [this](eng::Vec2 d, float) { drags.push_back(d); };
        pad->onRelease = [this] { ++releases; };
        Run(1.0f / 60);
        ui.Layout(1080, 1920);
    }
    void Touch(eng::PointerPhase phase, eng::Vec2 at, int finger) {
        ui.Layout(1080, 1920);
        ui.Pointer(phase, at, finger);
    }
    eng::UiSystem ui{world};
    TouchPad* pad = nullptr;
    int presses = 0, releases = 0;
    std::vector<eng::Vec2> drags;
};

TEST_F(TouchPadTest, FollowsTheFirstFingerUntilItLiftsOrIsLetGo) {
    using P = eng::PointerPhase;
    Touch(P::Down, {500, 1200}, 0);
    Touch(P::Move, {500, 1150}, 0);  // the drag begins: the stick starts again under the finger
    Touch(P::Move, {500, 1000}, 0);
    ASSERT_FALSE(drags.empty());
    EXPECT_NEAR(drags.back().y, 1, 1e-4f);  // up the screen
    eng::Vec2 base = pad->joystick->background->anchoredPosition;

    Touch(P::Down, {200, 600}, 1);
    Touch(P::Move, {400, 600}, 1);
    Touch(P::Up, {400, 600}, 1);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 0) << "the second finger's lift let go";
    EXPECT_NEAR(drags.back().y, 1, 1e-4f) << "the second finger steered";
    EXPECT_EQ(pad->joystick->background->anchoredPosition, base);

    // Let go without a lift: the finger still down moves the stick no more, and once another
    // finger took the pad its lift is not a second release.
    pad->ReleaseStick();
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(pad->joystick->IsHeld());
    Touch(P::Move, {500, 1300}, 0);
    EXPECT_EQ(pad->joystick->Displacement(), 0);
    Touch(P::Down, {700, 900}, 2);
    EXPECT_EQ(presses, 2) << "the next finger could not take the pad";
    Touch(P::Up, {500, 1300}, 0);
    EXPECT_EQ(releases, 1);
    Touch(P::Up, {700, 900}, 2);
    EXPECT_EQ(releases, 2);
}

TEST_F(TouchPadTest, ADeafPadTakesNoPressButStillLetsGoOfItsFinger) {
    using P = eng::PointerPhase;
    Touch(P::Down, {500, 1200}, 0);
    pad->SetLive(false);
    Touch(P::Move, {500, 1000}, 0);
    EXPECT_TRUE(drags.empty());
    Touch(P::Up, {500, 1000}, 0);
    EXPECT_EQ(releases, 1);
    Touch(P::Down, {500, 1200}, 1);
    EXPECT_EQ(presses, 1);
    pad->SetLive(true);
    Touch(P::Down, {500, 1200}, 2);
    EXPECT_EQ(presses, 2);
}

}  // namespace
}  // namespace game
