/*
 * Ends a level in a fixed order, confetti, stage result, level stop, and plays the particle
 * systems gathered under an effect once its object is switched on.
 */
#include "frame/kit/finish.h"

#include <vector>

#include "frame/single_level_controller.h"
#include "frame/stage.h"
#include "render/particles.h"

namespace game {

void PlayBursts(eng::Object* effect, bool fromStart) {
    if (!effect) return;
    effect->SetActive(true);
    std::vector<eng::ParticleSystem*> bursts;
    effect->GetComponentsInChildren(bursts, true);
    for (eng::ParticleSystem* ps : bursts) {
        if (fromStart) ps->Stop();
        ps->Play();
    }
}

void PlayConfetti(SingleLevelController& level) { PlayBursts(level.eConfetti.Get()); }

void FinishLevel(SingleLevelController& level, bool win) {
    if (win) PlayConfetti(level);
    // The stage is optional: without one the result goes nowhere, but the level still stops.
    if (StageBase* stage = StageBase::Instance()) stage->End(win);
    level.StopLevel();
}

}  // namespace game
