/*
 * Leads a round on screen from role choice to time-out and passes touches to the mini-game. Start
 * connects the touch pad but leaves it dead; OnRoleSelected wakes it and runs the countdown, whose
 * end calls StartGame on the controller. The controller answers with StartClock, as BloodyFactory
 * does, and Update then steps the clock until it runs out and calls TimeUp. The controller's
 * IsLevelReady decides when a press may set isLevelStarted; drags and releases are dropped until
 * then.
 */
#include "frame/ui_single_level.h"

#include <cstdio>

#include "audio/audio_source.h"
#include "frame/kit/canvas_match.h"
#include "frame/kit/hints.h"
#include "frame/kit/revive_offer.h"
#include "frame/kit/touch_pad.h"
#include "frame/single_level_controller.h"
#include "frame/sound_controller.h"
#include "time/clock.h"
#include "tween/tween_props.h"
#include "ui/joystick.h"
#include "ui/widgets.h"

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

TouchPad* UISingleLevel::Pad() const { return touchPad ? touchPad->GetObject()->GetComponent<TouchPad>() : nullptr; }

ReviveOffer* UISingleLevel::Offer() const { return ReviveOffer::On(canvasRevive.Get(), btnSkipRevive.Get()); }

void UISingleLevel::Start() {
    if (TouchPad* pad = TouchPad::On(touchPad.Get(), joystick.Get())) {
        if (!joystick) joystick = pad->joystick;
        // Without a stick the display takes no touches at all.
        pad->onPress = [this](const eng::PointerEvent&) {
            if (!joystick) return false;
            // Presses before the controller is ready are taken but start nothing. Since drags
            // check isLevelStarted, a finger already down when the level becomes ready must press
            // again before it steers.
            if (!isLevelStarted && theGame && theGame->IsLevelReady) {
                isLevelStarted = true;
                HideTut(0);
            }
            return true;
        };
        pad->onDrag = [this](eng::Vec2 direction, float displacement) {
            // A direction of (0.6, 0.8) with displacement 0.5 steers by (0.3, 0.4).
            if (isLevelStarted && theGame) theGame->HandleJoystickControl(direction * displacement);
        };
        pad->onRelease = [this] {
            if (joystick && isLevelStarted && theGame) theGame->HandleJoystickRelease();
        };
        pad->SetLive(false);
    }
    MatchCanvasScalers(canvasScalers);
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
    if (TouchPad* pad = Pad()) pad->SetLive(true);
    ShowTut(0);
    // The panel may still take a tap during this fade; BloodyFactory::ChooseRole ignores it
    // because a role is already set.
    if (eng::CanvasGroup* g = canvasRoleOption.Get())
        g->Fade(0, 0.2f).OnComplete([g] { g->interactable = g->blocksRaycasts = false; });
    StartCoroutine("CoCountdown", CoCountdown());
}

eng::Co UISingleLevel::CoCountdown() {
    // With 3 the label shows 3, 2 and 1 for a second each, and StartGame follows after three
    // seconds. A start of 0 or less still shows one number and waits one second, because the check
    // comes after the wait.
    for (;;) {
        if (txtCountDown) {
            txtCountDown->GetObject()->SetActive(true);
            // Written in place: the label keeps its room from one second to the next.
            char line[64];
            // The fixed text takes 31 characters and a 32-bit int at most 11, so the line fits in
            // 64.
            std::snprintf(line, sizeof line, "TIME TO HIDE \n<size=200>%d</size>", countdown);
            txtCountDown->text.assign(line);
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
    Begin(time);
    if (timer) timer->SetActive(true);
    if (timeFill) timeFill->fillAmount = 1;
}

void UISingleLevel::Stop() {
    isTimeRunning = false;
    if (asTick) asTick->Stop();
    if (timer) timer->SetActive(false);
}

void UISingleLevel::ShowTut(int index) { ShowHint(tut, index); }

void UISingleLevel::HideTut(int index) { HideHint(tut, index); }

void UISingleLevel::ShowRevivalOption() {
    if (ReviveOffer* offer = Offer()) offer->Show();
}

void UISingleLevel::HideRevivalOption() {
    if (ReviveOffer* offer = Offer()) offer->Hide();
}

void UISingleLevel::Update() {
    if (!isTimeRunning) return;
    // The controller hears TimeUp before the label appears, and the early return leaves the bar as
    // the last frame drew it.
    if (Step(eng::GameClock().DeltaTime())) {
        if (theGame) theGame->TimeUp();
        ShowTimeOut();
        if (txtClock) txtClock->text = Text();
        return;
    }
    if (txtClock) txtClock->text = Text();
    if (timeFill && stageDuration > 0) timeFill->fillAmount = Fill();
}

void UISingleLevel::ShowTimeOut() {
    eng::Text* label = timeOutText.Get();
    if (!label) return;
    label->GetObject()->SetActive(true);
    // Zero scale and zero alpha are where the two tweens start: the label is opaque after 0.1 s,
    // and grows past full size before settling at 0.3 s.
    label->GetTransform().SetLocalScale(eng::Vec3::Zero());
    label->color.a = 0;
    eng::TweenEngine().TweenFloat(label->GetId(), [label] { return label->color.a; },
                                  [label](float v) { label->color.a = v; }, 1, 0.1f);
    eng::TweenLocalScale(label->GetTransform(), eng::Vec3::One(), 0.3f).SetEase(eng::Ease::OutBack);
}

}  // namespace game
