// The auto-player's red light, green light: hold the touch pad and push forward while the doll
// looks away, steer round the crates, let go once she starts to turn about; its reflex is tested
// on its own.
#pragma once
#include "frame/autoplay.h"

namespace game {

// Red light, green light as the player sees it: the light and the doll's head. A turn of the
// head warns of a red light once the doll has stood with its back turned (the turn back after a
// red light is no danger). In time (always at skill 1) it lets go a reaction time after the
// warning, which beats the doll's 0.6-0.9 s turn; a miss is a stop 0.8-1.6 s late, or none.
class RedLightReflex {
public:
    // One frame; true while the finger should stay down and run.
    bool Step(bool redLight, bool dollTurning, BotMind& mind, float dt);

private:
    float t_ = 0;
    bool danger_ = false, settled_ = false, sawRed_ = false;
    float stopAt_ = -1, runAt_ = 0;
};


void RegisterRedLightTactic();

}  // namespace game
