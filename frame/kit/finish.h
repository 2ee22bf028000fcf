// How a mini-game ends its level: the stage gets the result (only its first call counts), the
// level stops, and a win sets off the level's confetti (eConfetti, every burst under it).
#pragma once

namespace eng { class Object; }

namespace game {

class SingleLevelController;

// Switches `effect` on and plays every particle system under it; `fromStart` restarts those
// already playing. Nothing without an effect.
void PlayBursts(eng::Object* effect, bool fromStart = false);
void PlayConfetti(SingleLevelController& level);
// The stage's End with `win`, then the level's StopLevel; confetti first on a win.
void FinishLevel(SingleLevelController& level, bool win);

}  // namespace game
