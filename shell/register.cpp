#include "shell/register.h"

#include "core/content.h"
#include "services/analytics_controller.h"
#include "shell/asset_controller.h"
#include "shell/camera_controller.h"
#include "shell/data_controller.h"
#include "shell/death_ground.h"
#include "shell/game_ui_controller.h"
#include "shell/global_controller.h"
#include "shell/level_controller.h"
#include "shell/reward_room.h"
#include "shell/single_level_controller.h"
#include "shell/skin_options.h"
#include "shell/sound_controller.h"
#include "shell/splash_controller.h"
#include "shell/stage_controller.h"
#include "shell/touch_controller.h"
#include "shell/ui_progress.h"
#include "shell/utilities.h"
#include "ui/widgets.h"

namespace game {

void RegisterShellComponents() {
    using eng::ComponentRegistry;
    eng::RegisterWidgetComponents();
    ComponentRegistry::Add<DontDestroyController>();
    ComponentRegistry::Add<GlobalController>();
    ComponentRegistry::Add<SoundController>();
    ComponentRegistry::Add<AssetController>();
    ComponentRegistry::Add<CharacterLiveAssetController>();
    ComponentRegistry::Add<DataController>();
    ComponentRegistry::Add<SplashController>();
    ComponentRegistry::Add<StageController>();
    ComponentRegistry::Add<LevelController>();
    ComponentRegistry::Add<PlainLevel>();
    ComponentRegistry::Add<GameUIController>();
    ComponentRegistry::Add<UIProgress>();
    ComponentRegistry::Add<UIRewardRoom>();
    ComponentRegistry::Add<RewardRoom>();
    ComponentRegistry::Add<UIRateUs>();
    ComponentRegistry::Add<CameraController>();
    ComponentRegistry::Add<TransformFollow>();
    ComponentRegistry::Add<TouchController>();
    ComponentRegistry::Add<DeathGround>();
    ComponentRegistry::Add<SkinOptions>();
    ComponentRegistry::Add<ObjectPoolManager>();
    ComponentRegistry::Add<AnalyticsController>();
}

}  // namespace game
