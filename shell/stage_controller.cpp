/*
 * Carries one level from scene load to scene reload. Awake settles old debts and starts CoStart,
 * which picks the level number, loads the level and hands over to SetUpLevel for the home screen.
 * StartLevel begins play, and End takes the first result and runs CoEnd. A win saves progress and
 * the coins owed before the reward screen opens, where Next or EarnRewardX pays them; a loss leads
 * to the death screen and saves no progress. NextLevel and Restart both finish in ReloadScene, so
 * what must outlive the scene is kept in GlobalController and in the DataController record.
 */
#include "shell/stage_controller.h"

#include <algorithm>
#include <cstdio>

#include "core/log.h"
#include "core/world.h"
#include "render/render_settings.h"
#include "services/analytics_controller.h"
#include "frame/camera_controller.h"
#include "frame/data_controller.h"
#include "shell/death_ground.h"
#include "shell/game_ui_controller.h"
#include "frame/global_controller.h"
#include "shell/reward_room.h"
#include "frame/settings_store.h"
#include "shell/skin_options.h"
#include "frame/sound_controller.h"
#include "time/clock.h"

namespace game {

void StageController::Serialize(eng::Archive& a) {
    a("cameraGame", cameraGame);
    a("deathGround", deathGround);
    a.Required("rewardRoom", rewardRoom);
    a("uiReward", uiReward);
    a("levelLimit", levelLimit);
    a("noStartScreen", noStartScreen);
    a("useSavedLevel", useSavedLevel);
    a("sfxWin", sfxWin);
    a("skinOptions", skinOptions);
    a("noSkinOptions", noSkinOptions);
    a("dontShowNewDay", dontShowNewDay);
    a("numTotalGoals", numTotalGoals);
    a("BonusEarning", BonusEarning);
}

LevelController* StageController::Levels() const { return LevelController::Instance(); }

void StageController::Awake() {
    eng::World& w = GetObject()->GetWorld();
    if (GlobalController::StartSceneName == w.ActiveSceneName()) {
        // Started in the game scene without the splash: go through the splash first.
        w.LoadScene("Splash");
        // Leaves before Register, so nothing is settled and no level is loaded in a scene that is
        // about to be replaced.
        return;
    }
    if (!Register()) return;
    // Has to come before any play: CoEnd overwrites Payout at the next win, and a debt still
    // standing there would be lost.
    SettleWhatTheSaveOwes();
    if (!noSkinOptions && SettingsStore().GetInt("SkinOX", 0) == 0 && skinOptions) {
        // Raised before CoStart is started below. The coroutine waits as long as this flag is set,
        // so no level loads behind the offer.
        IsWaitingForSkinOptions = true;
        eng::Log::Info("stage: the starting-skin offer");
        if (auto* ui = GameUIController::Instance())
            ui->ShowLevelBreak([this] { if (skinOptions) skinOptions->SetUpAndShow(); }, 0.2f, 0);
    }
    StartCoroutine("CoStart", CoStart());
}

eng::Co StageController::CoStart() {
    while (IsWaitingForSkinOptions) co_await eng::NextFrame();
    DataController* dc = DataController::Instance();
    int level = 1;
    // With useSavedLevel off, the number carried in GlobalController counts, or 1 if there is
    // none. With it on, the saved level counts unless a replay is pending: saved level 7 with
    // ReplayingLevel 3 gives 3.
    if (!useSavedLevel) {
        level = GlobalController::CurrentLevelIndex > 0 ? GlobalController::CurrentLevelIndex : 1;
    } else if (dc) {
        if (dc->Data.LevelIndex <= 0) dc->Data.LevelIndex = 1;
        level = dc->Data.LevelIndex;
        if (GlobalController::ReplayingLevel > 0) level = GlobalController::ReplayingLevel;
    }
    currentLevel = GlobalController::CurrentLevelIndex = level;
    CurrentStage = StageScreen::Home;
    LevelController* levels = Levels();
    // mapIndex keeps LoadLevel's answer because Restart passes it on as ReplayingLevel. Without a
    // level controller it falls back to the level number.
    mapIndex = levels ? levels->LoadLevel(currentLevel, levelLimit, false) : currentLevel;
    int cycle = dc ? dc->Data.LevelCycleCount : 0;
    SingleLevelController* loaded = levels ? levels->LoadedLevel.Get() : nullptr;
    // The season rises in memory here and reaches the save in CommitProgress. With a saved count
    // of 2, a season-opening level plays as season 3; if it is lost, the save still says 2 and the
    // reload arrives at 3 again, not 4. dontShowNewDay holds back the rise as well as the screen.
    if (loaded && loaded->IsNewSeason && !dontShowNewDay) {
        GlobalController::SeasonIndex = SaturatingAdd(cycle, 1, 0, kMaxSeason);
        if (auto* ui = GameUIController::Instance()) ui->ShowNewDay();
    } else {
        GlobalController::SeasonIndex = cycle;
    }
    co_await eng::Wait(0.5f);
    SetUpLevel();
}

void StageController::SetUpLevel() {
    CurrentStage = StageScreen::Home;
    IsOver = false;
    StartCoroutine("CoSetUpLevel", CoSetUpLevel());
    if (GlobalController::Instance()) GlobalController::Instance()->ShowBanner();
}

eng::Co StageController::CoSetUpLevel() {
    LevelController* levels = Levels();
    if (levels) {
        levels->SetUpLevel();
        // The level controller has the last word on the number after set-up. Both copies follow
        // it, so logs, events and the save agree.
        currentLevel = GlobalController::CurrentLevelIndex = levels->CurrentLevel;
    }
    co_await eng::Wait(0.1f);
    // Fetched again because the controller or its level may have gone during the wait.
    levels = Levels();
    if (levels && levels->Level) {
        levels->Level->SetUp();
        numGoalsDone = 0;
        eng::Log::Info("stage: level %d (template %d, %s, season %d) on the home screen", currentLevel,
                       LevelController::TemplateIndex(currentLevel, levelLimit), GameName(levels->Level->GameType),
                       GlobalController::SeasonIndex);
        if (auto* ui = GameUIController::Instance()) {
            ui->UpdateLevelProgress(0);
            ui->ShowNewLevel(currentLevel, noStartScreen);
        }
    } else {
        eng::Log::Error("level %d has no level instance after set-up; the home screen is skipped", currentLevel);
    }
}

void StageController::StartLevel() {
    CurrentStage = StageScreen::InGame;
    if (auto* ui = GameUIController::Instance()) ui->ShowInGameUI();
    if (LevelController* levels = Levels(); levels && levels->Level) levels->Level->StartLevel();
    // This holds the moment play began, not a duration. PlayedSeconds subtracts it from the same
    // clock: begun at 100 and read at 142.6, it gives 42 whole seconds.
    playTimeInSeconds = static_cast<float>(eng::GameClock().RealTime());
}

void StageController::End(bool win) {
    // The first result stands until SetUpLevel clears IsOver. Without this, a last goal and a
    // death close together would run CoEnd twice, and two wins would advance the level twice.
    if (IsOver) return;
    IsOver = true;
    eng::Log::Info("stage: level %d %s", currentLevel, win ? "won" : "lost");
    StartCoroutine("CoEnd", CoEnd(win));
    if (auto* ui = GameUIController::Instance()) ui->SetBloodAlertActive(false);
}

void StageController::UpdateScore() {
    // Counted before the bar and the comparison, so the last goal both fills the bar and wins.
    // With four goals the bar goes 0.25, 0.5, 0.75, 1. The cast avoids integer division, and a
    // total of zero shows a full bar instead of dividing by it.
    ++numGoalsDone;
    if (auto* ui = GameUIController::Instance())
        ui->UpdateLevelProgress(numTotalGoals > 0 ? static_cast<float>(numGoalsDone) / numTotalGoals : 1.0f);
    if (numGoalsDone == numTotalGoals) End(true);
}

namespace {
int PlayedSeconds(float since) { return static_cast<int>(eng::GameClock().RealTime() - since); }

// Pads to three digits: 7 becomes "checkpoint_007", while 1234 keeps its four digits. The buffer
// has room for any int.
std::string Checkpoint(int level) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "checkpoint_%03d", level);
    return buf;
}
}  // namespace

