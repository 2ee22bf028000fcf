// Bloody factory: the role choice (the free hide, the quicker hide and the huggy for videos), the
// countdown into the hunt, the hider's win on the clock and its loss when caught, the one revive
// (the hider stands back up, the huggy gets a fresh clock), the huggy's win by catching every
// human or more than half by the clock, and the cage: a struck human is caged where it lies, a
// free human reaching the cage lets it out and the count drops, and its next catch counts again.
// A small hall of the real humans and huggies on a flat floor; on the booted game the role
// panel's buttons, the stick, and the auto-player on every template at several seasons and skills.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "characters/hunting.h"
#include "core/content.h"
#include "frame/constants.h"
#include "frame/global_controller.h"
#include "frame/kit/revive_offer.h"
#include "minigames/arena/bloody_factory/bloody_factory.h"
#include "minigames/arena/bloody_factory/ui_bloody_factory.h"
#include "nav/nav_components.h"
#include "render/render_assets.h"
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

using eng::Vec3;

TEST(FactoryRules, AHuggyPlayerNeedsMoreThanHalfTheHumansWhenTheClockRunsOut) {
    struct Case { int caught, humans; bool wins; } cases[] = {
        {3, 6, false}, {4, 6, true}, {3, 7, false}, {4, 7, true}, {0, 1, false}, {1, 1, true}, {8, 8, true}};
    for (const Case& c : cases)
        EXPECT_EQ(BloodyFactory::KillerWinsAtTimeOut(c.caught, c.humans), c.wins) << c.caught << " of " << c.humans;
}

// The character scene's floor with six real humans in a row at z = -6 (the first the player's
// if it hides), two real huggies far off at z = 12 facing away, and a display with its clock,
// countdown, dots, role panel and revive offer. No camera rig: each camera move arrives when it
// would have. The videos pay at once.
class FactoryScene : public KindScene {
protected:
    static constexpr int kHumans = 6;
    void SetUp() override {
        KindScene::SetUp();
        Constants::DefineLayers();
        UseGameContent();
        eng::RegisterPrimitiveMeshes();
        eng::RegisterRenderComponents();
        eng::RegisterNavComponents();
        Build();
    }
    // The hall again, for a test that plays it more than once.
    void Rebuild() {
        KindScene::TearDown();
        CharacterScene::SetUp();
        Build();
    }
    void Build() {
        eng::Ui().Layout(540, 960);
        GlobalController::SeasonIndex = 0;
        stage = RecordingStage::Put(world);
        global = world.CreateObject("Global")->AddComponent<GlobalController>();
        global->ForTesting = true;

        game = world.CreateObject("Level")->AddComponent<BloodyFactory>();
        SingleLevelController::SetCurrent(game);
        game->stageDuration = 10;
        game->startCountdown = 1;
        // Only the rescue's own test lets a passer-by open a cage.
        game->rescueRadius = 0;
        for (int k = 0; k < kHumans; ++k) game->ListHumans.emplace_back(Place("Characters/Human", {-5.0f + 2 * k, 0, -6}));
        for (int k = 0; k < 2; ++k) game->ListHuggyWuggys.emplace_back(Place("Characters/Huggy", {-8.0f + 16 * k, 0, 12}));

        eng::Object* hud = SleepingDisplay();
        ui = hud->AddComponent<UIBloodyFactory>();
        ui->theGame = game;
        ui->txtClock = Child("Clock", hud, {})->AddComponent<eng::Text>();
        ui->timer = ui->txtClock->GetObject();
        ui->txtCountDown = Child("Countdown", hud, {})->AddComponent<eng::Text>();
        ui->timeOutText = Child("TimeOut", hud, {})->AddComponent<eng::Text>();
        eng::Object* dots = Child("Dots", hud, {});
        for (int k = 0; k < kHumans; ++k) ui->humanCaughtDots.emplace_back(Child("Dot", dots, {}));
        ui->canvasRoleOption = Child("Roles", hud, {})->AddComponent<eng::CanvasGroup>();
        offer = Revive(hud, ui->canvasRevive);
        game->ui = ui;
        hud->SetActive(true);
        Frames(1);
        game->SetUp();
        // The huggies look away, towards the far wall.
        for (int k = 0; k < 2; ++k) game->Hunter(static_cast<size_t>(k))->GetTransform().SetRotation(eng::Quat{});
    }
    eng::Object* Place(const char* path, Vec3 at) {
        const eng::Prefab* p = eng::Content::LoadPrefab(world, path);
        EXPECT_NE(p, nullptr) << path;
        eng::Object* o = world.Instantiate(*p->root);
        o->GetTransform().SetPosition(at);
        return o;
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    bool Until(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) Frames(1);
        return done();
    }
    // The home screen's tap, the role panel, the role, and the hunt under way.
    void Hunt(int role) {
        stage->StartLevel();
        ASSERT_TRUE(Until([&] { return ui->IsRoleOptionShown(); }, 2));
        if (role == static_cast<int>(CharacterRole::Killer))
            ui->OnButtonPlayAsHuggy();
        else
            ui->OnButtonHide();
        ASSERT_TRUE(Until([&] { return game->IsHunting(); }, 3));
        // The hunters hold still where they are, far from everyone, unless a test sends one.
        for (int k = 0; k < 2; ++k) game->Hunter(static_cast<size_t>(k))->Stop();
    }
    int DotsShown() const {
        int n = 0;
        for (auto& d : ui->humanCaughtDots) n += d->ActiveSelf();
        return n;
    }
    Human* Hider(int k) { return game->Hider(static_cast<size_t>(k)); }
    // A huggy's blow on the human, as its swing lands it.
    void Strike(int k) { Hider(k)->GetHit({0, 0, 30}, true); }
    bool Offered() const { return offer->IsShown(); }

