#include "minigames/kinds.h"

#include "minigames/course/red_light/register.h"

namespace game {

void RegisterMinigames() {
    RegisterRedLight();
}

}  // namespace game
