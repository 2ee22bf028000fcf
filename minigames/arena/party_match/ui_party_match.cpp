/*
 * Passes the player's touches to the level and runs the countdown that tells it when time is up.
 * Awake hooks the pad's press, drag and release to this class; the first press accepted starts the
 * level, and drags and releases are passed on only after that. The level drives the clock through
 * ShowTimer, StartClock, Stop and ResumeClock, while Update counts it down and calls the level's
 * TimeUp at the end. The clock's state is shared by these methods, so a cut clock can go on where
 * it stood.
 */
#include "minigames/arena/party_match/ui_party_match.h"

#include <cmath>
#include <string>

#include "frame/kit/deaths_count.h"
#include "audio/audio_source.h"
#include "frame/kit/canvas_match.h"
#include "frame/kit/revive_offer.h"
#include "frame/kit/touch_pad.h"
#include "frame/sound_controller.h"
#include "frame/stage.h"
#include "minigames/arena/party_match/party_match.h"
#include "time/clock.h"
#include "tween/tween_props.h"
#include "tween/tweens.h"
#include "ui/joystick.h"
#include "ui/widgets.h"

namespace game {

namespace {
constexpr float kCountPop = 1.6f;      // the number's scale as it lands
constexpr float kCountPopSeconds = 0.35f;
}  // namespace

void UIPartyMatch::Serialize(eng::Archive& a) {
    a("txtClock", txtClock);
    a("txtDeathsCount", txtDeathsCount);
    a("tut", tut);
    a("canvasScalers", canvasScalers);
    a("canvas", canvas);
    a("timer", timer);
    // The only reference read as Required, since all steering and the start tap come through it.
    a.Required("touchPad", touchPad);
    a("theGame", theGame);
    a("joystick", joystick);
    a("canvasRevive", canvasRevive);
    a("btnSkipRevive", btnSkipRevive);
    a("sfxTick", sfxTick);
    a("animCountdown", animCountdown);
}

void UIPartyMatch::Awake() {
    MatchCanvasScalers(canvasScalers);
    if (!canvas) canvas = GetObject()->GetComponent<eng::Canvas>();
    HideAllHints(tut);
    // Offer() is given the skip button even while that is still empty; the offer's own button is
    // then adopted, so the next line can hide either one.
    if (ReviveOffer* offer = Offer(); offer && !btnSkipRevive) btnSkipRevive = offer->btnSkip;
    if (btnSkipRevive) btnSkipRevive->SetActive(false);
    if (timer) timer->SetActive(false);
    if (animCountdown) animCountdown->SetActive(false);
    // The handlers are attached before the pad is switched off below, so OnReadyToStart has only
    // to make it live.
    if (TouchPad* pad = TouchPad::On(touchPad.Get(), joystick.Get())) {
        if (!joystick) joystick = pad->joystick;
        pad->onPress = [this](const eng::PointerEvent&) { return OnPadPress(); };
        pad->onDrag = [this](eng::Vec2 direction, float) { OnPadDrag(direction); };
        pad->onRelease = [this] { OnPadRelease(); };
    }
    // Deaf until the level is ready: touches during the camera's travel change nothing.
    SetTouchPadActive(false);
}

TouchPad* UIPartyMatch::Pad() const { return touchPad ? touchPad->GetObject()->GetComponent<TouchPad>() : nullptr; }

ReviveOffer* UIPartyMatch::Offer() const { return ReviveOffer::On(canvasRevive.Get(), btnSkipRevive.Get()); }

void UIPartyMatch::SetTouchPadActive(bool on) {
    if (TouchPad* pad = Pad()) pad->SetLive(on);
}

bool UIPartyMatch::IsTouchPadActive() const {
    const TouchPad* pad = Pad();
    return pad && pad->IsLive();
}

void UIPartyMatch::OnReadyToStart() {
    SetTouchPadActive(true);
    // Already started from the home screen's tap: the start hint has nothing to say.
    if (!isLevelStarted) ShowTut(0);
}

bool UIPartyMatch::OnPadPress() {
    PartyMatch* game = theGame.Get();
    // Both flags must be set, so an early press does nothing. isLevelStarted is raised before the
    // level is called, which lets the drag that follows this same press steer at once. The result
    // is true whether or not the press started anything.
    if (!isLevelStarted && game && game->IsLevelReady && game->IsReadyToStart) {
        isLevelStarted = true;
        game->OnStartLevelTap();
        HideTut(0);
        ShowTut(1);
    }
    return true;
}

void UIPartyMatch::OnPadDrag(eng::Vec2 direction) {
    if (!isLevelStarted) return;
    if (PartyMatch* game = theGame.Get()) game->OnControlDrag(direction);
}

void UIPartyMatch::OnPadRelease() {
    if (!isLevelStarted) return;
    if (PartyMatch* game = theGame.Get()) game->OnControlRelease();
}

void UIPartyMatch::UpdateDeathsCount(int current, int total) { DeathsCount::Show(txtDeathsCount.Get(), current, total); }

void UIPartyMatch::ShowTut(int index) { ShowHint(tut, index); }

void UIPartyMatch::HideTut(int index) {
    // A hint that is not showing is left alone: StartClock asks to hide hint 1 at every countdown,
    // though it may be long gone.
    if (index >= 0 && index < static_cast<int>(tut.size()) && tut[static_cast<size_t>(index)] &&
        tut[static_cast<size_t>(index)]->ActiveSelf())
        HideHint(tut, index);
}

void UIPartyMatch::ShowTimer() {
    if (timer) timer->SetActive(true);
    // Until the host shows the picture, the plate asks which one it will be.
    if (!isTimeRunning) {
        if (eng::Text* t = txtClock.Get()) {
            t->text = "?";
            t->GetObject()->SetActive(true);
        }
    }
}

// The fields count hundredths of a second, whatever their names say. With miliseconds at 0 the
// first Update takes a second off at once, so a time of 3 shows 2, 1 and 0 for a second each and
// TimeUp comes after about three seconds. The plate is not switched on here; ShowTimer does that.
void UIPartyMatch::StartClock(float time) {
    totalMiliseconds = time * 100;
    seconds = time;
    miliseconds = 0;
    clockCut_ = false;
    if (animCountdown) animCountdown->SetActive(true);
    isTimeRunning = true;
    HideTut(1);
    ShowTut(2);
}

// seconds and miliseconds stay as Stop left them: cut at 1 with 40 hundredths to go, the clock
// shows 1 for another 0.4 s. A clock that ran out by itself was never marked as cut, so this
// returns false for it.
bool UIPartyMatch::ResumeClock() {
    if (!clockCut_) return false;
    clockCut_ = false;
    isTimeRunning = true;
    if (timer) timer->SetActive(true);
    if (animCountdown) animCountdown->SetActive(true);
    ShowTut(2);
    return true;
}

void UIPartyMatch::WriteClock() {
    if (eng::Text* t = txtClock.Get()) {
        // The shortest decimal form: whole seconds show without a point.
        float s = seconds;
        char buf[16];
        if (std::fabs(s - std::round(s)) < 1e-4f)
            std::snprintf(buf, sizeof buf, "%d", static_cast<int>(std::round(s)));
        else
            std::snprintf(buf, sizeof buf, "%g", static_cast<double>(s));
        // Update writes on every frame, so the text is replaced only when it differs.
        if (t->text != buf) t->text = buf;
    }
}

void UIPartyMatch::PlayCount() {
    eng::Object* o = animCountdown.Get();
    if (!o) return;
    eng::Transform& t = o->GetTransform();
    // The last pop is ended first, or two tweens would pull at the same scale. At 0.35 s a pop is
    // normally over before the next second lands.
    eng::TweenEngine().KillTarget(o->GetId());
    t.SetLocalScale(eng::Vec3::One() * kCountPop);
    eng::TweenLocalScale(t, eng::Vec3::One(), kCountPopSeconds).SetEase(eng::Ease::OutBack);
}

void UIPartyMatch::Update() {
    if (!isTimeRunning) return;
    if (miliseconds <= 0) {
        miliseconds = 0;
        if (seconds <= 0) {
            seconds = 0;
            // Cleared before TimeUp is called, so a Stop made from inside that call does not mark
            // the clock as cut.
            isTimeRunning = false;
            if (PartyMatch* game = theGame.Get()) game->TimeUp();
            if (asTick) asTick->Stop();
            asTick = nullptr;
            WriteClock();
            return;
        }
        seconds -= 1;
        if (animCountdown) {
            if (SoundController* sound = SoundController::Instance(); sound && sfxTick)
                asTick = sound->PlaySingleExclusive(sfxTick.Get(), 1, false, 0.5f);
            WriteClock();
            PlayCount();
        }
        miliseconds = 100;
    }
    WriteClock();
    // Seconds to hundredths: a frame of 0.02 s takes 2 off the 100.
    float step = eng::GameClock().DeltaTime() * 100;
    miliseconds -= step;
    totalMiliseconds -= step;
}

void UIPartyMatch::Stop() {
    // Tested before the flag is cleared; this is what ResumeClock later relies on.
    if (isTimeRunning) clockCut_ = true;
    isTimeRunning = false;
    if (asTick) asTick->Stop();
    asTick = nullptr;
    if (timer) timer->SetActive(false);
    if (animCountdown) animCountdown->SetActive(false);
    HideTut(2);
}


void UIPartyMatch::ClearPlayDisplay() {
    isTimeRunning = false;
    // Unlike Stop, this forgets a cut clock, so ResumeClock can no longer bring it back.
    clockCut_ = false;
    if (asTick) asTick->Stop();
    asTick = nullptr;
    // The stick is released before the pad is switched off, because the release is made only on a
    // live pad.
    if (TouchPad* pad = Pad(); pad && pad->IsLive()) pad->ReleaseStick();
    SetTouchPadActive(false);
    if (timer) timer->SetActive(false);
    if (animCountdown) animCountdown->SetActive(false);
    HideAllHints(tut);
}

void UIPartyMatch::ShowRevivalOption() {
    if (TouchPad* pad = Pad(); pad && pad->IsLive()) pad->ReleaseStick();
    if (ReviveOffer* offer = Offer()) offer->Show();
}

void UIPartyMatch::HideRevivalOption() {
    if (ReviveOffer* offer = Offer()) offer->Hide();
}

}  // namespace game
