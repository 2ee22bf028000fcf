// The auto-player's bloody factory. On the role panel it picks a role: mostly the free hide, now
// and then the quicker hide or the lead huggy for a video (the free hide when no video came).
// As a human it reads the hunters off the screen, where each stands and which way its cone of
// sight is drawn on the floor: it keeps still while none comes near (a moving human is heard),
// slips away from one that does, out of its cone and its circle, along the hall's open floor,
// and walks to a caged human to let it out when no hunter is near the cage. As the huggy it goes
// for the nearest human it sees, round the machines. An absent-minded level wanders carelessly.
#pragma once
#include <vector>

#include "core/math.h"
#include "frame/autoplay.h"

namespace game {

// How dangerous a point of the floor looks to a hider watching the hunters: each hunter at
// `at`, facing `facing` (flat, unit), with its cone `coneDepth` long and `coneHalfAngle` degrees
// either side, and its circle `circleRadius` round it. Inside a cone or a circle, plus a margin,
// a point is deadly (100 or more); nearer hunters and hunters walking towards it add a little.
struct FactoryThreat {
    struct Hunter {
        eng::Vec3 at, facing;
    };
    float coneDepth = 4.8f, coneHalfAngle = 32, circleRadius = 2, margin = 1.5f;
    float Danger(eng::Vec3 point, const std::vector<Hunter>& hunters) const;
};

void RegisterFactoryTactic();

}  // namespace game
