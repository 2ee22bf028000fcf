// Red light, green light with candy: the season count's rules, the executions of the doll and her
// guards, the blind watch and the time-out in a small world, and whole levels in the booted game
// played through the game scene's touch surface, bombs and all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio/audio_clip.h"
#include "audio/audio_source.h"
#include "characters/guard.h"
#include "characters/hazards.h"
#include "characters/weapons.h"
#include "frame/constants.h"
#include "frame/data_controller.h"
#include "frame/game_data.h"
#include "frame/sound_controller.h"
#include "frame/touch_input.h"
#include "minigames/course/red_light_candy/red_light_candy.h"
#include "shell/death_ground.h"
#include "shell/reward_room.h"
#include "store/kv_store.h"
#include "tests/minigames/booted_level.h"
#include "tests/minigames/kind_scene.h"
#include "tests/shell/bot_fixture.h"
#include "time/clock.h"
#include "ui/joystick.h"
#include "ui/ui_system.h"
#include "ui/widgets.h"

namespace game::testing {
namespace {

using eng::Vec3;

// ---- what needs no world

TEST(CandyRaceRules, TheSavedSeasonCountShortensTheRedLightsAndMultipliesTheBombs) {
    struct Case { int cycle; float ratio; int drawn, max, bombs; } cases[] = {
        {0, 1.0f, 5, 20, 0},    // no bombs before the first season
        {1, 1.1f, 5, 20, 5},    // 5.5, whole part
        {3, 1.3f, 10, 20, 13},  // 1.3 x 10 is 13, not a hair under it
        {5, 1.5f, 4, 20, 6},
        {5, 1.5f, 5, 20, 7},
        {10, 2.0f, 6, 20, 12},
        {20, 2.0f, 6, 14, 14},  // the divisor stops at its cap, the bombs at theirs
        {-2, 1.0f, 5, 20, 0},   // a save that says less than nothing counts as none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cycle);
        EXPECT_NEAR(RedLightGreenLightCandy::CycleRatio(2, std::max(0, c.cycle)), c.ratio, 1e-5f);
        EXPECT_EQ(RedLightGreenLightCandy::BombCount(c.drawn, c.max, c.cycle), c.bombs);
    }
}

// The song ends with the green spell, half a second early, whatever its length; a clip too short
// to leave that half second (or a spell of no length) plays as it is.
TEST(CandyRaceRules, TheSongIsStretchedToEndWithTheGreenSpell) {
    EXPECT_FLOAT_EQ(RedLightGreenLightCandy::SongPitch(4.4f, 3.9f), 1.0f);
    EXPECT_FLOAT_EQ(RedLightGreenLightCandy::SongPitch(4.4f, 1.95f), 2.0f);
    EXPECT_FLOAT_EQ(RedLightGreenLightCandy::SongPitch(4.4f, 7.8f), 0.5f);
    EXPECT_FLOAT_EQ(RedLightGreenLightCandy::SongPitch(0.4f, 3), 1.0f);
    EXPECT_FLOAT_EQ(RedLightGreenLightCandy::SongPitch(4.4f, 0), 1.0f);
}

// ---- a small world: a floor, the doll 30 m up the field, a level, a touch surface that records

class RecordingTouch : public eng::Behaviour<RecordingTouch, TouchInput> {
public:
    static constexpr const char* kTypeName = "RecordingTouch";
    int releases = 0;
    bool live = true;
    eng::FloatingJoystick* lent = nullptr;
    void LendStick(eng::FloatingJoystick* stick) override { lent = stick; }
    void ReleaseFinger() override { ++releases; }
    void SetLive(bool on) override { live = on; }
    bool IsLive() const override { return live; }
};

// The level with its executions in reach.
class ExecutingLevel : public RedLightGreenLightCandy {
public:
    using RedLightGreenLightCandy::Execute;
};

class CandyRaceScene : public KindScene {
protected:
    void SetUp() override {
        KindScene::SetUp();
        UseGameContent();
        world.Find("Floor")->tag = Constants::Tag::Ground;
        stage = RecordingStage::Put(world);
        touch = world.CreateObject("Touch")->AddComponent<RecordingTouch>();
        TouchInput::SetInstance(touch);
        data = world.CreateObject("Data")->AddComponent<DataController>();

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
        eng::Object* head = Child("head", d, {0, 7, 0});
        head->GetTransform().SetLocalEuler({0, 180, 0});  // watching the field
        eng::Object* eye = Child("eye", head, {0, 0.2f, 0.3f});
        doll = d->AddComponent<Doll>();
        doll->head = head;
        doll->muzzles = {eye};
        doll->bullet = bulletTemplate;
        doll->animDuration = {0.3f, 0.3f};

        level = world.CreateObject("Level")->AddComponent<ExecutingLevel>();
        level->doll = doll;
        doll->level = level;
        SingleLevelController::SetCurrent(level);
        Frames(1);
    }
    void TearDown() override {
        TouchInput::SetInstance(nullptr);
        KindScene::TearDown();
    }
    HyperCharacter* Player(Vec3 at) {
        HyperCharacter* p = Runner(at, MoveMode::CharacterMover, CharacterType::Player);
        level->playerCharacter = p;
        stage->MainCharacter = p;
        return p;
    }
    Guard* GuardAt(Vec3 at) {
        Guard* g = Runner<Guard>(at, MoveMode::CharacterMover);
        level->listGuards.emplace_back(g);
        return g;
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
    bool Until(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) Frames(1);
        return done();
    }

