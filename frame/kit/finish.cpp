#include "frame/kit/finish.h"

#include <vector>

#include "frame/single_level_controller.h"
#include "frame/stage.h"
#include "render/particles.h"

namespace game {

void PlayConfetti(SingleLevelController& level) {
    eng::Object* confetti = level.eConfetti.Get();
    if (!confetti) return;
    confetti->SetActive(true);
    std::vector<eng::ParticleSystem*> bursts;
    confetti->GetComponentsInChildren(bursts, true);
    for (eng::ParticleSystem* ps : bursts) ps->Play();
}

void FinishLevel(SingleLevelController& level, bool win) {
    if (win) PlayConfetti(level);
    if (StageBase* stage = StageBase::Instance()) stage->End(win);
    level.StopLevel();
}

}  // namespace game
