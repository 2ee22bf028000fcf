// Runs the splash scene: counts the launch, loads the game scene in the background behind the
// loading bar and, from the second launch on, gives the app-open ad a chance before switching on.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "core/archive.h"
#include "core/ref.h"
#include "core/world.h"
#include "frame/ui_progress.h"

namespace game {

class SplashController : public eng::Behaviour<SplashController> {
public:
    static constexpr const char* kTypeName = "SplashController";
    std::string sceneToLoad = "Game";
    eng::Ref<UIProgress> loadingBar;
    float loadTime = 6;
    std::shared_ptr<eng::SceneLoad> loadSceneAsync;
    bool isDoneLoading = false;
    bool isAOAClosed = false;
    bool showAOA = false;
    int appOpen = 0;

    void Serialize(eng::Archive& a) override;
    void Start() override;
    void Update() override;
};

}  // namespace game
