// Cups and balls: the cup's bowed path (and its ratio scaled about the path's middle), the steps'
// timing, the set a season plays and the check on arrangements; in a small world of three cups
// on the floor, the shown balls, the shuffle through the arrangements, the right pick, the wrong
// one with its revive or its skip, and the guard's shot; on the booted game a finger's tap on the
// cup that holds the balls, and the auto-player on every template at several seasons and skills.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "anim/animator.h"
#include "characters/guard.h"
#include "core/log.h"
#include "frame/global_controller.h"
#include "frame/kit/revive_offer.h"
#include "frame/stage.h"
#include "minigames/table/cups_and_balls/cup_models.h"
#include "minigames/table/cups_and_balls/cups_and_balls.h"
#include "minigames/table/cups_and_balls/cups_tactic.h"
#include "minigames/table/cups_and_balls/ui_cups_and_balls.h"
#include "physics/collider.h"
#include "render/components.h"
#include "render/particles.h"
#include "shell/level_controller.h"
#include "tests/minigames/booted_level.h"
#include "tests/minigames/kind_scene.h"
#include "tests/shell/bot_fixture.h"
#include "time/clock.h"
#include "ui/rect_transform.h"
#include "ui/ui_system.h"
#include "ui/widgets.h"

namespace game::testing {
namespace {

using eng::Vec2;
using eng::Vec3;

void ExpectNear(Vec3 got, Vec3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// The path runs from cup to slot and bows sideways by curveGap x its length: towards +z going
// right, -z going left. The ratio scales the control points about the path's middle, so a table
// far from the world's origin keeps its cups on it, at its height, at any ratio.
TEST(CupPath, BowsBySideAndTheRatioScalesTheBowAboutThePathsMiddle) {
    struct Case { Vec3 from, to; float gap, ratio; Vec3 c1, c2; const char* what; } cases[] = {
        {{0, 1, 0}, {1.2f, 1, 0}, 0.5f, 1, {0.2f, 1, 0.6f}, {1.0f, 1, 0.6f}, "right: bows to +z"},
        {{1.2f, 1, 0}, {0, 1, 0}, 0.5f, 1, {1.0f, 1, -0.6f}, {0.2f, 1, -0.6f}, "left: bows to -z"},
        {{4, 0.95f, 3}, {5.2f, 0.95f, 3}, 0.5f, 2, {3.8f, 0.95f, 4.2f}, {5.4f, 0.95f, 4.2f}, "twice the bow, on the table"},
        {{4, 0.95f, 3}, {5.2f, 0.95f, 3}, 0.5f, 0.5f, {4.4f, 0.95f, 3.3f}, {4.8f, 0.95f, 3.3f}, "half the bow, on the table"},
        {{4, 0.95f, 3}, {5.2f, 0.95f, 3}, 0.5f, 0, {4.6f, 0.95f, 3}, {4.6f, 0.95f, 3}, "no bow: a straight slide"},
    };
    for (const Case& c : cases) {
        eng::Bezier p = ShellGameCup::Path(c.from, c.to, c.gap, c.ratio);
        ExpectNear(p.p0, c.from, c.what);
        ExpectNear(p.p3, c.to, c.what);
        ExpectNear(p.p1, c.c1, c.what);
        ExpectNear(p.p2, c.c2, c.what);
        EXPECT_NEAR(p.At(0.5f).y, c.from.y, 1e-4f) << c.what << ": the cup never leaves the table's height";
    }
}

TEST(CupShuffle, EachStepIsFasterAndTheSeasonPicksTheSetInTurn) {
    // Step k's moves take switchTime / (1 + 0.2 k); the next step starts (switchTime + delay) / (1.2 + 0.2 k) later.
    EXPECT_NEAR(CABShellGame::MoveSeconds(0.5f, 0), 0.5f, 1e-5f);
    EXPECT_NEAR(CABShellGame::StepSeconds(0.5f, 0.3f, 0), 0.8f / 1.2f, 1e-5f);
    EXPECT_NEAR(CABShellGame::MoveSeconds(0.5f, 5), 0.25f, 1e-5f);
    EXPECT_NEAR(CABShellGame::StepSeconds(0.5f, 0.3f, 5), 0.8f / 2.2f, 1e-5f);
    struct Case { int season, count, index; } seasons[] = {{0, 2, 0}, {1, 2, 0}, {2, 2, 1}, {3, 2, 0}, {7, 3, 0}, {9, 3, 2}, {4, 1, 0}, {5, 0, 0}};
    for (const Case& c : seasons)
        EXPECT_EQ(CupsAndBalls::GameIndexForSeason(c.season, c.count), c.index) << "season " << c.season << " of " << c.count;
    struct Order { std::vector<int> orders; bool ok; } orders[] = {
        {{2, 0, 1}, true}, {{0, 1, 2}, true}, {{0, 0, 1}, false}, {{0, 1}, false}, {{0, 1, 3}, false}, {{-1, 0, 1}, false}};
    for (const Order& o : orders) EXPECT_EQ(CABShellGame::IsArrangement({o.orders}, 3, 3), o.ok) << ::testing::PrintToString(o.orders);
}

// A set read from content with an arrangement that stacks two cups is reported by its field.
TEST(CupShuffle, AnArrangementThatStacksCupsIsAnErrorNamingTheField) {
    eng::World world;
    std::vector<std::string> errors;
    eng::Log::SetSink([&](eng::LogLevel l, const std::string& s) {
        if (l == eng::LogLevel::Error) errors.push_back(s);
    });
    eng::Object* cups[3] = {world.CreateObject("C0"), world.CreateObject("C1"), world.CreateObject("C2")};
    eng::ReadContext ctx;
    ctx.file = "StageLevel/Level_9";
    ctx.where = "Games/Set";
    ctx.resolve = [&](const std::string& id) -> eng::Object* { return id == "#c0" ? cups[0] : id == "#c1" ? cups[1] : cups[2]; };
    for (eng::Object* c : cups) c->AddComponent<ShellGameCup>();
    CABShellGame* set = world.CreateObject("Set")->AddComponent<CABShellGame>();
    eng::Json j = eng::Json::parse(R"({"cups": ["#c0", "#c1", "#c2"], "Balls": "#c0", "switchTime": 0.5,
        "combinations": [{"Orders": [1, 2, 0]}, {"Orders": [1, 1, 0]}]})");
    {
        eng::Archive a(j, ctx);
        set->Serialize(a);
    }
    eng::Log::SetSink(nullptr);
    EXPECT_EQ(ctx.errors, 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("StageLevel/Level_9"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("combinations"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("arrangement 1"), std::string::npos) << errors[0];
    EXPECT_EQ(set->combinations.size(), 2u);
    world.Clear();
}

// The eye on the screen: it stays with the cup it follows through a fast swap, and a confused
// eye slips to the cup passing close by.
TEST(CupFollowerTest, FollowsItsCupThroughASwapAndSlipsOnlyWhenConfused) {
    for (bool confused : {false, true}) {
        CupFollower eye;
        Vec2 screen[3] = {{100, 500}, {270, 500}, {440, 500}};
        eye.Start(0, screen, 3);
        // Cups 0 and 1 swap in 20 frames on opposite bows (60 px apart at the middle).
        for (int f = 1; f <= 20; ++f) {
            float u = f / 20.0f, bow = std::sin(u * 3.14159265f) * 30;
            screen[0] = {100 + 170 * u, 500 - bow};
            screen[1] = {270 - 170 * u, 500 + bow};
            eye.Track(screen, 3, 1 / 60.0f, 80, [&](float speed) {
                EXPECT_GT(speed, 300) << "cups swapping in a third of a second move fast";
                return confused;
            });
        }
        EXPECT_EQ(eye.Followed(), confused ? 1 : 0) << (confused ? "confused" : "attentive");
    }
}

// A table of three cups on the floor 0.9 m apart, the balls, the player, the opponent and a
// guard, and a display with its two hints, the announcement and the revive offer. No camera rig:
// each camera move arrives when it would have.
class CupsScene : public KindScene {
protected:
    void Build(int season = 1, std::vector<CupOrder> orders = {{{1, 0, 2}}, {{1, 2, 0}}, {{0, 2, 1}}}) {
        eng::GameClock().Reset();
        eng::Ui().Layout(540, 960);
        RegisterCupAnimation();
        GlobalController::SeasonIndex = season;
        stage = RecordingStage::Put(world);
        game = world.CreateObject("Level")->AddComponent<CupsAndBalls>();
        SingleLevelController::SetCurrent(game);
        game->GameField = Child("GameField", game->GetObject(), {});
        eng::Object* templates = Child("Games", game->GetObject(), {});
        for (int k = 0; k < 2; ++k) game->games.emplace_back(Set(templates, k, orders));
        game->playerCharacter = Runner({0, 0, -1.5f}, MoveMode::None, CharacterType::Player);
        game->aiCharacter = Runner({0, 0, 1.5f}, MoveMode::None);
        game->guard = Runner<Guard>({3, 0, 0}, MoveMode::None);
        game->eConfetti = Effect("Confetti");
        game->eVictory = Effect("Victory");

        eng::Object* hud = SleepingDisplay();
        ui = hud->AddComponent<UICupsAndBalls>();
        eng::Object* panel = Child("Panel", hud, {});
        panel->AddComponent<eng::RectTransform>()->SetStretch();
        ui->panel = panel->AddComponent<eng::Image>();
        ui->tuts = {Child("HintStart", hud, {}), Child("HintPick", hud, {})};
        ui->txtAnnounce = Child("Announce", hud, {})->AddComponent<eng::Text>();
        offer = Revive(hud, ui->canvasRevive);
        game->ui = ui;
        hud->SetActive(true);
        Frames(1);
        game->SetUp();
    }
    // One set of three cups as an inactive template; the second one's name tells them apart.
    CABShellGame* Set(eng::Object* parent, int k, const std::vector<CupOrder>& orders) {
        eng::Object* o = Child(k == 0 ? "SetA" : "SetB", parent, {});
        auto* set = o->AddComponent<CABShellGame>();
        for (int i = 0; i < 3; ++i) {
            eng::Object* cup = Child("Cup", o, {(i - 1) * 0.9f, 0, 0});
            auto* animator = cup->AddComponent<eng::Animator>();
            animator->controllerName = "ShellGameCup";
            eng::Object* shell = Child("Shell", cup, {});
            shell->AddComponent<eng::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
            set->cups.emplace_back(cup->AddComponent<ShellGameCup>());
        }
        set->combinations = orders;
        set->switchTime = 0.5f;
        set->Balls = Child("Balls", o, {});
        o->SetActive(false);
        return set;
    }
    eng::Object* Effect(const char* name) {
        eng::Object* o = Child(name, nullptr, {0, 2, 0});
        o->AddComponent<eng::ParticleSystem>();
        o->SetActive(false);
        return o;
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    bool Until(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) Frames(1);
        return done();
    }
    CABShellGame& Cups() { return *game->shellGame; }
    ShellGameCup& CupAt(int i) { return *Cups().cups[static_cast<size_t>(i)]; }
    std::string State(int i) { return CupAt(i).anim->CurrentStateName(); }
    int WrongCup() { return (Cups().RightCupIndex + 1) % 3; }
    // The home screen's tap, then the shuffle until the pick is asked for.
    void ToThePick() {
        stage->StartLevel();
        ASSERT_TRUE(Until([&] { return Cups().CanPickCup; }, 10));
    }

    CupsAndBalls* game = nullptr;
    UICupsAndBalls* ui = nullptr;
    ReviveOffer* offer = nullptr;
};

TEST_F(CupsScene, TheSeasonPlacesItsSetOnTheFieldWithTheBallsUnderTheRightCup) {
    struct Case { int season; const char* set; } cases[] = {{0, "SetA"}, {1, "SetA"}, {2, "SetB"}, {3, "SetA"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.season);
        Build(c.season);
        ASSERT_TRUE(game->shellGame);
        eng::Object* placed = game->shellGame->GetObject();
        EXPECT_EQ(placed->name, c.set);
        EXPECT_EQ(placed->GetTransform().Parent(), &game->GameField->GetTransform());
        EXPECT_TRUE(placed->ActiveInHierarchy());
        for (auto& t : game->games) EXPECT_FALSE(t->GetObject()->ActiveSelf()) << "the templates stay put away";
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(CupAt(i).Index, i);
            EXPECT_EQ(CupAt(i).ShellGame.Get(), game->shellGame.Get());
            ExpectNear(Cups().cupsPos[static_cast<size_t>(i)], CupAt(i).GetTransform().Position(), "the slots are where the cups stand");
        }
        EXPECT_EQ(Cups().Balls->GetTransform().Parent(), &Cups().RightCup()->GetTransform());
        ExpectNear(Cups().Balls->GetTransform().LocalPosition(), {}, "under the right cup");
        EXPECT_EQ(stage->MainCharacter.Get(), game->playerCharacter.Get());
        EXPECT_TRUE(ui->tuts[0]->ActiveSelf());
        EXPECT_FALSE(game->IsReadyToStart) << "until the camera is there";
        Seconds(1.05f);
        EXPECT_TRUE(game->IsReadyToStart);
        TearDown();
        SetUp();
    }
}

TEST_F(CupsScene, TheBallsAreShownThenTheCupsRunThroughEachArrangementFasterEachStep) {
    // The third cup stays in its slot in the first step: a move to where it stands does nothing.
    Build(1, {{{1, 0, 2}}, {{2, 0, 1}}, {{0, 2, 1}}});
    int right = Cups().RightCupIndex;
    // A tap before the pick only squashes the cup.
    CupAt(0).OnTap();
    EXPECT_NEAR(CupAt(0).GetTransform().LocalScale().x, 0.8f, 1e-4f);
    EXPECT_FALSE(Cups().lastPickedCup);
    stage->StartLevel();
    EXPECT_TRUE(game->IsLevelReady);
    EXPECT_FALSE(ui->tuts[0]->ActiveSelf());
    EXPECT_FALSE(game->IsReadyToStart);
    ui->OnPointerClick({});  // the panel's click after the start changes nothing
    EXPECT_EQ(stage->starts, 1);
    // Camera 1 s, then 1 s to the reveal, 1 s shown, 1 s covered before the first step.
    Seconds(2.05f);
    EXPECT_EQ(State(right), "reveal");
    Seconds(1);
    EXPECT_EQ(State(right), "cover");
    Vec3 start[3];
    for (int i = 0; i < 3; ++i) start[i] = CupAt(i).GetTransform().Position();
    Seconds(1);
    EXPECT_TRUE(CupAt(0).IsMoving());
    EXPECT_FALSE(CupAt(2).IsMoving()) << "already in its slot";
    CupAt(0).OnTap();  // squashed on its way, it still gets there
    EXPECT_TRUE(CupAt(0).IsMoving());
    float at = 0;
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // Every move of step k is over just after its time, and the next step waits its turn.
        Seconds(CABShellGame::MoveSeconds(0.5f, k) + 0.03f);
        at += CABShellGame::StepSeconds(0.5f, 0.3f, k);
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(CupAt(i).IsMoving());
            ExpectNear(CupAt(i).GetTransform().Position(), start[Cups().combinations[static_cast<size_t>(k)].Orders[static_cast<size_t>(i)]], "in its slot");
        }
        ExpectNear(Cups().Balls->GetTransform().Position(), Cups().RightCup()->GetTransform().Position(), "the balls go along");
        EXPECT_FALSE(Cups().CanPickCup);
        Seconds(CABShellGame::StepSeconds(0.5f, 0.3f, k) - CABShellGame::MoveSeconds(0.5f, k) - 0.03f + 0.02f);
    }
    EXPECT_TRUE(Cups().CanPickCup);
    EXPECT_TRUE(ui->tuts[1]->ActiveSelf());
    EXPECT_EQ(Cups().step, 3);
}

TEST_F(CupsScene, TheRightPickIsCorrectAndTheGuardShootsTheOpponent) {
    Build();
    ToThePick();
    int right = Cups().RightCupIndex;
    CupAt(right).OnTap();
    EXPECT_FALSE(Cups().CanPickCup);
    EXPECT_FALSE(game->IsLevelReady);
    EXPECT_FALSE(ui->tuts[1]->ActiveSelf());
    EXPECT_EQ(State(right), "reveal");
    CupAt(WrongCup()).OnTap();  // a second tap is only a squash
    EXPECT_EQ(State(WrongCup()), "idle");
    Seconds(0.55f);
    EXPECT_EQ(ui->txtAnnounce->text, "CORRECT!");
    EXPECT_EQ(ui->txtAnnounce->color, game->colorCorrect);
    EXPECT_TRUE(ui->IsAnnounced());
    EXPECT_TRUE(game->eConfetti->ActiveSelf());
    EXPECT_NEAR(game->eConfetti->GetTransform().Position().x, CupAt(right).GetTransform().Position().x, 1e-4f);
    // The camera goes over (1 s after a second), then the cup is covered and the opponent cowers.
    Seconds(2.05f);
    EXPECT_FALSE(ui->IsAnnounced()) << "the announcement goes after 2 s";
    EXPECT_EQ(State(right), "cover");
    Seconds(0.55f);
    EXPECT_EQ(game->guard->target.Get(), game->aiCharacter.Get());
    bool held = false;
    for (eng::Transform* t = Cups().Balls->GetTransform().Parent(); t; t = t->Parent()) held = held || t == &game->playerCharacter->GetTransform();
    EXPECT_TRUE(held) << "the player holds the balls";
    EXPECT_EQ(game->playerCharacter->CurrentState, CharacterState::Win);
    EXPECT_TRUE(game->eVictory->ActiveSelf());
    EXPECT_TRUE(stage->results.empty());
    Seconds(1.05f);
    EXPECT_EQ(stage->results, std::vector<bool>{true});
    EXPECT_FALSE(offer->WasOffered());
}

TEST_F(CupsScene, AWrongPickOffersARevivedPickThatCoversItAndTheRightOneStillWins) {
    Build();
    ToThePick();
    int wrong = WrongCup(), right = Cups().RightCupIndex;
    CupAt(wrong).OnTap();
    Seconds(0.55f);
    EXPECT_EQ(ui->txtAnnounce->text, "WRONG");
    EXPECT_EQ(ui->txtAnnounce->color, game->colorWrong);
    EXPECT_FALSE(offer->IsShown());
    Seconds(1.3f);
    ASSERT_TRUE(offer->IsShown());
    EXPECT_TRUE(game->isRevived);
    EXPECT_TRUE(stage->results.empty());
    game->Revive();  // the video paid
    EXPECT_TRUE(game->IsLevelReady);
    EXPECT_TRUE(Cups().CanPickCup);
    EXPECT_TRUE(ui->tuts[1]->ActiveSelf());
    EXPECT_EQ(State(wrong), "reveal") << "it stays open until the next pick";
    ASSERT_TRUE(Until([&] { return eng::GameClock().TimeScale() == 1; }, 2));
    CupAt(right).OnTap();
    EXPECT_EQ(State(wrong), "cover");
    EXPECT_EQ(State(right), "reveal");
    ASSERT_TRUE(Until([&] { return !stage->results.empty(); }, 6));
    EXPECT_EQ(stage->results, std::vector<bool>{true});
}

// Skipping the offer, or a second wrong pick after the revive, and the guard shoots the player.
TEST_F(CupsScene, SkippingTheOfferOrASecondWrongPickLosesToTheGuardsShot) {
    for (bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "skipped" : "wrong again");
        Build();
        ToThePick();
        int wrong = WrongCup();
        CupAt(wrong).OnTap();
        ASSERT_TRUE(Until([&] { return offer->IsShown(); }, 3));
        if (skip) {
            game->SkipRevive();
            EXPECT_FALSE(offer->IsShown());
        } else {
            game->Revive();
            CupAt(3 - wrong - Cups().RightCupIndex).OnTap();
            Seconds(0.55f);
            EXPECT_EQ(ui->txtAnnounce->text, "WRONG");
            Seconds(1.2f);
            EXPECT_FALSE(offer->IsShown()) << "one offer a level";
        }
        ASSERT_TRUE(Until([&] { return game->guard->target.Get() != nullptr; }, 4));
        EXPECT_EQ(game->guard->target.Get(), game->playerCharacter.Get());
        EXPECT_EQ(game->aiCharacter->CurrentState, CharacterState::Win);
        ASSERT_TRUE(Until([&] { return !stage->results.empty(); }, 4));
        EXPECT_EQ(stage->results, std::vector<bool>{false});
        EXPECT_EQ(game->playerCharacter->CurrentState, CharacterState::Die);
        TearDown();
        SetUp();
    }
}

