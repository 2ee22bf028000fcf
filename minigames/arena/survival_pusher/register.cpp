/*
 * Makes the level usable by name: its components are registered first, then the two methods its
 * weapon buttons call, and last its sounds and auto-player tactic.
 */
#include "minigames/arena/survival_pusher/register.h"

#include "core/content.h"
#include "minigames/arena/survival_pusher/survival_models.h"
#include "minigames/arena/survival_pusher/survival_pusher.h"
#include "minigames/arena/survival_pusher/survival_sounds.h"
#include "minigames/arena/survival_pusher/survival_tactic.h"
#include "minigames/arena/survival_pusher/ui_survival_pusher.h"
#include "ui/ui_event.h"

namespace game {

void RegisterSurvivalPusher() {
    using eng::ComponentRegistry;
    ComponentRegistry::Add<SurvivalPusher>();
    ComponentRegistry::Add<UISurvivalPusher>();
    ComponentRegistry::Add<MeteorArea>();
    ComponentRegistry::Add<MineField>();
    ComponentRegistry::Add<SpinningBase>();
    ComponentRegistry::Add<RockModel>();
    ComponentRegistry::Add<WeaponModel>();
    // The weapon panel's buttons call the level.
    eng::MethodRegistry::Add("SurvivalPusher", "OnWeaponChosen", [](eng::Component& c, const eng::CallArg& a) {
        // The cast is unchecked, so the method must stay registered under the class it casts to.
        // The button's argument arrives as the weapon id.
        static_cast<SurvivalPusher&>(c).OnWeaponChosen(a.AsInt());
    });
    // Bound by its text name like the one above: renaming the method in C++ leaves this string,
    // and the buttons that use it, unchanged.
    eng::MethodRegistry::Add("SurvivalPusher", "WatchAdsToGetWeapon", [](eng::Component& c, const eng::CallArg& a) {
        static_cast<SurvivalPusher&>(c).WatchAdsToGetWeapon(a.AsInt());
    });
    RegisterSurvivalSounds();
    RegisterSurvivalTactic();
}

}  // namespace game
