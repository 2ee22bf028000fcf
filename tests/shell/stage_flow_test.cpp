/*
 * Plays whole launches from the splash through the home screen, a level and its result to the next
 * level, then checks the save, the counters and the analytics log. Saved progress is put in the
 * store before Launch, as the game reads it while starting. A tap starts the level, End gives its
 * result, and the payout follows from the reward screen. Screens open over many frames, so tests
 * wait until the buttons can be used before they go on. Launches within a test share one data
 * folder, which carries the state from one to the next.
 */
#include <climits>
#include <fstream>
#include <functional>

#include "core/content.h"
#include "core/log.h"
#include "bot_fixture.h"
#include "game_fixture.h"
#include "shell/game_ui_controller.h"
#include "frame/global_controller.h"
#include "shell/level_controller.h"
#include "shell/death_ground.h"
#include "shell/reward_room.h"
#include "shell/touch_controller.h"
#include "characters/hyper_character.h"
#include "frame/camera_controller.h"
#include "render/particles.h"
#include "sdk/analytics_log.h"
#include "services/app_open_ads.h"
#include "ui/joystick.h"
#include "ui/ui_system.h"

namespace game::testing {
namespace {

class StageFlowTest : public GameFixture {
protected:
    // Writes a saved progress record as an earlier launch would have left it.
    void SaveProgress(int levelIndex, int cycle, int coins) {
        // Opens the same folder the game will use, so this must run before Launch. The flush puts
        // the record on disk before this local store goes away.
        eng::KeyValueStore store;
        ASSERT_TRUE(store.Open(dataDir));
        GameData d = GameData::Fresh(12, 8);
        d.LevelIndex = levelIndex;
        d.LevelCycleCount = cycle;
        d.Coin = coins;
        store.SetInt("Data163920210421", 0);
        store.SetString("com.zo..gamedata", d.ToJson());
        ASSERT_TRUE(store.Flush());
    }
    // A progress record as text, for numbers no GameData holds.
    void SaveRecord(const std::string& record) {
        eng::KeyValueStore store;
        ASSERT_TRUE(store.Open(dataDir));
        store.SetInt("Data163920210421", 0);
        store.SetString("com.zo..gamedata", record);
        ASSERT_TRUE(store.Flush());
    }
    std::vector<eng::AnalyticsRecord> Events() {
        std::vector<eng::AnalyticsRecord> events;
        // Reads the file again on each call, so the result holds everything logged so far, earlier
        // launches in the same folder included.
        eng::ReadAnalyticsLog(dataDir + "/analytics.jsonl", events);
        return events;
    }
    // The events called `name` whose parameter `key` is `value`.
    int Count(const std::vector<eng::AnalyticsRecord>& events, const std::string& name, const char* key = nullptr,
              const nlohmann::ordered_json& value = nullptr) {
        int n = 0;
        // Each match adds 1. Without a key the name alone decides. contains has to come first,
        // because reading a missing key of a const JSON object is not allowed.
        for (const auto& e : events) n += e.name == name && (!key || (e.params.contains(key) && e.params[key] == value));
        return n;
    }
    // A press in the middle of the 1080 by 1920 screen. On the home screen it starts the level.
    void Tap() { TouchController::Instance()->OnPointerDown({{540, 960}}); }
    GameData& Saved() { return DataController::Instance()->Data; }
    // Every link is tested on the way, so this can be polled while scenes load and the stage or
    // its room is not there yet.
    bool RewardButtonsShown() {
        auto* stage = Stage();
        return stage && stage->rewardRoom && stage->rewardRoom->GetObject()->ActiveInHierarchy() &&
               stage->rewardRoom->ui->canvas->interactable;
    }
    bool LossButtonsShown() {
        auto* ui = GameUIController::Instance();
        return ui && ui->btnReplay && ui->btnReplay->ActiveSelf() && ui->resultButtons->interactable;
    }
    // Stops at the usable reward screen with the coins still unpaid: the test chooses between Next
    // and WatchAdsEarnX.
    void Win() {
        Tap();
        Stage()->End(true);
        ASSERT_TRUE(RunUntil([&] { return RewardButtonsShown(); }));
    }
};

TEST_F(StageFlowTest, WinPaysCommitsAndLoadsTheNextLevel) {
    Launch();
    ToHomeScreen();
    EXPECT_EQ(GlobalController::CurrentLevelIndex, 1);
    EXPECT_EQ(GlobalController::SeasonIndex, 0);
    EXPECT_EQ(GameUIController::Instance()->txtLevelNext->text, "2");
    EXPECT_TRUE(GameUIController::Instance()->touchSurface->ActiveSelf());
    Tap();
    EXPECT_EQ(Stage()->CurrentStage, StageScreen::InGame);
    Stage()->End(true);
    Stage()->End(false);  // ignored: the first result stands
    ASSERT_TRUE(RunUntil([&] { return RewardButtonsShown(); }));
    // The next level is saved with the win itself, before the player leaves the reward screen. The
    // coins follow only with the payout.
    EXPECT_EQ(Saved().LevelIndex, 2);
    EXPECT_GE(Stage()->rewardRoom->NotesDropped(), 30);
    EXPECT_EQ(Stage()->earning, 400);
    EXPECT_EQ(Stage()->earningX, 2000);
    Stage()->Next();
    // Next adds the coins at once, so the balance is right before the next level has loaded.
    EXPECT_EQ(Saved().Coin, 400);
    ToNextHomeScreen();
    EXPECT_EQ(GlobalController::CurrentLevelIndex, 2);
    EXPECT_EQ(Saved().Coin, 400);
    EXPECT_EQ(GameUIController::Instance()->txtCoin->text, "400");
}

TEST_F(StageFlowTest, LossReplaysTheSameLevelAndCountsAttempts) {
    Launch();
    ToHomeScreen();
    for (int attempt = 1; attempt <= 2; ++attempt) {
        Tap();
        Stage()->End(false);
        ASSERT_TRUE(RunUntil([&] { return LossButtonsShown(); }));
        EXPECT_TRUE(Stage()->deathGround->GetObject()->ActiveSelf());
        EXPECT_FALSE(GameUIController::Instance()->btnNext->ActiveSelf());
        Stage()->Restart();
        ToNextHomeScreen();
        EXPECT_EQ(GlobalController::CurrentLevelIndex, 1);
        // The count goes up with each restart and is kept over the reload. Only the win below sets
        // it back to 0.
        EXPECT_EQ(GlobalController::ReplayCount(), attempt);
    }
    Win();
    EXPECT_EQ(GlobalController::ReplayCount(), 0);
    std::vector<long long> failcounts;
    for (const auto& e : Events())
        if (e.name == "level_fail" && e.params["level"] == "001") failcounts.push_back(e.params["failcount"].get<long long>());
    EXPECT_EQ(failcounts, (std::vector<long long>{0, 1})) << "each loss reports the replays before it";
}

// The loss screen leaves the victory effect alone; a win screen bursts it in front of the game
// camera, and the next level's reveal stops it and clearing the result screen removes it.
TEST_F(StageFlowTest, TheVictoryEffectBurstsInFrontOfTheCameraOnAWinScreenOnly) {
    Launch();
    ToHomeScreen();
    GameUIController* ui = GameUIController::Instance();
    ASSERT_TRUE(ui->eVictory);
    Tap();
    Stage()->End(false);
    ASSERT_TRUE(RunUntil([&] { return LossButtonsShown(); }));
    EXPECT_FALSE(ui->eVictory->IsAlive());

    // Calls the screen directly, without a new result, because the stage already holds the loss.
    ui->ShowGameEnd(true);
    Frames(2);
    EXPECT_GT(ui->eVictory->ParticleCount(), 0);
    const eng::Transform& view = CameraController::Instance()->GameCamera->GetTransform();
    eng::Vec3 ahead = ui->eVictory->GetTransform().Position() - view.Position();
    // Both vectors have length 1, so the dot product is the cosine of the angle between them:
    // above 0.99 means within about 8 degrees of straight ahead, at any distance.
    EXPECT_GT(eng::Dot(ahead.Normalized(), view.Forward()), 0.99f);
    // The reveal only ends the emission, so particles already in the air may live on. That is why
    // this checks IsEmitting and the clearing below checks IsAlive.
    ui->ShowNewLevel(1, false);
    EXPECT_FALSE(ui->eVictory->IsEmitting());
    // Bursts again so that ClearResultScreen has live particles to remove.
    ui->ShowGameEnd(true);
    Frames(1);
    ui->ClearResultScreen(nullptr);
    EXPECT_FALSE(ui->eVictory->IsAlive());
}

// A press and a lift steer only a level that is ready; a drag steers whenever a level is being
// played, so the stick turns the runner even before the level is ready.
TEST_F(StageFlowTest, ADragSteersBeforeTheLevelIsReadyAndAPressOrLiftDoesNot) {
    Launch();
    ToHomeScreen();
    Tap();
    TouchController* touch = TouchController::Instance();
    // Ends the press that started the level, so the runner stands idle and any later move comes
    // from the steps below.
    touch->OnPointerUp({{540, 960}});
    Frames(1);
    HyperCharacter* runner = Stage()->MainCharacter.Get();
    ASSERT_TRUE(runner);
    ASSERT_EQ(runner->CurrentState, CharacterState::Idle);
    // Holds the level in the state before it is ready, which would otherwise have passed by now.
    LevelController::Instance()->Level->IsLevelReady = false;
    touch->joystick = touch->GetObject()->AddComponent<eng::FloatingJoystick>();
    // Runs after the joystick is added, so that the layout includes it. The size matches the
    // pointer positions used here.
    eng::Ui().Layout(1080, 1920);

    eng::Vec2 down{540, 1400};
    touch->OnPointerDown({down});
    EXPECT_EQ(runner->CurrentState, CharacterState::Idle) << "a press waits for the level";
    touch->OnBeginDrag({down});
    touch->OnDrag({down + eng::Vec2{0, -200}});
    EXPECT_EQ(runner->CurrentState, CharacterState::Move) << "a drag does not";
    // If the lift were handled, the runner would stop. Staying in Move shows that it was ignored.
    touch->OnPointerUp({down + eng::Vec2{0, -200}});
    Frames(1);
    EXPECT_EQ(runner->CurrentState, CharacterState::Move) << "a lift waits for the level";
}

// From the second launch on the game scene waits for the full loading bar whenever the app-open
// ad controller is there, even one without an app id that can never show an ad.
TEST_F(StageFlowTest, FromTheSecondLaunchTheGameSceneWaitsForTheFullLoadingBar) {
    for (int launch = 1; launch <= 2; ++launch) {
        Launch();
        Frames(1);
        ASSERT_TRUE(AppOpenAdController::Instance());
        ASSERT_TRUE(AppOpenAdController::Instance()->appId.empty()) << "no app id: no ad can show";
        // Starts at 1 for the frame already run above. The limit of 600 ends the loop if the scene
        // never comes, and the checks below then fail.
        int frames = 1;
        while (eng::GameWorld().ActiveSceneName() != "Game" && frames < 600) {
            Frames(1);
            ++frames;
        }
        if (launch == 1) {
            EXPECT_LT(frames, 300) << "the first launch switches on as soon as the scene is loaded";
        } else {
            // Six seconds are 360 frames, and the limit leaves five frames of slack.
            EXPECT_GE(frames, 355) << "six seconds of bar";
            EXPECT_LT(frames, 400);
        }
        ToHomeScreen();
        Shutdown();
    }
}

TEST_F(StageFlowTest, RewardedPathsInTestModeSkipAndPayFiveFold) {
    Launch();
    ToHomeScreen();
    GlobalController::Instance()->ForTesting = true;
    Tap();
    Stage()->End(false);
    ASSERT_TRUE(RunUntil([&] { return LossButtonsShown(); }));
    Stage()->OnLevelSkip();
    EXPECT_FALSE(Stage()->showingInter);
    ToNextHomeScreen();
    EXPECT_EQ(GlobalController::CurrentLevelIndex, 2);
    EXPECT_EQ(Saved().Coin, 0);  // a skip pays nothing
    Win();
    Stage()->WatchAdsEarnX();
    // Five times the 400 of a plain win.
    EXPECT_EQ(Saved().Coin, 2000);
    Stage()->Next();  // the plain payout as well: the win's coins are paid once
    EXPECT_EQ(Saved().Coin, 2000);
    ToNextHomeScreen();
    EXPECT_EQ(GlobalController::CurrentLevelIndex, 3);
    Shutdown();
    Launch();
    ToHomeScreen();
    EXPECT_EQ(Saved().Coin, 2000) << "nothing is owed after the five-fold payout";
    // Counted over both launches, as the log is kept: one event for the five-fold payout, none for
    // the skip, for Next or for the relaunch.
    EXPECT_EQ(Count(Events(), "earn_virtual_currency"), 1);
}

// A stop on the reward screen loses nothing: the win's write held the next level, the coins owed
// and the win's events, so the next launch pays the plain amount once and logs whatever of the
// win the log lacks, wherever between the save and its lines the stop came.
TEST_F(StageFlowTest, AGameStoppedOnTheRewardScreenIsPaidAtTheNextLaunch) {
    Launch();
    ToHomeScreen();
    Tap();
    Stage()->End(true);
    // Waits for the saved level and not for the reward buttons, so that the files are copied as
    // close to the win as possible.
    ASSERT_TRUE(RunUntil([&] { return Saved().LevelIndex == 2; }));
    // The files as a kill right after the win's frame would leave them.
    const std::string store = ReadAll(dataDir + "/store.json");
    std::vector<std::string> lines;
    {
        std::stringstream log(ReadAll(dataDir + "/analytics.jsonl"));
        for (std::string line; std::getline(log, line);) lines.push_back(line);
    }
    // The win's events are the last three lines, which the loop below relies on when it cuts the
    // log. The assertion keeps the index of the third from last from wrapping.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_NE(lines[lines.size() - 3].find("\"level_complete\""), std::string::npos);
    EXPECT_NE(lines.back().find("\"checkpoint_001\""), std::string::npos);
    EXPECT_NE(store.find("PendingPayout"), std::string::npos);
    // The copies are taken before this, so nothing the shutdown writes is part of them.
    Shutdown();

    for (size_t written = 0; written <= 3; ++written) {
        SCOPED_TRACE(std::to_string(written) + " of the win's three lines reached the log");
        // The unnamed stream is closed at the end of the statement, so the store is complete
        // before the launch reads it.
        std::ofstream(dataDir + "/store.json", std::ios::trunc) << store;
        std::ofstream log(dataDir + "/analytics.jsonl", std::ios::trunc);
        // Keeps all lines but the win's three, plus the first `written` of those. With 10 lines
        // and written = 1 it copies 8. The 3 is added on the left because subtracting it from an
        // unsigned size could wrap.
        for (size_t i = 0; i + 3 < lines.size() + written; ++i) log << lines[i] << '\n';
        log.close();
        // The first launch pays what is owed and fills in the log. The second must find nothing
        // left to do, which is why every count stays at 1.
        for (int launch = 1; launch <= 2; ++launch) {
            SCOPED_TRACE("launch " + std::to_string(launch));
            Launch();
            ToHomeScreen();
            EXPECT_EQ(GlobalController::CurrentLevelIndex, 2);
            EXPECT_EQ(Saved().Coin, 400);
            EXPECT_FALSE(DataController::Instance()->Payout.Owed());
            EXPECT_EQ(GameUIController::Instance()->txtCoin->text, "400");
            auto events = Events();
            EXPECT_EQ(Count(events, "level_complete", "level", "001"), 1);
            EXPECT_EQ(Count(events, "progression_complete", "progression", "level001"), 1);
            EXPECT_EQ(Count(events, "checkpoint_001"), 1);
            // Taken together, the three counts say that there is a single payout event and that it
            // carries both the amount and the source.
            EXPECT_EQ(Count(events, "earn_virtual_currency"), 1);
            EXPECT_EQ(Count(events, "earn_virtual_currency", "value", 400), 1);
            EXPECT_EQ(Count(events, "earn_virtual_currency", "source", "levelpass"), 1);
            Shutdown();
        }
    }
}

// Numbers from a hostile or damaged save never wrap: they are held in range on load (the field is
// named in the log), and the win's level, season and payout saturate.
TEST_F(StageFlowTest, HostileSavedNumbersSaturateInsteadOfWrapping) {
    std::vector<std::string> errors;
    // The sink writes to a local vector through a reference, so it has to be taken out again
    // before the test ends.
    eng::Log::SetSink([&](eng::LogLevel l, const std::string& line) { if (l == eng::LogLevel::Error) errors.push_back(line); });
    // A win earns 400 plus 100 for each season, and five times that when doubled up by a video:
    // season 200000 gives 20000400 and 100002000. In the first row 2147483547 + 400 would pass the
    // limit of an int, so the balance stops at INT_MAX.
    struct Case {
        const char* what;
        const char* record;
        const char* named;  // the field the load names, or null
        bool fiveFold;
        int level, season, earning, coins, levelAfter;
    } cases[] = {
        {"coins a payout short of the limit", R"({"Coin":2147483547,"LevelIndex":1})", nullptr, false, 1, 0, 400, INT_MAX, 2},
        {"coins beyond an int", R"({"Coin":99999999999,"LevelIndex":2})", "Coin", true, 2, 0, 400, INT_MAX, 3},
        {"negative coins", R"({"Coin":-500,"LevelIndex":1})", "Coin", false, 1, 0, 400, 400, 2},
        {"the last level", R"({"LevelIndex":2147483647,"LevelCycleCount":200000})", "LevelIndex", true, kMaxLevel, 200000,
         20000400, 100002000, kMaxLevel},
        {"the last season, opened again", R"({"LevelIndex":3,"LevelCycleCount":2147483647})", "LevelCycleCount", true, 3,
         kMaxSeason, 100000400, 500002000, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        (void)std::system(("rm -rf '" + dataDir + "'/*").c_str());
        // The folder has just been emptied, so each row starts with this record alone and an empty
        // log.
        SaveRecord(c.record);
        errors.clear();
        Launch();
        ToHomeScreen();
        bool named = false;
        // The name is searched with its quotes, so a longer field name that contains it does not
        // count.
        for (const std::string& e : errors) named = named || (c.named && e.find(std::string("\"") + c.named + "\"") != std::string::npos);
        EXPECT_EQ(named, c.named != nullptr);
        // Read after the load has put the number in range, so it can differ from what the record
        // says: -500 has become 0 here.
        int before = Saved().Coin;
        EXPECT_EQ(GlobalController::CurrentLevelIndex, c.level);
        EXPECT_EQ(GlobalController::SeasonIndex, c.season);
        GlobalController::Instance()->ForTesting = c.fiveFold;
        Win();
        EXPECT_EQ(Stage()->earning, c.earning);
        if (c.fiveFold) Stage()->WatchAdsEarnX();
        else Stage()->Next();
        EXPECT_EQ(Saved().Coin, c.coins);
        EXPECT_EQ(Saved().LevelIndex, c.levelAfter);
        EXPECT_EQ(Saved().LevelCycleCount, c.season);
        auto events = Events();
        // The event reports what the balance gained, not what was earned. In the first row that is
        // 2147483647 - 2147483547 = 100 of the 400, and with a full balance it is 0.
        EXPECT_EQ(Count(events, "earn_virtual_currency", "value", c.coins - before), 1) << "the coins the save got";
        Shutdown();
    }
    eng::Log::SetSink(nullptr);
}

TEST_F(StageFlowTest, WithoutAnAdNetworkRewardedOffersLeaveTheScreenAsItWas) {
    Launch();
    ToHomeScreen();
    Win();
    Stage()->WatchAdsEarnX();
    // Two seconds pass so that a payout or a screen change that came late would be seen.
    Frames(120);
    EXPECT_EQ(Saved().Coin, 0);
    EXPECT_TRUE(RewardButtonsShown());
}

// The first level of the rotation whose template opens a season.
int FirstFlaggedLevel() {
    for (int n = 1; n <= 1000; ++n)
        if (OpensASeason(n)) return n;
    // No level is 0, so this stands for none found, and the test's first assertion then stops it.
    return 0;
}

TEST_F(StageFlowTest, AFlaggedTemplateOpensASeasonThatAWinCommits) {
    const int flagged = FirstFlaggedLevel();
    ASSERT_GT(flagged, 1);
    ASSERT_EQ((flagged + 1) % 4, 0) << "the rating prompt below comes after the win on a level index divisible by 4";
    // The 100 coins saved here and the 500 of the season's win make the 600 checked at the end.
    SaveProgress(flagged, 0, 100);
    Launch();
    ToHomeScreen();
    EXPECT_EQ(GlobalController::CurrentLevelIndex, flagged);
    // The running game is already in season 1 while the save still says 0. Only the win below
    // writes it.
    EXPECT_EQ(GlobalController::SeasonIndex, 1);
    EXPECT_EQ(GameUIController::Instance()->txtDayN->text, "Season 1");
    Win();
    // 400 for a win plus 100 for season 1.
    EXPECT_EQ(Stage()->earning, 500);
    EXPECT_EQ(Saved().LevelCycleCount, 1);
    // The next level index is divisible by 4: the rating prompt comes with the plain payout.
    Stage()->Next();
    auto* rate = GameUIController::Instance()->rateUI.Get();
    // The prompt opens over several frames, and a star counts only once it can be used.
    ASSERT_TRUE(RunUntil([&] { return rate->canvas->interactable; }));
    rate->OnStarChosen(5);
    EXPECT_TRUE(GlobalController::IsRated);
    ToNextHomeScreen();
    EXPECT_EQ(GlobalController::CurrentLevelIndex, flagged + 1);
    ASSERT_TRUE(LevelController::Instance()->Level);
    EXPECT_FALSE(LevelController::Instance()->Level->IsNewSeason);
    EXPECT_EQ(GlobalController::SeasonIndex, 1);  // the next template is not flagged: season 1 goes on
    EXPECT_EQ(SettingsStore().GetInt("RateUs", 0), 1);
    EXPECT_EQ(Saved().Coin, 600);
}

TEST_F(StageFlowTest, ProgressSurvivesARelaunch) {
    Launch();
    ToHomeScreen();
    Win();
    Stage()->Next();
    ToNextHomeScreen();
    Shutdown();
    Launch();
    ToHomeScreen();
    EXPECT_EQ(GlobalController::CurrentLevelIndex, 2);
    EXPECT_EQ(Saved().Coin, 400);
    // Counted at every launch and kept in the store, so it also proves that both runs used the
    // same folder.
    EXPECT_EQ(SettingsStore().GetInt("AppOpenCount", 0), 2);
}

TEST_F(StageFlowTest, StartingInTheGameSceneGoesThroughTheSplash) {
    AppOptions o;
    o.headless = true;
    o.dataDir = dataDir;
    o.firstScene = "Game";
    // The game is booted by hand here to set the first scene, so the offer has to be answered here
    // too, before Boot, or it would stand in the way of the home screen.
    AnswerSkinOfferEarlier();
    ASSERT_TRUE(Boot(o));
    Frames(2);
    EXPECT_EQ(eng::GameWorld().ActiveSceneName(), "Splash");
    ToHomeScreen();
    EXPECT_EQ(eng::GameWorld().ActiveSceneName(), "Game");
}

TEST(LevelTemplates, TemplateIndexRepeatsAfterTheLimit) {
    // Templates count from 1, so the index is (level - 1) % limit + 1: level 21 of 20 goes back to
    // 1, while 20 and 40 give 20 and not 0. A limit of 0 means no repeating and returns the level
    // itself.
    struct Case { int level, limit, index; } cases[] = {{1, 20, 1}, {20, 20, 20}, {21, 20, 1}, {40, 20, 20}, {7, 0, 7}};
    for (auto c : cases) EXPECT_EQ(LevelController::TemplateIndex(c.level, c.limit), c.index) << c.level;
}

}  // namespace
}  // namespace game::testing
