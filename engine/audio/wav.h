// Writes a clip as a 16-bit mono PCM .wav file, so synthesized sounds can be listened to.
// To hear the game's clips: build them into a ClipLibrary (BuildGameSounds in content/sounds.h),
// then for each name in Names() call WriteWav(*library.Find(name), "/tmp/" + name + ".wav") from a
// scratch main or test, and play the files with any player (`aplay /tmp/coin.wav`).
#pragma once
#include <string>

#include "audio/audio_clip.h"

namespace eng {

// False (and logged) when the file cannot be written.
bool WriteWav(const AudioClip& clip, const std::string& path);

}  // namespace eng
