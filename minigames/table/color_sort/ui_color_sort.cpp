/*
 * Runs colour sort's display around one flag, the start-tap state of the touch panel. While the
 * flag is set, a click may start the level and presses are dropped; once it is cleared, each press
 * is passed to the game as a tap. Starting the clock sets the label at once and leaves the
 * counting to a named coroutine, which reports back to the game when time is out. References that
 * content may leave empty are checked before use.
 */
#include "minigames/table/color_sort/ui_color_sort.h"

#include "frame/kit/blink.h"
#include "frame/kit/canvas_match.h"
#include "frame/kit/clock.h"
#include "frame/kit/revive_offer.h"
#include "frame/stage.h"
#include "minigames/table/color_sort/color_sort.h"
#include "ui/ui_system.h"
#include "ui/widgets.h"

namespace game {

void UIColorSort::Serialize(eng::Archive& a) {
    a("canvasScalers", canvasScalers);
    a("canvas", canvas);
    a("game", game);
    a("tuts", tuts);
    a("timer", timer);
    a.Required("touchPad", touchPad);
    a.Required("txtClock", txtClock);
    a("canvasRevive", canvasRevive);
    a("btnSkipRevive", btnSkipRevive);
    a("animClockBlinkin", animClockBlinkin);
}

void UIColorSort::Awake() {
    MatchCanvasScalers(canvasScalers);
    if (!canvas) canvas = GetObject()->GetComponent<eng::Canvas>();
    HideAllHints(tuts);
    if (animClockBlinkin) animClockBlinkin->SetEnabled(false);
    if (timer) timer->SetActive(false);
    // The skip button must be settled before the next step, so that one borrowed from the offer is
    // hidden as well as one set in content.
    if (ReviveOffer* offer = Offer(); offer && !btnSkipRevive) btnSkipRevive = offer->btnSkip;
    if (btnSkipRevive) btnSkipRevive->SetActive(false);
    if (touchPad) touchPad->raycastTarget = false;
}

ReviveOffer* UIColorSort::Offer() const { return ReviveOffer::On(canvasRevive.Get(), btnSkipRevive.Get()); }

void UIColorSort::Update() {
    // The home screen and the result screens under this display take their own touches.
    StageBase* stage = StageBase::Instance();
    // Without a stage the panel listens, so the display also works standing alone.
    if (touchPad) touchPad->raycastTarget = !stage || stage->IsPlaying();
}

bool UIColorSort::IsClockShown() const {
    eng::Object* shown = timer ? timer.Get() : txtClock ? txtClock->GetObject() : nullptr;
    return shown && shown->ActiveInHierarchy();
}

void UIColorSort::OnPointerDown(const eng::PointerEvent& e) {
    // While it waits for the start tap the panel takes nothing else.
    if (touchPadActive_) return;
    if (ColorSort* g = game.Get()) g->TapAt(e.position, eng::Ui().ScreenSize());
}

void UIColorSort::OnPointerClick(const eng::PointerEvent&) {
    ColorSort* g = game.Get();
    // The latch is set only once the game is ready, so a click that comes too early is ignored and
    // a later one can still start the level. A second click after the start does nothing.
    if (!touchPadActive_ || levelStarted || !g || !g->IsReadyToStart) return;
    levelStarted = true;
    g->OnStartLevelTap();
}

void UIColorSort::StartClock(int seconds) {
    time = seconds;
    if (timer) timer->SetActive(true);
    if (eng::Text* t = txtClock.Get()) {
        t->GetObject()->SetActive(true);
        t->text = SecondsClock::Text(time);
        // A clock started again (30 more seconds) shows its own time at once, not the end's red.
        t->color = time < kRedBelow ? eng::Color{1, 0, 0, 1} : eng::Color{1, 1, 1, 1};
    }
    // A clock restarted with 30 seconds switches off the blinking left from zero; one started at 0
    // blinks straight away.
    if (animClockBlinkin) animClockBlinkin->SetEnabled(time == 0);
    SecondsClock clock;
    clock.label = txtClock;
    clock.blink = animClockBlinkin;
    // With kRedBelow at 10 this passes 9, the highest whole second that the colour test above
    // paints red.
    clock.redAt = kRedBelow - 1;
    // The callback holds a reference and tests it when it runs, because the display may be gone by
    // the time the clock is out.
    clock.onOut = [self = eng::Ref<UIColorSort>(this)] {
        if (!self) return;
        if (ColorSort* g = self->game.Get()) g->TimeOut();
    };
    // The earlier countdown has to end first, or two would run side by side and both could report
    // the time-out.
    StopCoroutine("CoClockTick");
    StartCoroutine("CoClockTick", CoTickSeconds(std::move(clock), time));
}

void UIColorSort::Stop() {
    StopCoroutine("CoClockTick");
    if (timer) timer->SetActive(false);
}

void UIColorSort::ShowRevivalOption() {
    if (ReviveOffer* offer = Offer()) offer->Show();
}

void UIColorSort::HideRevivalOption() {
    if (ReviveOffer* offer = Offer()) offer->Hide();
}

}  // namespace game
