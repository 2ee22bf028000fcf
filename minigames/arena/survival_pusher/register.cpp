#include "minigames/arena/survival_pusher/register.h"

namespace game {

void RegisterSurvivalPusher() {}

}  // namespace game
