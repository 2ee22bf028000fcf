// The auto-player's party match, as a person plays it: while the tiles are blank it keeps to the
// middle of the floor, where every tile is near; once the host tile shows the wanted picture it
// runs for the nearest tile showing the same picture and lets go on it. Attentive (always at
// skill 1) it sets off a reaction time after the host's picture shows; absent-minded it stares a
// while first, mostly arrives too late, and half the time runs for a picture it mistook for the
// wanted one. It reads only what the screen shows: the pictures on
// the faces of the tiles and of the host.
#pragma once
#include <vector>

#include "core/math.h"
#include "frame/autoplay.h"

namespace game {

// Which tile to run for: the nearest of `wanted` (floor positions, metres) to `at`, or -1.
int NearestTile(eng::Vec3 at, const std::vector<eng::Vec3>& wanted);

void RegisterPartyMatchTactic();

}  // namespace game
