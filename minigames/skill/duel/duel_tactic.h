// The auto-player's duel: it watches the marker glide over the ground as a person does (where the
// marker and the target tile are on the screen) and, when the marker's track will pass over the
// tile, presses a reaction time ahead of the moment it gets there. At the slap meter it presses
// as the needle swings up to the top; offered the reward, it takes the cash or the slap. Each
// level it keeps its mind on the duel with the chance of its skill; absent-minded, its presses
// come late and the marker has passed.
#pragma once
#include "core/math.h"
#include "frame/autoplay.h"

namespace game {

// What the player sees of the aim in one frame, in screen pixels.
struct DuelAimView {
    bool aiming = false;  // the marker glides and the hint asks for the throw
    eng::Vec2 marker;     // the ring's centre
    eng::Vec2 tile;       // the target tile's centre
    float tileSize = 0;   // the tile's width on the screen
    // The white dots the marker glides between; it turns at each one.
    static constexpr int kMaxStops = 12;
    eng::Vec2 stops[kMaxStops];
    int stopCount = 0;
};

// When to throw, from the marker's track; one press per aim.
class AimTiming {
public:
    // One frame; true when the press should land now.
    bool Step(const DuelAimView& view, BotMind& mind, float dt);
    bool Attentive() const { return attentive_; }

private:
    float t_ = 0, due_ = -1, giveUpAt_ = 0;
    eng::Vec2 last_;
    bool seen_ = false, committed_ = false, decided_ = false, attentive_ = true;
};

// When to stop the slap meter, from the needle's angle (signed degrees, 0 upright).
class NeedleTiming {
public:
    bool Step(bool shown, float needleDegrees, BotMind& mind, float dt);

private:
    float t_ = 0, due_ = -1, last_ = 0;
    bool seen_ = false, committed_ = false;
};

// The tactic for a level of either duel kind, registered under `levelType`.
void RegisterDuelTactic(const char* levelType);

}  // namespace game
