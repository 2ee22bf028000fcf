// The auto-player's red light, green light: hold the touch pad and push forward while the doll
// looks away, steering round the crates and the fallen, let go once she starts to turn about; its
// reflex (the doll's shared RedLightReflex) is tested on its own.
#pragma once
#include "minigames/course/doll/light_reflex.h"

namespace game {

void RegisterRedLightTactic();

}  // namespace game
