// Makes red light, green light known: its components to the content loader, its tactic to the
// auto-player.
#pragma once

namespace game {
void RegisterRedLight();
}
