#include "minigames/arena/party_match/register.h"

namespace game {

void RegisterPartyMatch() {}

}  // namespace game
