/*
 * Adds the level, its display and the doll's two components from the neighbouring doll folder,
 * then the tactic, which is filed under the level's type name.
 */
#include "minigames/course/red_light/register.h"

#include "core/content.h"
#include "minigames/course/doll/doll.h"
#include "minigames/course/doll/doll_model.h"
#include "minigames/course/red_light/red_light.h"
#include "minigames/course/red_light/red_light_tactic.h"

namespace game {

void RegisterRedLight() {
    using eng::ComponentRegistry;
    ComponentRegistry::Add<RedLightGreenLight>();
    ComponentRegistry::Add<Doll>();
    ComponentRegistry::Add<UIRedLight>();
    ComponentRegistry::Add<DollModel>();
    RegisterRedLightTactic();
}

}  // namespace game
