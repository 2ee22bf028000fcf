#include "shell/touch_controller.h"

#include "shell/level_controller.h"
#include "shell/stage_controller.h"

namespace game {

bool TouchController::IsReady() const {
    LevelController* lc = LevelController::Instance();
    StageController* stage = StageController::Instance.Get();
    return lc && lc->Level && stage && !stage->IsOver;
}

void TouchController::OnPointerDown(const eng::PointerEvent& e) {
    if (joystick) joystick->PointerDown(e.position);
    StageController* stage = StageController::Instance.Get();
    if (IsReady() && stage->CurrentStage == StageScreen::Home) stage->StartLevel();
    // Steering (HandleControl with (0, 1)) reaches the player's character once characters exist.
}

void TouchController::OnBeginDrag(const eng::PointerEvent& e) {
    if (!joystick) return;
    // Re-anchor the stick where the drag starts.
    joystick->SetEnabled(true);
    joystick->PointerUp(e.position);
    joystick->PointerDown(e.position);
}

void TouchController::OnDrag(const eng::PointerEvent& e) {
    if (joystick) joystick->Drag(e.position);
}

void TouchController::OnPointerUp(const eng::PointerEvent& e) {
    if (joystick) joystick->PointerUp(e.position);
}

}  // namespace game
