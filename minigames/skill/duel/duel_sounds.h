// The duel's own sounds, synthesized once and named for content like the shared ones: a tile
// slapping down ("duel_paper_hit"), the crack of a slap ("duel_slap") and the two kinds' music, a
// tense schoolyard loop ("ddakji_bgm") and a bouncier game-show one ("rps_bgm").
#pragma once

namespace game {

// Builds the clips on first use and names them in the sound table; safe to call at every boot.
void RegisterDuelSounds();

}  // namespace game
