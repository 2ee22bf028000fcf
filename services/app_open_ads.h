// The app-open ad: one kept loaded, shown while the game opens (the splash asks) and when it
// comes back to the foreground from the third launch on, never over an interstitial or a
// rewarded video, and loaded again after each showing. The remote settings can switch it off.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "sdk/ad_network.h"
#include "frame/utilities.h"

namespace game {

class AppOpenAdController : public eng::Behaviour<AppOpenAdController, Singleton<AppOpenAdController>> {
public:
    static constexpr const char* kTypeName = "AppOpenAdController";

    std::string aoa_unit_id;                // from the operator settings at Awake
    std::string appId;                      // the app-open SDK's application id, likewise
    bool OverrideAOARemoteSetting = false;  // set: the remote switch is ignored
    bool AOAEnable = false;
    std::shared_ptr<eng::AppOpenAd> aoaAd;
    bool IsInitialized = false;
    bool isShowingAOAAd = false;
    int appOpen = 0;                        // launches so far, from "AppOpenCount"
    std::function<void()> onAOADismissed;
    // The SDK to use; the host's network when left null at Start (tests put their own here).
    eng::AppOpenAdSdk* sdk = nullptr;

    bool IsAOAAdAvailable() const { return aoaAd != nullptr; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // Shows the loaded ad and returns true; false when none may show now.
    bool ShowAOAAdIfAvailable(std::function<void()> onClose);
    void LoadAOA();

    // What the splash asks.
    bool IsShowingAd() const { return isShowingAOAAd; }
    bool ShowAdIfAvailable(std::function<void()> closed) { return ShowAOAAdIfAvailable(std::move(closed)); }

private:
    void ApplyRemoteSettings();
    int remoteSubscription_ = 0;
};

}  // namespace game
