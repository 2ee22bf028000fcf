#include "minigames/skill/tug_of_war/tug_sounds.h"

#include "frame/synth_clips.h"

namespace game {

namespace {
using namespace eng::synth;

// A grunt of effort: a short low voice sliding down over a thud, with the rope creaking as it goes.
Samples Heave() {
    Samples s = Render({.wave = Wave::Saw, .frequency = 210, .endFrequency = 150, .duration = 0.16f, .volume = 0.55f,
                        .envelope = {0.01f, 0.06f, 0.4f, 0.06f}, .filter = {FilterType::LowPass, 1200, 500, 1.2f}});
    Mix(s, Render({.wave = Wave::Sine, .frequency = 120, .endFrequency = 50, .duration = 0.12f,
                   .envelope = Percussive(0.1f, 0.002f)}), 0);
    Mix(s, Render({.wave = Wave::Noise, .duration = 0.1f, .volume = 0.35f,
                   .envelope = {0.02f, 0.05f, 0.3f, 0.03f}, .filter = {FilterType::BandPass, 900, 1600, 6.0f},
                   .seed = 201}), 0.02f);
    return s;
}

// A taut rope parting: a sharp crack, then the loose ends whipping away.
Samples Snap() {
    Samples s = Render({.wave = Wave::Noise, .duration = 0.05f, .envelope = Percussive(0.04f, 0.0005f),
                        .filter = {FilterType::HighPass, 2500}, .seed = 211});
    Mix(s, Render({.wave = Wave::Sine, .frequency = 260, .endFrequency = 70, .duration = 0.18f, .volume = 0.7f,
                   .envelope = Percussive(0.16f)}), 0);
    Mix(s, Render({.wave = Wave::Noise, .duration = 0.35f, .volume = 0.5f, .envelope = {0.01f, 0.3f, 0.0f, 0.04f},
                   .filter = {FilterType::BandPass, 3000, 500, 1.5f}, .seed = 212}), 0.03f);
    return s;
}

}  // namespace

void RegisterTugSounds() { RegisterSynthClips({{"tug_heave", Heave, 0.6f}, {"tug_snap", Snap, 0.8f}}); }

}  // namespace game
