// Red light, green light: the season's rules, the clock, the doll's sight and shots in a small
// world, and whole levels in the booted game driven by touches on the level's own pad.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/minigames/booted_level.h"
#include "tests/shell/character_scene.h"
#include "tests/shell/bot_fixture.h"
#include "tests/shell/game_fixture.h"
#include "minigames/course/red_light/red_light.h"
#include "frame/constants.h"
#include "shell/death_ground.h"
#include "frame/game_data.h"
#include "shell/game_ui_controller.h"
#include "frame/global_controller.h"
#include "shell/level_controller.h"
#include "shell/bot.h"
#include "shell/reward_room.h"
#include "store/kv_store.h"
#include "time/clock.h"
#include "ui/joystick.h"
#include "ui/rect_transform.h"
#include "ui/ui_system.h"
#include "ui/widgets.h"

namespace game::testing {
namespace {

using eng::Vec3;

// ---- what needs no world

TEST(RedLightRules, TheClockShowsAtLeastTwoDigitsOfSeconds) {
    EXPECT_EQ(UIRedLight::ClockText(45), "00:45");
    EXPECT_EQ(UIRedLight::ClockText(7), "00:07");
    EXPECT_EQ(UIRedLight::ClockText(0), "00:00");
    EXPECT_EQ(UIRedLight::ClockText(75), "00:75");
}

// ---- a small world: a floor, a doll 30 m up the field, a level that holds them

class RedLightScene : public CharacterScene {
protected:
    void SetUp() override {
        CharacterScene::SetUp();
        world.Find("Floor")->tag = Constants::Tag::Ground;
        GlobalController::SeasonIndex = 1;
        bulletTemplate = world.CreateObject("BulletTemplate");
        bulletTemplate->SetActive(false);
        auto* rb = bulletTemplate->AddComponent<eng::Rigidbody>();
        rb->useGravity = false;
        auto* sc = bulletTemplate->AddComponent<eng::SphereCollider>();
        sc->radius = 0.15f;
        sc->isTrigger = true;
        auto* b = bulletTemplate->AddComponent<Bullet>();
        b->rigid = rb;
        b->col = sc;
        b->velocity = 45;
        b->selfDestroyTime = 3;

        eng::Object* d = world.CreateObject("Doll");
        d->GetTransform().SetPosition({0, 0, 30});
        eng::Object* head = world.CreateObject("head", &d->GetTransform());
        head->GetTransform().SetLocalPosition({0, 7, 0});
        head->GetTransform().SetLocalEuler({0, 180, 0});  // watching the field
        eng::Object* eye = world.CreateObject("eye", &head->GetTransform());
        eye->GetTransform().SetLocalPosition({0, 0.2f, 0.3f});
        doll = d->AddComponent<Doll>();
        doll->head = head;
        doll->muzzles = {eye};
        doll->bullet = bulletTemplate;
        doll->animDuration = {0.3f, 0.3f};

        level = world.CreateObject("Level")->AddComponent<RedLightGreenLight>();
        level->doll = doll;
        doll->level = level;
        Frames(1);
    }
    void TearDown() override {
        GlobalController::ResetStatics();
        eng::GameClock().SetTimeScale(1);
        CharacterScene::TearDown();
    }
    HyperCharacter* Player(Vec3 at) {
        HyperCharacter* p = Runner(at, MoveMode::CharacterMover, CharacterType::Player);
        level->playerCharacter = p;
        return p;
    }
    eng::Object* Crate(Vec3 centre, Vec3 size) {
        eng::Object* o = world.CreateObject("Crate");
        o->tag = Constants::Tag::Obstacle;
        o->GetTransform().SetPosition(centre);
        o->GetTransform().SetLocalScale(size);
        o->AddComponent<eng::BoxCollider>();
        return o;
    }
    int FlyingBullets() {
        int n = 0;
        world.ForEachObject([&](eng::Object* o) {
            if (o->ActiveInHierarchy() && o->GetComponent<Bullet>()) ++n;
        });
        return n;
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }

