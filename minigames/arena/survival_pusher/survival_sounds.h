// Survival pusher's own sounds: the swing of a blow, the punch landing, the rumble of a rising stair.
#pragma once

namespace game {
void RegisterSurvivalSounds();
}  // namespace game
