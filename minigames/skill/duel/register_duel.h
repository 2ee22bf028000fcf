// Makes the duel's shared pieces known: the tile, the models and the sounds. Each duel kind calls
// it with its own registration; the second call changes nothing.
#pragma once

namespace game {
void RegisterPaperDuel();
}