    GlobalController* global = nullptr;
    BloodyFactory* game = nullptr;
    UIBloodyFactory* ui = nullptr;
    ReviveOffer* offer = nullptr;
};

TEST_F(FactoryScene, TheFreeHideStartsTheStageOnceAndTheHuntComesAfterTheCountdown) {
    stage->StartLevel();  // the home screen's tap: no role yet, the panel comes
    EXPECT_FALSE(game->Player);
    ASSERT_TRUE(Until([&] { return ui->IsRoleOptionShown(); }, 2));
    ui->OnButtonHide();
    ui->OnButtonPlayAsHuggy();  // a second choice while the panel fades changes nothing
    EXPECT_EQ(stage->starts, 1);
    ASSERT_EQ(game->Player.Get(), Hider(0));
    EXPECT_EQ(game->PlayerRole(), CharacterRole::Hide);
    EXPECT_EQ(Hider(0)->Type, CharacterType::Player);
    EXPECT_EQ(Hider(0)->MoveMode, MoveMode::NavigationAgent);
    EXPECT_FLOAT_EQ(Hider(0)->MoveSpeedScale, 1);
    EXPECT_NE(ui->txtCountDown->text.find("TIME TO HIDE \n<size=200>1</size>"), std::string::npos);
    Seconds(0.6f);
    for (int k = 0; k < kHumans; ++k) EXPECT_EQ(Hider(k)->Role, CharacterRole::Hide) << k;
    EXPECT_EQ(Hider(1)->CurrentState, CharacterState::Move);  // the others hide about
    EXPECT_EQ(game->Hunter(0)->Role, CharacterRole::None);
    ASSERT_TRUE(Until([&] { return game->IsHunting(); }, 1));
    EXPECT_EQ(game->Hunter(0)->Role, CharacterRole::Killer);
    EXPECT_TRUE(ui->isTimeRunning);
    EXPECT_TRUE(ui->timer->ActiveSelf());
    EXPECT_TRUE(game->IsLevelReady);
}

TEST_F(FactoryScene, TheQuickerHideIsAHiderAtTheBoughtSpeed) {
    stage->StartLevel();
    ASSERT_TRUE(Until([&] { return ui->IsRoleOptionShown(); }, 2));
    ui->OnButtonSpeedUp(1.4f);
    ASSERT_EQ(game->Player.Get(), Hider(0));
    EXPECT_EQ(game->PlayerRole(), CharacterRole::Hide);
    EXPECT_FLOAT_EQ(Hider(0)->MoveSpeedScale, 1.4f);
}

TEST_F(FactoryScene, AHiderWhoOutlastsTheClockWinsAndTheHuggiesStop) {
    Hunt(static_cast<int>(CharacterRole::Hide));
    Strike(3);
    EXPECT_EQ(game->numHumansCaught, 1);
    EXPECT_EQ(DotsShown(), 1);
    ASSERT_TRUE(Until([&] { return !stage->results.empty(); }, 12));
    EXPECT_EQ(stage->results, std::vector<bool>{true});
    for (int k = 0; k < 2; ++k) EXPECT_EQ(game->Hunter(static_cast<size_t>(k))->CurrentState, CharacterState::Stunned);
    EXPECT_EQ(Hider(0)->CurrentState, CharacterState::Win);
    EXPECT_FALSE(offer->WasOffered());
}

