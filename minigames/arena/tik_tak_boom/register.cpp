#include "minigames/arena/tik_tak_boom/register.h"

namespace game {

void RegisterTikTakBoom() {}

}  // namespace game
