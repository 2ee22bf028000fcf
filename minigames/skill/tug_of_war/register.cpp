/*
 * Adds tug of war's level, display, rope, flag, death zone and model components to the registry by
 * type, then hands over to the sound and tactic registrations. A new component of this game needs
 * its own line here before content can use it.
 */
#include "minigames/skill/tug_of_war/register.h"

#include "core/content.h"
#include "minigames/skill/tug_of_war/tug_models.h"
#include "minigames/skill/tug_of_war/tug_of_war.h"
#include "minigames/skill/tug_of_war/tug_props.h"
#include "minigames/skill/tug_of_war/tug_sounds.h"
#include "minigames/skill/tug_of_war/tug_tactic.h"
#include "minigames/skill/tug_of_war/ui_tug_of_war.h"

namespace game {

void RegisterTugOfWar() {
    using eng::ComponentRegistry;
    ComponentRegistry::Add<TugOfWar>();
    ComponentRegistry::Add<UITugOfWar>();
    ComponentRegistry::Add<TugFakeRope>();
    ComponentRegistry::Add<TugFlag>();
    ComponentRegistry::Add<TugWarDeathZone>();
    ComponentRegistry::Add<TugPlatformModel>();
    ComponentRegistry::Add<TugRopeModel>();
    ComponentRegistry::Add<TugFlagModel>();
    RegisterTugSounds();
    RegisterTugTactic();
}

}  // namespace game
