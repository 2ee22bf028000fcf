#include "minigames/skill/rock_paper_scissors/register.h"

namespace game {

void RegisterRockPaperScissors() {}

}  // namespace game