eng::Co StageController::CoEnd(bool win) {
    DataController* dc = DataController::Instance();
    if (win) {
        co_await eng::Wait(1.0f);
        // Read before CommitProgress raises the index, so the events and the payout name the level
        // just won.
        int level = GlobalController::CurrentLevelIndex;
        AnalyticsController::Events events;
        if (AnalyticsController::Instance()) {
            events = AnalyticsController::LevelCompleteEvents(level, PlayedSeconds(playTimeInSeconds));
            // The checkpoint takes the level reached in the save, not the level played. Winning a
            // replay of level 3 with 7 reached reports 3 as complete and checkpoint_007.
            for (auto& e : AnalyticsController::CustomEvents(Checkpoint(dc ? dc->Data.LevelIndex : 0), "", "")) events.push_back(std::move(e));
        }
        // The coins are owed from the win on, in the same write: a stop on the reward screen
        // cannot keep them from the player.
        SetEarnings();
        // The plain amount is what is owed. EarnRewardX brings the larger one itself once the
        // video has been watched. This must be set before CommitProgress, whose save carries it.
        if (dc) dc->Payout = {std::max(1, level), earning};
        CommitProgress(events);
        StartCoroutine("CoShowEndGameUI", CoShowEndGameUI(true));
        // A win ends the run of retries. A loss leaves the count alone, so Restart can raise it
        // and the next failure can report it.
        GlobalController::SetReplayCount(0);
    } else {
        co_await eng::Wait(2.0f);
        if (auto* a = AnalyticsController::Instance())
            a->LogLevelFail(GlobalController::CurrentLevelIndex, PlayedSeconds(playTimeInSeconds), GlobalController::ReplayCount());
        if (auto* ui = GameUIController::Instance()) ui->ShowLevelBreak([this] { OnDeathScreen(); }, 1.0f, 0.2f);
    }
}

