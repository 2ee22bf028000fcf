/*
 * Makes the glass bridge's components known to the engine by type, binds the hint button's call by
 * class and method name, and adds the level's sounds and its auto-player.
 */
#include "minigames/course/glass_bridge/register.h"

#include "core/content.h"
#include "minigames/course/glass_bridge/glass_bridge.h"
#include "minigames/course/glass_bridge/glass_models.h"
#include "minigames/course/glass_bridge/glass_sounds.h"
#include "minigames/course/glass_bridge/glass_tactic.h"
#include "minigames/course/glass_bridge/ui_glass_bridge.h"
#include "ui/ui_event.h"

namespace game {

void RegisterGlassBridge() {
    using eng::ComponentRegistry;
    ComponentRegistry::Add<GlassBridge>();
    ComponentRegistry::Add<GlassPair>();
    ComponentRegistry::Add<UIGlassBridge>();
    ComponentRegistry::Add<GlassPaneModel>();
    ComponentRegistry::Add<GlassShardModel>();
    ComponentRegistry::Add<GlassGlowModel>();
    ComponentRegistry::Add<BridgeSteelModel>();
    // The hint button calls the level it sits under.
    eng::MethodRegistry::Add("GlassBridge", "WatchAdsHint", [](eng::Component& c, const eng::CallArg&) {
        // The cast is unchecked: it relies on the registry handing in a component of the class
        // named in this entry, GlassBridge.
        static_cast<GlassBridge&>(c).WatchAdsHint();
    });
    RegisterGlassSounds();
    RegisterGlassBridgeTactic();
}

}  // namespace game
