// Survival pusher: the meter's read-out, the clock's and the count's texts, the mines a season
// brings and the stand's turn; in a small arena (the character scene's floor with a safe zone over
// it) the weapon choice and the start tap, deaths and the count, the player's death with its one
// revive, the time-out's executions and the revive after it, the final round through the climb to
// the duel and its win and loss, the hazards; the auto-player's steering on its own; and on the
// booted game the weapon buttons and the auto-player on every template at several seasons.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "characters/guard.h"
#include "characters/hazards.h"
#include "characters/weapons.h"
#include "frame/global_controller.h"
#include "frame/kit/clock.h"
#include "frame/kit/deaths_count.h"
#include "frame/kit/revive_offer.h"
#include "frame/kit/touch_pad.h"
#include "frame/stage.h"
#include "frame/ui_progress.h"
#include "minigames/arena/survival_pusher/survival_pusher.h"
#include "minigames/arena/survival_pusher/survival_tactic.h"
#include "minigames/arena/survival_pusher/ui_survival_pusher.h"
#include "physics/collider.h"
#include "render/components.h"
#include "tests/minigames/booted_level.h"
#include "tests/minigames/kind_scene.h"
#include "tests/shell/bot_fixture.h"
#include "time/clock.h"
#include "tween/tweens.h"
#include "ui/joystick.h"
#include "ui/rect_transform.h"
#include "ui/ui_system.h"
#include "ui/widgets.h"