TEST_F(FactoryScene, ABlowThatLandsAsTheClockRunsOutLeavesTheWin) {
    for (bool afterTheResult : {false, true}) {
        SCOPED_TRACE(afterTheResult ? "after the stage took the win" : "while the ending runs");
        Hunt(static_cast<int>(CharacterRole::Hide));
        game->TimeUp();
        if (afterTheResult) {
            ASSERT_TRUE(Until([&] { return !stage->results.empty(); }, 2));
        }
        Strike(0);
        Seconds(2);
        EXPECT_EQ(stage->results, std::vector<bool>{true});
        EXPECT_FALSE(offer->WasOffered());
        EXPECT_EQ(eng::GameClock().TimeScale(), 1);
        Rebuild();
    }
}

TEST_F(FactoryScene, ACaughtHiderIsOfferedOneReviveThatStandsItUpAndASecondCatchLosesAtOnce) {
    Hunt(static_cast<int>(CharacterRole::Hide));
    Seconds(2);
    Strike(0);
    EXPECT_EQ(game->numHumansCaught, 1);
    ASSERT_TRUE(Until([&] { return Offered(); }, 1));
    EXPECT_EQ(eng::GameClock().TimeScale(), 0);
    EXPECT_TRUE(stage->results.empty());
    global->ShowRewardedVideo([&] { game->Revive(); });  // the revive button's video
    ASSERT_TRUE(Until([&] { return eng::GameClock().TimeScale() == 1; }, 2));
    Human* player = Hider(0);
    EXPECT_EQ(player->CurrentState, CharacterState::Idle);
    EXPECT_FALSE(player->isTossed);
    EXPECT_FALSE(player->IsCaged());
    EXPECT_TRUE(player->ShieldOn);
    EXPECT_EQ(game->numHumansCaught, 0);
    EXPECT_EQ(DotsShown(), 0);
    // It walks again.
    Vec3 was = player->GetTransform().Position();
    game->HandleJoystickControl({1, 0});
    Seconds(0.5f);
    EXPECT_GT(player->GetTransform().Position().x, was.x + 0.3f);
    game->HandleJoystickRelease();
    // Past its shield the next blow is final: no second offer, the loss at once.
    Seconds(3.1f);
    Strike(0);
    ASSERT_TRUE(Until([&] { return !stage->results.empty(); }, 1));
    EXPECT_EQ(stage->results, std::vector<bool>{false});
    EXPECT_EQ(Hider(0)->GetObject()->Layer(), eng::Layers::NameToLayer("DeathGround"));
}

TEST_F(FactoryScene, AHiderCaughtJustBeforeTheClockLosesAndTheClockChangesNothing) {
    game->isRevived = true;  // a level without the offer
    Hunt(static_cast<int>(CharacterRole::Hide));
    Seconds(9);
    Strike(0);
    Seconds(1);
    EXPECT_EQ(stage->results, std::vector<bool>{false});
    game->TimeUp();
    Seconds(1);
    EXPECT_EQ(stage->results, std::vector<bool>{false});
    EXPECT_FALSE(offer->WasOffered());
}

TEST_F(FactoryScene, ASkippedReviveLoses) {
    Hunt(static_cast<int>(CharacterRole::Hide));
    Strike(0);
    ASSERT_TRUE(Until([&] { return Offered(); }, 1));
    game->SkipRevive();
    ASSERT_TRUE(Until([&] { return !stage->results.empty(); }, 2));
    EXPECT_EQ(stage->results, std::vector<bool>{false});
}

TEST_F(FactoryScene, TheHuggyWinsByCatchingEveryHumanOrMoreThanHalfByTheClock) {
    struct Case { int caught; bool wins; } cases[] = {{kHumans, true}, {4, true}, {3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caught);
        Rebuild();
        Hunt(static_cast<int>(CharacterRole::Killer));
        ASSERT_EQ(game->Player.Get(), game->Hunter(0));
        EXPECT_EQ(game->Hunter(0)->Type, CharacterType::Player);
        EXPECT_EQ(game->Hunter(1)->Role, CharacterRole::Killer);
        for (int k = 0; k < c.caught; ++k) Strike(k);
        if (c.caught == kHumans) {
            ASSERT_TRUE(Until([&] { return !stage->results.empty(); }, 1));  // no need to wait for the clock
        } else {
            EXPECT_TRUE(stage->results.empty());
            ASSERT_TRUE(Until([&] { return !stage->results.empty() || Offered(); }, 12));
        }
        if (c.wins) {
            EXPECT_EQ(stage->results, std::vector<bool>{true});
            continue;
        }
        // Not enough by the clock: the offer, and a fresh half minute for the video.
        ASSERT_TRUE(Offered());
        global->ShowRewardedVideo([&] { game->Revive(); });
        ASSERT_TRUE(Until([&] { return eng::GameClock().TimeScale() == 1; }, 2));
        EXPECT_TRUE(ui->isTimeRunning);
        EXPECT_EQ(ui->stageDuration, 30);
        EXPECT_FALSE(ui->timeOutText->GetObject()->ActiveSelf());
        EXPECT_EQ(game->Hunter(0)->CurrentState, CharacterState::Idle);
        Strike(3);
        ASSERT_TRUE(Until([&] { return !stage->results.empty(); }, 31));
        EXPECT_EQ(stage->results, std::vector<bool>{true});
    }
}

