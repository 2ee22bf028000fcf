// The game's palette: the skies levels choose by name and the shared materials content names
// ("Sand", "Teal", ...). Registered once at start.
#pragma once

namespace game {
void RegisterLooks();
}
