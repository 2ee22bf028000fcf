// The ad networks as the game sees them: the services register their controllers behind these
// (GlobalController::Ads, GlobalController::AppOpen), and every request goes through the facade.
#pragma once
#include <functional>

namespace game {

// The ad network behind the facade; the ads controller registers itself here.
class AdService {
public:
    virtual ~AdService() = default;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    // True when an interstitial started showing.
    virtual bool ShowInter() = 0;
    // Calls `reward` once when the viewer has earned it; drops the request when no ad is ready.
    virtual void ShowRewarded(std::function<void()> reward) = 0;
};

// The app-open ad network as the splash sees it; the app-open ad controller registers as GlobalController::AppOpen.
class AppOpenAds {
public:
    virtual ~AppOpenAds() = default;
    virtual bool IsShowingAd() const = 0;
    // True when an ad started showing; `closed` runs when it has been closed.
    virtual bool ShowAdIfAvailable(std::function<void()> closed) = 0;
};

}  // namespace game
