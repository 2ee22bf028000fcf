#include "frame/ui_single_level.h"
#include "frame/global_controller.h"

#include <cstdio>

#include "frame/single_level_controller.h"
#include "frame/sound_controller.h"
#include "time/clock.h"
#include "tween/tween_props.h"

namespace game {

void UISingleLevel::Serialize(eng::Archive& a) {
    a("theGame", theGame);
    a("gameCover", gameCover);
    a("gameIcon", gameIcon);
    a("txtGameTitle", txtGameTitle);
    a("txtClock", txtClock);
    a("txtCountDown", txtCountDown);
    a("txtDeathsCount", txtDeathsCount);
    a("timeOutText", timeOutText);
    a("tut", tut);
    a("canvasScalers", canvasScalers);
    a("timer", timer);
    a("timeFill", timeFill);
    a("touchPad", touchPad);
    a("sfxTick", sfxTick);
    a("joystick", joystick);
    a("canvasRevive", canvasRevive);
    a("canvasRoleOption", canvasRoleOption);
    a("btnSkipRevive", btnSkipRevive);
}

void UISingleLevel::Start() {
    if (touchPad) touchPad->raycastTarget = false;
    for (auto& scaler : canvasScalers)
        if (scaler) scaler->matchWidthOrHeight = GlobalController::IsUIMatchWidth() ? 0.0f : 1.0f;
    // Every canvas draws through the one screen overlay, so there is no camera to attach here.
}

void UISingleLevel::Intro(const std::string& icon, const std::string&) {
    if (gameIcon) gameIcon->sprite = icon;
}

void UISingleLevel::ShowRoleOption() {
    if (eng::CanvasGroup* g = canvasRoleOption.Get())
        g->Fade(1, 0.2f).OnComplete([g] { g->interactable = g->blocksRaycasts = true; });
}

void UISingleLevel::OnRoleSelected(int startCountdown) {
    countdown = startCountdown;
    if (touchPad) touchPad->raycastTarget = true;
    ShowTut(0);
    if (eng::CanvasGroup* g = canvasRoleOption.Get())
        g->Fade(0, 0.2f).OnComplete([g] { g->interactable = g->blocksRaycasts = false; });
    StartCoroutine("CoCountdown", CoCountdown());
}

eng::Co UISingleLevel::CoCountdown() {
    for (;;) {
        if (txtCountDown) {
            txtCountDown->GetObject()->SetActive(true);
            txtCountDown->text = "TIME TO HIDE \n<size=200>" + std::to_string(countdown) + "</size>";
        }
        co_await eng::Wait(1.0f);
        --countdown;
        if (SoundController::Instance()) SoundController::Instance()->PlaySingle(sfxTick.Get());
        if (countdown <= 0) break;
    }
    if (txtCountDown) txtCountDown->GetObject()->SetActive(false);
    if (theGame) theGame->StartGame();
}

void UISingleLevel::StartClock(int time) {
    stageDuration = time;
    totalMiliseconds = static_cast<float>(time) * 100;
    seconds = static_cast<float>(time);
    if (timer) timer->SetActive(true);
    if (timeFill) timeFill->fillAmount = 1;
    isTimeRunning = true;
}

void UISingleLevel::Stop() {
    isTimeRunning = false;
    if (asTick) asTick->Stop();
    if (timer) timer->SetActive(false);
}

void UISingleLevel::ShowTut(int index) {
    if (index >= 0 && index < static_cast<int>(tut.size()) && tut[static_cast<size_t>(index)])
        tut[static_cast<size_t>(index)]->SetActive(true);
}

void UISingleLevel::HideTut(int index) {
    if (index >= 0 && index < static_cast<int>(tut.size()) && tut[static_cast<size_t>(index)])
        tut[static_cast<size_t>(index)]->SetActive(false);
}

void FadeRevivePanel(eng::CanvasGroup* panel, bool show) {
    if (!panel) return;
    eng::TweenEngine().KillTarget(panel->GetId());
    if (show) {
        panel->GetObject()->SetActive(true);
        panel->Fade(1, 0.2f).SetRealTime().OnComplete([panel] { panel->interactable = panel->blocksRaycasts = true; });
    } else {
        panel->interactable = panel->blocksRaycasts = false;
        panel->Fade(0, 0.2f).SetRealTime();
    }
}

eng::Co ShowAfterRealTime(eng::Ref<eng::Object> object, float seconds) {
    co_await eng::WaitReal(seconds);
    if (object) object->SetActive(true);
}

void UISingleLevel::ShowRevivalOption() {
    FadeRevivePanel(canvasRevive.Get(), true);
    if (btnSkipRevive) {
        btnSkipRevive->SetActive(false);
        StopCoroutine("CoShowSkipRevive");
        StartCoroutine("CoShowSkipRevive", ShowAfterRealTime(btnSkipRevive, 3.0f));
    }
}

void UISingleLevel::HideRevivalOption() { FadeRevivePanel(canvasRevive.Get(), false); }

void UISingleLevel::Update() {
    if (!isTimeRunning) return;
    // A hair above zero counts as zero: float steps of 100/60 would otherwise add a frame to
    // every second and the clock would run late.
    if (miliseconds <= 1e-3f) {
        miliseconds = 0;
        if (seconds <= 0) {
            seconds = 0;
            isTimeRunning = false;
            if (theGame) theGame->TimeUp();
            if (timeOutText) {
                eng::Text* label = timeOutText.Get();
                label->GetObject()->SetActive(true);
                label->GetTransform().SetLocalScale(eng::Vec3::Zero());
                label->color.a = 0;
                eng::TweenEngine().TweenFloat(label->GetId(), [label] { return label->color.a; },
                                              [label](float v) { label->color.a = v; }, 1, 0.1f);
                eng::TweenLocalScale(label->GetTransform(), eng::Vec3::One(), 0.3f).SetEase(eng::Ease::OutBack);
            }
            if (txtClock) txtClock->text = "00";
            return;
        }
        if (seconds > 0) --seconds;
        miliseconds = 100;
    }
    if (txtClock) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%02d", static_cast<int>(seconds));
        txtClock->text = buf;
    }
    float step = 100 * eng::GameClock().DeltaTime();
    miliseconds -= step;
    totalMiliseconds -= step;
    if (timeFill && stageDuration > 0) timeFill->fillAmount = totalMiliseconds / (static_cast<float>(stageDuration) * 100);
}

void UISingleLevel::OnPointerDown(const eng::PointerEvent& e) {
    if (!joystick || !finger_.Take(e.finger)) return;
    joystick->PointerDown(e.position);
    if (!isLevelStarted && theGame && theGame->IsLevelReady) {
        isLevelStarted = true;
        HideTut(0);
    }
}

void UISingleLevel::OnBeginDrag(const eng::PointerEvent& e) {
    if (!joystick || !finger_.Follows(e.finger)) return;
    joystick->SetEnabled(true);
    joystick->PointerUp(e.position);
    joystick->PointerDown(e.position);
}

void UISingleLevel::OnDrag(const eng::PointerEvent& e) {
    if (!joystick || !finger_.Follows(e.finger)) return;
    joystick->Drag(e.position);
    if (isLevelStarted && theGame) theGame->HandleJoystickControl(joystick->Direction() * joystick->Displacement());
}

void UISingleLevel::OnPointerUp(const eng::PointerEvent& e) {
    if (!joystick || !finger_.Lift(e.finger)) return;
    joystick->PointerUp(e.position);
    if (isLevelStarted && theGame) theGame->HandleJoystickRelease();
}

}  // namespace game
