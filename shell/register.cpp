/*
 * Fills two registries: one of component types and one of methods found by a class name and a
 * method name. RegisterShellComponents first runs the widget and kit registrations, then adds its
 * own list of types, and ends by filling the method registry, so one call sets up both. A method
 * entry is a small function that takes a Component and a CallArg, casts the component down to its
 * class, reads the argument as an int or a float where the method needs one, and makes the call.
 */
#include "shell/register.h"

#include "core/content.h"
#include "services/ads_controller.h"
#include "services/analytics_controller.h"
#include "services/app_open_ads.h"
#include "services/attribution_controller.h"
#include "frame/asset_controller.h"
#include "frame/camera_controller.h"
#include "frame/data_controller.h"
#include "frame/kit/register.h"
#include "shell/death_ground.h"
#include "shell/game_ui_controller.h"
#include "frame/global_controller.h"
#include "shell/level_controller.h"
#include "shell/reward_room.h"
#include "frame/single_level_controller.h"
#include "shell/skin_options.h"
#include "frame/sound_controller.h"
#include "shell/splash_controller.h"
#include "shell/stage_controller.h"
#include "shell/touch_controller.h"
#include "frame/ui_progress.h"
#include "shell/popup.h"
#include "frame/ui_button.h"
#include "shell/ui_shop.h"
#include "frame/ui_single_level.h"
#include "frame/utilities.h"
#include "frame/visual_components.h"
#include "ui/ui_event.h"
#include "ui/widgets.h"

namespace game {

// Types are given only as template arguments, while the methods further down have their class and
// method names written out as strings. A component class that is in none of the lists run from
// here stays unregistered, so a new one needs its own line.
void RegisterShellComponents() {
    using eng::ComponentRegistry;
    // The widgets and the kit keep their own lists, so their types are not repeated below.
    eng::RegisterWidgetComponents();
    RegisterKit();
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
    ComponentRegistry::Add<Shop>();
    ComponentRegistry::Add<ShopItem>();
    ComponentRegistry::Add<ObjectPoolManager>();
    ComponentRegistry::Add<AnalyticsController>();
    ComponentRegistry::Add<AdNetworkHost>();
    ComponentRegistry::Add<AdsController>();
    ComponentRegistry::Add<AppOpenAdController>();
    ComponentRegistry::Add<AttributionController>();
    ComponentRegistry::Add<UIButton>();
    ComponentRegistry::Add<PopUp>();
    ComponentRegistry::Add<UISingleLevel>();
    ComponentRegistry::Add<ScrollingMesh>();
    ComponentRegistry::Add<GradientBackground>();
    ComponentRegistry::Add<PlaneBackground>();
    ComponentRegistry::Add<ParticleRecycler>();
    ComponentRegistry::Add<FacingCamera>();
    ComponentRegistry::Add<QuickAnimPlayer>();
    ComponentRegistry::Add<TextMirror>();
    ComponentRegistry::Add<LevelItem>();
    ComponentRegistry::Add<UIPulse>();
    // The methods are registered from here, so whoever calls this function need not call
    // RegisterShellMethods as well.
    RegisterShellMethods();
}

// The names are plain strings that the compiler does not compare with the classes: after a method
// is renamed in C++, the string still has to stay as content spells it. The casts are static_cast,
// with no check at run time, so each entry relies on being handed a component of the class it is
// registered under.
void RegisterShellMethods() {
    using eng::CallArg;
    using eng::Component;
    using eng::MethodRegistry;
    // Turns a pointer to a method without arguments into a registry entry. The inner lambda copies
    // the pointer, because the entry is called long after this function's locals are gone. The
    // CallArg is dropped.
    auto stage = [](void (StageController::*m)()) {
        return [m](Component& c, const CallArg&) { (static_cast<StageController&>(c).*m)(); };
    };
    MethodRegistry::Add("StageController", "Next", stage(&StageController::Next));
    MethodRegistry::Add("StageController", "WatchAdsEarnX", stage(&StageController::WatchAdsEarnX));
    MethodRegistry::Add("StageController", "OnLevelSkip", stage(&StageController::OnLevelSkip));
    MethodRegistry::Add("StageController", "Restart", stage(&StageController::Restart));
    MethodRegistry::Add("StageController", "StartLevel", stage(&StageController::StartLevel));
    // OnStarChosen takes a number, so the entry reads the argument as an int instead of dropping
    // it.
    MethodRegistry::Add("UIRateUs", "OnStarChosen",
                        [](Component& c, const CallArg& a) { static_cast<UIRateUs&>(c).OnStarChosen(a.AsInt()); });
    MethodRegistry::Add("PopUp", "Show", [](Component& c, const CallArg&) { static_cast<PopUp&>(c).Show(); });
    MethodRegistry::Add("PopUp", "Hide", [](Component& c, const CallArg&) { static_cast<PopUp&>(c).Hide(); });
    MethodRegistry::Add("PopUp", "OnCallback", [](Component& c, const CallArg&) { static_cast<PopUp&>(c).OnCallback(); });
    MethodRegistry::Add("SkinOptions", "OnOptionSelected",
                        [](Component& c, const CallArg& a) { static_cast<SkinOptions&>(c).OnOptionSelected(a.AsInt()); });
    MethodRegistry::Add("SkinOptions", "OnButtonSelect",
                        [](Component& c, const CallArg&) { static_cast<SkinOptions&>(c).OnButtonSelect(); });
    MethodRegistry::Add("Shop", "Show", [](Component& c, const CallArg&) { static_cast<Shop&>(c).Show(); });
    MethodRegistry::Add("Shop", "Hide", [](Component& c, const CallArg&) { static_cast<Shop&>(c).Hide(); });
    MethodRegistry::Add("Shop", "OnTabSelect", [](Component& c, const CallArg& a) { static_cast<Shop&>(c).OnTabSelect(a.AsInt()); });
    MethodRegistry::Add("UISingleLevel", "OnRoleSelected",
                        [](Component& c, const CallArg& a) { static_cast<UISingleLevel&>(c).OnRoleSelected(a.AsInt()); });
    // The frame's hooks: a button naming SingleLevelController reaches the kind's override.
    auto level = [](const char* method, auto fn) {
        // Here the class is passed as a template argument as well as by name. The lambda keeps its
        // own copy of fn, and the cast stops at SingleLevelController, so the functions below see
        // only the methods of that base.
        MethodRegistry::Add<SingleLevelController>("SingleLevelController", method, [fn](Component& c, const CallArg& a) {
            fn(static_cast<SingleLevelController&>(c), a);
        });
    };
    level("WatchAdsRevive", [](SingleLevelController& l, const CallArg&) { l.WatchAdsRevive(); });
    level("SkipRevive", [](SingleLevelController& l, const CallArg&) { l.SkipRevive(); });
    level("ChooseRole", [](SingleLevelController& l, const CallArg& a) { l.ChooseRole(a.AsInt()); });
    level("WatchAdsChooseRole", [](SingleLevelController& l, const CallArg& a) { l.WatchAdsChooseRole(a.AsInt()); });
    // The one entry that reads its argument as a float; through AsInt a factor such as 1.5 would
    // lose its fraction.
    level("WatchAdsSpeedUp", [](SingleLevelController& l, const CallArg& a) { l.WatchAdsSpeedUp(a.AsFloat()); });
    MethodRegistry::Add("GlobalController", "ShowLeaderboard",
                        [](Component& c, const CallArg&) { static_cast<GlobalController&>(c).ShowLeaderboard(); });
}

}  // namespace game
