// Every mini-game kind the game knows. Each kind's folder has one registration function (its
// components, its buttons' calls, its auto-player tactic); this list calls them, so adding a kind
// is a new folder and one line in kinds.cpp.
#pragma once

namespace game {
void RegisterMinigames();
}
