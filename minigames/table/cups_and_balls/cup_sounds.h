// Cups and balls' own sounds, synthesized once and named for content like the shared ones: a
// cup lifted off the table ("cab_lift"), one set down on it ("cab_cover"), the cups sliding in a
// step of the shuffle ("cab_slide"), the right pick ("cab_correct") and the wrong one ("cab_wrong").
#pragma once

namespace game {

// Builds the clips on first use and names them in the sound table; safe to call at every boot.
void RegisterCupSounds();

}  // namespace game
