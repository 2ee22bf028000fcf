/*
 * Synthesizes the factory's sounds from code instead of recordings. Each builder renders a first
 * layer, mixes further layers into it at offsets in seconds, and returns the samples. Registration
 * hands the builders over under the names the clips go by. The noise seeds are fixed numbers,
 * which keeps the noise layers repeatable.
 */
#include "minigames/arena/bloody_factory/factory_sounds.h"

#include "frame/synth_clips.h"

namespace game {

namespace {
using namespace eng::synth;

// A deep, wobbling laugh: four falling "ha"s of a growling saw through a closing filter, over a
// low rumble of the hall.
Samples KillerLaugh() {
    // The rumble is the bed the laugh is mixed into, so it has to outlast it: the last "ha" starts
    // at 0.98 s and runs 0.24 s, well inside 1.5 s.
    Samples s = Render({.wave = Wave::Noise, .duration = 1.5f, .volume = 0.25f, .envelope = {0.2f, 0.6f, 0.3f, 0.5f},
                        .filter = {FilterType::LowPass, 260, 120, 0.9f}, .seed = 1301});
    const float pitches[] = {196, 185, 174.6f, 155.6f};
    for (int i = 0; i < 4; ++i) {
        float at = 0.08f + 0.3f * static_cast<float>(i);
        float f = pitches[i];
        // The pitch slides down within a "ha" as well as from one to the next: the first goes from
        // about 220 to 161.
        Mix(s, Render({.wave = Wave::Saw, .frequency = f * 1.12f, .endFrequency = f * 0.82f, .duration = 0.24f,
                       .volume = 0.8f, .vibratoRate = 22, .vibratoDepth = 0.6f, .envelope = {0.015f, 0.08f, 0.5f, 0.09f},
                       .filter = {FilterType::LowPass, 1600, 500, 2.2f}}), at);
        // A short puff of noise at the same moment gives the breathy "h"; the seed changes with i
        // so the four puffs differ.
        Mix(s, Render({.wave = Wave::Noise, .duration = 0.12f, .volume = 0.35f, .envelope = Percussive(0.1f, 0.01f),
                       .filter = {FilterType::BandPass, 900, 500, 1.6f}, .seed = 1310u + static_cast<uint32_t>(i)}), at);
    }
    return s;
}

// The cage lifting: a metal clank, then a bright rising chime.
Samples CageOpen() {
    Samples s = Render({.wave = Wave::Square, .frequency = 620, .endFrequency = 540, .duration = 0.12f, .volume = 0.5f,
                        .duty = 0.3f, .envelope = Percussive(0.1f), .filter = {FilterType::BandPass, 1800, 0, 3.5f}});
    Mix(s, Render({.wave = Wave::Noise, .duration = 0.06f, .volume = 0.5f, .envelope = Percussive(0.05f),
                   .filter = {FilterType::HighPass, 3000, 0, 0.8f}, .seed = 1321}), 0);
    const float run[] = {784, 988, 1175, 1568};
    // Notes start at 0.08, 0.14, 0.20 and 0.26 s but last 0.18 s, so they overlap into one shimmer
    // after the clank.
    for (int i = 0; i < 4; ++i)
        Mix(s, Render({.wave = Wave::Triangle, .frequency = run[i], .duration = 0.18f, .volume = 0.55f,
                       .envelope = Percussive(0.16f, 0.003f)}), 0.08f + 0.06f * static_cast<float>(i));
    return s;
}

// A factory clock's heavy tick for the hiding countdown.
Samples CountTick() {
    Samples s = Render({.wave = Wave::Sine, .frequency = 1250, .endFrequency = 900, .duration = 0.07f,
                        .envelope = Percussive(0.06f)});
    Mix(s, Render({.wave = Wave::Noise, .duration = 0.04f, .volume = 0.5f, .envelope = Percussive(0.03f),
                   .filter = {FilterType::BandPass, 3200, 0, 2.5f}, .seed = 1331}), 0);
    Mix(s, Render({.wave = Wave::Sine, .frequency = 160, .endFrequency = 110, .duration = 0.12f, .volume = 0.6f,
                   .envelope = Percussive(0.1f)}), 0.005f);
    return s;
}

}  // namespace

void RegisterFactorySounds() {
    RegisterSynthClips({{"factory_laugh", KillerLaugh, 0.9f}, {"factory_cage_open", CageOpen, 0.7f},
                        {"factory_tick", CountTick, 0.6f}});
}

}  // namespace game
