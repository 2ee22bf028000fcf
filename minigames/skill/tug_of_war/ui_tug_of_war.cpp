/*
 * Runs the power bar: it sweeps the pointer, drifts the green zone and judges each press. The
 * first press before the level runs starts it through BeginPlay and the stage; later presses are
 * tested against the zone, and a good one slows the pointer and calls the game's OnTap. Update
 * moves the pointer directly, while the zone moves by a tween that a named, self-renewing Invoke
 * replaces. Stop has to end the tween, the Invoke and the speed reset, since each would otherwise
 * act after the contest.
 */
#include "minigames/skill/tug_of_war/ui_tug_of_war.h"

#include <cmath>

#include "core/random.h"
#include "frame/kit/canvas_match.h"
#include "frame/single_level_controller.h"
#include "frame/sound_controller.h"
#include "frame/stage.h"
#include "minigames/skill/tug_of_war/tug_of_war.h"
#include "time/clock.h"
#include "tween/tween_props.h"

namespace game {

namespace {
constexpr float kGreenSlideSpeed = 100;  // display units per second

// Before the first layout GetRect has no result to give, so the authored sizeDelta stands in; a
// missing rect counts as zero wide.
float Width(const eng::RectTransform* r) {
    if (!r) return 0;
    return r->LaidOut() ? r->GetRect().width : r->sizeDelta.x;
}
}  // namespace

void UITugOfWar::Serialize(eng::Archive& a) {
    a.Required("rectPower", rectPower);
    a.Required("rectPowerGreenArea", rectPowerGreenArea);
    a.Required("rectPowerPointer", rectPowerPointer);
    a("tut", tut);
    a("canvasScalers", canvasScalers);
    a("canvas", canvas);
    a.Required("panel", panel);
    a("sfxGoodTap", sfxGoodTap);
    a("theGame", theGame);
}

void UITugOfWar::Awake() {
    MatchCanvasScalers(canvasScalers);
    if (!canvas) canvas = GetObject()->GetComponent<eng::Canvas>();
    HideAllHints(tut);
}

void UITugOfWar::SetUp(TugOfWar* game, float pointerSpeed) {
    theGame = game;
    pointerMoveSpeed = pointerSpeedCurrent = pointerSpeed;
    ShowHint(tut, 0);
}

// The current level controller is asked first and theGame only when there is none, so the display
// also works where no current level is registered.
bool UITugOfWar::Running() const {
    const SingleLevelController* level = SingleLevelController::Current();
    if (!level) level = theGame.Get();
    return level && level->IsLevelReady;
}

float UITugOfWar::PointerX() const { return rectPowerPointer ? rectPowerPointer->anchoredPosition.x : 0; }
float UITugOfWar::GreenX() const { return rectPowerGreenArea ? rectPowerGreenArea->anchoredPosition.x : 0; }
float UITugOfWar::BarWidth() const { return Width(rectPower.Get()); }
float UITugOfWar::GreenWidth() const { return Width(rectPowerGreenArea.Get()); }

// Compares anchored positions directly, so the pointer and the zone must share one anchor frame.
// With the zone at 40 and 60 wide, x from 10 to 70 counts.
bool UITugOfWar::IsPointerInGreen() const {
    float x = PointerX(), g = GreenX(), half = GreenWidth() / 2;
    return x >= g - half && x <= g + half;
}

void UITugOfWar::BeginPlay() {
    if (levelStarted) return;
    levelStarted = true;
    HideHint(tut, 0);
    ShowHint(tut, 1);
    Invoke("MoveGreenBar", eng::Rng().Range(2.0f, 4.0f), [this] { MoveGreenBar(); });
}

void UITugOfWar::MoveGreenBar() {
    if (eng::RectTransform* zone = rectPowerGreenArea.Get()) {
        float half = BarWidth() / 2;
        float to = eng::Rng().Range(-half, half);
        // The time follows from the distance, which keeps the speed constant: 250 units take 2.5
        // s. On a wide bar that can outlast the 2 to 3 s until the next call.
        float duration = std::fabs(to - zone->anchoredPosition.x) / kGreenSlideSpeed;
        // A slide still under way gives way to the new one, or the zone would jump when it ended.
        eng::TweenEngine().Kill(slide_);
        eng::Ref<eng::RectTransform> ref(zone);
        slide_ = eng::TweenEngine().TweenFloat(
            zone->GetObject()->GetId(), [ref] { return ref->anchoredPosition.x; },
            [ref](float x) { ref->anchoredPosition.x = x; }, to, duration);
    }
    // Renews itself even when the zone is missing; the chain ends when Stop cancels the Invoke by
    // this same name.
    Invoke("MoveGreenBar", eng::Rng().Range(2.0f, 3.0f), [this] { MoveGreenBar(); });
}

void UITugOfWar::Update() {
    // The home screen and the result screens under this display take their own touches.
    StageBase* stage = StageBase::Instance();
    if (panel) panel->raycastTarget = !stage || stage->IsPlaying();
    if (!Running() || !rectPowerPointer) return;
    float half = BarWidth() / 2;
    eng::Vec2& p = rectPowerPointer->anchoredPosition;
    p.x += eng::GameClock().DeltaTime() * pointerSpeedCurrent * static_cast<float>(direction);
    // An overshoot is put back on the edge before the turn, so a long frame cannot leave the
    // pointer outside the bar: with half at 200, 212 becomes 200 and the next frame moves left.
    if (p.x > half) {
        p = {half, 0};
        direction = -1;
    } else if (p.x < -half) {
        p = {-half, 0};
        direction = 1;
    }
}

void UITugOfWar::OnPointerDown(const eng::PointerEvent&) {
    if (!Running()) {
        // Already started but not running means the level is not ready yet or has ended; such a
        // press must not start it again.
        if (levelStarted) return;
        BeginPlay();
        if (StageBase* stage = StageBase::Instance()) stage->StartLevel();
        return;
    }
    if (IsPointerInGreen()) {
        // Restarting the reset makes a second good tap extend the slow spell to 0.2 s from that
        // tap. The slow speed is taken from pointerMoveSpeed, so repeated taps do not divide it
        // further: 300 gives 100 each time.
        StopCoroutine("CoResetSpeed");
        StartCoroutine("CoResetSpeed", CoResetSpeed());
        pointerSpeedCurrent = pointerMoveSpeed / 3;
        PlaySfx(sfxGoodTap.Get());
        if (TugOfWar* game = theGame.Get()) game->OnTap();
    }
    PulsePointer();
}

void UITugOfWar::PulsePointer() {
    if (!rectPowerPointer) return;
    eng::Object* pointer = rectPowerPointer->GetObject();
    // Ending the old pulse and starting from scale one keeps quick presses from building on each
    // other. Missed presses pulse as well.
    eng::TweenEngine().KillTarget(pointer->GetId());
    eng::Transform& t = pointer->GetTransform();
    t.SetLocalScale(eng::Vec3::One());
    eng::TweenLocalScale(t, eng::Vec3::One() * 1.4f, 0.1f).OnComplete([ref = eng::Ref<eng::Object>(pointer)] {
        if (ref) eng::TweenLocalScale(ref->GetTransform(), eng::Vec3::One(), 0.2f);
    });
}

eng::Co UITugOfWar::CoResetSpeed() {
    co_await eng::Wait(0.2f);
    pointerSpeedCurrent = pointerMoveSpeed;
}

void UITugOfWar::Stop() {
    pointerSpeedCurrent = 0;
    // A reset still waiting would give the pointer its speed back after the zero set above.
    StopCoroutine("CoResetSpeed");
    for (eng::RectTransform* r : {rectPower.Get(), rectPowerGreenArea.Get(), rectPowerPointer.Get()})
        if (r) r->GetObject()->SetActive(false);
    HideHint(tut, 1);
    if (StageBase* stage = StageBase::Instance()) stage->SetBloodAlertActive(false);
    CancelInvoke("MoveGreenBar");
    eng::TweenEngine().Kill(slide_);
}

}  // namespace game
