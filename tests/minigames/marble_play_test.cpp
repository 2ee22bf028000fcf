// Marble play: the swipe's impulse within a mode's bounds, the mode choice and what the hacker mode
// asks and gives, shots that count in the hole once each, the win, the revive with a fresh set of
// shots and the guard's shot on the loss, in a small world of a flat yard with the hole's trigger
// lying on it; the auto-player's aim on its own; and on the booted game the mode and revive
// buttons and the auto-player on every template at several seasons and skills.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "characters/guard.h"
#include "frame/game_data.h"
#include "frame/global_controller.h"
#include "frame/kit/revive_offer.h"
#include "frame/stage.h"
#include "minigames/skill/marble_play/marble_models.h"
#include "minigames/skill/marble_play/marble_play.h"
#include "minigames/skill/marble_play/marble_tactic.h"
#include "minigames/skill/marble_play/ui_marble_play.h"
#include "physics/collider.h"
#include "render/components.h"
#include "render/particles.h"
#include "shell/level_controller.h"
#include "store/kv_store.h"
#include "tests/minigames/booted_level.h"
#include "tests/minigames/kind_scene.h"
#include "tests/shell/bot_fixture.h"
#include "tests/shell/character_scene.h"
#include "tests/shell/game_fixture.h"
#include "time/clock.h"
#include "ui/rect_transform.h"
#include "ui/ui_system.h"
#include "ui/widgets.h"

