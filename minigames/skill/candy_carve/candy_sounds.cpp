#include "minigames/skill/candy_carve/candy_sounds.h"

#include <cstdint>

#include "frame/synth_clips.h"

namespace game {

namespace {
using namespace eng::synth;

// Thin sugar glass snapping: a dry click, a short bright crackle, and a few grains skittering
// off. `pitch` and `seed` make each of the three a little different.
Samples Crack(float pitch, uint32_t seed) {
    Samples s = Render({.wave = Wave::Noise, .duration = 0.03f, .envelope = Percussive(0.025f, 0.0005f),
                        .filter = {FilterType::HighPass, 2200 * pitch}, .seed = seed});
    Mix(s, Render({.wave = Wave::Triangle, .frequency = 900 * pitch, .endFrequency = 380 * pitch, .duration = 0.05f,
                   .volume = 0.5f, .envelope = Percussive(0.045f)}), 0);
    Mix(s, Render({.wave = Wave::Noise, .duration = 0.12f, .volume = 0.45f, .envelope = Percussive(0.1f, 0.002f),
                   .filter = {FilterType::BandPass, 3800 * pitch, 2400 * pitch, 2.5f}, .seed = seed + 1}), 0.012f);
    const float grains[] = {0.05f, 0.075f, 0.11f};
    for (int i = 0; i < 3; ++i)
        Mix(s, Render({.wave = Wave::Noise, .duration = 0.018f, .volume = 0.3f, .envelope = Percussive(0.015f, 0.0005f),
                       .filter = {FilterType::BandPass, 5200 * pitch, 0, 4.0f}, .seed = seed + 2 + static_cast<uint32_t>(i)}),
            grains[i] * (0.9f + 0.1f * pitch));
    return s;
}

Samples Crack0() { return Crack(1.0f, 401); }
Samples Crack1() { return Crack(1.15f, 411); }
Samples Crack2() { return Crack(0.88f, 421); }

}  // namespace

void RegisterCandySounds() {
    RegisterSynthClips({{"candy_crack0", Crack0, 0.55f}, {"candy_crack1", Crack1, 0.55f}, {"candy_crack2", Crack2, 0.55f}});
}

}  // namespace game