    eng::Object* bulletTemplate = nullptr;
    Doll* doll = nullptr;
    RedLightGreenLight* level = nullptr;
};

TEST_F(RedLightScene, SetUpAppliesTheSeasonToTheClockTheRedLightsAndTheExtraObjects) {
    eng::Object* field = world.CreateObject("GameField");
    eng::Object* extras = world.CreateObject("Extras");
    std::vector<eng::Ref<eng::Object>> rows;
    for (const char* name : {"RowA", "RowB"}) {
        eng::Object* row = world.CreateObject(name, &extras->GetTransform());
        row->SetActive(false);
        rows.emplace_back(row);
    }
    struct Case { int season, duration; float redMax; const char* extra; } cases[] = {
        {1, 60, 4.0f, nullptr},           {2, 55, 4.0f / 1.1f, "RowA"}, {3, 50, 4.0f / 1.2f, "RowB"},
        {6, 35, 4.0f / 1.5f, "RowA"},     {7, 30, 4.0f / 1.6f, "RowB"}, {10, 30, 4.0f / 1.9f, "RowA"},
        {11, 30, 2.0f, "RowB"},           {15, 30, 2.0f, "RowB"},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.season);
        GlobalController::SeasonIndex = c.season;
        auto* l = world.CreateObject("Level")->AddComponent<RedLightGreenLight>();
        l->duration = 60;
        l->redTimeRange = {2, 4};
        l->GameField = field;
        l->additionalLevelObjects = rows;
        l->SetUp();
        EXPECT_EQ(l->duration, c.duration);
        EXPECT_NEAR(l->redTimeRange.max, c.redMax, 1e-4f);
        EXPECT_NEAR(l->redTimeRange.min, c.redMax / 2, 1e-4f);
        const auto& placed = field->GetTransform().Children();
        ASSERT_EQ(placed.size(), c.extra ? 1u : 0u);
        if (c.extra) {
            EXPECT_EQ(placed[0]->GetObject()->name, c.extra);
            EXPECT_TRUE(placed[0]->GetObject()->ActiveSelf());
        }
        for (eng::Transform* t : std::vector<eng::Transform*>(placed.begin(), placed.end())) world.DestroyImmediate(t->GetObject());
        world.DestroyImmediate(l->GetObject());
    }
}

TEST_F(RedLightScene, EachTurnOfTheHeadIsHalfACircleTheSameWay) {
    eng::Transform& head = doll->head->GetTransform();
    Vec3 start = head.Forward();
    int done = 0;
    doll->TurnHead([&] { ++done; });
    EXPECT_TRUE(doll->IsTurning());
    Seconds(0.15f);
    Vec3 halfway = head.Forward();
    Seconds(0.25f);
    EXPECT_FALSE(doll->IsTurning());
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(eng::Dot(head.Forward(), start), -1, 1e-3f);
    doll->TurnHead([&] { ++done; });
    Seconds(0.15f);
    // Carrying on the same way, the second half passes the opposite side of the first one.
    EXPECT_LT(eng::Dot(head.Forward(), halfway), -0.5f);
    Seconds(0.25f);
    EXPECT_EQ(done, 2);
    EXPECT_NEAR(eng::Dot(head.Forward(), start), 1, 1e-3f);
}

TEST_F(RedLightScene, AMovingPlayerSeenAtRedLightIsStoppedAndKilledByTheBullet) {
    HyperCharacter* p = Player({0, 0, 0});
    level->IsLevelReady = true;
    level->isRedLight = true;
    p->HandleControl({0, 1});
    Frames(1);
    EXPECT_EQ(p->CurrentState, CharacterState::Stunned);
    EXPECT_EQ(FlyingBullets(), 1);
    // With the level stopped the flight-time strike cannot land: only the bullet itself kills.
    level->IsLevelReady = false;
    float zAtShot = p->GetTransform().Position().z;
    Seconds(1.5f);
    EXPECT_EQ(p->CurrentState, CharacterState::Die);
    EXPECT_LT(p->GetTransform().Position().z - zAtShot, 0.3f) << "a frozen runner slid on";
}

TEST_F(RedLightScene, APlayerBehindAnObstacleWalksThroughRedLightUnseen) {
    HyperCharacter* p = Player({-3, 0, 0});
    Crate({2, 1.5f, 1.2f}, {14, 3, 0.6f});
    Frames(2);
    level->IsLevelReady = true;
    level->isRedLight = true;
    p->HandleControl({1, 0});  // along the crate, out of the doll's sight
    Seconds(1);
    EXPECT_EQ(p->CurrentState, CharacterState::Move);
    EXPECT_GT(p->GetTransform().Position().x, -1.0f);
    EXPECT_EQ(FlyingBullets(), 0);
    EXPECT_TRUE(doll->CanSeeTarget({-7, 1.2f, -3}));  // the same doll sees past the crate's end
}

// The level with its red light in reach, to draw the lot without waiting out green spells.
class LotLevel : public RedLightGreenLight {
public:
    using LightCycleLevel::RedLight;
};

// At every red light each contestant still in play is picked by lot, 19 times in 100, and once
// she has turned about the doll fires at exactly those; the rest only stop.
TEST_F(RedLightScene, EveryRedLightShootsAboutOneContestantInFiveByLot) {
    auto* lot = world.CreateObject("LotLevel")->AddComponent<LotLevel>();
    std::vector<HyperCharacter*> crowd;
    for (int i = 0; i < 40; ++i) crowd.push_back(Runner({-9.5f + (i % 20), 0, -6.0f + 3 * (i / 20)}, MoveMode::CharacterMover));
    HyperCharacter* winner = Runner({-4, 0, 6}, MoveMode::CharacterMover);
    HyperCharacter* fallen = Runner({4, 0, 6}, MoveMode::CharacterMover);
    winner->CurrentState = CharacterState::Win;
    fallen->CurrentState = CharacterState::Die;
    for (HyperCharacter* c : crowd) lot->listAICharacters.emplace_back(c);
    lot->listAICharacters.emplace_back(winner);
    lot->listAICharacters.emplace_back(fallen);
    lot->IsLevelReady = true;
    Frames(1);

    // Without a doll a red light stops at the lot, so the same crowd draws it over and over.
    constexpr int kRedLights = 200;
    int picked = 0;
    std::vector<int> timesPicked(crowd.size());
    for (int i = 0; i < kRedLights; ++i) {
        lot->RedLight();
        for (auto& c : lot->listPlayersExecuted) {
            ASSERT_TRUE(c.Get() != winner && c.Get() != fallen) << "the lot took someone out of play";
            ++timesPicked[static_cast<size_t>(std::find(crowd.begin(), crowd.end(), c.Get()) - crowd.begin())];
            ++picked;
        }
    }
    EXPECT_NEAR(static_cast<double>(picked) / (kRedLights * crowd.size()), 0.19, 0.02);
    for (int n : timesPicked) EXPECT_GT(n, 0) << "someone the lot never takes";

    // With her: the lot of this red light is fired at when she has turned about, nobody else.
    lot->doll = doll;
    doll->level = lot;
    lot->RedLight();
    std::vector<HyperCharacter*> marked;
    for (auto& c : lot->listPlayersExecuted) marked.push_back(c.Get());
    ASSERT_FALSE(marked.empty());
    EXPECT_EQ(FlyingBullets(), 0) << "fired before she turned";
    Seconds(0.4f);
    EXPECT_EQ(FlyingBullets(), static_cast<int>(marked.size()));
    for (HyperCharacter* c : crowd) {
        bool isMarked = std::find(marked.begin(), marked.end(), c) != marked.end();
        EXPECT_EQ(c->CurrentState == CharacterState::Stunned, isMarked);
    }
}

TEST_F(RedLightScene, ContestantsOverTheFinishAreNeverShotEvenAtTimeOut) {
    eng::Object* goal = world.CreateObject("Goal");
    goal->tag = Constants::Tag::Goal;
    goal->GetTransform().SetPosition({4, 1, 4});
    goal->GetTransform().SetLocalScale({3, 2, 2});
    goal->AddComponent<eng::BoxCollider>()->isTrigger = true;
    HyperCharacter* p = Player({-4, 0, 0});
    HyperCharacter* winner = Runner({4, 0, 1}, MoveMode::CharacterMover);
    HyperCharacter* runner = Runner({0, 0, 0}, MoveMode::CharacterMover);
    level->listAICharacters = {winner, runner};
    winner->HandleControl({0, 1});
    ASSERT_TRUE([&] {
        for (int i = 0; i < 120 && winner->CurrentState != CharacterState::Win; ++i) Frames(1);
        return winner->CurrentState == CharacterState::Win;
    }());
    doll->Shoot(winner);
    EXPECT_EQ(FlyingBullets(), 0) << "a shot at a winner";
    level->IsLevelReady = true;
    level->IsTimeOut = true;
    level->StopLevel();
    EXPECT_EQ(FlyingBullets(), 2);  // the player and the runner still in play, one each
    Seconds(2.5f);
    EXPECT_EQ(winner->CurrentState, CharacterState::Win);
    EXPECT_EQ(runner->CurrentState, CharacterState::Die);
    EXPECT_EQ(p->CurrentState, CharacterState::Die);
}

TEST_F(RedLightScene, TheClockTurnsRedAtTenBlinksAtZeroAndRunsOutOneTickLater) {
    eng::Object* hud = world.CreateObject("HUD");
    hud->SetActive(false);
    eng::Object* clock = world.CreateObject("Clock", &hud->GetTransform());
    auto* text = clock->AddComponent<eng::Text>();
    text->color = {1, 1, 1, 1};
    auto* blink = clock->AddComponent<UIBlink>();
    auto* ui = hud->AddComponent<UIRedLight>();
    ui->txtClock = text;
    ui->animClockBlinkin = blink;
    hud->SetActive(true);
    EXPECT_FALSE(blink->Enabled());
    ui->StartClock(12, level);
    EXPECT_EQ(text->text, "00:12");
    auto until = [&](const std::string& shown) {
        for (int i = 0; i < 80 && text->text != shown; ++i) Frames(1);
        return text->text == shown;
    };
    const eng::Color red{1, 0, 0, 1};
    ASSERT_TRUE(until("00:11"));
    EXPECT_NE(text->color, red);
    ASSERT_TRUE(until("00:10"));
    EXPECT_EQ(text->color, red);
    ASSERT_TRUE(until("00:09") && until("00:08") && until("00:07") && until("00:06") && until("00:05") &&
                until("00:04") && until("00:03") && until("00:02") && until("00:01"));
    EXPECT_FALSE(blink->Enabled());
    ASSERT_TRUE(until("00:00"));
    EXPECT_TRUE(blink->Enabled());
    int frames = 0;
    for (; frames < 80 && !level->IsTimeOut; ++frames) Frames(1);
    EXPECT_TRUE(level->IsTimeOut);
    EXPECT_GE(frames, 55) << "timed out at 00:00 instead of one tick later";
    EXPECT_FALSE(ui->IsCoroutineRunning("CoClockTick"));
}

// ---- the booted game: Level_1 from its template, played through the level's touch pad

class RedLightGame : public BootedLevel<RedLightGreenLight> {
protected:
    // Touches meet the layout of the frame before, as in the game's loop.
    void Press() {
        eng::Ui().Layout(540, 960);
        eng::Ui().Pointer(eng::PointerPhase::Down, pad, 0);
    }
    void Lift() { eng::Ui().Pointer(eng::PointerPhase::Up, pad, 0); }
    // Home screen, then the first tap on the level's pad once the camera has arrived.
    void StartPlaying(int level = 1) {
        SaveLevel(level);
        Launch();
        ToHomeScreen();
        ASSERT_TRUE(Level());
        ASSERT_TRUE(Until([&] { return Level()->IsReadyToStart; }, 3));
        // The home screen keeps its touches (its shop button, its start surface) until the game runs.
        EXPECT_FALSE(Level()->redLight->IsTouchPadActive());
        pad = CentreOf(Level()->redLight->touchPad->GetObject());
        Tap(pad);  // the home screen takes it and starts the stage; the game starts in the frame
        Frames(1);
        ASSERT_EQ(Stage()->CurrentStage, StageScreen::InGame);
        ASSERT_FALSE(Level()->IsReadyToStart);
        ASSERT_TRUE(Level()->redLight->IsCoroutineRunning("CoClockTick"));
    }
    bool Safe() {
        RedLightGreenLight* l = Level();
        return l && !l->isRedLight && !l->doll->IsTurning();
    }
    eng::Vec2 pad;
};

TEST_F(RedLightGame, HoldingAtGreenAndLettingGoAtRedReachesTheGoalAndWinsOnEveryTemplate) {
    for (int levelNumber : LevelsOfKind("RedLightGreenLight")) {
        SCOPED_TRACE(levelNumber);
        StartPlaying(levelNumber);
        ASSERT_EQ(GlobalController::CurrentLevelIndex, levelNumber);
        HyperCharacter* player = Level()->playerCharacter.Get();
        EXPECT_GE(Level()->listAICharacters.size(), 20u);
        bool held = false;
        int reds = 0;
        for (int i = 0; i < 60 * 80 && !Stage()->IsOver; ++i) {
            bool safe = Safe();
            if (safe && !held) Press();
            if (!safe && held) Lift();
            if (held && !safe) ++reds;
            held = safe;
            Frame();
        }
        ASSERT_TRUE(Stage()->IsOver);
        EXPECT_EQ(player->CurrentState, CharacterState::Win);
        EXPECT_GT(reds, 0) << "the doll never turned";
        Frame();
        UIRedLight* hud = Level()->redLight.Get();
        EXPECT_FALSE(hud->txtClock->GetObject()->ActiveSelf() || hud->greenLight->ActiveSelf() || hud->redLight->ActiveSelf())
            << "the play display stays over the result";
        ASSERT_TRUE(Until([&] { return Stage()->rewardRoom->GetObject()->ActiveInHierarchy(); }, 10));
        EXPECT_FALSE(Stage()->deathGround->GetObject()->ActiveSelf());
        Shutdown();
    }
}

TEST_F(RedLightGame, ASecondFingerNeitherStealsNorStopsTheRun) {
    StartPlaying();
    ASSERT_TRUE(Until([&] { return Safe() && Level()->redLight->IsTouchPadActive(); }, 5));
    HyperCharacter* player = Level()->playerCharacter.Get();
    eng::FloatingJoystick* stick = Level()->redLight->joystick.Get();
    Press();
    for (int i = 0; i < 10; ++i) Frame();
    ASSERT_EQ(player->CurrentState, CharacterState::Move);
    eng::Vec2 base = stick->background->anchoredPosition;

    eng::Vec2 other = pad + eng::Vec2{-150, 200};
    eng::Ui().Pointer(eng::PointerPhase::Down, other, 1);
    eng::Ui().Pointer(eng::PointerPhase::Move, other + eng::Vec2{80, 0}, 1);
    Frame();
    EXPECT_EQ(stick->background->anchoredPosition, base) << "the stick jumped to the second finger";
    eng::Ui().Pointer(eng::PointerPhase::Up, other, 1);
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(player->CurrentState, CharacterState::Move) << "the second finger's lift stopped the run";

    Lift();
    Frame();
    EXPECT_NE(player->CurrentState, CharacterState::Move);
    // With the first finger gone, the next one takes the pad.
    eng::Ui().Pointer(eng::PointerPhase::Down, other, 1);
    Frame();
    EXPECT_EQ(player->CurrentState, CharacterState::Move);
    eng::Ui().Pointer(eng::PointerPhase::Up, other, 1);
}

TEST_F(RedLightGame, ATapOnTheHomeScreenWhileTheCameraTravelsStartsTheGameOnArrival) {
    Launch();
    ToHomeScreen();
    ASSERT_TRUE(Level());
    ASSERT_FALSE(Level()->IsReadyToStart);
    ASSERT_FALSE(Level()->redLight->IsTouchPadActive());
    Tap({270, 480});  // the level's pad is still deaf: the home screen's own surface takes it
    EXPECT_EQ(Stage()->CurrentStage, StageScreen::InGame);
    ASSERT_TRUE(Until([&] { return Level()->redLight->IsCoroutineRunning("CoClockTick"); }, 2));
    EXPECT_FALSE(Level()->IsReadyToStart);
    EXPECT_TRUE(Level()->IsInvoking("RedLight"));
    EXPECT_FALSE(Level()->redLight->tut[0]->ActiveSelf());
    // The pad, awake now, steers the player from the first press.
    pad = CentreOf(Level()->redLight->touchPad->GetObject());
    HyperCharacter* player = Level()->playerCharacter.Get();
    float z = player->GetTransform().Position().z;
    Press();
    Until([] { return false; }, 0.5f);
    EXPECT_EQ(player->CurrentState, CharacterState::Move);
    EXPECT_GT(player->GetTransform().Position().z, z + 0.5f);
    Lift();
}

TEST_F(RedLightGame, ARevivedPlayerWhoDiesAgainLosesWithoutASecondOffer) {
    StartPlaying();
    GlobalController::Instance()->ForTesting = true;  // the video pays at once
    HyperCharacter* player = Level()->playerCharacter.Get();
    UIRedLight* hud = Level()->redLight.Get();
    player->GetHit({}, true);
    ASSERT_TRUE(Until([&] { return hud->canvasRevive->interactable; }, 4));
    EXPECT_EQ(eng::GameClock().TimeScale(), 0);
    int timeLeft = hud->time;
    eng::Transform* button = hud->canvasRevive->GetTransform().Find("ReviveButton");
    ASSERT_TRUE(button);
    Tap(CentreOf(button->GetObject()));
    EXPECT_EQ(player->CurrentState, CharacterState::Idle);
    EXPECT_EQ(hud->time, timeLeft + 10);
    ASSERT_TRUE(Until([&] { return eng::GameClock().TimeScale() == 1; }, 2));
    EXPECT_TRUE(hud->IsTouchPadActive());
    EXPECT_FALSE(Stage()->IsOver);

    player->GetHit({}, true);
    ASSERT_TRUE(Until([&] { return Stage()->IsOver; }, 4));
    EXPECT_FALSE(hud->canvasRevive->interactable);
    EXPECT_EQ(eng::GameClock().TimeScale(), 1);
    ASSERT_TRUE(Until([&] { return Stage()->deathGround->GetObject()->ActiveSelf(); }, 6));
}

TEST_F(RedLightGame, TheSkipButtonComesAfterThreeSecondsAndEndsTheLevelLost) {
    StartPlaying();
    UIRedLight* hud = Level()->redLight.Get();
    Level()->playerCharacter->GetHit({}, true);
    ASSERT_TRUE(Until([&] { return hud->canvasRevive->interactable; }, 4));
    Until([] { return false; }, 2.5f);
    EXPECT_FALSE(hud->btnSkipRevive->ActiveSelf());
    ASSERT_TRUE(Until([&] { return hud->btnSkipRevive->ActiveSelf(); }, 1));
    Tap(CentreOf(hud->btnSkipRevive.Get()));
    EXPECT_FALSE(hud->canvasRevive->interactable);
    ASSERT_TRUE(Until([&] { return Stage()->IsOver; }, 4));
    EXPECT_EQ(eng::GameClock().TimeScale(), 1);
    ASSERT_TRUE(Until([&] { return Stage()->deathGround->GetObject()->ActiveSelf(); }, 6));
}

TEST_F(RedLightGame, APlayerHiddenAtTimeOutLosesAtOnceAndCannotWalkOnToTheGoal) {
    StartPlaying();
    RedLightGreenLight* level = Level();
    HyperCharacter* player = level->playerCharacter.Get();
    // Tucked in behind the first crate of Level_1 (x -5, z 20, 1.4 deep).
    eng::Transform& t = player->GetTransform();
    t.SetPosition({-5, 0, 18.7f});
    Frame();
    ASSERT_FALSE(level->doll->CanSeeTarget(player->HitPoint->GetTransform().Position()));
    level->redLight->time = 0;
    ASSERT_TRUE(Until([&] { return level->IsTimeOut; }, 1.5f));
    EXPECT_TRUE(Stage()->IsOver);
    EXPECT_EQ(player->CurrentState, CharacterState::Stunned);
    EXPECT_FALSE(level->redLight->IsTouchPadActive());
    Press();
    Until([] { return false; }, 0.5f);
    Lift();
    EXPECT_LT(t.Position().z, 19.0f);
    eng::Transform* goal = level->GetTransform().Find("GameField/Goal");
    ASSERT_TRUE(goal);
    t.SetPosition({0, 0, goal->Position().z});  // even dropped into the finish
    Until([] { return false; }, 0.5f);
    EXPECT_NE(player->CurrentState, CharacterState::Win);
    ASSERT_TRUE(Until([&] { return Stage()->deathGround->GetObject()->ActiveSelf(); }, 6));
    EXPECT_FALSE(Stage()->rewardRoom->GetObject()->ActiveSelf());
}

TEST_F(RedLightGame, ASeenPlayerAtTimeOutIsShotAndLosesWithoutAnOffer) {
    StartPlaying();
    RedLightGreenLight* level = Level();
    HyperCharacter* player = level->playerCharacter.Get();
    level->redLight->time = 0;
    ASSERT_TRUE(Until([&] { return level->IsTimeOut; }, 1.5f));
    EXPECT_FALSE(Stage()->IsOver);
    ASSERT_TRUE(Until([&] { return player->CurrentState == CharacterState::Die; }, 3));
    EXPECT_TRUE(level->doll->Faces(player->GetTransform().Position()));  // she turned round to fire
    ASSERT_TRUE(Until([&] { return Stage()->IsOver; }, 3));
    EXPECT_FALSE(level->redLight->canvasRevive->interactable);
    EXPECT_EQ(eng::GameClock().TimeScale(), 1);
}

// A shot can miss (a bullet slipping through a body between two steps); out of time nothing
// makes the miss good, and the level must still end.
TEST_F(RedLightGame, AShotThatMissesAtTimeOutStillEndsTheLevelLost) {
    StartPlaying();
    RedLightGreenLight* level = Level();
    HyperCharacter* player = level->playerCharacter.Get();
    level->doll->bullet = {};  // she fires nothing
    level->redLight->time = 0;
    ASSERT_TRUE(Until([&] { return level->IsTimeOut; }, 1.5f));
    EXPECT_FALSE(Stage()->IsOver);
    ASSERT_TRUE(Until([&] { return Stage()->IsOver; }, 5));
    EXPECT_EQ(player->CurrentState, CharacterState::Stunned);
    ASSERT_TRUE(Until([&] { return Stage()->deathGround->GetObject()->ActiveSelf(); }, 6));
}

// ---- the auto-player on the booted game

using RedLightBot = BotFixture;

// The clock bottoms out at 30 s from the fourth or fifth season on; a good player still makes the
// line in time on every template, crates, crowd and fallen contestants in the way and all.
TEST_F(RedLightBot, ASkilledBotWinsEveryTemplateAtEverySeason) {
    std::vector<int> levels = LevelsOfKind(RedLightGreenLight::kTypeName);
    ASSERT_EQ(levels.size(), 3u);
    // The template that opens a season plays in the next one.
    EverySeason shares = PlayEverySeason(levels, "RedLight", false);
    EXPECT_GE(shares.skilledWins, shares.skilledGames - 1);
}

}  // namespace
}  // namespace game::testing
