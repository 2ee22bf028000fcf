/*
 * Turns touches on one panel into the level's start and its carving taps, and runs the clock that
 * ends in a loss. `isLevelStarted` divides the two: before it is set only clicks count, afterwards
 * only presses.
 */
#include "minigames/skill/candy_carve/ui_carve_candy.h"

#include "frame/kit/blink.h"
#include "frame/kit/canvas_match.h"
#include "frame/kit/clock.h"
#include "frame/stage.h"
#include "minigames/skill/candy_carve/candy_carve.h"
#include "ui/ui_system.h"
#include "ui/widgets.h"

namespace game {

void UICarveCandy::Serialize(eng::Archive& a) {
    a("tut", tut);
    a("animClockBlinkin", animClockBlinkin);
    a("canvasScalers", canvasScalers);
    a("canvas", canvas);
    a("timer", timer);
    a.Required("txtClock", txtClock);
    a("theGame", theGame);
    a.Required("panel", panel);
}

void UICarveCandy::Awake() {
    MatchCanvasScalers(canvasScalers);
    if (!canvas) canvas = GetObject()->GetComponent<eng::Canvas>();
    HideAllHints(tut);
    if (animClockBlinkin) animClockBlinkin->SetEnabled(false);
    if (timer) timer->SetActive(false);
}

void UICarveCandy::Update() {
    // The home screen and the result screens under this display take their own touches.
    StageBase* stage = StageBase::Instance();
    // With no stage, as when the display stands alone, the panel always listens.
    if (panel) panel->raycastTarget = !stage || stage->IsPlaying();
}

bool UICarveCandy::IsClockShown() const {
    // The clock's panel decides when there is one; the label's own object stands in for it
    // otherwise.
    eng::Object* shown = timer ? timer.Get() : txtClock ? txtClock->GetObject() : nullptr;
    return shown && shown->ActiveInHierarchy();
}

void UICarveCandy::BeginPlay() {
    if (isLevelStarted) return;
    isLevelStarted = true;
    HideTut(2);
}

void UICarveCandy::OnPointerClick(const eng::PointerEvent&) {
    CandyCarve* game = theGame.Get();
    if (isLevelStarted || !game || !game->IsReadyToStart) return;
    BeginPlay();
    game->OnStartLevelTap();
}

void UICarveCandy::OnPointerDown(const eng::PointerEvent& e) {
    // A click's press arrives before the click itself, so the touch that starts the level does not
    // also tap the candy.
    if (!isLevelStarted) return;
    if (CandyCarve* game = theGame.Get()) game->TapAt(e.position, eng::Ui().ScreenSize());
}

void UICarveCandy::StartClock(int seconds) {
    time = seconds;
    if (timer) timer->SetActive(true);
    if (txtClock) {
        // The label may be hidden separately from its panel, so both are switched on.
        txtClock->GetObject()->SetActive(true);
        txtClock->text = SecondsClock::Text(time);
    }
    SecondsClock clock;
    clock.label = txtClock;
    clock.blink = animClockBlinkin;
    clock.redAt = 9;
    clock.onOut = [this] {
        if (CandyCarve* game = theGame.Get()) game->Fail();
    };
    // Ends a clock already running, so a second start cannot leave two ticking towards Fail.
    StopCoroutine("CoClockTick");
    StartCoroutine("CoClockTick", CoTickSeconds(std::move(clock), time));
}

void UICarveCandy::Stop() { StopCoroutine("CoClockTick"); }

}  // namespace game
