// How the auto-player reads the doll's lights in both red light kinds: when to run and when to
// let go, from the sign and the turn of her head as a person sees them.
#pragma once
#include "frame/autoplay.h"

namespace game {

// The light and the doll's head. A turn of the head warns of a red light once the doll has stood
// with its back turned (the turn back after a red light is no danger). Attentive (always at
// skill 1) it lets go a reaction time after the warning, which beats the doll's quickest turn;
// absent-minded, most of its stops come 0.8-1.6 s late, when she already watches. On green it
// sets off again a reaction time late, and below skill 1 after a moment's doubt.
class RedLightReflex {
public:
    // One frame; true while the finger should stay down and run.
    bool Step(bool redLight, bool dollTurning, BotMind& mind, float dt);
    // Decided at the first step, for the whole level.
    bool Attentive() const { return attentive_; }

private:
    float t_ = 0;
    bool decided_ = false, attentive_ = true;
    bool danger_ = false, settled_ = false, sawRed_ = false;
    float stopAt_ = 0, runAt_ = 0;
};

}  // namespace game
