#include "minigames/kinds.h"

#include "minigames/course/red_light/register.h"
#include "minigames/skill/tug_of_war/register.h"

namespace game {

void RegisterMinigames() {
    RegisterRedLight();
    RegisterTugOfWar();
}

}  // namespace game