namespace game::testing {
namespace {

using eng::Vec2;
using eng::Vec3;

TEST(MarbleRules, TheSwipeThrowsSidewaysByHalfItsWidthAndForwardByItsLengthWithinTheBounds) {
    const RangeFloat bounds{3, 5};
    struct Case { Vec2 swipe; Vec3 impulse; const char* what; } cases[] = {
        {{0, -400}, {0, 0.8f, 4}, "straight up the screen, inside the bounds"},
        {{200, -400}, {1, 0.8f, 4}, "half the swipe's width goes sideways"},
        {{-200, 400}, {-1, 0.8f, 4}, "down the screen throws forward too"},
        {{300, 0}, {1.5f, 0, 3}, "a purely sideways swipe still gets the least forward push"},
        {{0, -100}, {0, 0.2f, 3}, "a short one is raised to the least"},
        {{0, -5000}, {0, 10, 5}, "an enormous one is capped forward, but not upwards"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vec3 got = MarblePlay::SwipeImpulse(c.swipe, 0.01f, bounds);
        EXPECT_NEAR(got.x, c.impulse.x, 1e-4f);
        EXPECT_NEAR(got.y, c.impulse.y, 1e-4f);
        EXPECT_NEAR(got.z, c.impulse.z, 1e-4f);
    }
    // Bounds written the wrong way round still bound.
    EXPECT_NEAR(MarblePlay::SwipeImpulse({0, -100}, 0.01f, {5, 3}).z, 3, 1e-4f);
}

TEST(MarbleRules, LaterSeasonsAskMoreMarblesButLeaveAShotToSpare) {
    struct Case { int drawn, season, step, most, shots, asked; const char* what; } cases[] = {
        {2, 20, 0, 2, 5, 2, "without a step the seasons change nothing"},
        {2, 7, 8, 2, 5, 2, "before the first step"},
        {2, 8, 8, 2, 5, 3, "one more from the first step"},
        {2, 40, 8, 2, 5, 4, "no more than the most"},
        {4, 16, 8, 2, 5, 4, "never all the shots"},
        {5, 0, 8, 2, 5, 5, "a range that asks every shot is the level's own"},
        {0, 0, 8, 2, 5, 1, "at least one marble"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MarblePlay::Asked(c.drawn, c.season, c.step, c.most, c.shots), c.asked) << c.what;
}

TEST(MarbleRules, EachModeHasItsCompliment) {
    EXPECT_STREQ(MarblePlay::Compliment(0), "It's cool to be NOOB.");
    EXPECT_STREQ(MarblePlay::Compliment(1), "Excellent!");
    EXPECT_STREQ(MarblePlay::Compliment(2), "Such skill! Much wow!");
}

// The bot aims along the line to the hole, holds the strength to the mode's bounds, and its
// error turns that line.
TEST(MarbleAimTest, TheSwipeHeadsForTheHoleAndTheErrorTurnsIt) {
    MarbleAim aim;
    const float ratio = 0.01f;
    const RangeFloat wide{0.5f, 20}, narrow{4, 4.2f};
    auto heading = [&](Vec2 swipe, const RangeFloat& b) {
        Vec3 i = MarblePlay::SwipeImpulse(swipe, ratio, b);
        return std::atan2(i.x, i.z) * 180 / 3.14159265f;
    };
    Vec3 marble{-1, 0.12f, 0}, hole{0.5f, 0, 5};
    float toHole = std::atan2(1.5f, 5.0f) * 180 / 3.14159265f;
    for (const RangeFloat* b : {&wide, &narrow}) {
        EXPECT_NEAR(heading(aim.Swipe(marble, hole, ratio, *b, 0, 0), *b), toHole, 0.05f);
        EXPECT_NEAR(heading(aim.Swipe(marble, hole, ratio, *b, 5, 0), *b), toHole + 5, 0.05f);
    }
    // Further holes are thrown harder; a stronger error throws harder still.
    float near = -aim.Swipe(marble, {-1, 0, 3}, ratio, wide, 0, 0).y, far = -aim.Swipe(marble, {-1, 0, 7}, ratio, wide, 0, 0).y;
    EXPECT_GT(far, near);
    EXPECT_GT(-aim.Swipe(marble, {-1, 0, 3}, ratio, wide, 0, 0.3f).y, near * 1.25f);
}

// A yard: the character scene's flat floor with the hole's trigger lying on it 4 m ahead (a
// marble rolling through it counts, as one dropping into the real hole does), the start line
// 1 m wide at z = 0, the player and a guard beside it, and a display with its icons, counter,
// hint, mode panel and revive offer. No camera rig: each camera move arrives when it would have.
class MarbleScene : public KindScene {
protected:
    static constexpr float kGoalZ = 4;
    void Build(RangeInt require = {2, 2, 2}) {
        eng::GameClock().Reset();
        eng::Ui().Layout(540, 960);
        GlobalController::SeasonIndex = 0;
        stage = RecordingStage::Put(world);

        game = world.CreateObject("Level")->AddComponent<MarblePlay>();
        SingleLevelController::SetCurrent(game);
        game->forceRatio = 0.01f;
        game->requireMarblesRange = require;
        game->modeForceRanges = {RangeFloat{3, 4}, RangeFloat{1, 9}, RangeFloat{3.4f, 3.6f}};
        game->marbleStart1 = Child("Start1", game->GetObject(), {-0.5f, 0.12f, 0});
        game->marbleStart2 = Child("Start2", game->GetObject(), {0.5f, 0.12f, 0});
        game->marbleTemplate = MarbleTemplate();
        eng::Object* goal = Child("Goal", nullptr, {0, 0.15f, kGoalZ});
        auto* volume = goal->AddComponent<eng::BoxCollider>();
        volume->isTrigger = true;
        volume->size = {0.8f, 0.3f, 0.8f};
        goal->AddComponent<MarbleGoal>()->theGame = game;
        eng::Object* glow = Child("Glow", nullptr, {0, 0.01f, kGoalZ});
        game->goalMesh = glow->AddComponent<eng::MeshRenderer>();
        glow->AddComponent<MarbleGlowModel>();
        game->player = Runner({-1.5f, 0, -1}, MoveMode::None, CharacterType::Player);
        game->guard = Runner<Guard>({2, 0, -2}, MoveMode::None);
        game->eGroundMini = Effect("Sparks");
        game->eVictory = Effect("Victory");

        eng::Object* hud = SleepingDisplay();
        ui = hud->AddComponent<UIMarblePlay>();
        eng::Object* panel = Child("Panel", hud, {});
        panel->AddComponent<eng::RectTransform>()->SetStretch();
        ui->panel = panel->AddComponent<eng::Image>();
        ui->marblesField = Child("Shots", hud, {});
        for (int i = 0; i < UIMarblePlay::kIcons; ++i) {
            eng::Object* slot = Child("Slot", ui->marblesField.Get(), {});
            ui->marbles[static_cast<size_t>(i)] = Child("Icon", slot, {});
            ui->marbles[static_cast<size_t>(i)]->GetTransform().SetLocalScale(Vec3::One() * 0.8f);
        }
        ui->countField = Child("Count", hud, {});
        ui->txtCount = Child("Text", ui->countField.Get(), {})->AddComponent<eng::Text>();
        ui->txtCount->color = {1, 1, 1, 1};
        ui->txtCompliment = Child("Compliment", hud, {})->AddComponent<eng::Text>();
        ui->tut.emplace_back(Child("HintSwipe", hud, {}));
        ui->canvasModeOption = Child("ModeOption", hud, {})->AddComponent<eng::CanvasGroup>();
        offer = Revive(hud, ui->canvasRevive);
        game->ui = ui;
        hud->SetActive(true);
        Frames(1);
        game->SetUp();
    }
    eng::Object* Effect(const char* name) {
        eng::Object* o = Child(name, nullptr, {0, 0.1f, kGoalZ});
        o->AddComponent<eng::ParticleSystem>();
        o->SetActive(false);
        return o;
    }
    Marble* MarbleTemplate() {
        eng::Object* o = Child("MarbleTemplate", game->GetObject(), {});
        o->SetActive(false);
        o->tag = "Marble";
        auto* body = o->AddComponent<eng::Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        body->maxAngularVelocity = 120;
        auto* ball = o->AddComponent<eng::SphereCollider>();
        ball->radius = 0.12f;
        ball->material.rollingFriction = 0.12f;
        o->AddComponent<eng::TrailRenderer>();
        o->AddComponent<MarbleModel>();
        return o->AddComponent<Marble>();
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    bool Until(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) Frames(1);
        return done();
    }
    // The home screen's tap, the mode panel once the camera is there, the choice, and the first
    // marble ready.
    void StartIn(int mode) {
        stage->StartLevel();
        ASSERT_TRUE(Until([&] { return ui->IsModeOptionShown(); }, 2));
        ui->OnModeChosen(mode);
        ASSERT_TRUE(Ready());
    }
    bool Ready() { return Until([&] { return game->IsLevelReady; }, 15); }
    // A swipe that heads the marble for the hole at `speed`, or `degrees` off it.
    void ShootAtHole(float speed, float degrees = 0) {
        Vec3 m = game->currentMarble->GetTransform().Position();
        float heading = std::atan2(-m.x, kGoalZ - m.z) + degrees * 3.14159265f / 180;
        game->OnSwipe({2 * speed * std::tan(heading) / game->forceRatio, -speed / game->forceRatio}, 1);
    }
    // A shot far to the side, clear of the hole.
    void Miss() { ShootAtHole(3.5f, game->numMarblesOut % 2 ? 40.0f : -40.0f); }
    // Waits for the shot to be over: the next marble ready, an offer, or the result.
    void ShotOver() {
        ASSERT_TRUE(Until([&] { return game->IsLevelReady || (offer->WasOffered() && offer->IsShown()) || !stage->results.empty(); }, 20));
    }
    int IconsShown() const {
        int n = 0;
        for (auto& icon : ui->marbles) n += icon->ActiveInHierarchy();
        return n;
    }

    MarblePlay* game = nullptr;
    UIMarblePlay* ui = nullptr;
    ReviveOffer* offer = nullptr;
};

TEST_F(MarbleScene, TheModeChoiceOpensOnceInPlayAndSetsTheBoundsTheMarblesAskedAndTheShots) {
    struct Case { int mode; int asked; int shots; int icons; } cases[] = {{0, 2, 5, 5}, {1, 2, 5, 5}, {2, 3, 7, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Build();
        // On the home screen the choice waits, even once the camera is there.
        Seconds(1.5f);
        EXPECT_FALSE(ui->IsModeOptionShown());
        EXPECT_FALSE(ui->countField->ActiveSelf());
        stage->StartLevel();
        ASSERT_TRUE(Until([&] { return ui->IsModeOptionShown(); }, 1));
        ui->OnModeChosen(c.mode);
        ui->OnModeChosen(c.mode == 0 ? 1 : 0);  // a second tap while it fades changes nothing
        Seconds(0.35f);
        EXPECT_FALSE(ui->IsModeOptionShown());
        EXPECT_EQ(game->mode, c.mode);
        EXPECT_EQ(game->tossForceRange.Min, game->modeForceRanges[static_cast<size_t>(c.mode)].Min);
        EXPECT_EQ(game->tossForceRange.Max, game->modeForceRanges[static_cast<size_t>(c.mode)].Max);
        EXPECT_EQ(game->requireMarbles, c.asked);
        EXPECT_EQ(game->totalMarbles, c.shots);
        EXPECT_EQ(ui->txtCount->text, "0/" + std::to_string(c.asked));
        EXPECT_EQ(IconsShown(), c.icons);
        EXPECT_FALSE(game->IsLevelReady) << "the camera still moves to the shooting view";
        ASSERT_TRUE(Ready());
        ASSERT_TRUE(game->currentMarble);
        Vec3 at = game->currentMarble->GetTransform().Position();
        EXPECT_TRUE(at.x >= -0.5f && at.x <= 0.5f && std::fabs(at.z) < 1e-4f && std::fabs(at.y - 0.12f) < 1e-4f);
        EXPECT_TRUE(game->currentMarble->Rigid->isKinematic) << "it waits to be flicked";
        EXPECT_TRUE(ui->tut[0]->ActiveSelf());
        TearDown();
        SetUp();
    }
}

TEST_F(MarbleScene, TheSwipeIsMeasuredFromWhereTheFingerWentDown) {
    Build();
    StartIn(1);
    // The drag is recognised a stretch after the press; the whole swipe, 400 pixels up the
    // screen, throws (at 0.01 a pixel) with 4 forward, not the 3 of the stretch after it.
    eng::PointerEvent begin, end;
    begin.pressPosition = end.pressPosition = {270, 800};
    begin.position = {270, 700};
    end.position = {270, 400};
    ui->OnBeginDrag(begin);
    ui->OnEndDrag(end);
    ASSERT_EQ(game->numMarblesOut, 1);
    Frames(1);
    EXPECT_NEAR(game->currentMarble->Rigid->Velocity().z, 4, 0.25f);
}

TEST_F(MarbleScene, TheNumberAskedIsDrawnFromTheRangeBothEndsIncluded) {
    std::vector<int> seen(6, 0);
    for (int seed = 0; seed < 24; ++seed) {
        eng::Rng().Seed(static_cast<uint64_t>(seed));
        Build({2, 2, 4});
        ASSERT_GE(game->requireMarbles, 2);
        ASSERT_LE(game->requireMarbles, 4);
        ++seen[static_cast<size_t>(game->requireMarbles)];
        TearDown();
        SetUp();
    }
    EXPECT_GT(seen[2], 0);
    EXPECT_GT(seen[3], 0);
    EXPECT_GT(seen[4], 0);
}

TEST_F(MarbleScene, MarblesInTheHoleCountOnceAndTheOneThatWinsEndsTheLevelStillRolling) {
    Build();
    StartIn(0);
    eng::Ref<Marble> first = game->currentMarble;
    ShootAtHole(3.5f);
    EXPECT_FALSE(game->IsLevelReady);
    EXPECT_FALSE(first->Rigid->isKinematic);
    EXPECT_EQ(game->numMarblesOut, 1);
    EXPECT_EQ(IconsShown(), 4);
    EXPECT_FALSE(ui->tut[0]->ActiveSelf());
    game->OnSwipe({0, -400}, 1);  // no marble ready: only the swoosh
    EXPECT_EQ(game->numMarblesOut, 1);
    ASSERT_TRUE(Until([&] { return game->numMarblesIn == 1; }, 4));
    EXPECT_EQ(ui->txtCount->text, "1/2");
    EXPECT_TRUE(game->eGroundMini->ActiveSelf());
    // The shot goes on until the marble stops, well beyond the hole; then the next one comes.
    ShotOver();
    ASSERT_TRUE(game->IsLevelReady);
    EXPECT_GT(first->GetTransform().Position().z, kGoalZ + 0.5f);
    EXPECT_LT(first->Speed(), 0.05f);
    EXPECT_NE(game->currentMarble.Get(), first.Get()) << "used marbles stay where they stopped";
    EXPECT_EQ(game->numMarblesIn, 1);

    ShootAtHole(3.5f);
    ASSERT_TRUE(Until([&] { return game->numMarblesIn == 2; }, 4));
    EXPECT_FALSE(game->currentMarble);
    EXPECT_EQ(ui->txtCount->text, "2/2");
    EXPECT_EQ(ui->txtCount->color, (eng::Color{0, 1, 0, 1}));
    EXPECT_EQ(game->player->CurrentState, CharacterState::Win);
    EXPECT_TRUE(game->eVictory->ActiveSelf());
    EXPECT_TRUE(stage->results.empty()) << "the result waits a second";
    Seconds(1.05f);
    EXPECT_EQ(stage->results, std::vector<bool>{true});
    EXPECT_TRUE(ui->txtCompliment->GetObject()->ActiveSelf());
    EXPECT_EQ(ui->txtCompliment->text, "It's cool to be NOOB.");
    EXPECT_FALSE(offer->WasOffered());
}

TEST_F(MarbleScene, AMarbleCountsOnceInTheHoleWhoeverBringsItThereAndWhenever) {
    Build({5, 5, 5});
    StartIn(1);
    ShootAtHole(3.5f);
    ASSERT_TRUE(Until([&] { return game->numMarblesIn == 1; }, 4));
    eng::Ref<Marble> first = game->currentMarble;
    ShotOver();
    // Knocked back through the hole's volume, it is not counted again.
    first->GetTransform().SetPosition({0, 0.12f, kGoalZ - 1});
    Seconds(0.1f);
    first->GetTransform().SetPosition({0, 0.12f, kGoalZ});
    Seconds(0.1f);
    EXPECT_EQ(game->numMarblesIn, 1);
    // One left short of the hole and knocked in by the next shot counts for that shot.
    ShootAtHole(1.2f);
    ShotOver();
    EXPECT_EQ(game->numMarblesIn, 1);
    ASSERT_LT(game->numMarblesOut, game->totalMarbles);
    // The marble that fell short lies on the way; push it into the hole as a later shot would.
    std::vector<Marble*> marbles;
    game->GetObject()->GetComponentsInChildren(marbles);
    Marble* lying = nullptr;
    for (Marble* m : marbles)
        if (m != game->currentMarble.Get() && m != first.Get() && m->GetObject()->ActiveSelf()) lying = m;
    ASSERT_TRUE(lying);
    EXPECT_LT(lying->GetTransform().Position().z, kGoalZ - 0.4f);
    int before = game->numMarblesOut;
    ShootAtHole(3.5f);
    lying->GetTransform().SetPosition({0, 0.12f, kGoalZ});
    Seconds(0.1f);
    EXPECT_EQ(game->numMarblesIn, 2);
    EXPECT_EQ(game->numMarblesOut, before + 1);
}

TEST_F(MarbleScene, OutOfShotsOneVideoGivesAFreshSetAndTheCountStaysTheSecondTimeTheGuardShoots) {
    Build({3, 3, 3});
    StartIn(0);
    ShootAtHole(3.5f);
    ASSERT_TRUE(Until([&] { return game->numMarblesIn == 1; }, 4));
    ShotOver();
    for (int shot = 1; shot < 5; ++shot) {
        SCOPED_TRACE(shot);
        ASSERT_TRUE(game->IsLevelReady);
        Miss();
        ShotOver();
    }
    EXPECT_EQ(game->numMarblesOut, 5);
    EXPECT_EQ(IconsShown(), 0);
    ASSERT_TRUE(offer->IsShown());
    EXPECT_TRUE(game->isRevived);
    EXPECT_EQ(eng::GameClock().TimeScale(), 0) << "time stands still while the offer is up";
    EXPECT_FALSE(offer->btnSkip->ActiveSelf());
    EXPECT_TRUE(stage->results.empty());

    game->Revive();  // the video paid
    EXPECT_EQ(game->numMarblesOut, 0);
    EXPECT_EQ(game->numMarblesIn, 1) << "marbles already in keep counting";
    EXPECT_EQ(ui->txtCount->text, "1/3");
    Seconds(0.35f);
    EXPECT_EQ(IconsShown(), 5) << "every shot icon is back";
    ASSERT_TRUE(Until([&] { return game->IsLevelReady && eng::GameClock().TimeScale() == 1; }, 3));
    for (int shot = 0; shot < 5; ++shot) {
        SCOPED_TRACE(shot);
        ASSERT_TRUE(game->IsLevelReady);
        Miss();
        ShotOver();
    }
    // No second offer: the camera goes to the guard, who shoots; the level is lost a second later.
    EXPECT_FALSE(offer->IsShown());
    ASSERT_TRUE(Until([&] { return !stage->results.empty(); }, 3));
    EXPECT_EQ(stage->results, std::vector<bool>{false});
    EXPECT_EQ(game->player->CurrentState, CharacterState::Die);
    EXPECT_EQ(game->guard->target.Get(), game->player.Get());
}

TEST_F(MarbleScene, SkippingTheOfferLosesToTheGuardsShot) {
    Build();
    StartIn(0);
    for (int shot = 0; shot < 5; ++shot) {
        Miss();
        ShotOver();
    }
    ASSERT_TRUE(offer->IsShown());
    game->SkipRevive();
    EXPECT_FALSE(offer->IsShown());
    ASSERT_TRUE(Until([&] { return !stage->results.empty(); }, 4));
    EXPECT_EQ(stage->results, std::vector<bool>{false});
    EXPECT_EQ(game->player->CurrentState, CharacterState::Die);
}

TEST_F(MarbleScene, AShotIsOverWhenItsMarbleLeavesTheYardOrRollsOnTooLong) {
    Build();
    StartIn(1);
    eng::Ref<Marble> marble = game->currentMarble;
    ShootAtHole(3.5f, 40);
    Seconds(0.3f);
    marble->GetTransform().SetPosition({0, game->outOfYardY - 1, 20});
    ASSERT_TRUE(Until([&] { return game->IsLevelReady; }, 2));
    EXPECT_EQ(game->numMarblesOut, 1);

    game->maxShotSeconds = 1;
    marble = game->currentMarble;
    ShootAtHole(9, 60);  // fast and wide: it rolls on well past a second
    ASSERT_TRUE(Until([&] { return game->IsLevelReady; }, 2.2f));
    EXPECT_GT(marble->Speed(), 0.1f);
    EXPECT_EQ(game->numMarblesOut, 2);
}

// ---- the booted game

class MarbleGame : public BootedLevel<MarblePlay> {
protected:
    void StartAt(int level) {
        SaveLevel(level);
        Launch();
        ToHomeScreen();
        ASSERT_TRUE(Level());
        Tap({270, 480});  // the home screen's tap starts the stage
        ASSERT_TRUE(Until([&] { return Level()->ui->IsModeOptionShown(); }, 5));
    }
    eng::Object* Named(eng::Object* root, const char* name) {
        eng::Transform* t = root->GetTransform().FindInDescendants(name);
        return t ? t->GetObject() : nullptr;
    }
};

TEST_F(MarbleGame, TheHackerButtonsVideoGivesSevenShotsASwipeFlicksAndTheReviveButtonGivesThemBack) {
    std::vector<int> levels = LevelsOfKind(MarblePlay::kTypeName);
    ASSERT_EQ(levels.size(), 2u);
    StartAt(levels[0]);
    GlobalController::Instance()->ForTesting = true;  // the videos pay at once
    MarblePlay* level = Level();
    UIMarblePlay* hud = level->ui.Get();
    int asked = level->requireMarbles;
    Tap(CentreOf(Named(hud->canvasModeOption->GetObject(), "ModeHacker")));
    ASSERT_TRUE(Until([&] { return level->IsLevelReady; }, 5));
    EXPECT_EQ(level->mode, 2);
    EXPECT_EQ(level->requireMarbles, asked + 1);
    EXPECT_EQ(level->totalMarbles, 7);
    int shown = 0;
    for (auto& icon : hud->marbles) shown += icon->ActiveInHierarchy();
    EXPECT_EQ(shown, 7);
    // A finger's swipe up the screen, sideways away from the hole each time.
    while (!hud->canvasRevive || !ReviveOffer::On(hud->canvasRevive.Get(), nullptr)->IsShown()) {
        ASSERT_TRUE(level->IsLevelReady);
        int out = level->numMarblesOut;
        eng::Vec2 from{270, 760}, to{out % 2 ? 60.0f : 480.0f, 600};
        eng::Ui().Pointer(eng::PointerPhase::Down, from, 1);
        for (int k = 1; k <= 6; ++k) {
            eng::Ui().Pointer(eng::PointerPhase::Move, from + (to - from) * (k / 6.0f), 1);
            Frames(1);
        }
        eng::Ui().Pointer(eng::PointerPhase::Up, to, 1);
        EXPECT_EQ(level->numMarblesOut, out + 1) << "the swipe threw the marble";
        ASSERT_TRUE(Until([&] { return level->IsLevelReady || ReviveOffer::On(hud->canvasRevive.Get(), nullptr)->IsShown(); }, 20));
        ASSERT_LE(level->numMarblesOut, 7);
    }
    EXPECT_EQ(level->numMarblesOut, 7);
    ReviveOffer* offer = ReviveOffer::On(hud->canvasRevive.Get(), nullptr);
    Tap(CentreOf(offer->btnRevive.Get()));
    ASSERT_TRUE(Until([&] { return level->IsLevelReady && eng::GameClock().TimeScale() == 1; }, 3));
    EXPECT_EQ(level->numMarblesOut, 0);
    EXPECT_FALSE(Stage()->IsOver);
}

using MarbleBot = BotFixture;

TEST_F(MarbleBot, ASkilledBotWinsEveryTemplateAtEverySeasonAndAClumsyOneLosesMore) {
    std::vector<int> levels = LevelsOfKind(MarblePlay::kTypeName);
    ASSERT_EQ(levels.size(), 2u);
    EverySeason shares = PlayEverySeason(levels, "MarblePlay", true, 0.2f);
    EXPECT_GE(shares.skilledWins, shares.skilledGames - 1);
    EXPECT_LE(shares.clumsyWins, shares.clumsyGames / 2);
}

}  // namespace
}  // namespace game::testing
