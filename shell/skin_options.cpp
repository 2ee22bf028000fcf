#include "shell/skin_options.h"

#include "shell/settings_store.h"
#include "shell/stage_controller.h"

namespace game {

void SkinOptions::SetUpAndShow() { GetObject()->SetActive(true); }

void SkinOptions::Close() {
    SettingsStore().SetInt("SkinOX", 1);
    SettingsStore().Flush();
    GetObject()->SetActive(false);
    if (StageController::Instance) StageController::Instance->IsWaitingForSkinOptions = false;
}

}  // namespace game
