/*
 * Opens and closes the box with a short scale and fade. The button that calls it is locked from
 * Show until Hide's fade has ended, so it cannot open the box a second time meanwhile.
 */
#include "shell/popup.h"

#include "frame/global_controller.h"
#include "tween/tween_props.h"

namespace game {

void PopUp::Serialize(eng::Archive& a) {
    a("bg", bg);
    a("content", content);
    a("txtContent", txtContent);
    a("callButton", callButton);
    a("yesButton", yesButton);
}

void PopUp::Show() {
    if (callButton) callButton->interactable = false;
    if (bg) {
        bg->GetObject()->SetActive(true);
        bg->color = {0, 0, 0, 0.8f};
    }
    if (eng::CanvasGroup* box = content.Get()) {
        box->interactable = box->blocksRaycasts = true;
        box->GetTransform().SetLocalScale(eng::Vec3::One() * (1 / 1.1f));
        // The listeners run before the tweens start, and only when there is a content box.
        for (auto& f : onShown) f();
        eng::TweenLocalScale(box->GetTransform(), eng::Vec3::One(), 0.1f).SetEase(eng::Ease::OutQuad).SetRealTime();
        box->Fade(1, 0.05f).SetRealTime();
    }
    if (GlobalController::Instance()) GlobalController::Instance()->HideBanner();
}

void PopUp::Hide() {
    eng::CanvasGroup* box = content.Get();
    if (box) {
        eng::TweenLocalScale(box->GetTransform(), eng::Vec3::One() * (1 / 1.1f), 0.1f).SetEase(eng::Ease::OutQuad).SetRealTime();
        box->interactable = box->blocksRaycasts = false;
    }
    if (bg) bg->color.a = 0;
    // Runs after the fade, or at once without a box, so the background object stays active until
    // the box is gone.
    auto finish = [this] {
        if (bg) bg->GetObject()->SetActive(false);
        if (callButton) callButton->interactable = true;
        if (GlobalController::Instance()) GlobalController::Instance()->ShowBanner();
    };
    if (box) box->Fade(0, 0.1f).SetRealTime().OnComplete(finish);
    else finish();
}

void PopUp::SetContent(const std::string& text) {
    if (txtContent) txtContent->text = text;
}

void PopUp::OnCallback() {
    // The member is emptied before the call, so a callback that sets a new one does not have it
    // wiped afterwards.
    auto cb = std::move(onYesCallback);
    onYesCallback = nullptr;
    if (cb) cb();
}

}  // namespace game
