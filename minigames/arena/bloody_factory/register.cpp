/*
 * Makes the bloody factory known to the engine at start-up: two component types, the five methods
 * the display's buttons call by name, and the factory's models, sounds and tactic. A button press
 * arrives as a component and an argument, and a small lambda turns it into a call on the display.
 */
#include "minigames/arena/bloody_factory/register.h"

#include "core/content.h"
#include "minigames/arena/bloody_factory/bloody_factory.h"
#include "minigames/arena/bloody_factory/factory_models.h"
#include "minigames/arena/bloody_factory/factory_sounds.h"
#include "minigames/arena/bloody_factory/factory_tactic.h"
#include "minigames/arena/bloody_factory/ui_bloody_factory.h"
#include "ui/ui_event.h"

namespace game {

void RegisterBloodyFactory() {
    using eng::CallArg;
    using eng::Component;
    eng::ComponentRegistry::Add<BloodyFactory>();
    eng::ComponentRegistry::Add<UIBloodyFactory>();
    RegisterFactoryModels();
    // The role panel's buttons call the display they sit in.
    auto ui = [](Component& c) -> UIBloodyFactory& { return static_cast<UIBloodyFactory&>(c); };
    // The cast is unchecked. It holds because each handler is filed under the type name
    // UIBloodyFactory, so keep that name and the cast's type in step.
    eng::MethodRegistry::Add("UIBloodyFactory", "OnButtonHide", [ui](Component& c, const CallArg&) { ui(c).OnButtonHide(); });
    eng::MethodRegistry::Add("UIBloodyFactory", "OnButtonPlayAsHuggy",
                             [ui](Component& c, const CallArg&) { ui(c).OnButtonPlayAsHuggy(); });
    // The one button with an argument: its speed arrives as a float in the call.
    eng::MethodRegistry::Add("UIBloodyFactory", "OnButtonSpeedUp",
                             [ui](Component& c, const CallArg& a) { ui(c).OnButtonSpeedUp(a.AsFloat()); });
    eng::MethodRegistry::Add("UIBloodyFactory", "OnButtonRevive", [ui](Component& c, const CallArg&) { ui(c).OnButtonRevive(); });
    eng::MethodRegistry::Add("UIBloodyFactory", "OnButtonSkipRevive",
                             [ui](Component& c, const CallArg&) { ui(c).OnButtonSkipRevive(); });
    RegisterFactorySounds();
    RegisterFactoryTactic();
}

}  // namespace game
