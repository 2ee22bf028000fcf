// Marble play's own sounds, synthesized once and named for content like the shared ones: the
// swipe ("marble_swoosh"), a marble dropping into the hole ("marble_goal") and the one that wins
// the level ("marble_goal_win").
#pragma once

namespace game {

// Builds the clips on first use and names them in the sound table; safe to call at every boot.
void RegisterMarbleSounds();

}  // namespace game
