#include "minigames/course/red_light_candy/register.h"

namespace game {

void RegisterRedLightCandy() {}

}  // namespace game
