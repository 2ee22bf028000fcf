/*
 * Carries touches to the game and runs the bomb's countdown back to it. Awake hooks the pad's
 * callbacks up but leaves it deaf until OnReadyToStart; the first press that finds the level ready
 * starts it, and drags and releases count only from then on. StartClock arms a countdown that
 * Update advances each frame, reporting the time left through UpdateBombTime and the end through
 * TimeUp, while Stop ends it early without TimeUp.
 */
#include "minigames/arena/tik_tak_boom/ui_tik_tak_boom.h"

#include <cmath>
#include <cstdio>

#include "frame/kit/deaths_count.h"
#include "audio/audio_source.h"
#include "frame/kit/canvas_match.h"
#include "frame/kit/revive_offer.h"
#include "frame/kit/touch_pad.h"
#include "frame/sound_controller.h"
#include "minigames/arena/tik_tak_boom/tik_tak_boom.h"
#include "time/clock.h"
#include "ui/joystick.h"
#include "ui/widgets.h"

namespace game {

void UITikTakBoom::Serialize(eng::Archive& a) {
    a("txtClock", txtClock);
    a("txtDeathsCount", txtDeathsCount);
    a("tut", tut);
    a("canvasScalers", canvasScalers);
    a("canvas", canvas);
    a("timer", timer);
    a.Required("touchPad", touchPad);
    a("theGame", theGame);
    a("joystick", joystick);
    a("canvasRevive", canvasRevive);
    a("btnSkipRevive", btnSkipRevive);
    a("sfxTick", sfxTick);
}

void UITikTakBoom::Awake() {
    MatchCanvasScalers(canvasScalers);
    if (!canvas) canvas = GetObject()->GetComponent<eng::Canvas>();
    HideAllHints(tut);
    if (timer) timer->SetActive(false);
    // The fallback has to come before the hide below, or the offer's own skip button would stay
    // visible.
    if (ReviveOffer* offer = Offer(); offer && !btnSkipRevive) btnSkipRevive = offer->btnSkip;
    if (btnSkipRevive) btnSkipRevive->SetActive(false);
    if (TouchPad* pad = TouchPad::On(touchPad.Get(), joystick.Get())) {
        if (!joystick) joystick = pad->joystick;
        pad->onPress = [this](const eng::PointerEvent&) { return OnPadPress(); };
        pad->onDrag = [this](eng::Vec2 direction, float) { OnPadDrag(direction); };
        pad->onRelease = [this] { OnPadRelease(); };
        // Deaf until the camera has arrived: the home screen's tap reaches its own surface.
        pad->SetLive(false);
    }
}

TouchPad* UITikTakBoom::Pad() const { return touchPad ? touchPad->GetObject()->GetComponent<TouchPad>() : nullptr; }

ReviveOffer* UITikTakBoom::Offer() const { return ReviveOffer::On(canvasRevive.Get(), btnSkipRevive.Get()); }

bool UITikTakBoom::IsTouchPadLive() const {
    const TouchPad* pad = Pad();
    return pad && pad->IsLive();
}

void UITikTakBoom::OnReadyToStart() {
    if (TouchPad* pad = Pad()) pad->SetLive(true);
    // Once the level has started, a further call only makes the pad live again; the start hint
    // stays away.
    if (!isLevelStarted) ShowTut(0);
}

bool UITikTakBoom::OnPadPress() {
    TikTakBoom* game = theGame.Get();
    if (!isLevelStarted && game && game->IsLevelReady && !game->IsStarted()) {
        // Set only when the start goes through, so a press made too early leaves a later one free
        // to start the level. The same touch can steer as soon as it drags.
        isLevelStarted = true;
        game->OnStartLevelTap();
    }
    return true;
}

void UITikTakBoom::OnPadDrag(eng::Vec2 direction) {
    if (!isLevelStarted) return;
    if (TikTakBoom* game = theGame.Get()) game->OnControlDrag(direction);
}

void UITikTakBoom::OnPadRelease() {
    if (!isLevelStarted) return;
    if (TikTakBoom* game = theGame.Get()) game->OnControlRelease();
}

// ---- the bomb clock

std::string UITikTakBoom::ClockText(float s, float ms) {
    char buf[32];
    // Both casts cut towards zero: 9 and 57.8 give "9.57", never a rounded-up 58.
    std::snprintf(buf, sizeof buf, "%d.%d", static_cast<int>(s), static_cast<int>(ms));
    return buf;
}

void UITikTakBoom::StartClock(float time) {
    clock_ = {};
    // Rounds to whole seconds, so 9.6 starts a clock of 10.
    clock_.Begin(static_cast<int>(std::lround(time)));
    totalMiliseconds = clock_.totalMiliseconds;
    seconds = clock_.seconds;
    miliseconds = clock_.miliseconds;
    if (timer) timer->SetActive(true);
    isTimeRunning = true;
    // Ends the previous holder's tick before asTick is overwritten, since the pointer is the only
    // handle kept here for stopping it.
    StopTick();
    if (SoundController* sound = SoundController::Instance(); sound && sfxTick) asTick = sound->PlaySingle(sfxTick.Get(), 1, true, 0.5f);
    HideTut(1);
    ShowTut(2);
}

void UITikTakBoom::Update() {
    if (!isTimeRunning) return;
    // The rollover first (a fresh second shows as 100 hundredths), the label, then the frame's time.
    if (clock_.Step(0)) {
        // The running state is cleared before TimeUp is called and nothing is touched after it, so
        // a clock started from inside that call would survive.
        isTimeRunning = false;
        seconds = miliseconds = 0;
        StopTick();
        if (eng::Text* t = txtClock.Get()) t->text = ClockText(0, 0);
        if (TikTakBoom* game = theGame.Get()) game->TimeUp();
        return;
    }
    if (eng::Text* t = txtClock.Get()) t->text = ClockText(clock_.seconds, clock_.miliseconds);
    clock_.Step(eng::GameClock().DeltaTime());
    totalMiliseconds = clock_.totalMiliseconds;
    seconds = clock_.seconds;
    miliseconds = clock_.miliseconds;
    // This total already has the frame's time taken off, whereas the label above was written
    // before that step and trails it by one frame.
    if (TikTakBoom* game = theGame.Get()) game->UpdateBombTime(totalMiliseconds);
}

void UITikTakBoom::StopTick() {
    if (asTick) {
        // A pooled source may have moved on to another sound since.
        if (asTick->Clip() == sfxTick.Get()) asTick->Stop();
        asTick = nullptr;
    }
}

void UITikTakBoom::Stop() {
    // The time fields keep their last values, and the plate is hidden here, unlike when the clock
    // runs out in Update.
    isTimeRunning = false;
    clock_.isTimeRunning = false;
    StopTick();
    if (timer) timer->SetActive(false);
}

void UITikTakBoom::UpdateDeathsCount(int current, int total) {
    DeathsCount::Show(txtDeathsCount.Get(), current, total);
}

void UITikTakBoom::ClearPlayDisplay() {
    if (TouchPad* pad = Pad()) {
        // isLevelStarted stays set, so making the pad live again later lets drags through without
        // another start tap.
        pad->ReleaseStick();
        pad->SetLive(false);
    }
    HideAllHints(tut);
}

void UITikTakBoom::ShowRevivalOption() {
    if (ReviveOffer* offer = Offer()) offer->Show();
}

void UITikTakBoom::HideRevivalOption() {
    if (ReviveOffer* offer = Offer()) offer->Hide();
}

}  // namespace game
