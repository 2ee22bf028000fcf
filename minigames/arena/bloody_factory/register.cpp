#include "minigames/arena/bloody_factory/register.h"

namespace game {

void RegisterBloodyFactory() {}

}  // namespace game
