// Drives one level per game scene: picks the level number, loads and sets up its template, waits
// on the home screen, starts the mini-game, takes its result through End, shows the reward room or
// the death floor, pays out, offers the five-fold payout or the skip, asks for a rating when due,
// commits progress and reloads the scene for the next level. A win is saved with the coins it
// owes, and every analytics event that stands for saved progress is logged only after the save
// that holds it, so a game stopped at any moment loses at most the level in play: the next launch
// pays what a stopped reward screen owed and logs what a stop kept from the log.
#pragma once
#include <string>

#include "core/archive.h"
#include "core/asset.h"
#include "core/object.h"
#include "core/ref.h"
#include "frame/stage.h"
#include "services/analytics_controller.h"
#include "shell/level_controller.h"

namespace eng { class AudioClip; }

namespace game {

class HyperCharacter;
class RewardRoom;
class UIRewardRoom;
class SkinOptions;
class DeathGround;

class StageController : public eng::Behaviour<StageController, StageBase> {
public:
    static constexpr const char* kTypeName = "StageController";
    static StageController* Instance() { return static_cast<StageController*>(StageBase::Instance()); }

    float playTimeInSeconds = 0;
    eng::Ref<eng::Object> cameraGame;
    eng::Ref<DeathGround> deathGround;
    eng::Ref<RewardRoom> rewardRoom;
    eng::Ref<UIRewardRoom> uiReward;
    int levelLimit = 1;
    bool noStartScreen = false;
    bool useSavedLevel = true;
    eng::Asset<eng::AudioClip> sfxWin;
    eng::Ref<SkinOptions> skinOptions;
    bool noSkinOptions = false;
    bool dontShowNewDay = false;
    int currentLevel = 0;
    int mapIndex = 0;
    int numGoalsDone = 0;
    int numTotalGoals = 1;
    bool IsWaitingForSkinOptions = false;
    int earning = 0;
    int earningX = 0;
    bool showingInter = true;

    void Serialize(eng::Archive& a) override;
    void Awake() override;

    void StartLevel() override;
    void End(bool win) override;
    void SetBloodAlertActive(bool on) override;
    void UpdateScore();
    void Next();
    void WatchAdsEarnX();
    void OnLevelSkip();
    void Restart();

    // Reached through the payouts and screens above; public for the screens that call them.
    void EarnRewardX();
    void SkipLevel();
    void NextLevel();
    void NextLevelAfterRate();
    void ReloadScene();
    void SetUpLevel();

private:
    eng::Co CoStart();
    eng::Co CoSetUpLevel();
    eng::Co CoEnd(bool win);
    eng::Co CoShowEndGameUI(bool win);
    eng::Co CoOnWinScreen();
    void OnWinScreen();
    void OnDeathScreen();
    // A win or a skip: the next level number, the season, the level reached (and the payout a win
    // owes, set beforehand) are saved, then `events` logged.
    static void CommitProgress(const AnalyticsController::Events& events);
    // Saves the record vouching for `events`, then logs them (and any an earlier failed save kept).
    static bool SaveAndLog(const AnalyticsController::Events& events);
    // Adds `amount` coins (saturating), clears the payout owed and saves; the coins added.
    static int Pay(long long amount, const char* source);
    // At creation: what a stopped game left owing, logged and paid before anything else.
    static void SettleWhatTheSaveOwes();
    void SetEarnings();
    static void SetResultLighting();
    LevelController* Levels() const;
};

}  // namespace game
