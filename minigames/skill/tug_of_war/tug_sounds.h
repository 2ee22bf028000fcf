// Tug of war's own sounds, synthesized once and named for content like the shared ones: the
// heave of a good tap ("tug_heave") and the crack of the rope letting go ("tug_snap").
#pragma once

namespace game {

// Builds the clips on first use and names them in the sound table; safe to call at every boot.
void RegisterTugSounds();

}  // namespace game
