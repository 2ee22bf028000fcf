/*
 * Turns touches into orders for the level and shows the level's state on screen. Awake hides the
 * panels and hooks the touch pad's press, drag and release to handlers here, which reach the
 * fighter through the game or the stage. The first accepted press with a stick starts the level;
 * once ShowFightUI has taken the stick away, a press only stops the swinging needle, and its angle
 * becomes the strength of the blow after a short wait. The clock runs as a coroutine and tells the
 * game when it is out. Update and LateUpdate keep a held stick steering, open a postponed weapon
 * panel and move the map's dots.
 */
#include "minigames/arena/survival_pusher/ui_survival_pusher.h"

#include <algorithm>
#include <cmath>

#include "frame/kit/deaths_count.h"
#include "frame/kit/blink.h"
#include "frame/kit/canvas_match.h"
#include "frame/kit/revive_offer.h"
#include "frame/kit/touch_pad.h"
#include "frame/stage.h"
#include "frame/ui_progress.h"
#include "minigames/arena/survival_pusher/survival_pusher.h"
#include "core/world.h"
#include "tween/tween_props.h"
#include "ui/joystick.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace game {

namespace {
const eng::Color kWhite{1, 1, 1, 1};
constexpr float kPanelFade = 0.1f;  // seconds
constexpr float kMapDot = 26;       // reference pixels
}  // namespace

// Run state such as time, levelStarted and isRunningAttackMeter is not archived; it begins at the
// header's defaults.
void UISurvivalPusher::Serialize(eng::Archive& a) {
    a("canvasScalers", canvasScalers);
    a("canvas", canvas);
    a("slapMeter", slapMeter);
    a("tuts", tuts);
    a("game", game);
    a("timer", timer);
    a("txtClock", txtClock);
    a("canvasWeaponSelection", canvasWeaponSelection);
    a("txtDeathsCount", txtDeathsCount);
    a("canvasRevive", canvasRevive);
    a("btnSkipRevive", btnSkipRevive);
    a("animClockBlinkin", animClockBlinkin);
    a("hitBars", hitBars);
    a.Required("touchPad", touchPad);
    a("joystick", joystick);
    a("map", map);
    a("mapCentre", mapCentre);
    a("mapRadius", mapRadius);
}

void UISurvivalPusher::Awake() {
    MatchCanvasScalers(canvasScalers);
    if (!canvas) canvas = GetObject()->GetComponent<eng::Canvas>();
    HideAllHints(tuts);
    if (animClockBlinkin) animClockBlinkin->SetEnabled(false);
    if (timer) timer->SetActive(false);
    // The offer's own skip button is adopted before the next line hides it; in the other order a
    // button left empty in the scene data would stay visible.
    if (ReviveOffer* offer = Offer(); offer && !btnSkipRevive) btnSkipRevive = offer->btnSkip;
    if (btnSkipRevive) btnSkipRevive->SetActive(false);
    // The panel is made invisible and deaf through its group, not by deactivating the object;
    // SetWeaponSelectionActive later raises the same three values.
    if (eng::CanvasGroup* g = canvasWeaponSelection.Get()) {
        g->alpha = 0;
        g->interactable = g->blocksRaycasts = false;
    }
    if (slapMeter && slapMeter->GetTransform().Parent()) slapMeter->GetTransform().Parent()->GetObject()->SetActive(false);
    SetHitBarsActive(false);
    if (TouchPad* pad = TouchPad::On(touchPad.Get(), joystick.Get())) {
        if (!joystick) joystick = pad->joystick;
        pad->onPress = [this](const eng::PointerEvent&) { return OnPress(); };
        pad->onDrag = [this](eng::Vec2 direction, float) { OnDragStick(direction); };
        pad->onRelease = [this] { OnReleaseStick(); };
    }
    // Deaf until a weapon is chosen: the panel over it takes the touches meanwhile.
    SetTouchPadActive(false);
}

// Looked up afresh on each call; null when the image is empty or carries no pad, so callers must
// check.
TouchPad* UISurvivalPusher::Pad() const { return touchPad ? touchPad->GetObject()->GetComponent<TouchPad>() : nullptr; }

ReviveOffer* UISurvivalPusher::Offer() const { return ReviveOffer::On(canvasRevive.Get(), btnSkipRevive.Get()); }

// ---- the pad

