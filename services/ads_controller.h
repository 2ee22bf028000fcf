// The game's side of the ads: AdsController keeps one interstitial and one rewarded video loaded
// (retrying failed loads with a growing wait), paces interstitials by game time, pays a watched
// video's reward once and keeps the banner at the bottom; AdNetworkHost runs the local test ad
// network of this run and draws its ads on a canvas above every other.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ref.h"
#include "sdk/ad_network.h"
#include "frame/global_controller.h"
#include "frame/utilities.h"

namespace game {

// Builds the local ad network from the operator settings, delivers its callbacks once per frame
// and draws its ads. Put it before the ad controllers on the persistent object.
class AdNetworkHost : public eng::Behaviour<AdNetworkHost, Singleton<AdNetworkHost>> {
public:
    static constexpr const char* kTypeName = "AdNetworkHost";
    // The network of the running host, or nullptr.
    static eng::LocalAdNetwork* Network();
    // The full-screen ad showing now (its close button is the child "Close"), or nullptr.
    static eng::Object* ShownFullScreenAd();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    struct Screens;  // the ad overlay (a copied host starts without one)

private:
    struct Parts {
        Parts();
        Parts(const Parts&);
        Parts& operator=(const Parts&) { return *this; }
        ~Parts();
        std::unique_ptr<Screens> screens;
        std::unique_ptr<eng::LocalAdNetwork> network;
    };
    Parts parts_;
};

// The callbacks to run when a video's reward is granted.
struct RewardedEvent {
    std::vector<std::function<void()>> listeners;
    void Invoke() const {
        for (auto& l : listeners)
            if (l) l();
    }
};

class AdsController : public eng::Behaviour<AdsController, Singleton<AdsController>>, public AdService {
public:
    static constexpr const char* kTypeName = "AdsController";

    // From the operator settings at Awake; never logged in the clear.
    std::string sdkKey, adUnitIdBanner, adUnitIdInter, adUnitIdReward;
    // The longest pause between two interstitials the content or the server may ask for: a day.
    static constexpr float kMaxTimeShowAds = 86400;
    float TimeShowAds = 30;  // 0..kMaxTimeShowAds seconds of game time between two interstitials; remote "inter_ads_interval"
    int retryAttemptInter = 0, retryAttemptReward = 0;  // failed loads in a row
    std::shared_ptr<RewardedEvent> onRewarded;  // cleared once it has run: a show pays at most once
    double lastTimeShowAd = 0;                  // game time of the last interstitial
    bool isInterShowing = false, isRewardShowing = false;
    std::string adPlatform;                     // sent as "ad_platform" with the revenue
    // The SDK to use; the host's network when left null at Start (tests put their own here).
    eng::AdMediationSdk* sdk = nullptr;

    void Serialize(eng::Archive& a) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // AdService (the façade of GlobalController calls these).
    void ShowBanner() override;
    void HideBanner() override;
    bool ShowInter() override;
    void ShowRewarded(std::function<void()> reward) override;
    void ShowRewarded(std::shared_ptr<RewardedEvent> callback);
    bool IsShowingFullscreenAds() const { return isRewardShowing || isInterShowing; }
    bool IsShowingFullscreen() const override { return IsShowingFullscreenAds(); }

    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void InitializeBannerAds();

    // Seconds to wait before the next load after `failuresBefore` failures in a row: 2, 4 ... 64.
    static float RetryDelay(int failuresBefore);

private:
    void LoadAds();
    void LoadInterstitial();
    void LoadRewardedAd();
    void OnAdRevenuePaidEvent(const std::string& unit, const eng::AdInfo& info);
    void ApplyRemoteSettings();
    int remoteSubscription_ = 0;
};

}  // namespace game
