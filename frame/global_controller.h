// Application-wide state that outlives every level (level numbers, season, settings flags), the
// single entrance for ads with the gates that decide whether one may show, and the rating,
// leaderboard and social-page actions. Lives on the persistent object of the splash scene.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/math.h"
#include "core/object.h"
#include "core/ref.h"
#include "frame/ads.h"
#include "frame/singleton.h"

namespace game {

// An event carrying one int, for the social buttons' missions.
struct MissionSuccessEvent {
    std::vector<std::function<void(int)>> listeners;
    void Invoke(int v) const {
        for (auto& l : listeners) l(v);
    }
};

class DontDestroyController : public eng::Behaviour<DontDestroyController, Singleton<DontDestroyController>> {
public:
    static constexpr const char* kTypeName = "DontDestroyController";
    void Awake() override;
};

class GlobalController : public eng::Behaviour<GlobalController, Singleton<GlobalController>> {
public:
    static constexpr const char* kTypeName = "GlobalController";

    bool ForTesting = false;
    // The operator's settings switch the test mode on for a build (set when they are loaded).
    static inline bool OperatorTestMode = false;
    void Serialize(eng::Archive& a) override;
    void Awake() override;

    static inline eng::Vec2 ScreenResolution{1080, 1920};
    static inline float StageCameraSize = 5;
    static inline eng::Vec2 FixedStageResolution{1080, 1920};
    static inline bool IsTutDone = false;
    static inline bool IsHapticOn = false;
    static inline bool IsSoundOn = false;
    static inline bool IsDailyShown = false;
    static inline int LoginDay = 0;
    static inline bool IsRated = false;
    static inline int PlayTimes = 0;
    static inline int TotalLoseTimes = 0;
    static inline int TotalDistance = 0;
    static inline int CurrentLevelIndex = 0;
    static inline int CurrentLevelInGame = 0;
    static inline std::string StartSceneName = "Game";
    static inline int ReplayingLevel = 0;
    static inline int SeasonIndex = 0;
    static int ReplayCount() { return replayCount_; }
    // Screen size in pixels, set by the host; ScreenRatio and ScreenSize derive from it.
    static inline eng::Vec2 ScreenPixels{1080, 1920};
    static float ScreenRatio() { return ScreenPixels.x / ScreenPixels.y; }
    static eng::Vec2 ScreenSize() { return {StageCameraSize * 2 * ScreenRatio(), StageCameraSize * 2}; }
    // Screens narrower than the reference aspect scale the interface by width, others by height.
    static bool IsUIMatchWidth() { return ScreenRatio() < FixedStageResolution.x / FixedStageResolution.y; }

    // The ad network (none until one registers: then no ad is ever ready).
    static inline AdService* Ads = nullptr;

    void ShowBanner();
    void HideBanner();
    // True when an interstitial started showing (never with no ads or in test mode).
    bool ShowInterstitial();
    // `callback` runs once if and only if the reward was earned (at once in test mode).
    void ShowRewardedVideo(std::function<void()> callback);

    void RateGame();
    void ShowLeaderboard();
    static void LikePageInstagram(const MissionSuccessEvent* e);
    static void FollowTwitter(const MissionSuccessEvent* e);
    static void SubscribeYoutube(const MissionSuccessEvent* e);
    static void LikePageFacebook(const MissionSuccessEvent* e);
    static void ShareScore() {}
    static void MoreGames();
    // The studio's social-page address (an operator setting).
    static inline std::string FacebookPageURL;

    // Puts every static back to its start value (a new run; used by tests).
    static void ResetStatics();

private:
    friend class StageController;
    static void SetReplayCount(int n) { replayCount_ = n; }
    static inline int replayCount_ = 0;
};

}  // namespace game
