#include "minigames/register_minigames.h"

#include "minigames/course/red_light/doll_model.h"
#include "core/content.h"
#include "minigames/course/red_light/red_light.h"
#include "ui/ui_event.h"

namespace game {

void RegisterMinigameComponents() {
    using eng::ComponentRegistry;
    ComponentRegistry::Add<RedLightGreenLight>();
    ComponentRegistry::Add<Doll>();
    ComponentRegistry::Add<UIRedLight>();
    ComponentRegistry::Add<UIBlink>();
    ComponentRegistry::Add<DollModel>();
    // Revive panel buttons name the level's own type, so the frame's registrations do not reach them.
    auto level = [](void (RedLightGreenLight::*m)()) {
        return [m](eng::Component& c, const eng::CallArg&) { (static_cast<RedLightGreenLight&>(c).*m)(); };
    };
    eng::MethodRegistry::Add("RedLightGreenLight", "WatchAdsRevive", level(&RedLightGreenLight::WatchAdsRevive));
    eng::MethodRegistry::Add("RedLightGreenLight", "SkipRevive", level(&RedLightGreenLight::SkipRevive));
}

}  // namespace game
