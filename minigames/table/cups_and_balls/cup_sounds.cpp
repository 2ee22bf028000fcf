#include "minigames/table/cups_and_balls/cup_sounds.h"

#include "frame/synth_clips.h"

namespace game {

namespace {
using namespace eng::synth;

// A hollow plastic cup coming off the wood: a soft knock and a rising breath of air.
Samples Lift() {
    Samples s = Render({.wave = Wave::Sine, .frequency = 520, .endFrequency = 700, .duration = 0.08f,
                        .envelope = Percussive(0.07f, 0.001f)});
    Mix(s, Render({.wave = Wave::Noise, .duration = 0.22f, .volume = 0.35f, .envelope = {0.05f, 0.15f, 0.0f, 0.02f},
                   .filter = {FilterType::BandPass, 900, 2600, 1.2f}, .seed = 601}), 0.02f);
    return s;
}

// Set down: a dull clop with a little wooden ring under it.
Samples Cover() {
    Samples s = Render({.wave = Wave::Sine, .frequency = 300, .endFrequency = 170, .duration = 0.12f,
                        .envelope = Percussive(0.1f, 0.0008f)});
    Mix(s, Render({.wave = Wave::Noise, .duration = 0.04f, .volume = 0.5f, .envelope = Percussive(0.035f),
                   .filter = {FilterType::LowPass, 1600}, .seed = 611}), 0);
    Mix(s, Render({.wave = Wave::Triangle, .frequency = 820, .duration = 0.1f, .volume = 0.2f, .envelope = Percussive(0.09f)}), 0.005f);
    return s;
}

// Cups sliding on the cloth: a brushed whoosh that rises and falls.
Samples Slide() {
    Samples s = Render({.wave = Wave::Noise, .duration = 0.32f, .volume = 0.8f, .envelope = {0.1f, 0.2f, 0.0f, 0.02f},
                        .filter = {FilterType::BandPass, 700, 1900, 1.0f}, .seed = 621});
    Mix(s, Render({.wave = Wave::Noise, .duration = 0.28f, .volume = 0.3f, .envelope = {0.12f, 0.14f, 0.0f, 0.02f},
                   .filter = {FilterType::HighPass, 3500, 5000, 0.8f}, .seed = 622}), 0.03f);
    return s;
}

// A bright run up to a held major chord.
Samples Correct() {
    Samples s;
    const float run[] = {784.0f, 987.8f, 1174.7f, 1568.0f};
    for (int i = 0; i < 4; ++i)
        Mix(s, Render({.wave = Wave::Square, .frequency = run[i], .duration = 0.14f, .volume = 0.35f, .duty = 0.3f,
                       .envelope = Percussive(0.12f, 0.003f)}), 0.08f * static_cast<float>(i));
    for (float f : {784.0f, 987.8f, 1174.7f})
        Mix(s, Render({.wave = Wave::Triangle, .frequency = f, .duration = 0.6f, .volume = 0.4f,
                       .vibratoRate = 5.5f, .vibratoDepth = 0.1f, .envelope = {0.01f, 0.2f, 0.45f, 0.3f}}), 0.32f);
    return s;
}

// Two low buzzes falling away.
Samples Wrong() {
    Samples s = Render({.wave = Wave::Saw, .frequency = 220, .endFrequency = 200, .duration = 0.22f, .volume = 0.6f,
                        .envelope = {0.005f, 0.1f, 0.6f, 0.05f}, .filter = {FilterType::LowPass, 1400}});
    Mix(s, Render({.wave = Wave::Saw, .frequency = 185, .endFrequency = 130, .duration = 0.42f, .volume = 0.6f,
                   .envelope = {0.005f, 0.15f, 0.6f, 0.15f}, .filter = {FilterType::LowPass, 1200, 500}}), 0.26f);
    return s;
}

}  // namespace

void RegisterCupSounds() {
    RegisterSynthClips({{"cab_lift", Lift, 0.6f}, {"cab_cover", Cover, 0.6f}, {"cab_slide", Slide, 0.45f},
                        {"cab_correct", Correct, 0.85f}, {"cab_wrong", Wrong, 0.75f}});
}

}  // namespace game