bool UISurvivalPusher::OnPress() {
    // Refused until the game is ready, so an early touch neither starts the level nor strikes. The
    // result is true only while the pad still has a stick.
    SurvivalPusher* g = game.Get();
    if (!g || !g->IsReadyToStart) return false;
    TouchPad* pad = Pad();
    bool stick = pad && pad->joystick;
    if (stick && !levelStarted) {
        // Set before the call into the game, so a further press cannot start the level twice.
        levelStarted = true;
        g->OnStartLevelTap();
    }
    if (isRunningAttackMeter) {
        // Lowered at once, so a second press during the attack's delay cannot queue another blow.
        // Killing the tween freezes needleTurn_ at the angle the player stopped it at.
        isRunningAttackMeter = false;
        eng::TweenEngine().Kill(tweenID);
        StartCoroutine("CoDoAttack", CoDoAttack());
    }
    return stick;
}

void UISurvivalPusher::OnDragStick(eng::Vec2 direction) {
    StageBase* stage = StageBase::Instance();
    SurvivalPusher* g = game.Get();
    if (!levelStarted || !g) return;
    // With a stage present, the drag counts only in game and with a main character; with no stage
    // at all it still goes through to the game.
    if (stage && (stage->CurrentStage != StageScreen::InGame || !stage->MainCharacter)) return;
    g->OnControlDrag(direction);
}

void UISurvivalPusher::OnReleaseStick() {
    // A finger lifted on the climb or in the duel stands nobody still: the climber walks on, a
    // punch swings on.
    if (SurvivalPusher* g = game.Get(); g && g->IsClimbingOrDueling()) return;
    StageBase* stage = StageBase::Instance();
    SingleLevelController* level = SingleLevelController::Current();
    if (!stage || stage->CurrentStage != StageScreen::InGame || !stage->MainCharacter) return;
    if (!level || !level->IsLevelReady) return;
    stage->MainCharacter->OnRelease(0);
}

void UISurvivalPusher::SetTouchPadActive(bool isActive) {
    if (TouchPad* pad = Pad()) pad->SetLive(isActive);
}

bool UISurvivalPusher::IsTouchPadActive() const {
    const TouchPad* pad = Pad();
    return pad && pad->IsLive();
}

// ---- the clock

SecondsClock UISurvivalPusher::Clock() {
    // White down to 10, red below it.
    SecondsClock clock{txtClock, animClockBlinkin, 9};
    // Holds a Ref, not a bare this, so a callback that outlives the display finds it empty and
    // does nothing.
    clock.onOut = [self = eng::Ref<UISurvivalPusher>(this)] {
        if (!self) return;
        // Cleared before TimeOut, so if the game starts the clock again from there, the new run's
        // flag is not overwritten.
        self->clockRunning_ = false;
        if (SurvivalPusher* g = self->game.Get()) g->TimeOut();
    };
    return clock;
}

// Restarting is allowed at any moment: the old tick coroutine is stopped before the new one
// begins, so two never count at once. The first number is drawn here, without waiting for a tick.
void UISurvivalPusher::StartClock(int seconds) {
    time = seconds;
    if (timer) timer->SetActive(true);
    // Set on every start, so a clock that ended red turns white again: 10 starts white, 9 starts
    // red.
    if (eng::Text* t = txtClock.Get()) t->color = time > 9 ? kWhite : eng::Color{1, 0, 0, 1};
    if (animClockBlinkin) animClockBlinkin->SetEnabled(time == 0);
    SecondsClock clock = Clock();
    clock.Show(time);
    StopCoroutine("CoClockTick");
    clockRunning_ = true;
    StartCoroutine("CoClockTick", CoTickSeconds(std::move(clock), time));
}

// Leaves time untouched, which is what lets Resume carry on from the same value.
void UISurvivalPusher::Stop() {
    StopCoroutine("CoClockTick");
    clockRunning_ = false;
    if (timer) timer->SetActive(false);
}

// Unlike StartClock, it sets neither the time nor the colour.
void UISurvivalPusher::Resume() {
    if (timer) timer->SetActive(true);
    StopCoroutine("CoClockTick");
    clockRunning_ = true;
    StartCoroutine("CoClockTick", CoTickSeconds(Clock(), time));
}

// ---- the attack meter

void UISurvivalPusher::StartAttackMeter(float moveTime) {
    // Without a needle nothing starts and isRunningAttackMeter keeps its value, so callers cannot
    // count on a meter after this call.
    eng::Object* needle = slapMeter.Get();
    if (!needle) return;
    if (eng::Transform* meter = needle->GetTransform().Parent()) meter->GetObject()->SetActive(true);
    isRunningAttackMeter = true;
    eng::Transform& t = needle->GetTransform();
    t.SetLocalEuler({0, 0, 90});
    needleTurn_ = 90;
    eng::TweenEngine().Kill(tweenID);
    // Swings the needle between -90 and 90 degrees, back and forth until killed. Each step writes
    // both the drawn angle and needleTurn_, so the blow is judged by what the player sees. The
    // floor of 0.05 s keeps a zero or negative moveTime from giving an empty swing.
    tweenID = eng::TweenEngine()
                  .TweenFloat(needle->GetId(), [] { return -90.0f; },
                              [this, &t](float v) {
                                  needleTurn_ = v;
                                  t.SetLocalEuler({0, 0, v});
                              },
                              90, std::max(0.05f, moveTime))
                  .SetLoopsYoyo();
}

