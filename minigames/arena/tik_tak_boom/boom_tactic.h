// The auto-player's tik tak boom. It holds the touch pad and steers the stick: while someone else
// holds the bomb it runs from the holder and keeps towards the middle of the floor; holding it, it
// chases the nearest character to pass it on. Either way it picks, of sixteen headings, the best
// one whose way ahead stays on tiles, so it never runs into a hole. It sees what a person sees:
// where everyone stands, who carries the bomb, where the floor is gone. An absent-minded level
// keeps a poor look-out: it notices a new holder late, looks a short way ahead and now and then
// runs on where its thumb last pointed without looking.
#pragma once

#include "core/math.h"
#include "frame/autoplay.h"

namespace game {

class PixelMap3DController;

// Where the floor still stands, as seen from above.
struct FloorView {
    const PixelMap3DController* board = nullptr;
    // A tile stands under the world point (x, z).
    bool Stands(float x, float z) const;
};

// Standing tiles in the 5 x 5 cells round the world point (x, z): how open the floor is there.
int Openness(const FloorView& floor, float x, float z);

// The best of sixteen stick headings (x, z) from `at`, for a runner now facing `facing` at `speed`
// m/s that turns as the characters turn: every heading's curve over the next `seconds` must stay
// on tiles (with a margin for the body). Of those it takes the one most towards `goal` (weighted
// by the goal's length, up to 2), then towards open floor. Zero when every heading runs into a hole.
eng::Vec2 SafeHeading(const FloorView& floor, eng::Vec3 at, eng::Vec2 facing, float speed, eng::Vec2 goal, float seconds);

// Back from a hole's edge: the way (x, z) to the middle of the standing tile under `at`, or of the
// nearest standing one round it; zero in the middle already or with no tile near.
eng::Vec2 EdgeRetreat(const FloorView& floor, eng::Vec3 at);

void RegisterTikTakBoomTactic();

}  // namespace game
