// Makes tug of war known: its components to the content loader, its sounds to the sound table,
// its tactic to the auto-player.
#pragma once

namespace game {
void RegisterTugOfWar();
}
