#include "shell/touch_controller.h"

#include "shell/level_controller.h"
#include "shell/stage_controller.h"

namespace game {

bool TouchController::IsReady() const {
    LevelController* lc = LevelController::Instance();
    StageController* stage = StageController::Instance.Get();
    return lc && lc->Level && stage && !stage->IsOver;
}

void TouchController::OnPointerDown(eng::Vec2) {
    StageController* stage = StageController::Instance.Get();
    if (IsReady() && stage->CurrentStage == StageScreen::Home) stage->StartLevel();
    // Steering the character arrives with the characters.
}

void TouchController::OnPointerUp(eng::Vec2) {}
void TouchController::OnDrag(eng::Vec2) {}
void TouchController::OnBeginDrag(eng::Vec2) {}

}  // namespace game
