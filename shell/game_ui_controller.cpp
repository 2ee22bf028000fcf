/*
 * Drives the overlay by switching objects on and off and by tweening alpha, scale and the coin
 * number. A level's course runs through ShowNewLevel, ShowInGameUI, ShowGameEnd and
 * ClearResultScreen, and each leaves the groups in the state the next one starts from. The cover
 * is shared by ShowNewLevel, ShowLevelBreak and ClearResultScreen, which drop its running tween
 * before starting their own. Where a widget that carries a callback is not set, the callback runs
 * at once, so the flow that waits for it goes on.
 */
#include "shell/game_ui_controller.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "frame/asset_controller.h"
#include "frame/camera_controller.h"
#include "frame/data_controller.h"
#include "frame/global_controller.h"
#include "shell/level_controller.h"
#include "render/particles.h"
#include "shell/reward_room.h"
#include "tween/tween_props.h"

namespace game {

namespace {
// Sets a group's state at once. The running tween is dropped first, since a fade still under way
// would go on changing the alpha set here.
void SetGroup(eng::CanvasGroup* g, float alpha, bool interactive) {
    if (!g) return;
    eng::TweenEngine().KillTarget(g->GetId());
    g->alpha = alpha;
    g->interactable = g->blocksRaycasts = interactive;
}
void Show(const eng::Ref<eng::Object>& o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

void GameUIController::Serialize(eng::Archive& a) {
    a("canvasScalers", canvasScalers);
    a.Required("cover", cover);
    a("dayN", dayN);
    a("txtDayN", txtDayN);
    a("bloodAlert", bloodAlert);
    a("rateUI", rateUI);
    a("tapToStart", tapToStart);
    a("shopNoti", shopNoti);
    a("startUI", startUI);
    a("levelFillProgress", levelFillProgress);
    a("txtLevelCurrent", txtLevelCurrent);
    a("txtLevelNext", txtLevelNext);
    a("txtCoin", txtCoin);
    a("inGameUI", inGameUI);
    a("resultCover", resultCover);
    a("resultLabel", resultLabel);
    a.Required("resultButtons", resultButtons);
    a("btnNext", btnNext);
    a("btnNextByAds", btnNextByAds);
    a("btnReplay", btnReplay);
    a("resultWin", resultWin);
    a("resultFail", resultFail);
    a("txtLevelName", txtLevelName);
    a("eVictory", eVictory);
    a("touchSurface", touchSurface);
}

void GameUIController::Start() {
    for (auto& scaler : canvasScalers)
        if (scaler) scaler->matchWidthOrHeight = GlobalController::IsUIMatchWidth() ? 0.0f : 1.0f;
    if (txtCoin && DataController::Instance()) txtCoin->text = std::to_string(DataController::Instance()->Data.Coin);
}

void GameUIController::ShowNewDay() {
    if (!dayN) return;
    dayN->GetObject()->SetActive(true);
    SetGroup(dayN.Get(), 1, true);
    if (txtDayN) txtDayN->text = "Season " + std::to_string(GlobalController::SeasonIndex);
    eng::CanvasGroup* g = dayN.Get();
    // The banner stays 2 seconds and fades for 1, and it blocks touches for all 3; only the
    // completion lets them through to what lies below.
    g->Fade(0, 1.0f).SetDelay(2.0f).OnComplete([g] { g->interactable = g->blocksRaycasts = false; });
}

// Puts the overlay in its state for a fresh level: either the start screen or, with noStartScreen,
// the in-game layer directly. The touch surface and the tap hint change only when the cover has
// faded, so a start tap cannot land on a screen that is still hidden.
void GameUIController::ShowNewLevel(int level, bool noStartScreen) {
    SetGroup(inGameUI.Get(), noStartScreen ? 1.0f : 0.0f, noStartScreen);
    SetGroup(startUI.Get(), noStartScreen ? 0.0f : 1.0f, !noStartScreen);
    if (cover) {
        eng::TweenEngine().KillTarget(cover->GetId());
        eng::Image* c = cover.Get();
        c->FadeAlpha(0, 0.2f).OnComplete([this, c, noStartScreen] {
            c->raycastTarget = false;
            Show(touchSurface, !noStartScreen);
            Show(tapToStart, !noStartScreen);
        });
    } else {
        Show(touchSurface, !noStartScreen);
        Show(tapToStart, !noStartScreen);
    }
    Show(resultLabel, false);
    if (eVictory) eVictory->Stop();
    SetGroup(resultButtons.Get(), 0, false);
    // Kept for the result screens, which show it after the level itself is gone.
    LevelController* lc = LevelController::Instance();
    levelName_ = lc && lc->Level ? lc->Level->LevelName : std::string();
    if (txtLevelCurrent) txtLevelCurrent->text = std::to_string(level);
    if (txtLevelNext) txtLevelNext->text = std::to_string(level + 1);
}

void GameUIController::SetBloodAlertActive(bool isActive) { Show(bloodAlert, isActive); }

void GameUIController::ShowRateUs(std::function<void()> onClose, std::function<void()> onRatePositive) {
    if (!rateUI) {
        if (onClose) onClose();
        return;
    }
    // Both callbacks are in place before the prompt is switched on and shown, so it has them from
    // its first moment.
    rateUI->OnClose = std::move(onClose);
    rateUI->OnRatePositive = std::move(onRatePositive);
    rateUI->GetObject()->SetActive(true);
    rateUI->Show();
}

void GameUIController::ShowInGameUI() {
    if (eng::CanvasGroup* g = inGameUI.Get()) {
        eng::TweenEngine().KillTarget(g->GetId());
        g->Fade(1, 0.2f).OnComplete([g] { g->interactable = g->blocksRaycasts = true; });
    }
    if (eng::CanvasGroup* g = startUI.Get()) {
        eng::TweenEngine().KillTarget(g->GetId());
        g->Fade(0, 0.1f).OnComplete([g] { g->interactable = g->blocksRaycasts = false; });
    }
    Show(tapToStart, false);
    if (levelFillProgress) levelFillProgress->SetProgress(0, 0, 0, nullptr);
}

// Counts the label from previousValue to value while it pops to 1.5 times its size and back. The
// callback belongs to the count, so it runs after `duration`, whatever the pop is doing.
void GameUIController::UpdateCoin(int previousValue, int value, float duration, std::function<void()> callback) {
    if (!txtCoin) {
        if (callback) callback();
        return;
    }
    eng::Text* label = txtCoin.Get();
    eng::TweenEngine().KillTarget(label->GetId());
    coinShown_ = static_cast<float>(previousValue);
    eng::Transform& t = label->GetTransform();
    // The count runs under the label's own id and the pop under its object's id, so each needs its
    // own kill.
    eng::TweenEngine().KillTarget(label->GetObject()->GetId());
    eng::TweenLocalScale(t, {1.5f, 1.5f, 1.5f}, 0.05f).OnComplete([&t] { eng::TweenLocalScale(t, eng::Vec3::One(), 0.25f); });
    eng::TweenEngine()
        .TweenFloat(label->GetId(), [this] { return coinShown_; },
                    [this, label](float v) {
                        // Adding 0.5 before the cut to a whole number rounds to the nearest: 99.6
                        // becomes 100.1 and shows 100.
                        coinShown_ = v;
                        // A float holds coins near the limit only roughly (the limit itself rounds up past it).
                        label->text = std::to_string(std::clamp(static_cast<long long>(v + 0.5f), 0LL, static_cast<long long>(kMaxCoin)));
                    },
                    static_cast<float>(value), duration)
        .SetEase(eng::Ease::Linear)
        .OnComplete([cb = std::move(callback)] { if (cb) cb(); });
}

void GameUIController::UpdateShopNoti() {
    AssetController* cat = AssetController::Instance();
    DataController* dc = DataController::Instance();
    if (!cat || !dc || !shopNoti) return;
    // True when an unlocked item's ID is not in the saved list. With items 1, 2 and 3 unlocked and
    // 1 and 2 saved, item 3 turns the notice on; a locked item never does.
    auto missing = [](const std::vector<ShopItemData>& items, const std::vector<int>& seen) {
        for (auto& item : items)
            if (item.IsUnlocked() && std::find(seen.begin(), seen.end(), item.ID) == seen.end()) return true;
        return false;
    };
    shopNoti->SetActive(missing(cat->ListSkinItemData, dc->Data.SkinIDs) ||
                        missing(cat->ListHeadsetItemData, dc->Data.HeadsetIDs));
}

void GameUIController::UpdateLevelProgress(float progress) {
    if (levelFillProgress) levelFillProgress->SetProgress(progress, 0, 0.2f, nullptr);
}

// Hides a change of content: the cover closes in `duration`, the callback runs behind it, then
// after `delay` the cover opens in `duration` again. With 0.5 and 0.2 that takes 1.2 seconds, and
// the cover blocks touches throughout.
void GameUIController::ShowLevelBreak(std::function<void()> callback, float duration, float delay) {
    if (!cover) {
        if (callback) callback();
        return;
    }
    eng::Image* c = cover.Get();
    eng::TweenEngine().KillTarget(c->GetId());
    c->raycastTarget = true;
    // Shared, so the completion fits a tween's inline storage on every standard library.
    auto cb = std::make_shared<std::function<void()>>(std::move(callback));
    c->FadeAlpha(1, duration).OnComplete([c, duration, delay, cb] {
        if (*cb) (*cb)();
        c->FadeAlpha(0, duration).SetDelay(delay).OnComplete([c] { c->raycastTarget = false; });
    });
}

// Shows the outcome: a win gets the effect and the next button, a loss the replay button and the
// one to go on by an ad.
void GameUIController::ShowGameEnd(bool win) {
    Show(resultLabel, true);
    if (resultCover) resultCover->FadeAlpha(0.5f, 0.2f);
    if (win) PlayVictory();
    if (eng::CanvasGroup* title = win ? resultWin.Get() : resultFail.Get()) title->Fade(1, 0.2f);
    if (txtLevelName) txtLevelName->text = levelName_;
    Show(btnNext, win);
    Show(btnReplay, !win);
    Show(btnNextByAds, !win);
    if (eng::CanvasGroup* g = resultButtons.Get()) {
        // ClearResultScreen shrinks this group to nothing, so without this reset the buttons would
        // fade in at zero size.
        g->GetTransform().SetLocalScale(eng::Vec3::One());
        g->Fade(1, 0.2f).OnComplete([g] { g->interactable = g->blocksRaycasts = true; });
    }
}

// The effect is drawn in the world, and every level moves the camera elsewhere: it bursts a few
// metres in front of the game camera, wherever that looks now.
void GameUIController::PlayVictory() {
    if (!eVictory) return;
    CameraController* cam = CameraController::Instance();
    // Without a camera the effect still plays, at the place where it already stands.
    if (cam && cam->GameCamera) {
        const eng::Transform& view = cam->GameCamera->GetTransform();
        eVictory->GetTransform().SetPosition(view.Position() + view.Forward() * 5.0f);
    }
    eVictory->Play();
}

// Switches only the label and the title of the outcome; the buttons, the dimming and the effect
// stay as they are, unlike in ShowGameEnd.
void GameUIController::SetEndResultLabelActive(bool win, bool isActive) {
    Show(resultLabel, isActive);
    if (eng::CanvasGroup* title = win ? resultWin.Get() : resultFail.Get()) {
        if (isActive) title->Fade(1, 0.2f);
        else title->alpha = 1;
    }
    if (txtLevelName) txtLevelName->text = levelName_;
}

void GameUIController::ClearResultScreen(std::function<void()> callback) {
    if (resultCover) resultCover->FadeAlpha(0, 0.2f);
    if (eVictory) {
        eVictory->Stop();
        eVictory->Clear();
    }
    if (eng::CanvasGroup* g = resultButtons.Get()) {
        // Touches are cut before the fade starts, so a button cannot be pressed again while it
        // disappears.
        g->interactable = g->blocksRaycasts = false;
        // The fade waits 0.2 seconds and lasts 0.2, so it ends together with the 0.4 second
        // shrink, before the cover has closed at 0.5.
        g->Fade(0, 0.2f).SetDelay(0.2f);
        eng::TweenLocalScale(g->GetTransform(), eng::Vec3::Zero(), 0.4f);
    }
    if (!cover) {
        if (callback) callback();
        return;
    }
    eng::Image* c = cover.Get();
    eng::TweenEngine().KillTarget(c->GetId());
    c->raycastTarget = true;
    // The cover is left closed and blocking here; the callback runs behind it, and a later
    // ShowNewLevel opens it again.
    c->FadeAlpha(1, 0.5f).OnComplete([cb = std::move(callback)] { if (cb) cb(); });
}

}  // namespace game
