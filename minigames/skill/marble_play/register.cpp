/*
 * Makes marble play known to the engine in one call: its components, the two display methods that
 * content calls by name, then its sounds and its auto-player tactic.
 */
#include "minigames/skill/marble_play/register.h"

#include "core/content.h"
#include "minigames/skill/marble_play/marble_models.h"
#include "minigames/skill/marble_play/marble_play.h"
#include "minigames/skill/marble_play/marble_sounds.h"
#include "minigames/skill/marble_play/marble_tactic.h"
#include "minigames/skill/marble_play/ui_marble_play.h"
#include "ui/ui_event.h"

namespace game {

void RegisterMarblePlay() {
    using eng::ComponentRegistry;
    ComponentRegistry::Add<MarblePlay>();
    ComponentRegistry::Add<Marble>();
    ComponentRegistry::Add<MarbleGoal>();
    ComponentRegistry::Add<UIMarblePlay>();
    ComponentRegistry::Add<MarbleModel>();
    ComponentRegistry::Add<MarbleHoleModel>();
    ComponentRegistry::Add<MarbleGlowModel>();
    // The mode panel's buttons call the display they sit in.
    eng::MethodRegistry::Add("UIMarblePlay", "OnModeChosen", [](eng::Component& c, const eng::CallArg& a) {
        // The cast is unchecked, so the type named in the registration must match the component
        // handed in. The call's integer argument is the mode, where 2 means the hacker mode.
        static_cast<UIMarblePlay&>(c).OnModeChosen(a.AsInt());
    });
    eng::MethodRegistry::Add("UIMarblePlay", "WatchVideoForHackerMode", [](eng::Component& c, const eng::CallArg&) {
        static_cast<UIMarblePlay&>(c).WatchVideoForHackerMode();
    });
    RegisterMarbleSounds();
    RegisterMarbleTactic();
}

}  // namespace game
