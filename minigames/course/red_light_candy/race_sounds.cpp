#include "minigames/course/red_light_candy/race_sounds.h"

#include "frame/synth_clips.h"

namespace game {

namespace {
using namespace eng::synth;

// The doll's tune plucked on a music box: bright struck tines an octave up with a bell-like
// partial over them, a soft comb rattle on each beat and a hummed bass under it.
Samples Song() {
    const char* tune = "G5 E5 G5:0.5 G5:0.5 E5 | A5:0.5 G5:0.5 F5:0.5 E5:0.5 D5 G4 | C5:0.5 E5:0.5 G5 C6";
    const Envelope tine{0.002f, 0.35f, 0.0f, 0.2f};
    Samples s = RenderMelody(tune, {.tone = {.volume = 0.8f, .envelope = tine}, .bpm = 150, .gate = 1, .transpose = 12});
    Mix(s, RenderMelody(tune, {.tone = {.volume = 0.25f, .envelope = {0.002f, 0.12f, 0.0f, 0.08f}}, .bpm = 150, .gate = 1,
                               .transpose = 31}), 0);
    Mix(s, RenderMelody(tune, {.tone = {.wave = Wave::Triangle, .volume = 0.3f, .envelope = tine}, .bpm = 150, .gate = 1}), 0);
    Mix(s, RenderMelody("C4:2 G3:2 F3 G3 C4:2 G3 G3 C4",
                        {.tone = {.wave = Wave::Sine, .volume = 0.35f, .envelope = {0.02f, 0.2f, 0.4f, 0.1f}},
                         .bpm = 150, .gate = 0.85f}), 0);
    const Samples comb = Render({.wave = Wave::Noise, .duration = 0.03f, .volume = 0.18f, .envelope = Percussive(0.025f),
                                 .filter = {FilterType::HighPass, 5000}, .seed = 1201});
    for (int beat = 0; beat < 11; ++beat) Mix(s, comb, beat * 0.4f, 1, true);
    return s;
}

}  // namespace

void RegisterCandyRaceSounds() { RegisterSynthClips({{"candy_song", Song, 0.7f}}); }

}  // namespace game
