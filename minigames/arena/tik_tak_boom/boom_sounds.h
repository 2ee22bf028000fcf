// Tik tak boom's own sounds, synthesized once and named for content like the shared ones: the
// bomb's tick-tock loop ("tiktak_tick"), the arrow's ratchet while it spins ("tiktak_roulette"),
// the blip as the arrow passes someone ("tiktak_tag"), the bomb changing hands ("tiktak_pass"),
// a second blast beside the shared "boom" ("tiktak_blast") and the tense loop of play
// ("tiktak_music").
#pragma once

namespace game {

// Builds the clips on first use and names them in the sound table; safe to call at every boot.
void RegisterTikTakBoomSounds();

}  // namespace game