    RecordingTouch* touch = nullptr;
    DataController* data = nullptr;
    eng::Object* bulletTemplate = nullptr;
    Doll* doll = nullptr;
    ExecutingLevel* level = nullptr;
};

TEST_F(CandyRaceScene, SetUpScalesTheRedLightsAndLaysTheBombsByTheSavedSeasonCount) {
    eng::Object* bomb = world.CreateObject("BombTemplate");
    bomb->SetActive(false);
    bomb->tag = Constants::Tag::Bomb;
    bomb->AddComponent<Bomb>();
    struct Case { int cycle; int drawn, max; float redMax; int bombs; } cases[] = {
        {0, 4, 20, 4.0f, 0},
        {5, 4, 20, 4.0f / 1.5f, 6},
        {5, 5, 20, 4.0f / 1.5f, 7},
        {20, 9, 12, 2.0f, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cycle);
        data->Data.LevelCycleCount = c.cycle;
        eng::Object* field = world.CreateObject("BombGround");
        auto* l = world.CreateObject("Level")->AddComponent<RedLightGreenLightCandy>();
        l->duration = 45;
        l->redTimeRange = {2, 4};
        l->bombsCountRange = {c.drawn, c.drawn};
        l->bombsCountMax = c.max;
        l->bombTemplate = bomb;
        l->ground = field->AddComponent<Ground>();
        l->SetUp();
        EXPECT_EQ(l->duration, 45) << "the clock has no season adjustment";
        EXPECT_NEAR(l->redTimeRange.max, c.redMax, 1e-4f);
        EXPECT_NEAR(l->redTimeRange.min, c.redMax / 2, 1e-4f);
        std::vector<Bomb*> laid;
        field->GetComponentsInChildren(laid, false);
        EXPECT_EQ(static_cast<int>(laid.size()), c.bombs);
        EXPECT_EQ(static_cast<int>(l->ground->groundItems.size()), c.bombs) << "the ground was not refreshed";
        // Each took a spot of its own on the field.
        for (Bomb* b : laid) {
            Vec3 p = b->GetTransform().LocalPosition();
            EXPECT_TRUE(p.x >= -20 && p.x <= 20 && p.z >= 5 && p.z <= 100) << p.x << ", " << p.z;
        }
        if (laid.size() >= 2) { EXPECT_NE(laid[0]->GetTransform().LocalPosition().z, laid[1]->GetTransform().LocalPosition().z); }
        world.DestroyImmediate(l->GetObject());
        world.DestroyImmediate(field);
    }
}

// More than two to shoot: she fires at the first two, and every guard at one of the rest (here
// the only one left, the third); one or two, and she fires at each herself.
TEST_F(CandyRaceScene, TheDollShootsTheFirstTwoOfTheLotAndTheGuardsTheRest) {
    Guard* left = GuardAt({-5, 0, 26});
    Guard* right = GuardAt({5, 0, 26});
    std::vector<HyperCharacter*> lot;
    for (float x : {-4.0f, 0.0f, 4.0f}) lot.push_back(Runner({x, 0, 2}, MoveMode::CharacterMover));
    level->IsLevelReady = true;
    for (HyperCharacter* c : lot) level->listPlayersExecuted.emplace_back(c);
    level->Execute();
    EXPECT_EQ(FlyingBullets(), 2);
    EXPECT_EQ(lot[0]->CurrentState, CharacterState::Stunned);
    EXPECT_EQ(lot[1]->CurrentState, CharacterState::Stunned);
    EXPECT_NE(lot[2]->CurrentState, CharacterState::Stunned);
    EXPECT_EQ(left->target.Get(), lot[2]);
    EXPECT_EQ(right->target.Get(), lot[2]);
    ASSERT_TRUE(Until([&] { return lot[0]->CurrentState == CharacterState::Die && lot[1]->CurrentState == CharacterState::Die; }, 2));

    HyperCharacter* a = Runner({-2, 0, 0}, MoveMode::CharacterMover);
    HyperCharacter* b = Runner({2, 0, 0}, MoveMode::CharacterMover);
    left->target = nullptr;
    right->target = nullptr;
    level->listPlayersExecuted = {a, b};
    level->Execute();
    EXPECT_EQ(a->CurrentState, CharacterState::Stunned);
    EXPECT_EQ(b->CurrentState, CharacterState::Stunned);
    EXPECT_FALSE(left->target || right->target) << "a guard fired at a short lot";
}

TEST_F(CandyRaceScene, APlayerMovingBehindACrateAtRedLightIsStillStoppedAndShot) {
    HyperCharacter* p = Player({-3, 0, 0});
    Crate({-3, 1.5f, 1.2f}, {6, 3, 0.6f});
    Frames(2);
    ASSERT_FALSE(doll->CanSeeTarget(AimOf(*p)));
    level->IsLevelReady = true;
    level->isRedLight = true;
    p->HandleControl({1, 0});
    Frames(1);
    EXPECT_EQ(p->CurrentState, CharacterState::Stunned);
    EXPECT_EQ(touch->releases, 1);
    EXPECT_FALSE(touch->live) << "the touch surface still steers";
    ASSERT_TRUE(Until([&] { return p->CurrentState == CharacterState::Die; }, 2));
    // No revive: the death ends the level through the character's own loss.
    ASSERT_TRUE(Until([&] { return !stage->results.empty(); }, 3));
    EXPECT_EQ(std::count(stage->results.begin(), stage->results.end(), true), 0);
}

// The clock runs out one tick after 00:00; whoever is still racing, the player first, is shot,
// and the guards help. A finished contestant is left alone, and a shot that misses the player
// (a bullet can slip through a body) still ends the level lost.
TEST_F(CandyRaceScene, OutOfTimeEveryoneStillRacingIsShotAndThePlayerLoses) {
    for (bool bullets : {true, false}) {
        SCOPED_TRACE(bullets);
        stage->results.clear();
        stage->IsOver = false;
        touch->live = true;
        if (!bullets) doll->bullet = {};
        HyperCharacter* p = Player({-4, 0, 0});
        HyperCharacter* winner = Runner({4, 0, 1}, MoveMode::CharacterMover);
        winner->CurrentState = CharacterState::Win;
        HyperCharacter* runner = Runner({0, 0, 0}, MoveMode::CharacterMover);
        level->listAICharacters = {winner, runner};
        Guard* g = GuardAt({5, 0, 26});

        eng::Object* hud = SleepingDisplay();
        auto* clock = Child("Clock", hud, {})->AddComponent<eng::Text>();
        auto* blink = clock->GetObject()->AddComponent<UIBlink>();
        auto* ui = hud->AddComponent<UIRedLightCandy>();
        ui->txtClock = clock;
        ui->animClockBlinkin = blink;
        ui->theGame = level;
        hud->SetActive(true);
        level->redLight = ui;
        level->IsLevelReady = true;
        ui->StartClock(1);
        EXPECT_EQ(clock->text, "00:01");
        Seconds(1.05f);
        EXPECT_EQ(clock->text, "00:00");
        EXPECT_TRUE(blink->Enabled());
        EXPECT_TRUE(level->IsLevelReady) << "out at 00:00 instead of one tick later";
        Seconds(1);
        EXPECT_FALSE(level->IsLevelReady);
        EXPECT_EQ(p->CurrentState, CharacterState::Stunned) << "the player may walk on to the line";
        EXPECT_FALSE(touch->live);
        EXPECT_EQ(FlyingBullets(), bullets ? 2 : 0);  // the player and the runner, one each
        EXPECT_EQ(g->target.Get(), runner);
        ASSERT_TRUE(Until([&] { return !stage->results.empty(); }, 4));
        EXPECT_EQ(std::count(stage->results.begin(), stage->results.end(), true), 0);
        EXPECT_EQ(winner->CurrentState, CharacterState::Win);
        if (bullets) { EXPECT_EQ(runner->CurrentState, CharacterState::Die); }
        for (eng::Object* o : {p->GetObject(), winner->GetObject(), runner->GetObject(), g->GetObject(), hud}) world.DestroyImmediate(o);
        level->listGuards.clear();
    }
}

// ---- the booted game: the kind's templates, played through the game scene's touch surface

class CandyRaceGame : public BootedLevel<RedLightGreenLightCandy> {
protected:
    // The next launch plays `level` with `cycles` seasons behind it.
    void SaveAt(int level, int cycles) {
        eng::KeyValueStore store;
        ASSERT_TRUE(store.Open(dataDir));
        GameData d = GameData::Fresh(12, 8);
        d.LevelIndex = level;
        d.LevelCycleCount = cycles;
        store.SetInt("Data163920210421", 0);
        store.SetString("com.zo..gamedata", d.ToJson());
        ASSERT_TRUE(store.Flush());
    }
    void Press() {
        eng::Ui().Layout(540, 960);
        eng::Ui().Pointer(eng::PointerPhase::Down, kThumb, 0);
    }
    void Lift() { eng::Ui().Pointer(eng::PointerPhase::Up, kThumb, 0); }
    // The home screen's tap starts the stage; the race is on once the camera has come round.
    void StartPlaying(int level, int cycles) {
        SaveAt(level, cycles);
        Launch();
        ToHomeScreen();
        ASSERT_TRUE(Level());
        Tap(kThumb);
        ASSERT_EQ(Stage()->CurrentStage, StageScreen::InGame);
        EXPECT_FALSE(Level()->IsLevelReady);
        ASSERT_TRUE(Until([&] { return Level()->IsLevelReady; }, 3));
    }
    bool Safe() {
        RedLightGreenLightCandy* l = Level();
        return l && !l->isRedLight && !l->doll->IsTurning();
    }
    static constexpr eng::Vec2 kThumb{270, 760};
};

TEST_F(CandyRaceGame, HoldingAtGreenAndLettingGoAtRedWinsEveryTemplateAndTheSongFitsTheFirstGreen) {
    std::vector<int> levels = LevelsOfKind(RedLightGreenLightCandy::kTypeName);
    ASSERT_EQ(levels.size(), 2u);
    for (int levelNumber : levels) {
        SCOPED_TRACE(levelNumber);
        StartPlaying(levelNumber, 0);
        RedLightGreenLightCandy* level = Level();
        UIRedLightCandy* hud = level->redLight.Get();
        EXPECT_TRUE(hud->tut->ActiveSelf());
        EXPECT_TRUE(hud->greenLight->ActiveSelf());
        std::vector<Bomb*> bombs;
        level->ground->GetObject()->GetComponentsInChildren(bombs, true);
        EXPECT_TRUE(bombs.empty()) << "bombs before the first season";
        eng::AudioSource* music = SoundController::Instance()->musicSource;
        ASSERT_TRUE(music && music->Clip());
        EXPECT_NEAR(music->Pitch(), (music->Clip()->Length() - 0.5f) / level->nextDuration, 1e-4f);

        HyperCharacter* player = level->playerCharacter.Get();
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
        EXPECT_FALSE(hud->tut->ActiveSelf()) << "the hint outstayed the first run";
        Frame();
        EXPECT_FALSE(hud->txtClock->GetObject()->ActiveSelf() || hud->greenLight->ActiveSelf() || hud->redLight->ActiveSelf())
            << "the play display stays over the result";
        ASSERT_TRUE(Until([&] { return Stage()->rewardRoom->GetObject()->ActiveInHierarchy(); }, 10));
        Shutdown();
    }
}

// Drags steer through the stick the level lends the touch surface, and a bomb walked into is the
// end: no revive is offered.
TEST_F(CandyRaceGame, ADragSteersAndABombWalkedIntoLosesTheLevelWithoutAnOffer) {
    StartPlaying(LevelsOfKind(RedLightGreenLightCandy::kTypeName).front(), 5);
    RedLightGreenLightCandy* level = Level();
    std::vector<Bomb*> bombs;
    level->ground->GetObject()->GetComponentsInChildren(bombs, false);
    ASSERT_FALSE(bombs.empty());
    ASSERT_TRUE(Until([&] { return Safe(); }, 10));
    HyperCharacter* player = level->playerCharacter.Get();
    eng::Transform& t = player->GetTransform();
    float x = t.Position().x;
    Press();
    for (int i = 0; i < 5; ++i) {
        eng::Ui().Pointer(eng::PointerPhase::Move, kThumb + eng::Vec2{30.0f * static_cast<float>(i + 1), 0}, 0);
        Frame();
    }
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_TRUE(level->redLight->joystick->IsHeld());
    EXPECT_GT(t.Position().x, x + 0.3f) << "the drag did not steer right";
    Lift();
    Frame();

    // Put down just short of a bomb, facing it, and run.
    Vec3 at = bombs.front()->GetTransform().Position();
    player->Controller()->SetEnabled(false);
    t.SetPosition({at.x, 0, at.z - 1.5f});
    t.SetLocalEuler({0, 0, 0});
    player->Controller()->SetEnabled(true);
    Frame();
    level->isRedLight = false;
    Press();
    ASSERT_TRUE(Until([&] { return player->CurrentState == CharacterState::Die; }, 2)) << "the bomb did not go off";
    EXPECT_FALSE(bombs.front()->mesh->GetObject()->ActiveSelf());
    Lift();
    ASSERT_TRUE(Until([&] { return Stage()->deathGround->GetObject()->ActiveSelf(); }, 8));
    EXPECT_FALSE(Stage()->rewardRoom->GetObject()->ActiveSelf());
}

// ---- the auto-player on the booted game

using RedLightCandyBot = BotFixture;

// Bombs from the first season on and shorter red lights up to the tenth; a good player makes the
// line in time on both templates at every season.
TEST_F(RedLightCandyBot, ASkilledBotWinsEveryTemplateAtEverySeason) {
    std::vector<int> levels = LevelsOfKind(RedLightGreenLightCandy::kTypeName);
    ASSERT_EQ(levels.size(), 2u);
    EverySeason shares = PlayEverySeason(levels, "RedLight", true, 0.2f);
    EXPECT_GE(shares.skilledWins, shares.skilledGames - 1);
    EXPECT_LT(shares.clumsyWins, shares.skilledWins / 2 + 1);
}

}  // namespace
}  // namespace game::testing
