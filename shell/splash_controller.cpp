#include "shell/splash_controller.h"

#include "frame/game_data.h"
#include "frame/global_controller.h"
#include "frame/settings_store.h"
#include "services/app_open_ads.h"

namespace game {

void SplashController::Serialize(eng::Archive& a) {
    a("sceneToLoad", sceneToLoad);
    a("loadingBar", loadingBar);
    a("loadTime", loadTime);
}

void SplashController::Start() {
    appOpen = SaturatingAdd(SettingsStore().GetInt("AppOpenCount", 0), 1, 0);
    SettingsStore().SetInt("AppOpenCount", appOpen);
    SettingsStore().Flush();
    loadSceneAsync = GetObject()->GetWorld().LoadSceneAsync(sceneToLoad);
    // The controller's presence is what counts, not whether it can show an ad: from the second
    // launch on the game scene waits for the full bar either way.
    showAOA = appOpen > 1 && AppOpenAdController::Instance() != nullptr;
    loadSceneAsync->allowSceneActivation = !showAOA;
    GlobalController::StartSceneName = "Splash";
    if (loadingBar) loadingBar->SetProgress(1, 0, loadTime, [this] { isDoneLoading = true; });
    else isDoneLoading = true;
}

void SplashController::Update() {
    AppOpenAdController* aoa = AppOpenAdController::Instance();
    if (loadSceneAsync && !loadSceneAsync->isDone && isDoneLoading) {
        // A controller gone since Start can no longer close anything: waiting on it would keep
        // the splash up for good.
        if (isAOAClosed || !aoa || !aoa->isShowingAOAAd) {
            loadSceneAsync->allowSceneActivation = true;
            return;
        }
    }
    if (aoa && showAOA) showAOA = !aoa->ShowAOAAdIfAvailable([this] { isAOAClosed = true; });
}

}  // namespace game
