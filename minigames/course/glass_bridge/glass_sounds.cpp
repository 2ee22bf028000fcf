#include "minigames/course/glass_bridge/glass_sounds.h"

#include "frame/synth_clips.h"

namespace game {

namespace {
using namespace eng::synth;

// Feet on thick glass: a dull thud with a clear ring over it that fades as the pane settles.
Samples Step() {
    Samples s = Render({.wave = Wave::Sine, .frequency = 150, .endFrequency = 70, .duration = 0.12f,
                        .envelope = Percussive(0.1f, 0.002f)});
    Mix(s, Render({.wave = Wave::Sine, .frequency = 2093, .duration = 0.45f, .volume = 0.35f, .envelope = Percussive(0.4f)}), 0.005f);
    Mix(s, Render({.wave = Wave::Sine, .frequency = 3136, .duration = 0.3f, .volume = 0.2f, .envelope = Percussive(0.25f)}), 0.005f);
    Mix(s, Render({.wave = Wave::Noise, .duration = 0.04f, .volume = 0.3f, .envelope = Percussive(0.03f),
                   .filter = {FilterType::BandPass, 2500, 0, 2.0f}, .seed = 301}), 0);
    return s;
}

// A pane giving way: a hard crack, a rush of broken glass and the bright tinkle of falling bits.
Samples Break() {
    Samples s = Render({.wave = Wave::Noise, .duration = 0.06f, .envelope = Percussive(0.05f, 0.0005f),
                        .filter = {FilterType::HighPass, 1800}, .seed = 311});
    Mix(s, Render({.wave = Wave::Sine, .frequency = 180, .endFrequency = 60, .duration = 0.2f, .volume = 0.6f,
                   .envelope = Percussive(0.18f)}), 0);
    Mix(s, Render({.wave = Wave::Noise, .duration = 0.6f, .volume = 0.55f, .envelope = {0.005f, 0.5f, 0.0f, 0.08f},
                   .filter = {FilterType::HighPass, 4000, 2500, 0.9f}, .seed = 312}), 0.02f);
    // Bits of glass ringing as they fly, each at its own pitch and moment.
    const float pitches[] = {2637, 3520, 2960, 4186, 3136, 3951, 2794, 4699};
    for (int i = 0; i < 8; ++i)
        Mix(s, Render({.wave = Wave::Sine, .frequency = pitches[i], .duration = 0.16f, .volume = 0.25f,
                       .envelope = Percussive(0.14f)}), 0.04f + 0.055f * static_cast<float>(i) + 0.013f * static_cast<float>(i % 3));
    return s;
}

}  // namespace

void RegisterGlassSounds() { RegisterSynthClips({{"glass_step", Step, 0.6f}, {"glass_break", Break, 0.85f}}); }

}  // namespace game
