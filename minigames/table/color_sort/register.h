#pragma once

namespace game {

// Registers the kind's components, sounds and auto-player tactic.
void RegisterColorSort();

}  // namespace game
