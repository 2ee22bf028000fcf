#pragma once

namespace game {

// The factory's own sounds: the huggies' laugh at the start of the hunt, the cage springing open
// on a rescue, and the countdown's clock tick.
void RegisterFactorySounds();

}  // namespace game
