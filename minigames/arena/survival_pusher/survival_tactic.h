// The auto-player's survival pusher. At the weapon panel it taps a weapon (now and then the one
// behind the video); then it holds the thumb down to start and steers with the stick: towards the
// nearest contestant it can reach, away from the arena's edge, from falling rocks' shadows and
// from the mines it sees. The climb walks itself; in the duel it watches the meter's needle and
// taps as it swings upright. An absent-minded level wanders and taps the meter whenever.
#pragma once
#include "core/math.h"
#include "frame/autoplay.h"

namespace game {

// Where the stick should point (world x, z) for a fighter at `self` in the arena's safe box
// (`centre`, `half` sizes), going for `prey` (or none) and fleeing `dangers` (points on the
// ground, with the distance each keeps). Pure, for the tests' sake.
struct SteerInput {
    eng::Vec2 self, centre, half;
    bool hasPrey = false;
    eng::Vec2 prey;
    const eng::Vec3* dangers = nullptr;  // x, z, radius
    int dangerCount = 0;
};
eng::Vec2 SteerDirection(const SteerInput& in);

void RegisterSurvivalTactic();

}  // namespace game