eng::Co StageController::CoShowEndGameUI(bool win) {
    auto* ui = GameUIController::Instance();
    if (win) {
        if (SoundController::Instance()) SoundController::Instance()->PlaySingle(sfxWin.Get());
        if (ui) ui->SetEndResultLabelActive(true, true);
        co_await eng::Wait(2.0f);
        // Looked up again after the wait, as the pointer taken at the top may no longer be good.
        ui = GameUIController::Instance();
        if (ui) ui->ShowLevelBreak([this] { OnWinScreen(); }, 0.5f, 0.2f);
    } else {
        co_await eng::Wait(0.5f);
        ui = GameUIController::Instance();
        if (ui) ui->ShowGameEnd(false);
    }
}

void StageController::CommitProgress(const AnalyticsController::Events& events) {
    // Moves on even without a DataController, so a stage with useSavedLevel off still advances
    // over the reload. Winning a replay of level 3 with 7 reached makes this 4 and leaves 7 in the
    // save.
    GlobalController::CurrentLevelIndex = SaturatingAdd(GlobalController::CurrentLevelIndex, 1, 0, kMaxLevel);
    DataController* dc = DataController::Instance();
    if (!dc) return;
    dc->Data.LevelCycleCount = GlobalController::SeasonIndex;
    // Replaying an older level never lowers the level reached.
    if (dc->Data.LevelIndex < GlobalController::CurrentLevelIndex) dc->Data.LevelIndex = GlobalController::CurrentLevelIndex;
    SaveAndLog(events);
}

bool StageController::SaveAndLog(const AnalyticsController::Events& events) {
    DataController* dc = DataController::Instance();
    if (!dc) return false;
    dc->Vouch(events);
    // A failed write keeps the events unlogged in memory: they go out after the next write that
    // succeeds, never before one.
    if (!dc->SaveData()) return false;
    // The result tells whether the write succeeded, not whether anything was logged: with no
    // analytics controller it is still true.
    if (auto* a = AnalyticsController::Instance()) {
        a->LogVouched(dc->Unlogged);
        dc->KeepUnlogged();
    }
    return true;
}

