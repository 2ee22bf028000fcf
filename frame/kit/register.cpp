#include "frame/kit/register.h"

#include "core/content.h"
#include "frame/kit/blink.h"
#include "frame/kit/pixel_map.h"
#include "frame/kit/revive_offer.h"
#include "frame/kit/touch_pad.h"
#include "frame/single_level_controller.h"
#include "ui/ui_event.h"

namespace game {

void RegisterKit() {
    using eng::CallArg;
    using eng::Component;
    eng::ComponentRegistry::Add<ReviveOffer>();
    eng::ComponentRegistry::Add<TouchPad>();
    eng::ComponentRegistry::Add<UIBlink>();
    RegisterPixelBoard();
    // A prefab's buttons cannot name the level they will sit under: they call the offer, and the
    // offer finds its level.
    eng::MethodRegistry::Add("ReviveOffer", "WatchAdsRevive", [](Component& c, const CallArg&) {
        if (SingleLevelController* level = static_cast<ReviveOffer&>(c).Level()) level->WatchAdsRevive();
    });
    eng::MethodRegistry::Add("ReviveOffer", "SkipRevive", [](Component& c, const CallArg&) {
        if (SingleLevelController* level = static_cast<ReviveOffer&>(c).Level()) level->SkipRevive();
    });
}

}  // namespace game
