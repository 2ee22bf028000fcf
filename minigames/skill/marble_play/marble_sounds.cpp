#include "minigames/skill/marble_play/marble_sounds.h"

#include "frame/synth_clips.h"

namespace game {

namespace {
using namespace eng::synth;

// A flick of the thumb: a short breath of air rising in pitch.
Samples Swoosh() {
    Samples s = Render({.wave = Wave::Noise, .duration = 0.28f, .envelope = {0.06f, 0.2f, 0.0f, 0.02f},
                        .filter = {FilterType::BandPass, 600, 3200, 1.4f}, .seed = 401});
    Mix(s, Render({.wave = Wave::Noise, .duration = 0.2f, .volume = 0.4f, .envelope = {0.03f, 0.15f, 0.0f, 0.02f},
                   .filter = {FilterType::HighPass, 3000, 6000, 0.8f}, .seed = 402}), 0.04f);
    return s;
}

// Glass knocking on wood, the hollow drop into the hole, and a bright little bell.
Samples Drop() {
    Samples s = Render({.wave = Wave::Sine, .frequency = 1900, .endFrequency = 1500, .duration = 0.05f,
                        .envelope = Percussive(0.04f, 0.0005f)});
    Mix(s, Render({.wave = Wave::Noise, .duration = 0.03f, .volume = 0.4f, .envelope = Percussive(0.025f),
                   .filter = {FilterType::BandPass, 2400, 0, 3.0f}, .seed = 411}), 0);
    Mix(s, Render({.wave = Wave::Sine, .frequency = 260, .endFrequency = 140, .duration = 0.16f, .volume = 0.7f,
                   .envelope = Percussive(0.14f)}), 0.06f);
    Mix(s, Render({.wave = Wave::Sine, .frequency = 1318.5f, .duration = 0.4f, .volume = 0.45f, .envelope = Percussive(0.35f)}), 0.12f);
    Mix(s, Render({.wave = Wave::Sine, .frequency = 1975.5f, .duration = 0.3f, .volume = 0.25f, .envelope = Percussive(0.25f)}), 0.12f);
    return s;
}

// The winning drop: the same knock and plop, then a rising run of bells into a held chord.
Samples WinningDrop() {
    Samples s = Drop();
    const float run[] = {1046.5f, 1318.5f, 1568.0f, 2093.0f};
    for (int i = 0; i < 4; ++i)
        Mix(s, Render({.wave = Wave::Triangle, .frequency = run[i], .duration = 0.22f, .volume = 0.5f,
                       .envelope = Percussive(0.2f, 0.003f)}), 0.2f + 0.09f * static_cast<float>(i));
    for (float f : {1046.5f, 1318.5f, 1568.0f})
        Mix(s, Render({.wave = Wave::Sine, .frequency = f, .duration = 0.7f, .volume = 0.3f,
                       .vibratoRate = 5, .vibratoDepth = 0.08f, .envelope = {0.01f, 0.2f, 0.4f, 0.35f}}), 0.56f);
    return s;
}

}  // namespace

void RegisterMarbleSounds() {
    RegisterSynthClips({{"marble_swoosh", Swoosh, 0.5f}, {"marble_goal", Drop, 0.75f}, {"marble_goal_win", WinningDrop, 0.85f}});
}

}  // namespace game