// Only hides the dial; the swing and isRunningAttackMeter are ended by the press in OnPress.
void UISurvivalPusher::StopAttackMeter() {
    if (slapMeter && slapMeter->GetTransform().Parent()) slapMeter->GetTransform().Parent()->GetObject()->SetActive(false);
}

bool UISurvivalPusher::IsMeterShown() const {
    const eng::Object* needle = slapMeter.Get();
    return needle && needle->GetTransform().Parent() && needle->GetTransform().Parent()->GetObject()->ActiveInHierarchy();
}

// Folds the last written turn into 0 up to 360: -30 becomes 330.
float UISurvivalPusher::NeedleDegrees() const {
    float r = std::fmod(needleTurn_, 360.0f);
    return r < 0 ? r + 360 : r;
}

// Folds the turn to 0..180 degrees from upright, then measures how far that is from lying flat at
// 90. A turn of 0 gives 90 / 90 = 1; 45 and -45 (folded to 315, then 45) both give 45 / 90 = 0.5;
// 80 gives 10, under 15, so the floor of 1/6. The floor joins without a jump, since 15 / 90 is 1/6
// too.
float UISurvivalPusher::PowerOf(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360;
    float a = r > 180 ? 360 - r : r;
    float d = std::fabs(90 - a);
    return d >= 15 ? std::min(d, 90.0f) / 90 : 1.0f / 6;
}

eng::Co UISurvivalPusher::CoDoAttack() {
    // The stopped needle stays in view for this moment before the dial goes. Reading the angle
    // afterwards is fine because OnPress has already killed the swing.
    co_await eng::Wait(0.2f);
    StopAttackMeter();
    float power = PowerOf(NeedleDegrees());
    if (SurvivalPusher* g = game.Get()) g->DoAttack(power);
}

// ---- panels

void UISurvivalPusher::SetWeaponSelectionActive(bool isActive) {
    // The home screen takes its own touches: the panel waits for the in-game screen.
    StageBase* stage = StageBase::Instance();
    // A request to open made outside the in-game screen is only remembered, and LateUpdate repeats
    // it later. A request to close always clears the memory, so a cancelled panel does not pop up
    // afterwards.
    weaponWanted_ = isActive && stage && stage->CurrentStage != StageScreen::InGame;
    if (weaponWanted_) return;
    eng::CanvasGroup* g = canvasWeaponSelection.Get();
    if (!g) return;
    g->GetObject()->SetActive(true);
    g->interactable = g->blocksRaycasts = isActive;
    // Ends a fade still running on the group, which would otherwise pull alpha against the new
    // one.
    eng::TweenEngine().KillTarget(g->GetId());
    g->Fade(isActive ? 1.0f : 0.0f, kPanelFade);
}

// A closing panel counts as gone at once, since it stops blocking touches before it fades; an
// opening one counts only when its fade is nearly done.
bool UISurvivalPusher::IsWeaponSelectionShown() const {
    const eng::CanvasGroup* g = canvasWeaponSelection.Get();
    return g && g->GetObject()->ActiveInHierarchy() && g->blocksRaycasts && g->alpha > 0.99f;
}

void UISurvivalPusher::ShowRevivalOption() {
    if (ReviveOffer* offer = Offer()) offer->Show();
}

void UISurvivalPusher::HideRevivalOption() {
    if (ReviveOffer* offer = Offer()) offer->Hide();
}

void UISurvivalPusher::SetTutActive(int index, bool isActive) { SetHintActive(tuts, index, isActive); }

void UISurvivalPusher::SetMapActive(bool isActive) {
    if (map) map->SetActive(isActive);
}

// ---- the duel

void UISurvivalPusher::ShowFightUI() {
    if (TouchPad* pad = Pad()) {
        // The stick goes without a release: the player already stands ready to fight.
        if (pad->joystick) {
            // Lets go of the stick before hiding it, so it is not left held by a finger that is
            // still down.
            pad->joystick->PointerUp({});
            pad->joystick->GetObject()->SetActive(false);
        }
        // From here OnPress sees no stick: it returns false and can no longer start the level.
        // Clearing the display's own joystick below also stops Update from steering.
        pad->joystick = nullptr;
    }
    joystick = nullptr;
    SetTouchPadActive(true);
    SetTutActive(1, true);
    SetHitBarsActive(true);
}

void UISurvivalPusher::SetHitBarsActive(bool isActive) {
    for (const auto& bar : hitBars)
        if (bar) bar->GetObject()->SetActive(isActive);
}

