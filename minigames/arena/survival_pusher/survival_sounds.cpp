#include "minigames/arena/survival_pusher/survival_sounds.h"

#include "frame/synth_clips.h"

namespace game {

namespace {
using namespace eng::synth;

// Air cut by a fist: a short band of noise falling in pitch.
Samples Swing() {
    return Render({.wave = Wave::Noise, .duration = 0.22f, .envelope = {0.04f, 0.16f, 0.0f, 0.02f},
                   .filter = {FilterType::BandPass, 2600, 700, 1.2f}, .seed = 701});
}

// A heavy punch: a low thump under a slap of noise.
Samples Punch() {
    Samples s = Render({.wave = Wave::Sine, .frequency = 150, .endFrequency = 55, .duration = 0.25f,
                        .envelope = Percussive(0.22f)});
    Mix(s, Render({.wave = Wave::Noise, .duration = 0.06f, .volume = 0.7f, .envelope = Percussive(0.05f),
                   .filter = {FilterType::BandPass, 1800, 0, 1.5f}, .seed = 702}), 0);
    return s;
}

// Stone grinding up into place, ending in a knock.
Samples Stair() {
    Samples s = Render({.wave = Wave::Noise, .duration = 0.8f, .volume = 0.6f, .envelope = {0.1f, 0.5f, 0.3f, 0.2f},
                        .filter = {FilterType::LowPass, 300, 500, 1.0f}, .seed = 703});
    Mix(s, Render({.wave = Wave::Sine, .frequency = 90, .endFrequency = 60, .duration = 0.2f, .envelope = Percussive(0.18f)}), 0.7f);
    return s;
}

}  // namespace

void RegisterSurvivalSounds() {
    RegisterSynthClips({{"sp_swing", Swing, 0.5f}, {"sp_punch", Punch, 0.85f}, {"sp_stair", Stair, 0.6f}});
}

}  // namespace game