// A struck human is caged where it lies; a free human at the cage lets it out, the count drops,
// the hunters can see it again, and its next catch counts again.
TEST_F(FactoryScene, AFriendAtTheCageLetsTheCaughtOutAndItsNextCatchCountsAgain) {
    Hunt(static_cast<int>(CharacterRole::Killer));
    Human* caught = Hider(2);
    int victim = eng::Layers::NameToLayer("Victim"), deathGround = eng::Layers::NameToLayer("DeathGround");
    Strike(2);
    EXPECT_EQ(game->numHumansCaught, 1);
    EXPECT_EQ(caught->nontriggerCollider->GetObject()->Layer(), deathGround);
    Seconds(0.5f);
    EXPECT_FALSE(caught->IsCaged());
    Seconds(1);
    ASSERT_TRUE(caught->IsCaged());
    EXPECT_TRUE(caught->cage->ActiveInHierarchy());
    Vec3 cage = caught->cage->GetTransform().Position();
    game->rescueRadius = 1.2f;
    EXPECT_NEAR(cage.y, 0, 0.1f);
    EXPECT_TRUE(caught->cage->GetTransform().Up().y > 0.99f) << "the cage stands upright over the body";
    // A friend walks up to it.
    Human* friendly = Hider(4);
    friendly->GetTransform().SetPosition({cage.x + 0.5f, 0, cage.z});
    friendly->Agent()->SetEnabled(false);
    friendly->Agent()->SetEnabled(true);
    ASSERT_TRUE(Until([&] { return !caught->IsCaged(); }, 1));
    EXPECT_EQ(game->numHumansCaught, 0);
    EXPECT_EQ(DotsShown(), 0);
    EXPECT_FALSE(caught->cage->ActiveSelf());
    EXPECT_NE(caught->CurrentState, CharacterState::Die);
    EXPECT_FALSE(caught->isTossed);
    EXPECT_EQ(caught->nontriggerCollider->GetObject()->Layer(), victim);
    EXPECT_TRUE(caught->Agent()->Enabled());
    EXPECT_FALSE(caught->Controller()->Enabled());
    Seconds(0.5f);
    Strike(2);
    EXPECT_EQ(game->numHumansCaught, 1);
    EXPECT_EQ(DotsShown(), 1);
}

// The hunters find a hider by themselves: a huggy with a human in its sight strikes it, and the
// level counts the catch.
TEST_F(FactoryScene, AHuggyStrikesTheHumanItSeesAndTheLevelCountsIt) {
    Hunt(static_cast<int>(CharacterRole::Hide));
    Huggy* hunter = game->Hunter(1);
    Human* prey = Hider(5);
    hunter->GetTransform().SetPosition(prey->GetTransform().Position() + Vec3{0, 0, -1.5f});
    hunter->GetTransform().SetRotation(eng::Quat{});
    hunter->Agent()->SetEnabled(false);
    hunter->Agent()->SetEnabled(true);
    hunter->CurrentState = CharacterState::Idle;
    prey->Stop();  // it holds still to be seen
    ASSERT_TRUE(Until([&] { return prey->CurrentState == CharacterState::Die; }, 3));
    EXPECT_EQ(game->numHumansCaught, 1);
}

// ---- the booted game

class FactoryGame : public BootedLevel<BloodyFactory> {
protected:
    void StartAt(int level) {
        SaveLevel(level);
        Launch();
        ToHomeScreen();
        ASSERT_TRUE(Level());
        Tap({270, 480});  // the home screen's tap starts the stage
        ASSERT_TRUE(Until([&] { return Level()->ui->IsRoleOptionShown(); }, 5));
    }
    eng::Object* Named(eng::Object* root, const char* name) {
        eng::Transform* t = root->GetTransform().FindInDescendants(name);
        return t ? t->GetObject() : nullptr;
    }
};

