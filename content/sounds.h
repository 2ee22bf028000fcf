// The game's sound effects and music, synthesized at start-up into the clip library: short,
// bright sounds for a phone game, played by name ("coin", "shot", "count_green", ...).
// engine/audio/wav.h tells how to write them out as .wav files to listen to.
#pragma once
#include "audio/clip_library.h"

namespace game {

// Registers every clip: click, pop, whoosh, coin, win, lose, shot, hit, break, tick, count_green,
// count_red, turn, boom, step, music_main (loops seamlessly).
void BuildGameSounds(eng::ClipLibrary& library);

}  // namespace game