void UISurvivalPusher::UpdateFightUI(float playerValue, float eliteValue) {
    // A list that is short or has empty entries is accepted; the bars that are there still move.
    if (hitBars.size() > 0 && hitBars[0]) hitBars[0]->SetProgress(playerValue, 0, 0.2f, nullptr);
    if (hitBars.size() > 1 && hitBars[1]) hitBars[1]->SetProgress(eliteValue, 0, 0.2f, nullptr);
}

// ---- the count and the map

void UISurvivalPusher::UpdateDeathsCount(int current, int total) { DeathsCount::Show(txtDeathsCount.Get(), current, total); }

// Each dot and its fighter are pushed together, so dots_ and dotOwners_ must stay the same length
// and order: LateUpdate pairs them by index.
void UISurvivalPusher::MakeDots() {
    SurvivalPusher* g = game.Get();
    if (!g || !map) return;
    auto add = [&](HyperCharacter* c) {
        if (!c) return;
        eng::Object* o = GetObject()->GetWorld().CreateObject("Dot", &map->GetTransform());
        auto* rt = o->AddComponent<eng::RectTransform>();
        // Anchored to the middle of the map, so a position of 0, 0 is the arena's centre.
        rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
        rt->sizeDelta = {kMapDot, kMapDot};
        auto* image = o->AddComponent<eng::Image>();
        image->sprite = "circle";
        // Keeps the dots from catching touches meant for the controls.
        image->raycastTarget = false;
        // The fighter gets its dot too, so its colour can be changed through mapIndicator.
        c->mapIndicator = image;
        dots_.emplace_back(image);
        dotOwners_.emplace_back(c->GetObject());
    };
    for (const auto& c : g->aiCharacters) add(c.Get());
    add(g->playerCharacter.Get());
    // The colours the level gave before the dots existed.
    for (const auto& c : g->aiCharacters)
        if (c && c->mapIndicator) c->mapIndicator->color = c->CurrentState == CharacterState::Die ? eng::Color{0.5f, 0.5f, 0.5f, 1} : eng::Color{1, 0, 0, 1};
    if (HyperCharacter* p = g->playerCharacter.Get(); p && p->mapIndicator) p->mapIndicator->color = {0, 1, 0, 1};
}

void UISurvivalPusher::Update() {
    // A stick held still sends no drags; after a swing (which stops the fighter) it would stand
    // idle under a thumb that still points somewhere. The held stick keeps steering.
    eng::FloatingJoystick* stick = joystick.Get();
    SurvivalPusher* g = game.Get();
    if (!stick || !g || !levelStarted || !stick->IsHeld()) return;
    HyperCharacter* p = g->playerCharacter.Get();
    eng::Vec2 d = stick->Direction();
    // Only an idle fighter is nudged, so a swing or a death is not interrupted, and a tilt of 0.1
    // or less counts as no direction.
    if (p && p->CurrentState == CharacterState::Idle && d.Length() > 0.1f) OnDragStick(d);
}

void UISurvivalPusher::LateUpdate() {
    if (weaponWanted_) {
        StageBase* stage = StageBase::Instance();
        // Opening clears weaponWanted_, so this happens once per postponed request.
        if (!stage || stage->CurrentStage == StageScreen::InGame) SetWeaponSelectionActive(true);
    }
    if (!map || !map->ActiveInHierarchy()) return;
    // If no fighter was there to mark, the list stays empty and the next frame tries again.
    if (dots_.empty()) MakeDots();
    auto* plate = map->GetComponent<eng::RectTransform>();
    float half = plate ? plate->sizeDelta.x / 2 : 100;
    // Map units per metre. A plate 200 wide with mapRadius 10 gives half 100 and scale 10, so a
    // fighter 3 m along x sits at 30. A radius near zero falls back to 1 instead of dividing by
    // it.
    float scale = mapRadius > 1e-3f ? half / mapRadius : 1;
    for (size_t i = 0; i < dots_.size(); ++i) {
        eng::Image* dot = dots_[i].Get();
        eng::Object* owner = dotOwners_[i].Get();
        // A fighter or dot that no longer exists is skipped but keeps its slot, so the other pairs
        // stay matched.
        if (!dot || !owner) continue;
        eng::Vec3 p = owner->GetTransform().Position() - mapCentre;
        auto* rt = dot->GetObject()->GetComponent<eng::RectTransform>();
        // World z becomes the map's up. Each axis is clamped by itself, so a fighter 14 m out on
        // that plate rests on the border at 100 instead of leaving the map.
        eng::Vec2 at{std::clamp(p.x * scale, -half, half), std::clamp(p.z * scale, -half, half)};
        if (rt) rt->anchoredPosition = at;
    }
}

}  // namespace game