int StageController::Pay(long long amount, const char* source) {
    DataController* dc = DataController::Instance();
    if (!dc) return 0;
    int before = dc->Data.Coin;
    dc->Data.Coin = SaturatingAdd(before, amount, 0, kMaxCoin);
    // The real gain, not the amount asked for. With the coins 300 below kMaxCoin, a payout of 900
    // adds 300, and 300 is what the reward screen is told.
    int added = dc->Data.Coin - before;
    // Cleared before the save so that one write holds both the new coins and the settled debt. In
    // two writes, a stop between them could pay the win twice or lose it. It also makes a second
    // press of either reward button find nothing owed.
    dc->Payout = PendingPayout();
    // What was added, which is less than the payout only at the coin limit: the events and the
    // saved coins add up.
    AnalyticsController::Events events;
    if (AnalyticsController::Instance()) events = AnalyticsController::EarnCurrencyEvents("cash", added, source);
    SaveAndLog(events);
    return added;
}

void StageController::SettleWhatTheSaveOwes() {
    DataController* dc = DataController::Instance();
    if (!dc) return;
    // Left-over events go first, through the call meant for a restart. Pay below passes the whole
    // Unlogged list to the ordinary one, which would sweep them up too.
    AnalyticsController* a = AnalyticsController::Instance();
    // Only events the disk holds are logged: SaveData writes nothing when the load's flush did.
    if (a && !dc->Unlogged.empty() && dc->SaveData()) {
        a->LogVouchedAfterRestart(dc->Unlogged);
        dc->KeepUnlogged();
    }
    if (!dc->Payout.Owed()) return;
    // The game stopped on the reward screen: the plain payout, since the video was never watched.
    int level = dc->Payout.Level;
    // Pay resets the payout record, so the level for the log line had to be read before this call.
    int added = Pay(dc->Payout.Coins, "levelpass");
    eng::Log::Info("stage: the game stopped on level %d's reward screen; its %d coins are paid now", level, added);
}

void StageController::SetEarnings() {
    // Summed in 64 bits so that a large bonus or season cannot overflow before the cap. A bonus of
    // 50 in season 2 gives 50 + 200 + 400 = 650, and the five-fold amount is 3250. Season 0
    // without a bonus pays 400.
    long long plain = static_cast<long long>(BonusEarning) + 100LL * GlobalController::SeasonIndex + 400;
    earning = SaturatingAdd(0, plain, 0, kMaxCoin);
    // Built on the capped plain amount and capped again, so neither figure goes past kMaxCoin.
    earningX = SaturatingAdd(0, 5LL * earning, 0, kMaxCoin);
}

void StageController::SetResultLighting() {
    eng::RenderSettings::ambientSkyColor = {0, 0, 0, 1};
    float e = 60.0f / 255.0f;
    eng::RenderSettings::ambientEquatorColor = {e, e, e, e};
    eng::RenderSettings::ambientGroundColor = {1, 1, 1, 1};
}

void StageController::OnWinScreen() {
    // The camera lets go of its target first, so it is not left following something in the level
    // destroyed next.
    if (auto* cam = CameraController::Instance()) cam->FollowTarget(nullptr);
    if (LevelController* levels = Levels(); levels && levels->Level)
        GetObject()->GetWorld().Destroy(levels->Level->GetObject());
    // earning and earningX were set with the win, when the payout was saved.
    SetResultLighting();
    StartCoroutine("CoOnWinScreen", CoOnWinScreen());
}

eng::Co StageController::CoOnWinScreen() {
    co_await eng::NextFrame();
    if (rewardRoom) {
        rewardRoom->GetObject()->SetActive(true);
        // Set up after activation, with both amounts: the plain one that Next pays and the
        // five-fold one that EarnRewardX pays.
        rewardRoom->SetUp(earning, earningX);
    }
}

void StageController::OnDeathScreen() {
    if (auto* cam = CameraController::Instance()) cam->FollowTarget(nullptr);
    if (LevelController* levels = Levels(); levels && levels->Level)
        GetObject()->GetWorld().Destroy(levels->Level->GetObject());
    if (deathGround) deathGround->GetObject()->SetActive(true);
    SetResultLighting();
    StartCoroutine("CoShowEndGameUI", CoShowEndGameUI(false));
}

