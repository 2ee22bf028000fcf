// The ad network as the game sees it: the ads controller registers behind it as
// GlobalController::Ads, and every request goes through the facade.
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
    // True while an interstitial or a rewarded video covers the screen.
    virtual bool IsShowingFullscreen() const { return false; }
};

}  // namespace game