// ---- the booted game

class CupsGame : public BootedLevel<CupsAndBalls> {};

TEST_F(CupsGame, AFingersTapOnTheCupThatHoldsTheBallsWins) {
    std::vector<int> levels = LevelsOfKind(CupsAndBalls::kTypeName);
    ASSERT_EQ(levels.size(), 2u);
    SaveLevel(levels[1]);
    Launch();
    ToHomeScreen();
    CupsAndBalls* level = Level();
    ASSERT_TRUE(level && level->shellGame);
    EXPECT_GE(level->shellGame->cups.size(), 4u);
    // The home screen's touch starts the stage; held a moment, it reaches the touch surface while
    // the level takes input, and the player at the table must not walk off for it.
    Vec3 stands = level->playerCharacter->GetTransform().Position();
    eng::Ui().Layout(540, 960);
    eng::Ui().Pointer(eng::PointerPhase::Down, {270, 480}, 1);
    for (int i = 0; i < 12; ++i) Frame();
    eng::Ui().Pointer(eng::PointerPhase::Up, {270, 480}, 1);
    ASSERT_TRUE(level->HasStarted());
    ASSERT_TRUE(Until([&] { return level->shellGame->CanPickCup; }, 20));
    EXPECT_LT((level->playerCharacter->GetTransform().Position() - stands).Length(), 0.01f);
    const eng::Camera* cam = eng::Camera::Main(eng::GameWorld());
    ASSERT_TRUE(cam);
    auto tapCup = [&](ShellGameCup* cup) {
        Vec3 p = cam->WorldToScreenPoint(cup->GetTransform().Position() + Vec3{0, 0.25f, 0}, {540, 960});
        Tap({p.x, p.y});
    };
    // Taps on the cloth between cups pick nothing.
    Tap({20, 480});
    Frame();
    EXPECT_TRUE(level->shellGame->CanPickCup);
    tapCup(level->shellGame->RightCup());
    EXPECT_EQ(level->shellGame->lastPickedCup.Get(), level->shellGame->RightCup());
    ASSERT_TRUE(Until([&] { return Stage()->IsOver; }, 8));
    ASSERT_TRUE(Until([&] { return Level() == nullptr || Level() != level; }, 10));
}

using CupsBot = BotFixture;

TEST_F(CupsBot, ASkilledBotWinsEveryTemplateAtEverySeasonAndAClumsyOneLosesMore) {
    std::vector<int> levels = LevelsOfKind(CupsAndBalls::kTypeName);
    ASSERT_EQ(levels.size(), 2u);
    EverySeason shares = PlayEverySeason(levels, "CupsAndBalls", true, 0.2f);
    EXPECT_GE(shares.skilledWins, shares.skilledGames - 1);
    EXPECT_LE(shares.clumsyWins, shares.clumsyGames / 2);
}

}  // namespace
}  // namespace game::testing
