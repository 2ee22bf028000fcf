#include "minigames/table/color_sort/color_sort_sounds.h"

#include "frame/synth_clips.h"

namespace game {

namespace {
using namespace eng::synth;

// A glass ball dropped into a glass tube: a bright clink, its ring, and a soft knock as it lands.
Samples Drop() {
    Samples s = Render({.wave = Wave::Sine, .frequency = 2637, .endFrequency = 2500, .duration = 0.12f, .volume = 0.7f,
                        .envelope = Percussive(0.1f, 0.0005f)});
    Mix(s, Render({.wave = Wave::Sine, .frequency = 3951, .duration = 0.08f, .volume = 0.35f, .envelope = Percussive(0.06f)}), 0);
    Mix(s, Render({.wave = Wave::Noise, .duration = 0.02f, .volume = 0.35f, .envelope = Percussive(0.015f),
                   .filter = {FilterType::BandPass, 5000, 0, 2.0f}, .seed = 901}), 0);
    Mix(s, Render({.wave = Wave::Sine, .frequency = 320, .endFrequency = 180, .duration = 0.09f, .volume = 0.5f,
                   .envelope = Percussive(0.08f)}), 0.01f);
    return s;
}

// A tube of one colour: three quick chimes up a major chord, then a shimmer on the top note.
Samples Complete() {
    Samples s;
    const float run[] = {1318.5f, 1661.2f, 1975.5f};
    for (int i = 0; i < 3; ++i)
        Mix(s, Render({.wave = Wave::Triangle, .frequency = run[i], .duration = 0.25f, .volume = 0.55f,
                       .envelope = Percussive(0.22f, 0.002f)}), 0.07f * static_cast<float>(i));
    Mix(s, Render({.wave = Wave::Sine, .frequency = 2637, .duration = 0.55f, .volume = 0.35f, .vibratoRate = 7,
                   .vibratoDepth = 0.1f, .envelope = {0.01f, 0.15f, 0.35f, 0.3f}}), 0.21f);
    Mix(s, Render({.wave = Wave::Noise, .duration = 0.3f, .volume = 0.12f, .envelope = {0.02f, 0.2f, 0.0f, 0.05f},
                   .filter = {FilterType::HighPass, 6000, 9000, 0.8f}, .seed = 902}), 0.2f);
    return s;
}

}  // namespace

void RegisterColorSortSounds() {
    RegisterSynthClips({{"sort_drop", Drop, 0.6f}, {"sort_complete", Complete, 0.8f}});
}

}  // namespace game
