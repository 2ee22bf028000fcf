// The auto-player's red light, green light with candy: once the signs show, hold a thumb low on
// the screen and push forward while the doll looks away, steering round the bombs, the crates
// and the fallen; let go once she starts to turn about (the doll's shared reflex).
#pragma once

namespace game {

void RegisterRedLightCandyTactic();

}  // namespace game
