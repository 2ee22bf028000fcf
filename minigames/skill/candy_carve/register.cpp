#include "minigames/skill/candy_carve/register.h"

namespace game {

void RegisterCandyCarve() {}

}  // namespace game
