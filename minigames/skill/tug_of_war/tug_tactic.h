// The auto-player's tug of war: it watches the power bar as a person does (where the pointer and
// the green zone are on the screen) and taps a reaction time after it sees the pointer inside the
// zone, a few times a second while it stays there. Each level it finds the rhythm with the chance
// of its skill; off the rhythm its taps come a beat late and mostly miss.
#pragma once
#include "frame/autoplay.h"

namespace game {

// What the player sees of the bar in one frame, in screen pixels.
struct TugBarView {
    bool shown = false;        // the bar is up and its panel takes touches
    float pointer = 0;         // the pointer's centre, x
    float greenMin = 0, greenMax = 0;  // the green zone's visible span, x
    eng::Vec2 tapAt;           // where the thumb presses
    bool PointerInGreen() const { return pointer >= greenMin && pointer <= greenMax; }
};

// When to tap, from what the eye reports each frame; the hand is told when a tap is due.
class TugRhythm {
public:
    // One frame; true when a tap should land now.
    bool Step(bool pointerInGreen, BotMind& mind, float dt);
    bool InRhythm() const { return inRhythm_; }

private:
    static constexpr int kMaxPending = 8;
    float t_ = 0, nextLook_ = 0;
    float due_[kMaxPending] = {};
    int pending_ = 0;
    bool decided_ = false, inRhythm_ = true;
};

void RegisterTugTactic();

}  // namespace game
