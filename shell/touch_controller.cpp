/*
 * Turns one finger's touches into stick movement and orders for the player's character. A press
 * takes finger_, drags and the lift must belong to that finger, and SetLive(false) shuts out all
 * four pointer handlers. Stage, level and character are looked up afresh at each event through
 * SteeredCharacter, so a press can start the level and steer in the same call.
 */
#include "shell/touch_controller.h"

#include "characters/hyper_character.h"
#include "shell/level_controller.h"
#include "frame/single_level_controller.h"
#include "shell/stage_controller.h"
#include "ui/widgets.h"

namespace game {

namespace {
// The player's character while a level is being played, else null. Presses and lifts also wait
// for the level to be ready; drags steer as soon as a level is being played.
HyperCharacter* SteeredCharacter(bool needReady) {
    StageController* stage = StageController::Instance();
    LevelController* lc = LevelController::Instance();
    if (!stage || stage->CurrentStage != StageScreen::InGame || !stage->MainCharacter) return nullptr;
    if (!lc || !lc->Level || (needReady && !lc->Level->IsLevelReady)) return nullptr;
    return stage->MainCharacter.Get();
}
}  // namespace

bool TouchController::IsReady() const {
    LevelController* lc = LevelController::Instance();
    StageController* stage = StageController::Instance();
    return lc && lc->Level && stage && !stage->IsOver;
}

void TouchController::ReleaseFinger() {
    finger_.Release();
    // Lifts the stick as well as the character, as a real lift would, though no pointer event
    // arrived.
    if (eng::FloatingJoystick* stick = Stick()) stick->PointerUp({});
    if (HyperCharacter* c = SteeredCharacter(true)) c->OnRelease(0);
}

void TouchController::SetLive(bool on) {
    live_ = on;
    if (!on) finger_.Release();
    if (eng::Image* area = GetObject()->GetComponent<eng::Image>()) area->raycastTarget = on;
}

void TouchController::OnPointerDown(const eng::PointerEvent& e) {
    if (!live_ || !finger_.Take(e.finger)) return;
    eng::FloatingJoystick* joystick = Stick();
    if (joystick) joystick->PointerDown(e.position);
    StageController* stage = StageController::Instance();
    if (IsReady() && stage->CurrentStage == StageScreen::Home) stage->StartLevel();
    // StartLevel has already switched the stage to InGame, so the very touch that starts a level
    // can set the character moving straight ahead, provided the level is ready.
    if (HyperCharacter* c = SteeredCharacter(true)) c->HandleControl({0, 1});
}

void TouchController::OnBeginDrag(const eng::PointerEvent& e) {
    eng::FloatingJoystick* joystick = Stick();
    if (!live_ || !joystick || !finger_.Follows(e.finger)) return;
    // Re-anchor the stick where the drag starts.
    joystick->SetEnabled(true);
    // Up before down: the stick ends its old press before it takes the new anchor.
    joystick->PointerUp(e.position);
    joystick->PointerDown(e.position);
}

void TouchController::OnDrag(const eng::PointerEvent& e) {
    eng::FloatingJoystick* joystick = Stick();
    if (!live_ || !joystick || !finger_.Follows(e.finger)) return;
    joystick->Drag(e.position);
    // Direction scaled by displacement, so how far the stick is pushed counts as well as where it
    // points.
    if (HyperCharacter* c = SteeredCharacter(false)) c->HandleControl(joystick->Direction() * joystick->Displacement());
}

void TouchController::OnPointerUp(const eng::PointerEvent& e) {
    if (!live_ || !finger_.Lift(e.finger)) return;
    if (eng::FloatingJoystick* joystick = Stick()) joystick->PointerUp(e.position);
    if (HyperCharacter* c = SteeredCharacter(true)) c->OnRelease(0);
}

}  // namespace game
