/*
 * Adds the candy level, its display and the two sweet models, then the song and the tactic. The
 * doll is not added here: RegisterRedLight does that, and this level needs it too.
 */
#include "minigames/course/red_light_candy/register.h"

#include "core/content.h"
#include "minigames/course/red_light_candy/race_models.h"
#include "minigames/course/red_light_candy/race_sounds.h"
#include "minigames/course/red_light_candy/red_light_candy.h"
#include "minigames/course/red_light_candy/red_light_candy_tactic.h"

namespace game {

void RegisterRedLightCandy() {
    using eng::ComponentRegistry;
    ComponentRegistry::Add<RedLightGreenLightCandy>();
    ComponentRegistry::Add<UIRedLightCandy>();
    ComponentRegistry::Add<WrappedCandyModel>();
    ComponentRegistry::Add<LollipopModel>();
    RegisterCandyRaceSounds();
    RegisterRedLightCandyTactic();
}

}  // namespace game
