// The auto-player's marble play. When the mode choice shows it taps a mode (now and then the
// hacker mode's video). When a marble sits ready it swipes from the marble towards the hole it
// sees on the screen: sideways by where the hole lies, up the screen as hard as the distance
// feels, within the chosen mode's bounds, and harder or softer as the last marble it watched
// stopped short of the hole or rolled past it. Its aim and its strength are off by an error that
// grows as its skill falls, and an absent-minded level throws carelessly and learns nothing. It
// never reads the hidden count or the drawn tuning; only what the screen shows and the rules of
// the mode it chose.
#pragma once

#include "core/math.h"
#include "frame/autoplay.h"

namespace game {

struct RangeFloat;

// How the bot aims one shot: the marble and the hole on the ground (metres), the mode's bounds
// and the swipe-to-impulse ratio; returns the swipe in reference pixels (x right, y down).
struct MarbleAim {
    float feelDecel = 0.5f;  // m/s^2 the bot feels the marble loses to the ground
    float feelArrive = 1.2f; // m/s it wants left on reaching the hole
    float feelSlip = 1.54f;  // how much harder a flick must be than the roll it ends in
    eng::Vec2 Swipe(eng::Vec3 marble, eng::Vec3 hole, float ratio, const RangeFloat& bounds, float angleError,
                    float strengthError) const;
};

void RegisterMarbleTactic();

}  // namespace game
