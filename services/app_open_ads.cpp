/*
 * Keeps at most one app-open ad in aoaAd and moves it through loading, showing and replacement.
 * Start subscribes to the remote settings and initializes the SDK; both callbacks lead to LoadAOA,
 * whose result ShowAOAAdIfAvailable later presents. Closing or a failed presentation drops the
 * used ad and asks for the next. The callbacks that touch the controller test their reference to
 * it first, as they may run after it is gone.
 */
#include "services/app_open_ads.h"

#include "core/log.h"
#include "services/ads_controller.h"
#include "frame/global_controller.h"
#include "services/operator_settings.h"
#include "services/remote_settings.h"
#include "frame/settings_store.h"

namespace game {

void AppOpenAdController::Awake() {
    Singleton<AppOpenAdController>::Awake();
    // An instance that is not the singleton stops here, and again in Start, so it takes no
    // settings and starts no SDK.
    if (mInstance.Get() != this) return;
    const OperatorSettings& op = Operator();
    aoa_unit_id = op.appOpenUnitId;
    appId = op.appOpenAppId;
    // The operator's override plays the scene's fixed switch; without one the operator's default
    // holds until the remote settings say otherwise.
    OverrideAOARemoteSetting = op.appOpenOverride >= 0;
    // An appOpenOverride of 1 gives on and 0 gives off, both fixed; -1 takes appOpenEnabled, which
    // ApplyRemoteSettings may then change.
    AOAEnable = OverrideAOARemoteSetting ? op.appOpenOverride == 1 : op.appOpenEnabled;
}

void AppOpenAdController::Start() {
    if (mInstance.Get() != this) return;
    if (!sdk) sdk = AdNetworkHost::Network();
    eng::Log::Info("app-open ads: starting the mobile ads service");
    if (!sdk) {
        eng::Log::Error("app-open ads: no ad network, no app-open ads this run");
        return;
    }
    ApplyRemoteSettings();
    eng::Ref<AppOpenAdController> self(this);
    remoteSubscription_ = RemoteSettings::Subscribe([self] {
        if (!self) return;
        self->ApplyRemoteSettings();
        // Until the SDK has reported, the initialization callback below does the first load;
        // afterwards a switch turned on loads here, unless an ad is already held.
        if (self->IsInitialized && self->AOAEnable && !self->aoaAd) self->LoadAOA();
    });
    sdk->InitializeAppOpen(appId, [self] {
        if (!self) return;
        eng::Log::Info("app-open ads: %s in the remote settings", self->AOAEnable ? "enabled" : "disabled");
        self->IsInitialized = true;
        if (self->AOAEnable) self->LoadAOA();
    });
}

void AppOpenAdController::OnDestroy() {
    if (mInstance.Get() == this) {
        if (remoteSubscription_) RemoteSettings::Unsubscribe(remoteSubscription_);
        remoteSubscription_ = 0;
    }
    Singleton<AppOpenAdController>::OnDestroy();
}

void AppOpenAdController::ApplyRemoteSettings() {
    if (!OverrideAOARemoteSetting) AOAEnable = RemoteSettings::GetBool(RemoteSettings::kAoaEnable, AOAEnable);
}

void AppOpenAdController::LoadAOA() {
    if (!sdk) return;
    eng::Ref<AppOpenAdController> self(this);
    sdk->LoadAppOpenAd(aoa_unit_id, eng::ScreenOrientation::Portrait, eng::AdRequest{},
                       [self](std::shared_ptr<eng::AppOpenAd> ad, const std::string& error) {
                           if (!self) return;
                           if (!ad) {
                               eng::Log::Error("Failed to load the AOA. (reason: %s)", error.c_str());
                               return;
                           }
                           self->aoaAd = std::move(ad);
                       });
}

bool AppOpenAdController::ShowAOAAdIfAvailable(std::function<void()> onClose) {
    // A refusal returns before onClose is stored, so on false the caller must carry on by itself.
    if (!aoaAd || isShowingAOAAd || !AOAEnable) return false;
    if (AdsController* ads = AdsController::Instance(); ads && ads->IsShowingFullscreenAds()) return false;
    onAOADismissed = std::move(onClose);
    eng::Ref<AppOpenAdController> self(this);
    aoaAd->onPresented = [self] {
        eng::Log::Info("Displayed app open ad");
        if (self) self->isShowingAOAAd = true;
    };
    aoaAd->onImpression = [] { eng::Log::Info("Recorded ad impression"); };
    aoaAd->onPaid = [](const std::string& currency, long long value) {
        eng::Log::Info("Received paid event. (currency: %s, value: %lld)", currency.c_str(), value);
    };
    aoaAd->onClosed = [self] {
        eng::Log::Info("Closed app open ad");
        if (!self) return;
        self->aoaAd.reset();
        self->isShowingAOAAd = false;
        self->LoadAOA();
        // Moved out and cleared before the call, so a callback that shows another ad can store its
        // own onClose without losing it.
        std::function<void()> dismissed = std::move(self->onAOADismissed);
        self->onAOADismissed = nullptr;
        if (dismissed) dismissed();
    };
    aoaAd->onFailedToPresent = [self](const std::string& message) {
        eng::Log::Error("Failed to present the ad (reason: %s)", message.c_str());
        if (!self) return;
        self->aoaAd.reset();
        self->LoadAOA();
    };
    aoaAd->Show();
    return true;
}

void AppOpenAdController::OnApplicationPause(bool paused) {
    appOpen = SettingsStore().GetInt("AppOpenCount", 0);
    // With 2 stored nothing shows; with 3, coming back asks for an ad.
    if (appOpen > 2 && !paused) ShowAOAAdIfAvailable(nullptr);
}

}  // namespace game
