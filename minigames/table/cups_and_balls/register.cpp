#include "minigames/table/cups_and_balls/register.h"

namespace game {

void RegisterCupsAndBalls() {}

}  // namespace game
