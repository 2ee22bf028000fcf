// The candy race's own sound, synthesized once and named for content like the shared ones: the
// doll's song on a music box ("candy_song"), which the level stretches over each green spell.
#pragma once

namespace game {

// Builds the clip on first use and names it in the sound table; safe to call at every boot.
void RegisterCandyRaceSounds();

}  // namespace game
