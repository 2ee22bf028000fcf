#include "minigames/course/glass_bridge/register.h"

namespace game {

void RegisterGlassBridge() {}

}  // namespace game
