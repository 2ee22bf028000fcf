#include "shell/splash_controller.h"

#include "frame/global_controller.h"
#include "frame/settings_store.h"

namespace game {

void SplashController::Serialize(eng::Archive& a) {
    a("sceneToLoad", sceneToLoad);
    a("loadingBar", loadingBar);
    a("loadTime", loadTime);
}

void SplashController::Start() {
    appOpen = SettingsStore().GetInt("AppOpenCount", 0) + 1;
    SettingsStore().SetInt("AppOpenCount", appOpen);
    SettingsStore().Flush();
    loadSceneAsync = GetObject()->GetWorld().LoadSceneAsync(sceneToLoad);
    showAOA = appOpen > 1 && GlobalController::AppOpen != nullptr;
    loadSceneAsync->allowSceneActivation = !showAOA;
    GlobalController::StartSceneName = "Splash";
    if (loadingBar) loadingBar->SetProgress(1, 0, loadTime, [this] { isDoneLoading = true; });
    else isDoneLoading = true;
}

void SplashController::Update() {
    AppOpenAds* aoa = GlobalController::AppOpen;
    if (loadSceneAsync && !loadSceneAsync->isDone && isDoneLoading) {
        if (isAOAClosed || (aoa && !aoa->IsShowingAd()) || !aoa) {
            loadSceneAsync->allowSceneActivation = true;
            return;
        }
    }
    if (aoa && showAOA) showAOA = !aoa->ShowAdIfAvailable([this] { isAOAClosed = true; });
}

}  // namespace game