namespace game::testing {
namespace {

using eng::Vec2;
using eng::Vec3;

TEST(SurvivalRules, TheMeterGivesFullPowerUprightAndASixthFromSeventyFiveDegreesOff) {
    struct Case { float needle, power; const char* what; } cases[] = {
        {0, 1, "upright"},
        {15, 75.0f / 90, "exactly 15 degrees off"},
        {-15, 75.0f / 90, "15 degrees the other way"},
        {345, 75.0f / 90, "the same, written as a whole turn less"},
        {60, 30.0f / 90, "60 off"},
        {75, 1.0f / 6, "75 off: the floor"},
        {80, 1.0f / 6, "beyond 75 stays at the floor"},
        {90, 1.0f / 6, "lying flat"},
        {-90, 1.0f / 6, "lying flat the other way"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(UISurvivalPusher::PowerOf(c.needle), c.power, 1e-5f);
    }
}

TEST(SurvivalRules, TheClockTheCountTheMinesAndTheStand) {
    EXPECT_EQ(SecondsClock::Text(60), "00:60");
    EXPECT_EQ(SecondsClock::Text(7), "00:07");
    EXPECT_EQ(DeathsCount::Text(3, 12), "<color=#FF0000>3</color>/12");
    EXPECT_EQ(DeathsCount::Text(0, 9), "<color=#FF0000>0</color>/9");
    // Season 1 keeps the drawn count, season 6 doubles it, the cap holds.
    EXPECT_EQ(MineField::BombCount(3, 1, 10), 3);
    EXPECT_EQ(MineField::BombCount(3, 6, 10), 6);
    EXPECT_EQ(MineField::BombCount(4, 6, 6), 6);
    EXPECT_EQ(MineField::BombCount(3, 3, 10), 4);  // 1.4 x 3 = 4.2
    EXPECT_EQ(MineField::BombCount(3, 0, 10), 2);  // before the first season: 0.8 x 3
    // The crowd quickens by a share a season up to its cap, and never slows below its own pace.
    EXPECT_FLOAT_EQ(SurvivalPusher::CrowdPace(10, 0.02f, 1.3f), 1.2f);
    EXPECT_FLOAT_EQ(SurvivalPusher::CrowdPace(40, 0.02f, 1.3f), 1.3f);
    EXPECT_FLOAT_EQ(SurvivalPusher::CrowdPace(10, 0.02f, 0.5f), 1);
    // The stand closes half the way the short way round.
    EXPECT_FLOAT_EQ(SpinningBase::Step(0, 90, 0.5f), 45);
    EXPECT_FLOAT_EQ(SpinningBase::Step(10, 350, 0.5f), 0);
    EXPECT_FLOAT_EQ(SpinningBase::Step(0, 90, 3), 90);
}

TEST(SurvivalSteer, TheEdgeAndTheDangersTurnItAwayFromItsPrey) {
    SteerInput in;
    in.centre = {0, 0};
    in.half = {8, 8};
    in.self = {0, 0};
    in.hasPrey = true;
    in.prey = {0, 5};
    Vec2 d = SteerDirection(in);
    EXPECT_NEAR(d.y, 1, 1e-4f) << "straight at the prey";
    // Right at the edge with the prey beyond it: back in.
    in.self = {0, 7.8f};
    in.prey = {0, 9};
    EXPECT_LT(SteerDirection(in).y, 0);
    // A mine between it and the prey pushes it aside and back.
    in.self = {0, 0};
    in.prey = {0, 5};
    Vec3 mine{0.3f, 0.8f, 1.4f};
    in.dangers = &mine;
    in.dangerCount = 1;
    d = SteerDirection(in);
    EXPECT_LT(d.x, 0);
    EXPECT_LT(d.y, 0.9f);
}

// A small arena: the floor with a safe zone over its middle 12 x 12, the player at the south,
// two contestants, a guard and the elite on the floor to the north, two stair markers and a step,
// and a display with its clock, count, weapon panel, meter, hit bars, touch pad and revive offer.
// No camera rig: each camera move arrives when it would have.
class SurvivalScene : public KindScene {
protected:
    void Build() {
        eng::GameClock().Reset();
        eng::Ui().Layout(540, 960);
        GlobalController::SeasonIndex = 1;
        UseGameContent();
        stage = RecordingStage::Put(world);
        eng::Object* table = world.CreateObject("Weapons");
        auto* weapons = table->AddComponent<WeaponController>();
        weapons->ListWeapons = {Weapon{0, "plank", 1.3f}, Weapon{1, "bat", 1.7f}, Weapon{2, "mallet", 2.3f}};
        WeaponController::SetInstance(weapons);

        eng::Object* zone = Child("SafeZone", nullptr, {0, 1.2f, 0});
        zone->tag = "SafeZone";
        zone->GetTransform().SetLocalScale({12, 3, 12});
        zone->AddComponent<eng::BoxCollider>()->isTrigger = true;

        game = world.CreateObject("Level")->AddComponent<SurvivalPusher>();
        SingleLevelController::SetCurrent(game);
        game->GameType = Game::SurvivalPusher;
        game->playerCharacter = Runner({0, 0, -4}, MoveMode::CharacterMover, CharacterType::Player);
        for (Vec3 at : {Vec3{-4, 0, 3}, Vec3{4, 0, 3}}) {
            HyperCharacter* c = Runner(at, MoveMode::CharacterMover);
            c->vision = Child("Vision", c->GetObject(), {0, 1, 0.2f});
            game->aiCharacters.emplace_back(c);
        }
        game->guards.emplace_back(Runner<Guard>({-8, 0, 0}, MoveMode::None));
        game->guardElite = Runner<Guard>({0, 0, 9.3f}, MoveMode::None);
        game->stairPoses = {Child("Pose0", nullptr, {0, 0, 6}), Child("Pose1", nullptr, {0, 0, 8})};
        step = Child("Step", nullptr, {0, -3, 7});
        game->stairs = {step};
        game->hitMeterSpeed = {0.5f, 0.5f};

        eng::Object* hud = SleepingDisplay();
        ui = hud->AddComponent<UISurvivalPusher>();
        eng::Object* pad = Child("TouchPad", hud, {});
        pad->AddComponent<eng::RectTransform>()->SetStretch();
        ui->touchPad = pad->AddComponent<eng::Image>();
        eng::Object* stick = Child("Stick", pad, {});
        stick->AddComponent<eng::RectTransform>()->SetStretch();
        ui->joystick = stick->AddComponent<eng::FloatingJoystick>();
        ui->timer = Child("Timer", hud, {});
        ui->txtClock = Child("Clock", ui->timer.Get(), {})->AddComponent<eng::Text>();
        ui->txtDeathsCount = Child("Deaths", hud, {})->AddComponent<eng::Text>();
        ui->canvasWeaponSelection = Child("Weapons", hud, {})->AddComponent<eng::CanvasGroup>();
        eng::Object* meter = Child("Meter", hud, {});
        ui->slapMeter = Child("Needle", meter, {});
        for (const char* name : {"BarPlayer", "BarElite"}) {
            eng::Object* bar = Child(name, hud, {});
            auto* progress = bar->AddComponent<UIProgress>();
            progress->fill = Child("Fill", bar, {})->AddComponent<eng::Image>();
            ui->hitBars.emplace_back(progress);
        }
        ui->tuts = {Child("HintSteer", hud, {}), Child("HintDuel", hud, {})};
        offer = Revive(hud, ui->canvasRevive);
        game->ui = ui;
        hud->SetActive(true);
        Frames(1);
        game->SetUp();
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    bool Until(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) Frames(1);
        return done();
    }
    HyperCharacter* Player() { return game->playerCharacter.Get(); }
    HyperCharacter* Ai(int i) { return game->aiCharacters[static_cast<size_t>(i)].Get(); }
    // The home screen's tap, the weapon panel after the camera's travel, the choice and the tap
    // that starts the clock.
    void Start(int weapon = 1) {
        stage->StartLevel();
        ASSERT_TRUE(Until([&] { return ui->IsWeaponSelectionShown(); }, 6));
        game->OnWeaponChosen(weapon);
        ASSERT_TRUE(ui->OnPress());
        ASSERT_TRUE(game->IsLevelReady);
    }
    // Takes a contestant out where it stands, as a fall from the arena would.
    void Kill(HyperCharacter* c) { c->GetHit({}, false); }
    bool Offered() { return offer->WasOffered() && offer->IsShown(); }

    SurvivalPusher* game = nullptr;
    UISurvivalPusher* ui = nullptr;
    ReviveOffer* offer = nullptr;
    eng::Object* step = nullptr;
};

TEST_F(SurvivalScene, PressesWaitForTheWeaponThenTheTapStartsTheClockAndTheFight) {
    Build();
    EXPECT_EQ(ui->txtDeathsCount->text, "<color=#FF0000>0</color>/2");
    // Each contestant chases the other and the player, the first one too.
    for (int i : {0, 1}) {
        ASSERT_EQ(Ai(i)->listFeedTargets.size(), 2u) << i;
        EXPECT_EQ(Ai(i)->listFeedTargets[0].Get(), Ai(1 - i));
        EXPECT_EQ(Ai(i)->listFeedTargets[1].Get(), Player());
    }
    stage->StartLevel();
    EXPECT_FALSE(ui->OnPress()) << "nothing before the weapon is chosen";
    EXPECT_FALSE(ui->levelStarted);
    ASSERT_TRUE(Until([&] { return ui->IsWeaponSelectionShown(); }, 6));
    game->OnWeaponChosen(2);
    EXPECT_FLOAT_EQ(Player()->attackRange, 2.3f);
    game->OnWeaponChosen(0);  // a second button while the panel fades changes nothing
    EXPECT_FLOAT_EQ(Player()->attackRange, 2.3f);
    EXPECT_TRUE(ui->tuts[0]->ActiveSelf());
    EXPECT_FALSE(Ai(0)->IsAggressive);
    EXPECT_TRUE(ui->OnPress());
    EXPECT_FALSE(ui->tuts[0]->ActiveSelf());
    EXPECT_TRUE(Ai(0)->IsAggressive && Ai(1)->IsAggressive && Player()->IsAggressive);
    EXPECT_EQ(ui->txtClock->text, "00:60");
    EXPECT_TRUE(ui->timer->ActiveSelf());
    Seconds(1.05f);
    EXPECT_EQ(ui->txtClock->text, "00:59");
    EXPECT_EQ(ui->txtClock->color, (eng::Color{1, 1, 1, 1}));
    // The stick steers the player while the finger drags, and a stick held still keeps steering
    // after a swing stopped the player.
    eng::UiSystem screen(world);
    screen.Layout(540, 960);
    ui->joystick->PointerDown({270, 700});
    ui->joystick->Drag({370, 700});
    ASSERT_TRUE(ui->joystick->IsHeld());
    ASSERT_GT(ui->joystick->Direction().x, 0.9f);
    ui->OnDragStick(ui->joystick->Direction());
    EXPECT_EQ(Player()->CurrentState, CharacterState::Move);
    EXPECT_GT(Player()->MoveDirection().x, 0.9f);
    Player()->CurrentState = CharacterState::Idle;  // as the swing's end leaves it
    Frames(1);
    EXPECT_EQ(Player()->CurrentState, CharacterState::Move);
}

TEST_F(SurvivalScene, TheVideoWeaponComesOnlyWithTheReward) {
    Build();
    stage->StartLevel();
    ASSERT_TRUE(Until([&] { return ui->IsWeaponSelectionShown(); }, 6));
    game->WatchAdsToGetWeapon(2);  // no video to watch
    EXPECT_FALSE(game->WeaponChosen());
    EXPECT_FALSE(game->IsReadyToStart);
    GlobalController* g = world.CreateObject("Global")->AddComponent<GlobalController>();
    g->ForTesting = true;
    game->WatchAdsToGetWeapon(2);
    EXPECT_TRUE(game->WeaponChosen());
    EXPECT_FLOAT_EQ(Player()->attackRange, 2.3f);
}

TEST_F(SurvivalScene, LeavingTheSafeZoneKillsAndTheCountShowsOnlyContestants) {
    Build();
    Start();
    Ai(0)->IsAggressive = Ai(1)->IsAggressive = false;
    Ai(0)->GetTransform().SetPosition({-9, 0, 3});  // walked off the arena
    Frames(3);
    EXPECT_EQ(Ai(0)->CurrentState, CharacterState::Die);
    EXPECT_EQ(ui->txtDeathsCount->text, "<color=#FF0000>1</color>/2");
    // While the player lies dead a contestant's death still counts one: the player is no
    // contestant.
    Player()->GetHit({}, false);
    Kill(Ai(1));
    EXPECT_EQ(ui->txtDeathsCount->text, "<color=#FF0000>2</color>/2");
    EXPECT_FALSE(game->isFinalRound);
    Seconds(2);
    EXPECT_FALSE(game->isFinalRound) << "no final round while the player lies dead";
}

TEST_F(SurvivalScene, OneReviveAfterADeathResumesTheClockAndASecondDeathLoses) {
    Build();
    Start();
    Ai(0)->IsAggressive = Ai(1)->IsAggressive = false;
    Seconds(5.05f);
    ASSERT_EQ(ui->time, 55);
    Player()->GetTransform().SetPosition({3, 0, -2});
    Player()->GetHit({0, 0, 10}, true);
    EXPECT_FALSE(ui->IsClockRunning());
    EXPECT_FALSE(ui->timer->ActiveSelf());
    EXPECT_EQ(game->deathsCount, 1);
    ASSERT_TRUE(Until([&] { return Offered(); }, 2));
    EXPECT_EQ(eng::GameClock().TimeScale(), 0) << "time stands still while the offer shows";
    game->Revive();
    EXPECT_EQ(Player()->CurrentState, CharacterState::Idle);
    EXPECT_TRUE(Player()->ShieldOn);
    EXPECT_LT((Player()->GetTransform().Position() - Vec3{0, 0, -4}).Length(), 0.2f) << "back at the start";
    EXPECT_EQ(game->deathsCount, 0);
    EXPECT_TRUE(ui->IsClockRunning());
    EXPECT_EQ(ui->time, 55) << "the clock carries on where it stopped";
    ASSERT_TRUE(Until([&] { return eng::GameClock().TimeScale() == 1; }, 2));
    // The shield holds for 3 s; a death after it is the end.
    Seconds(3.2f);
    Player()->GetHit({}, true);
    Seconds(3);
    EXPECT_FALSE(Offered());
    ASSERT_EQ(stage->results.size(), 1u);
    EXPECT_FALSE(stage->results[0]);
}

TEST_F(SurvivalScene, SkippingTheOfferLoses) {
    Build();
    Start();
    Player()->GetHit({}, true);
    ASSERT_TRUE(Until([&] { return Offered(); }, 2));
    game->SkipRevive();
    Seconds(2.5f);
    ASSERT_EQ(stage->results.size(), 1u);
    EXPECT_FALSE(stage->results[0]);
}

TEST_F(SurvivalScene, AtTimeOutTheGuardsShootEveryoneStandingAndARevivePlaysTwentySeconds) {
    Build();
    Start();
    Ai(0)->IsAggressive = Ai(1)->IsAggressive = false;
    Kill(Ai(1));
    ASSERT_TRUE(Until([&] { return game->isTimeOut; }, 63));
    EXPECT_EQ(ui->txtClock->text, "00:00");
    ASSERT_EQ(game->listPlayersExecuted.size(), 2u);
    EXPECT_EQ(game->listPlayersExecuted[0].Get(), Ai(0));
    EXPECT_EQ(game->listPlayersExecuted[1].Get(), Player());
    // The elite shoots the last listed; the guard picks from the whole list.
    EXPECT_EQ(game->guardElite->target.Get(), Player());
    HyperCharacter* picked = game->guards[0]->target.Get();
    EXPECT_TRUE(picked == Ai(0) || picked == Player());
    // The shots: everyone standing falls.
    Kill(Ai(0));
    Player()->GetHit({}, true);
    ASSERT_TRUE(Until([&] { return Offered(); }, 2));
    game->Revive();
    EXPECT_EQ(ui->time, 20);
    EXPECT_EQ(ui->txtClock->text, "00:20");
    EXPECT_EQ(ui->txtClock->color, (eng::Color{1, 1, 1, 1}));
    // Every contestant is dead and the player lives: the final round.
    ASSERT_TRUE(Until([&] { return game->isFinalRound; }, 2));
    EXPECT_FALSE(ui->IsClockRunning());
}

TEST_F(SurvivalScene, TheFinalRoundRaisesTheStairsTheClimbEndsInTheDuelAndThreeFullBlowsWin) {
    Build();
    Start();
    Kill(Ai(0));
    Kill(Ai(1));
    ASSERT_TRUE(Until([&] { return game->isFinalRound; }, 2));
    EXPECT_FALSE(ui->IsTouchPadActive());
    ASSERT_TRUE(Until([&] { return game->IsDuelOn(); }, 15)) << "the climb reaches the elite";
    EXPECT_NEAR(step->GetTransform().LocalPosition().y, 0, 1e-3f) << "the step rose";
    EXPECT_FALSE(Player()->RelyingOnSafeZone);
    ASSERT_TRUE(Until([&] { return ui->isRunningAttackMeter; }, 3));
    EXPECT_TRUE(ui->tuts[1]->ActiveSelf());
    EXPECT_FLOAT_EQ(Player()->CurrentHP, 6);
    EXPECT_FLOAT_EQ(game->guardElite->CurrentHP, 3);
    // Taps with the needle upright: every blow near full strength, the elite answering each.
    int blows = 0;
    while (stage->results.empty() && blows < 6) {
        ASSERT_TRUE(Until([&] { return (ui->isRunningAttackMeter && UISurvivalPusher::PowerOf(ui->NeedleDegrees()) > 0.97f) ||
                                       !stage->results.empty(); }, 8));
        if (!stage->results.empty()) break;
        float before = game->guardElite->CurrentHP;
        ui->OnPress();
        ++blows;
        EXPECT_FALSE(ui->isRunningAttackMeter) << "the needle stops where it is";
        ASSERT_TRUE(Until([&] { return game->guardElite->CurrentHP < before; }, 3));
        EXPECT_GT(before - game->guardElite->CurrentHP, 0.97f);
        if (game->guardElite->CurrentHP <= 0) break;
        // The elite's turn: the meter hides and a press does nothing.
        ASSERT_TRUE(Until([&] { return !game->isPlayerTurn; }, 3));
        EXPECT_FALSE(ui->IsMeterShown());
        ui->OnPress();
        EXPECT_FALSE(ui->isRunningAttackMeter);
        ASSERT_TRUE(Until([&] { return game->isPlayerTurn && ui->isRunningAttackMeter; }, 5));
        EXPECT_FLOAT_EQ(Player()->CurrentHP, 6.0f - static_cast<float>(blows));
    }
    EXPECT_LE(blows, 4);
    ASSERT_TRUE(Until([&] { return !stage->results.empty(); }, 8));
    EXPECT_TRUE(stage->results[0]);
    EXPECT_EQ(game->guardElite->CurrentState, CharacterState::Die);
    EXPECT_EQ(eng::GameClock().TimeScale(), 1);
}

TEST_F(SurvivalScene, ABlowOfExactlyTheEliteHitPointsFinishesInSlowMotionAndWeakBlowsLose) {
    Build();
    Start();
    Kill(Ai(0));
    Kill(Ai(1));
    ASSERT_TRUE(Until([&] { return ui->isRunningAttackMeter; }, 20));
    game->guardElite->CurrentHP = 0.5f;
    game->DoAttack(0.5f);
    EXPECT_TRUE(Until([&] { return eng::GameClock().TimeScale() < 1; }, 1)) << "the finishing blow slows time";
    ASSERT_TRUE(Until([&] { return !stage->results.empty(); }, 10));
    EXPECT_TRUE(stage->results[0]);
}

TEST_F(SurvivalScene, TheEliteWinsAgainstWeakBlowsAndTheReviveRestartsTheDuelAtFullHitPoints) {
    Build();
    Start();
    Kill(Ai(0));
    Kill(Ai(1));
    for (int turn = 0; turn < 6 && !Offered(); ++turn) {
        ASSERT_TRUE(Until([&] { return (ui->isRunningAttackMeter && game->isPlayerTurn) || Offered(); }, 20));
        if (Offered()) break;
        game->DoAttack(1.0f / 6);
        ASSERT_TRUE(Until([&] { return !game->isPlayerTurn || Offered(); }, 5));
    }
    ASSERT_TRUE(Until([&] { return Offered(); }, 5));
    EXPECT_EQ(Player()->CurrentState, CharacterState::Die);
    game->Revive();
    EXPECT_FLOAT_EQ(Player()->CurrentHP, 6);
    EXPECT_FLOAT_EQ(game->guardElite->CurrentHP, 3);
    ASSERT_TRUE(Until([&] { return ui->isRunningAttackMeter && game->isPlayerTurn; }, 5));
    EXPECT_TRUE(stage->results.empty());
}

// Killed while the stairs rise (a last rock, say), the revived player still climbs to the duel
// instead of fighting it from the arena floor.
TEST_F(SurvivalScene, ARevivalBeforeTheClimbClimbsAndThenFights) {
    Build();
    Start();
    Kill(Ai(0));
    Kill(Ai(1));
    ASSERT_TRUE(Until([&] { return game->isFinalRound; }, 5));
    Player()->GetHit({}, false);
    ASSERT_TRUE(Until([&] { return Offered(); }, 5));
    game->Revive();
    ASSERT_TRUE(Until([&] { return ui->isRunningAttackMeter && game->isPlayerTurn; }, 20)) << "the duel never began";
    EXPECT_GE(game->stairIndex, static_cast<int>(game->stairPoses.size()));
    EXPECT_TRUE(stage->results.empty());
}

TEST_F(SurvivalScene, MinesBlowUnderWhoeverStepsOnThemAndARockBreaksOnce) {
    Build();
    Start();
    Ai(0)->IsAggressive = Ai(1)->IsAggressive = false;
    // A field of 2 x 2 m with 3 to 3 bombs around a contestant's feet.
    eng::Object* bombTemplate = Child("BombTemplate", nullptr, {});
    bombTemplate->tag = "Bomb";
    auto* trigger = bombTemplate->AddComponent<eng::SphereCollider>();
    trigger->isTrigger = true;
    trigger->radius = 0.6f;
    Bomb* bomb = bombTemplate->AddComponent<Bomb>();
    bomb->col = trigger;
    bombTemplate->SetActive(false);
    eng::Object* ground = Child("Ground", nullptr, {});
    eng::Object* fieldObject = Child("Field", ground, {4, 0, 3});
    fieldObject->GetTransform().SetLocalScale({0.2f, 1, 0.2f});
    auto* field = fieldObject->AddComponent<MineField>();
    field->bombTemplate = bomb;
    field->bombsCountRange = {3, 3};
    field->bombsCountMax = 10;
    Frames(40);
    std::vector<Bomb*> bombs;
    ground->GetComponentsInChildren(bombs, false);
    EXPECT_EQ(bombs.size(), 3u);
    EXPECT_EQ(Ai(1)->CurrentState, CharacterState::Die) << "the contestant stood on the field";
    int live = 0;
    for (Bomb* b : bombs) live += b->col->Enabled();
    EXPECT_LT(live, 3) << "the bomb that went off is spent";

    // A rock above the other contestant falls on it, and breaks only once.
    eng::Object* rock = Child("Rock", nullptr, {-4, 4, 3});
    auto* body = rock->AddComponent<eng::Rigidbody>();
    body->mass = 40;
    rock->AddComponent<eng::SphereCollider>()->radius = 0.5f;
    Obstacle* obstacle = rock->AddComponent<Obstacle>();
    obstacle->rigid = body;
    obstacle->mesh = Child("Model", rock, {});
    obstacle->StartFalling({0, -10, 0});
    ASSERT_TRUE(Until([&] { return obstacle->IsSpent(); }, 3));
    EXPECT_EQ(Ai(0)->CurrentState, CharacterState::Die);
    EXPECT_FALSE(obstacle->mesh->ActiveSelf());
}

// Once the last contestant is down the stick is gone, so no rock may fall on a player who cannot
// step aside: the sky that rained all round stops when the final round begins.
TEST_F(SurvivalScene, RocksStopFallingWhenTheFinalRoundTakesTheStickAway) {
    Build();
    Start();
    eng::Object* rock = Child("Rock", nullptr, {});
    rock->AddComponent<eng::Rigidbody>();
    rock->AddComponent<eng::SphereCollider>()->radius = 0.5f;
    rock->AddComponent<Obstacle>()->mesh = Child("Model", rock, {});
    rock->SetActive(false);
    eng::Object* area = Child("MeteorArea", nullptr, {30, 0, 30});
    area->GetTransform().SetLocalScale({20, 10, 20});
    auto* meteors = area->AddComponent<MeteorArea>();
    meteors->rock = rock->GetComponent<Obstacle>();
    meteors->spawnDelay = {0.2f, 0.2f};
    meteors->isStarted = true;
    float first = meteors->nextSpawnTime;
    Seconds(1);
    EXPECT_GT(meteors->nextSpawnTime, first + 0.5f) << "rocks fall during the fight";
    Kill(Ai(0));
    Kill(Ai(1));
    ASSERT_TRUE(Until([&] { return game->isFinalRound; }, 2));
    float due = meteors->nextSpawnTime;
    Seconds(2);
    EXPECT_EQ(meteors->nextSpawnTime, due) << "no rock after the final round began";
}

// ---- the booted game

class SurvivalGame : public BootedLevel<SurvivalPusher> {
protected:
    // Boots `level`, takes the plank, starts the clock and fells every contestant: the final
    // round begins. Null if a step did not come.
    UISurvivalPusher* ToTheFinalRound(int level) {
        SaveLevel(level);
        Launch();
        ToHomeScreen();
        if (!Level()) return nullptr;
        Tap({270, 480});
        UISurvivalPusher* hud = Level()->ui.Get();
        if (!Until([&] { return hud->IsWeaponSelectionShown(); }, 8)) return nullptr;
        Level()->OnWeaponChosen(0);
        Tap({270, 700});
        if (!Until([&] { return hud->IsClockRunning(); }, 2)) return nullptr;
        for (const auto& c : Level()->aiCharacters)
            if (c && c->CurrentState != CharacterState::Die) c->GetHit({}, false);
        return hud;
    }
};

TEST_F(SurvivalGame, TheWeaponButtonsChooseAndTheFirstPressStartsTheClock) {
    std::vector<int> levels = LevelsOfKind(SurvivalPusher::kTypeName);
    ASSERT_EQ(levels.size(), 2u);
    SaveLevel(levels[0]);
    Launch();
    ToHomeScreen();
    ASSERT_TRUE(Level());
    Tap({270, 480});
    UISurvivalPusher* hud = Level()->ui.Get();
    ASSERT_TRUE(Until([&] { return hud->IsWeaponSelectionShown(); }, 8));
    eng::Transform* bat = hud->canvasWeaponSelection->GetTransform().FindInDescendants("WeaponBat");
    ASSERT_TRUE(bat);
    Tap(CentreOf(bat->GetObject()));
    ASSERT_TRUE(Until([&] { return Level()->IsReadyToStart; }, 2));
    EXPECT_FLOAT_EQ(Level()->playerCharacter->attackRange, 1.7f);
    Tap({270, 700});
    ASSERT_TRUE(Until([&] { return hud->IsClockRunning(); }, 2));
    EXPECT_EQ(hud->txtClock->text, "00:60");
    EXPECT_EQ(hud->txtDeathsCount->text.rfind("<color=#FF0000>", 0), 0u);
}

// The climb on the shipped arenas, with the template's own capsule: the stairs rise, the player
// walks up onto the elite's balcony and the duel's meter starts. A flight whose top edge held the
// mover back left the player walking on the spot at the rim, and the level never ended.
TEST_F(SurvivalGame, TheClimbReachesTheEliteAndTheDuelStartsOnEveryArena) {
    for (int level : LevelsOfKind(SurvivalPusher::kTypeName)) {
        SCOPED_TRACE("level " + std::to_string(level));
        UISurvivalPusher* hud = ToTheFinalRound(level);
        ASSERT_TRUE(hud);
        ASSERT_TRUE(Until([&] { return hud->isRunningAttackMeter; }, 25)) << "the climb never ended";
        Vec3 at = Level()->playerCharacter->GetTransform().Position(), elite = Level()->guardElite->GetTransform().Position();
        EXPECT_NEAR(at.y, elite.y, 0.05f) << "the player stands on the balcony";
        EXPECT_LT((at - elite).Length(), 2.5f) << "face to face with the elite";
        Shutdown();
        (void)std::system(("rm -rf '" + dataDir + "'").c_str());
        dataDir = MakeTempDir();
    }
}

// A climb that cannot get on (here a wall across the flight) does not hold the level for ever:
// once the leg has had its time, the climber is set on the top step and the duel comes.
TEST_F(SurvivalGame, AClimbHeldUpOnTheFlightEndsOnTheBalconyAllTheSame) {
    UISurvivalPusher* hud = ToTheFinalRound(LevelsOfKind(SurvivalPusher::kTypeName).front());
    ASSERT_TRUE(hud);
    HyperCharacter* player = Level()->playerCharacter.Get();
    ASSERT_TRUE(Until([&] { return Level()->stairIndex == 2; }, 25)) << "the climb never reached the flight";
    Vec3 foot = Level()->stairPoses[0]->GetTransform().Position(), top = Level()->stairPoses[1]->GetTransform().Position();
    eng::Object* wall = player->GetObject()->GetWorld().CreateObject("Wall");
    wall->GetTransform().SetPosition((foot + top) * 0.5f);
    wall->AddComponent<eng::BoxCollider>()->size = {8, 8, 0.4f};
    ASSERT_TRUE(Until([&] { return hud->isRunningAttackMeter; }, 30)) << "the held-up climb never ended";
    EXPECT_NEAR(player->GetTransform().Position().y, Level()->guardElite->GetTransform().Position().y, 0.05f);
}

// An impatient player taps on and drags about while the punches fly: the duel goes on from turn to
// turn (a finger lifted used to stand the fighter still mid-punch, and the turn never ended).
TEST_F(SurvivalGame, FingersDuringTheDuelNeitherSteerNorBreakOffAPunch) {
    UISurvivalPusher* hud = ToTheFinalRound(LevelsOfKind(SurvivalPusher::kTypeName).front());
    ASSERT_TRUE(hud);
    ASSERT_TRUE(Until([&] { return hud->isRunningAttackMeter; }, 25));
    HyperCharacter* player = Level()->playerCharacter.Get();
    Vec3 stand = player->GetTransform().Position();
    float eliteHP = Level()->guardElite->CurrentHP;
    Tap({270, 700});  // the blow
    for (int i = 0; i < 30; ++i) {  // and a finger that will not keep still
        eng::Ui().Pointer(eng::PointerPhase::Down, {270, 700}, 2);
        Frame();
        eng::Ui().Pointer(eng::PointerPhase::Move, {270 + 120.0f * (i % 2 ? 1 : -1), 820}, 2);
        Frame();
        eng::Ui().Pointer(eng::PointerPhase::Up, {270, 820}, 2);
        Frame();
    }
    ASSERT_TRUE(Until([&] { return hud->isRunningAttackMeter || StageBase::Over(); }, 20)) << "the duel stopped after the blow";
    EXPECT_LT(Level()->guardElite->CurrentHP, eliteHP) << "the blow landed";
    Vec3 now = player->GetTransform().Position();
    EXPECT_LT(Vec2(now.x - stand.x, now.z - stand.z).Length(), 0.3f) << "the fingers walked the fighter";
}

using SurvivalBot = BotFixture;

TEST_F(SurvivalBot, ASkilledBotWinsMostTemplatesAtEverySeasonAndAClumsyOneLosesMore) {
    std::vector<int> levels = LevelsOfKind(SurvivalPusher::kTypeName);
    ASSERT_EQ(levels.size(), 2u);
    EverySeason shares = PlayEverySeason(levels, "SurvivalPusher", true, 0.2f);
    EXPECT_GE(shares.skilledWins * 3, shares.skilledGames * 2) << shares.skilledWins << " of " << shares.skilledGames;
    EXPECT_LT(shares.clumsyWins * shares.skilledGames, shares.skilledWins * shares.clumsyGames);
}

}  // namespace
}  // namespace game::testing