TEST_F(FactoryGame, TheHideButtonAndADragSteerTheHiderAndTheHuggyButtonsVideoMakesTheHunter) {
    std::vector<int> levels = LevelsOfKind(BloodyFactory::kTypeName);
    ASSERT_EQ(levels.size(), 2u);
    for (bool huggy : {false, true}) {
        SCOPED_TRACE(huggy ? "huggy" : "hider");
        StartAt(levels[huggy ? 1 : 0]);
        GlobalController::Instance()->ForTesting = true;  // the videos pay at once
        BloodyFactory* level = Level();
        UIBloodyFactory* hud = level->ui.Get();
        Tap(CentreOf(Named(hud->canvasRoleOption->GetObject(), huggy ? "HuggyButton" : "HideButton")));
        ASSERT_TRUE(level->Player);
        EXPECT_EQ(level->PlayerRole(), huggy ? CharacterRole::Killer : CharacterRole::Hide);
        EXPECT_EQ(level->Player.Get(), huggy ? static_cast<HyperCharacter*>(level->Hunter(0)) : level->Hider(0));
        ASSERT_TRUE(Until([&] { return level->IsLevelReady; }, 8));
        // A finger down and a drag to the right walks the player that way.
        HyperCharacter* p = level->Player.Get();
        Vec3 was = p->GetTransform().Position();
        eng::Ui().Pointer(eng::PointerPhase::Down, {270, 760}, 1);
        Frame();
        for (int k = 1; k <= 40; ++k) {
            eng::Ui().Pointer(eng::PointerPhase::Move, {270.0f + std::min(k, 8) * 15.0f, 760}, 1);
            Frame();
        }
        eng::Ui().Pointer(eng::PointerPhase::Up, {390, 760}, 1);
        Frame();
        EXPECT_GT(p->GetTransform().Position().x, was.x + 0.5f);
        EXPECT_FALSE(Stage()->IsOver);
        Shutdown();
        (void)std::system(("rm -rf '" + dataDir + "'").c_str());
        dataDir = MakeTempDir();
    }
}

class FactoryBot : public BotFixture {
protected:
    // One level played by the bot at skill 1 with the videos paying at once (the test mode of the
    // operator's settings), as a player online sees the role panel: whether it won, and which
    // role it played.
    struct Played {
        bool win = false;
        CharacterRole role = CharacterRole::None;
    };
    Played PlayWithVideos(int level, int season, uint64_t seed) {
        Played out;
        std::ofstream(dataDir + "/settings.json") << R"({"ForTesting": true})";
        out.win = PlayOnce(level, season, 1, seed, [&] {
                      if (auto* game = dynamic_cast<BloodyFactory*>(LevelController::Instance() ? LevelController::Instance()->Level.Get() : nullptr);
                          game && game->PlayerRole() != CharacterRole::None)
                          out.role = game->PlayerRole();
                  }).win;
        return out;
    }
};

// Without videos the role panel only ever gives the free hide; with them the bot also buys the
// huggy now and then, and a skilled one wins that hunt too, early and late in the seasons.
TEST_F(FactoryBot, WithVideosTheBotAlsoHuntsAsTheHuggyAndWinsThat) {
    std::vector<int> levels = LevelsOfKind(BloodyFactory::kTypeName);
    ASSERT_EQ(levels.size(), 2u);
    int hunts = 0, huntsWon = 0, games = 0, won = 0;
    for (int level : levels)
        for (int season : {0, 12})
            for (uint64_t seed = 1; seed <= 6; ++seed) {
                SCOPED_TRACE(::testing::Message() << "level " << level << ", season " << season << ", seed " << seed);
                Played p = PlayWithVideos(level, season, seed);
                ++games;
                won += p.win;
                if (p.role != CharacterRole::Killer) continue;
                ++hunts;
                huntsWon += p.win;
            }
    EXPECT_GE(hunts, 3) << "the bot hardly ever bought the huggy";
    EXPECT_GE(huntsWon, hunts - 1);
    EXPECT_GE(won, games - 2);
}

TEST_F(FactoryBot, ASkilledBotWinsEveryTemplateAtEverySeasonAndAClumsyOneLosesMore) {
    std::vector<int> levels = LevelsOfKind(BloodyFactory::kTypeName);
    ASSERT_EQ(levels.size(), 2u);
    EverySeason shares = PlayEverySeason(levels, "BloodyFactory", true, 0.2f);
    EXPECT_GE(shares.skilledWins, shares.skilledGames - 1);
    EXPECT_LT(shares.clumsyWins, shares.clumsyGames);
}

}  // namespace
}  // namespace game::testing
