#include "minigames/course/doll/light_reflex.h"

namespace game {

namespace {
// Absent-minded: the share of stops that come late, and how late beyond the reaction time.
constexpr float kLapseChance = 0.6f;
constexpr float kLateMin = 0.8f, kLateMax = 1.6f;
// The longest doubt before running again on green, at skill 0.
constexpr float kDoubtSeconds = 0.6f;
}  // namespace

bool RedLightReflex::Step(bool red, bool turning, BotMind& mind, float dt) {
    if (!decided_) {
        decided_ = true;
        attentive_ = mind.Attentive();
    }
    t_ += dt;
    if (!danger_) {
        if (!red && !turning) settled_ = true;
        if (red || (turning && settled_)) {
            danger_ = true;
            settled_ = false;
            sawRed_ = red;
            stopAt_ = t_ + mind.Reaction();
            if (!attentive_ && mind.rng.Chance(kLapseChance)) stopAt_ += mind.rng.Range(kLateMin, kLateMax);
        }
    } else {
        sawRed_ = sawRed_ || red;
        if (!red && (sawRed_ || !turning)) {
            danger_ = false;
            runAt_ = t_ + mind.Reaction() + mind.Hesitation(kDoubtSeconds);
        }
    }
    if (danger_) return t_ < stopAt_;
    return t_ >= runAt_;
}

}  // namespace game
