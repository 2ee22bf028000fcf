#include "minigames/skill/marble_play/register.h"

namespace game {

void RegisterMarblePlay() {}

}  // namespace game
