// The game scene's overlay: home screen, in-game layer, season banner, blood alert, the cover that
// hides every change of scene content, the result label and the loss screen's buttons, and the
// entrance to the rating prompt. Animated with tweens of alpha, scale and numbers.
#pragma once
#include <functional>
#include <vector>

#include "core/archive.h"
#include "core/ref.h"
#include "frame/ui_progress.h"
#include "frame/utilities.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace eng {
class ParticleSystem;
}

namespace game {

class UIRateUs;

class GameUIController : public eng::Behaviour<GameUIController, Singleton<GameUIController>> {
public:
    static constexpr const char* kTypeName = "GameUIController";

    std::vector<eng::Ref<eng::CanvasScaler>> canvasScalers;
    eng::Ref<eng::Image> cover;
    eng::Ref<eng::CanvasGroup> dayN;
    eng::Ref<eng::Text> txtDayN;
    eng::Ref<eng::Object> bloodAlert;
    eng::Ref<UIRateUs> rateUI;
    eng::Ref<eng::Object> tapToStart;
    eng::Ref<eng::Object> shopNoti;
    eng::Ref<eng::CanvasGroup> startUI;
    eng::Ref<UIProgress> levelFillProgress;
    eng::Ref<eng::Text> txtLevelCurrent;
    eng::Ref<eng::Text> txtLevelNext;
    eng::Ref<eng::Text> txtCoin;
    eng::Ref<eng::CanvasGroup> inGameUI;
    eng::Ref<eng::Image> resultCover;
    eng::Ref<eng::Object> resultLabel;
    eng::Ref<eng::CanvasGroup> resultButtons;
    eng::Ref<eng::Object> btnNext;
    eng::Ref<eng::Object> btnNextByAds;
    eng::Ref<eng::Object> btnReplay;
    eng::Ref<eng::CanvasGroup> resultWin;
    eng::Ref<eng::CanvasGroup> resultFail;
    eng::Ref<eng::Text> txtLevelName;
    eng::Ref<eng::ParticleSystem> eVictory;
    eng::Ref<eng::Object> touchSurface;


    void Serialize(eng::Archive& a) override;
    void Start() override;

    void ShowNewDay();
    void ShowNewLevel(int level, bool noStartScreen);
    void SetBloodAlertActive(bool isActive);
    void ShowRateUs(std::function<void()> onClose, std::function<void()> onRatePositive);
    void ShowInGameUI();
    void UpdateCoin(int previousValue, int value, float duration, std::function<void()> callback);
    void UpdateShopNoti();
    void UpdateLevelProgress(float progress);
    void ShowLevelBreak(std::function<void()> callback, float duration, float delay);
    void ShowLootScreen() {}
    void ShowGameEnd(bool win);
    void SetEndResultLabelActive(bool win, bool isActive);
    void ClearResultScreen(std::function<void()> callback);

private:
    void PlayVictory();
    float coinShown_ = 0;
    std::string levelName_;
};

}  // namespace game
