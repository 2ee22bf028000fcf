// Tug of war: the season's raise of the enemies' pull, the display's presses and the rope's drift
// in a small world of two platforms with two pullers a side, and the auto-player playing every
// template of the booted game at several seasons.
#include <gtest/gtest.h>

#include <vector>

#include "frame/game_data.h"
#include "frame/global_controller.h"
#include "frame/stage.h"
#include "minigames/skill/tug_of_war/tug_of_war.h"
#include "minigames/skill/tug_of_war/tug_props.h"
#include "minigames/skill/tug_of_war/tug_tactic.h"
#include "minigames/skill/tug_of_war/ui_tug_of_war.h"
#include "shell/bot.h"
#include "shell/level_controller.h"
#include "store/kv_store.h"
#include "tests/shell/character_scene.h"
#include "tests/minigames/kind_scene.h"
#include "tests/shell/bot_fixture.h"
#include "tests/shell/game_fixture.h"
#include "time/clock.h"
#include "ui/ui_system.h"

namespace game::testing {
namespace {

using eng::Vec3;

TEST(TugRules, TheSeasonRaisesTheEnemiesPullByWholeStepsUpToTheCap) {
    struct Case { int season, draw; float speed, cap, pull; } cases[] = {
        {0, 2, 1, 9, 1},   {1, 1, 1, 9, 1},   {1, 2, 1, 9, 1},  {20, 1, 1, 9, 1}, {10, 2, 1, 9, 1},
        {11, 2, 1, 9, 2},  {21, 1, 1, 9, 2},  {21, 2, 1, 9, 3}, {41, 1, 1, 9, 3}, {41, 1, 1, 2.5f, 2.5f},
        {1, 1, 3, 2, 2},  // a cap under the template's own pull holds it there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "season " << c.season << ", draw " << c.draw);
        EXPECT_FLOAT_EQ(TugOfWar::SeasonPull(c.speed, c.cap, c.draw, c.season), c.pull);
    }
}

// Two platforms 2 m high with a 4 m gap between them (z -2..2), two pullers on each, a rope of
// eight pieces with the flag at its middle, the scoring volumes 1.5 m of travel away, the death
// zone in the gap, and the display's bar (800 wide, its zone 200 wide) with a still pointer.
class TugScene : public KindScene {
protected:
    static constexpr float kDeck = 2, kTravel = 1.5f;
    void SetUp() override {
        KindScene::SetUp();
        eng::GameClock().Reset();
        GlobalController::SeasonIndex = 0;
        stage = RecordingStage::Put(world);
        for (float z : {-4.0f, 4.0f}) Solid("Platform", {0, kDeck / 2, z}, {3, kDeck, 4});
        zone = Volume("DeathZone", {0, 0.5f, 0}, {6, 1, 4})->AddComponent<TugWarDeathZone>();
        Volume("ZoneA", {0, kDeck + 1, -(kTravel + 0.6f)}, {3, 2, 1})->tag = "ZoneA";
        Volume("ZoneB", {0, kDeck + 1, kTravel + 0.6f}, {3, 2, 1})->tag = "ZoneB";

        game = world.CreateObject("Level")->AddComponent<TugOfWar>();
        SingleLevelController::SetCurrent(game);
        eng::Object* base = world.CreateObject("TugBase", &game->GetTransform());
        game->tugBase = base;
        // The player's own character first, behind the front puller.
        for (float z : {-3.8f, -2.6f}) game->listAllyCharacters.emplace_back(Puller(base, z, z < -3));
        for (float z : {2.6f, 3.8f}) game->listEnemyCharacters.emplace_back(Puller(base, z, false));
        eng::Object* ropeObject = world.CreateObject("Rope", &base->GetTransform());
        rope = ropeObject->AddComponent<TugFakeRope>();
        for (int k = 0; k < 8; ++k) {
            eng::Object* piece = Volume("Piece", {0, kDeck + 0.95f, -3.5f + k}, {0.1f, 0.1f, 0.9f}, &ropeObject->GetTransform());
            rope->rigids.emplace_back(Kinematic(piece));
        }
        eng::Object* flag = Volume("Flag", {0, kDeck + 0.95f, 0}, {0.3f, 1, 0.2f}, &ropeObject->GetTransform());
        Kinematic(flag);
        flag->AddComponent<TugFlag>()->theGame = game;
        game->rope = rope;

        eng::Object* hud = world.CreateObject("HUD");
        hud->AddComponent<eng::Canvas>();
        hud->AddComponent<eng::RectTransform>()->SetStretch();
        eng::Object* panel = world.CreateObject("Panel", &hud->GetTransform());
        panel->AddComponent<eng::RectTransform>()->SetStretch();
        eng::Object* bar = world.CreateObject("Bar", &hud->GetTransform());
        eng::Object* green = world.CreateObject("Green", &bar->GetTransform());
        eng::Object* pointer = world.CreateObject("Pointer", &bar->GetTransform());
        const std::pair<eng::Object*, float> widths[] = {{bar, 800}, {green, 200}, {pointer, 30}};
        for (auto [o, w] : widths) o->AddComponent<eng::RectTransform>()->SetAnchored({0.5f, 0.5f}, {}, {w, 80});
        ui = hud->AddComponent<UITugOfWar>();
        ui->rectPower = bar->GetComponent<eng::RectTransform>();
        ui->rectPowerGreenArea = green->GetComponent<eng::RectTransform>();
        ui->rectPowerPointer = pointer->GetComponent<eng::RectTransform>();
        ui->panel = panel->AddComponent<eng::Image>();
        for (const char* name : {"HintStart", "HintPlay"}) {
            ui->tut.emplace_back(world.CreateObject(name, &hud->GetTransform()));
            ui->tut.back()->SetActive(false);
        }
        game->ui = ui;
        game->pointerSpeed = 0;  // the tests place the pointer
        game->tapRate = 0.5f;
        game->tugMoveSpeed = 1;
        game->maxTugMoveSpeed = 1;
        game->powerAdd = 60;     // one good tap of a 60th of a second: a metre
        Frames(40);              // the pullers settle on their decks and the clock passes tapRate
        game->SetUp();
    }
    eng::Object* Volume(const char* name, Vec3 at, Vec3 size, eng::Transform* parent = nullptr) {
        eng::Object* o = world.CreateObject(name, parent);
        o->GetTransform().SetPosition(at);
        auto* box = o->AddComponent<eng::BoxCollider>();
        box->size = size;
        box->isTrigger = true;
        return o;
    }
    void Solid(const char* name, Vec3 at, Vec3 size) { Volume(name, at, size)->GetComponent<eng::BoxCollider>()->isTrigger = false; }
    static eng::Rigidbody* Kinematic(eng::Object* o) {
        auto* rb = o->AddComponent<eng::Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        return rb;
    }
    HyperCharacter* Puller(eng::Object* base, float z, bool player) {
        HyperCharacter* c = Runner({z < 0 ? 0.5f : -0.5f, kDeck, z}, MoveMode::CharacterMover,
                                   player ? CharacterType::Player : CharacterType::AI);
        c->GetTransform().SetParent(&base->GetTransform(), true);
        if (z > 0) c->GetTransform().SetLocalEuler({0, 180, 0});
        return c;
    }
    void Start() {
        ui->OnPointerDown({});
        Frames(1);
    }
    // A press with the pointer at `x` on the bar.
    void PressAt(float x) {
        ui->rectPowerPointer->anchoredPosition = {x, 0};
        ui->OnPointerDown({});
    }
    float BaseZ() const { return game->tugBase->GetTransform().LocalPosition().z; }
    int Standing(const std::vector<eng::Ref<HyperCharacter>>& team) const {
        int n = 0;
        for (auto& c : team) n += c->CurrentState != CharacterState::Die;
        return n;
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }

