#include "minigames/table/color_sort/register.h"

namespace game {

void RegisterColorSort() {}

}  // namespace game