void StageController::Next() {
    DataController* dc = DataController::Instance();
    if (!dc) return;
    // The debt is the once-only gate shared with EarnRewardX. Whichever runs first clears it
    // through Pay, and the other stops here without paying or moving on.
    if (!dc->Payout.Owed()) {
        eng::Log::Info("stage: this win's coins are already paid");
        return;
    }
    int added = Pay(earning, "levelpass");
    // CommitProgress has already raised the saved level, so this tests the level reached, not the
    // one won: winning level 3 for the first time makes it 4 and brings up the rating question,
    // unless IsRated is set.
    if (dc->Data.LevelIndex % 4 != 0 || GlobalController::IsRated) {
        if (uiReward) uiReward->UpdateCashAmount(added, [this] { NextLevel(); });
        else NextLevel();
    } else {
        // No callback here, because the rating screen's own two callbacks carry on to the next
        // level. Passing one as well would ask for the reload twice.
        if (uiReward) uiReward->UpdateCashAmount(added, nullptr);
        if (auto* ui = GameUIController::Instance())
            ui->ShowRateUs([this] { NextLevel(); }, [this] { NextLevelAfterRate(); });
        else NextLevel();
    }
}

void StageController::WatchAdsEarnX() {
    if (GlobalController::Instance()) GlobalController::Instance()->ShowRewardedVideo([this] { EarnRewardX(); });
}

void StageController::EarnRewardX() {
    DataController* dc = DataController::Instance();
    if (!dc) return;
    if (!dc->Payout.Owed()) {
        eng::Log::Info("stage: this win's coins are already paid");
        return;
    }
    // The five-fold amount replaces the plain one owed.
    int added = Pay(earningX, "x5watchads");
    // Lowers the flag ReloadScene tests, so no interstitial follows the video just watched.
    showingInter = false;
    if (uiReward) uiReward->UpdateCashAmount(added, [this] { NextLevel(); });
    else NextLevel();
}

void StageController::OnLevelSkip() {
    if (GlobalController::Instance()) GlobalController::Instance()->ShowRewardedVideo([this] { SkipLevel(); });
}

void StageController::SkipLevel() {
    DataController* dc = DataController::Instance();
    showingInter = false;
    AnalyticsController::Events events;
    // The level and the replay count go into the events before the lines below change them.
    if (AnalyticsController::Instance())
        events = AnalyticsController::LevelSkipEvents(dc ? dc->Data.LevelIndex : 0, PlayedSeconds(playTimeInSeconds), GlobalController::ReplayCount());
    GlobalController::SetReplayCount(0);
    // Takes the same path as a win but sets no payout beforehand, so a skip moves the level on
    // without earning coins.
    CommitProgress(events);
    NextLevel();
}

void StageController::NextLevel() {
    // Otherwise CoStart would prefer the old replay number to the saved level and load the same
    // level again.
    GlobalController::ReplayingLevel = 0;
    if (auto* ui = GameUIController::Instance()) ui->ClearResultScreen([this] { ReloadScene(); });
    else ReloadScene();
}

void StageController::NextLevelAfterRate() {
    showingInter = false;
    NextLevel();
}

void StageController::Restart() {
    // CoStart gives this precedence over the saved level, so the reload returns to the level just
    // played. It stays set until NextLevel clears it.
    GlobalController::ReplayingLevel = mapIndex;
    GlobalController::SetReplayCount(GlobalController::ReplayCount() + 1);
    if (auto* ui = GameUIController::Instance()) ui->ClearResultScreen([this] { ReloadScene(); });
    else ReloadScene();
}

void StageController::ReloadScene() {
    // Shown, it keeps this reload from asking again.
    if (showingInter && GlobalController::Instance()) showingInter = !GlobalController::Instance()->ShowInterstitial();
    eng::World& w = GetObject()->GetWorld();
    w.LoadScene(w.ActiveSceneName());
}

void StageController::SetBloodAlertActive(bool on) {
    if (GameUIController* ui = GameUIController::Instance()) ui->SetBloodAlertActive(on);
}

}  // namespace game