    TugOfWar* game = nullptr;
    UITugOfWar* ui = nullptr;
    TugFakeRope* rope = nullptr;
    TugWarDeathZone* zone = nullptr;
};

TEST_F(TugScene, AFirstPressStartsTheLevelOnceAndSwapsTheHints) {
    EXPECT_TRUE(ui->tut[0]->ActiveSelf());
    EXPECT_FALSE(game->IsLevelReady);
    game->tugMoveSpeed = 0.1f;  // a long contest: the zone's drift is watched for 4 s
    ui->OnPointerDown({});
    ui->OnPointerDown({});
    EXPECT_EQ(stage->starts, 1);
    EXPECT_TRUE(game->IsLevelReady);
    EXPECT_FALSE(ui->tut[0]->ActiveSelf());
    EXPECT_TRUE(ui->tut[1]->ActiveSelf());
    // The zone sets off 2 to 4 s after the start, and keeps moving at 100 units a second.
    Seconds(1.9f);
    EXPECT_EQ(ui->GreenX(), 0);
    Seconds(2.2f);
    EXPECT_NE(ui->GreenX(), 0);
    EXPECT_LE(std::fabs(ui->GreenX()), 400);
}

TEST_F(TugScene, TheHomeScreensTapStartsTheDisplayAsItsOwnFirstPressWould) {
    stage->StartLevel();
    EXPECT_TRUE(ui->levelStarted);
    EXPECT_TRUE(ui->tut[1]->ActiveSelf());
    ui->OnPointerDown({});  // now a tap in play, not a second start
    EXPECT_EQ(stage->starts, 1);
}

TEST_F(TugScene, GoodTapsWinTheContestAndTheLosersFall) {
    game->powerAdd = 12;  // a fifth of a metre a tap: the flag cannot step over a line
    Start();
    for (int frame = 0; frame < 600 && stage->results.empty(); ++frame) {
        PressAt(ui->GreenX());
        Frames(1);
    }
    ASSERT_EQ(stage->results, std::vector<bool>{true});
    EXPECT_EQ(Standing(game->listEnemyCharacters), 0);
    for (auto& c : game->listAllyCharacters) EXPECT_EQ(c->CurrentState, CharacterState::Win);
    EXPECT_FALSE(game->IsLevelReady);
    EXPECT_TRUE(rope->IsBroken());
    for (auto& piece : rope->rigids) EXPECT_FALSE(piece->isKinematic);
    EXPECT_FALSE(ui->rectPower->GetObject()->ActiveSelf());
    EXPECT_EQ(ui->pointerSpeedCurrent, 0);
}

TEST_F(TugScene, WithoutTapsTheFrontPullerIsDraggedIntoTheGapAndTheLevelIsLost) {
    Start();
    bool fellWhilePlaying = false;
    for (int frame = 0; frame < 600 && stage->results.empty(); ++frame) {
        Frames(1);
        fellWhilePlaying = fellWhilePlaying ||
                           (game->IsLevelReady && game->listAllyCharacters[1]->GetTransform().Parent() == &zone->GetTransform());
    }
    ASSERT_EQ(stage->results, std::vector<bool>{false});
    EXPECT_TRUE(fellWhilePlaying) << "the front puller should go over the edge before the flag scores";
    EXPECT_EQ(Standing(game->listAllyCharacters), 0);
    for (auto& c : game->listEnemyCharacters) EXPECT_EQ(c->CurrentState, CharacterState::Win);
    // A flag reaching the player's line once the loss is under way changes nothing.
    eng::Collider* lineA = world.Find("ZoneA")->GetComponent<eng::BoxCollider>();
    world.Find("Flag")->GetComponent<TugFlag>()->OnTriggerEnter(*lineA);
    Seconds(1.5f);
    EXPECT_EQ(stage->results, std::vector<bool>{false});
    for (auto& c : game->listEnemyCharacters) EXPECT_EQ(c->CurrentState, CharacterState::Win);
}

TEST_F(TugScene, AGoodTapBeforeTheEnemiesPullMovesTheRope) {
    Start();
    PressAt(0);
    EXPECT_NEAR(game->tugPosZ, -1, 1e-4f);
    Seconds(0.3f);
    EXPECT_EQ(game->currentTugSpeed, 0) << "the enemies wait half a second";
    EXPECT_LT(BaseZ(), -0.9f);
}

TEST_F(TugScene, TheZonesEdgesCountAndJustBeyondThemDoesNot) {
    game->powerAdd = 6;
    ui->pointerMoveSpeed = ui->pointerSpeedCurrent = 300;
    Start();
    struct Case { float x; bool good; } cases[] = {{-100, true}, {100, true}, {0, true}, {-100.5f, false}, {100.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        float before = game->tugPosZ;
        PressAt(c.x);
        EXPECT_EQ(game->tugPosZ < before, c.good);
        // A good tap holds the pointer at a third of its speed for 0.2 s.
        EXPECT_FLOAT_EQ(ui->pointerSpeedCurrent, c.good ? 100.0f : 300.0f);
        Seconds(0.25f);
        EXPECT_FLOAT_EQ(ui->pointerSpeedCurrent, 300.0f);
    }
}

TEST_F(TugScene, TapsCloserThanTapRateHeaveTheRopeButLeaveTheAlliesPullRunning) {
    game->powerAdd = 6;
    Start();
    HyperCharacter* ally = game->listAllyCharacters[1].Get();
    eng::Animator* animator = ally->Anim()->GetAnimator();
    PressAt(0);
    float firstTap = game->lastTapTime;
    EXPECT_NEAR(firstTap, eng::GameClock().Time(), 1e-4);
    Seconds(0.2f);
    EXPECT_TRUE(animator->IsInState("pull"));
    double into = animator->TotalNormalizedTime();
    EXPECT_GT(into, 0.1);
    float pulled = game->tugPosZ;
    PressAt(0);
    Frames(1);
    EXPECT_LT(game->tugPosZ, pulled);
    EXPECT_EQ(game->lastTapTime, firstTap);
    EXPECT_GT(animator->TotalNormalizedTime(), into) << "the heave started over";
    Seconds(0.5f);
    PressAt(0);
    Frames(1);
    EXPECT_GT(game->lastTapTime, firstTap);
    EXPECT_LT(animator->TotalNormalizedTime(), 0.2) << "a tap after tapRate restarts the heave";
}

TEST_F(TugScene, TheDeathZoneKillsWhoeverFallsInFromEitherSideAndTheLevelGoesOn) {
    Start();
    struct Case { float z; CharacterType type; float push; } cases[] = {{-1.5f, CharacterType::Player, 1}, {1.5f, CharacterType::AI, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        HyperCharacter* faller = Runner({0, 2.5f, c.z}, MoveMode::CharacterMover, c.type);
        Seconds(0.6f);
        EXPECT_EQ(faller->CurrentState, CharacterState::Die);
        EXPECT_EQ(faller->GetTransform().Parent(), &zone->GetTransform());
        float moved = faller->RigidRagdoll->GetTransform().Position().z - c.z;
        EXPECT_GT(moved * c.push, 0.3f) << "thrown towards the middle of the gap";
    }
    EXPECT_TRUE(game->IsLevelReady);
    EXPECT_TRUE(stage->results.empty());
}

// ---- the auto-player on the booted game

using TugBot = BotFixture;

TEST_F(TugBot, ASkilledBotWinsEveryTemplateAtEverySeasonAndAClumsyOneMostlyLoses) {
    std::vector<int> levels = LevelsOfKind(TugOfWar::kTypeName);
    ASSERT_EQ(levels.size(), 2u);
    EverySeason shares = PlayEverySeason(levels, "Tug");
    EXPECT_GE(shares.skilledWins, shares.skilledGames - 1);
    EXPECT_LE(shares.clumsyWins, shares.clumsyGames / 4);
}

// Seen in rhythm, a tap lands a reaction time after the pointer is in the zone; off it, a beat later.
TEST(TugRhythmTest, TapsComeAReactionTimeAfterThePointerIsSeenInTheZone) {
    for (float skill : {1.0f, 0.0f}) {
        SCOPED_TRACE(skill);
        BotMind mind;
        mind.rng.Seed(4);
        mind.skill = skill;
        TugRhythm rhythm;
        const float dt = 1.0f / 60;
        float t = 0, firstTap = -1;
        int taps = 0;
        for (int i = 0; i < 150; ++i, t += dt) {
            bool inGreen = t >= 0.5f && t < 1.0f;
            if (rhythm.Step(inGreen, mind, dt)) {
                if (firstTap < 0) firstTap = t;
                ++taps;
            }
        }
        EXPECT_EQ(rhythm.InRhythm(), skill >= 1);
        if (skill >= 1) {
            EXPECT_GE(firstTap, 0.5f + 0.2f - dt);
            EXPECT_LE(firstTap, 0.5f + 0.35f + dt);
        } else {
            EXPECT_GE(firstTap, 0.5f + 0.5f - dt);
        }
        EXPECT_GE(taps, 3);  // several a second while the pointer stays in
        EXPECT_LE(taps, 5);
    }
}

}  // namespace
}  // namespace game::testing
