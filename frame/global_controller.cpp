/*
 * Holds the shared settings store and carries out the application-wide actions: ads, rating,
 * leaderboard and social pages. Awake sets up tweens and haptics for the one registered instance.
 * Banners and interstitials pass the NoAds and ForTesting gates before reaching the ad service,
 * while rewarded videos check only ForTesting. The social actions report a number to the event's
 * listeners.
 */
#include "frame/global_controller.h"

#include "core/archive.h"
#include "core/log.h"
#include "core/world.h"
#include "sdk/services.h"
#include "frame/constants.h"
#include "frame/data_controller.h"
#include "frame/settings_store.h"
#include "tween/tweens.h"

namespace game {

eng::KeyValueStore& SettingsStore() {
    // Built on the first call, so other start-up code may use it whatever the initialisation
    // order.
    static eng::KeyValueStore store;
    return store;
}

void DontDestroyController::Awake() {
    eng::World& w = GetObject()->GetWorld();
    w.DontDestroyOnLoad(GetObject());
    if (!Register()) return;  // the first one wins
}

void GlobalController::Serialize(eng::Archive& a) { a("ForTesting", ForTesting); }

void GlobalController::Awake() {
    // A copy that arrives with a second splash load is about to be destroyed with its object.
    if (!Register()) return;
    // The operator can switch the test mode on for a build; the scene's flag cannot switch it off.
    if (OperatorTestMode) ForTesting = true;
    eng::TweenEngine().Init(2000);
    eng::GetHaptics().Init();
    StartSceneName = "Game";
}

namespace {
// With no DataController the answer is false, so ads are not held back before the statistics are
// loaded.
bool NoAds() {
    DataController* dc = DataController::Instance();
    return dc && dc->Stats.NoAds;
}
}  // namespace

void GlobalController::ShowBanner() {
    if (NoAds() || ForTesting) return;
    if (Ads) Ads->ShowBanner();
}

// Has no gate, so a banner already on screen can still be taken down after ads are switched off.
void GlobalController::HideBanner() {
    if (Ads) Ads->HideBanner();
}

bool GlobalController::ShowInterstitial() {
    if (NoAds() || ForTesting) return false;
    return Ads && Ads->ShowInter();
}

// NoAds is not checked, since the player asks for this video. In test mode an empty callback is
// allowed; with no ad service the callback is dropped without running.
void GlobalController::ShowRewardedVideo(std::function<void()> callback) {
    if (ForTesting) {
        if (callback) callback();
        return;
    }
    if (!Ads) {
        eng::Log::Info("ads: no rewarded video ready");
        return;
    }
    Ads->ShowRewarded(std::move(callback));
}

void GlobalController::RateGame() {
    IsRated = true;
    SettingsStore().SetInt("RateGame", 1);
    SettingsStore().Flush();
    eng::GetStoreReview().RequestReview([](bool ok, eng::ReviewInfo info) {
        if (ok) eng::GetStoreReview().LaunchReview(info);
    });
}

void GlobalController::ShowLeaderboard() {
    if (eng::GetLeaderboard().IsSignedIn()) eng::GetLeaderboard().ShowLeaderboard();
}

void GlobalController::LikePageInstagram(const MissionSuccessEvent* e) { if (e) e->Invoke(0); }
void GlobalController::FollowTwitter(const MissionSuccessEvent* e) { if (e) e->Invoke(1); }
void GlobalController::SubscribeYoutube(const MissionSuccessEvent* e) { if (e) e->Invoke(2); }

// Listeners get their number before the page opens, and a null event still opens it.
void GlobalController::LikePageFacebook(const MissionSuccessEvent* e) {
    if (e) e->Invoke(3);
    eng::GetUrlOpener().OpenURL(FacebookPageURL);
}

void GlobalController::MoreGames() { eng::GetUrlOpener().OpenURL(Constants::StoreURL); }

// Sound and haptics stay off until LoadData reads their stored flags, where a missing one counts
// as on. Ads, ScreenPixels and OperatorTestMode keep their values.
void GlobalController::ResetStatics() {
    SetInstance(nullptr);
    IsTutDone = IsHapticOn = IsSoundOn = IsDailyShown = IsRated = false;
    LoginDay = PlayTimes = TotalLoseTimes = TotalDistance = 0;
    CurrentLevelIndex = CurrentLevelInGame = ReplayingLevel = SeasonIndex = 0;
    replayCount_ = 0;
    StartSceneName = "Game";
    DontDestroyController::SetInstance(nullptr);
}

}  // namespace game
