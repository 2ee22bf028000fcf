#include "minigames/skill/ddakji/register.h"

namespace game {

void RegisterDdakji() {}

}  // namespace game
