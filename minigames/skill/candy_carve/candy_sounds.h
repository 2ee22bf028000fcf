// Candy carve's own sounds, synthesized once and named for content like the shared ones: three
// cracks of brittle honey candy snapping ("candy_crack0" to "candy_crack2"), drawn at random.
#pragma once

namespace game {

// Builds the clips on first use and names them in the sound table; safe to call at every boot.
void RegisterCandySounds();

}  // namespace game
