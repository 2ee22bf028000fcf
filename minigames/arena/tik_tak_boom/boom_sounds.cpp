/*
 * Synthesizes six clips from simple waves and filtered noise and registers them by name. Each
 * generator returns a finished buffer of samples: a plain sound is one Render, a layered one
 * starts from a base buffer and has further voices mixed in at offsets in seconds. The looping
 * clips depend on their exact length, since the gap after the last hit must lead into the first.
 * Noise voices carry fixed seeds, and repeated hits step the seed where they should differ.
 */
#include "minigames/arena/tik_tak_boom/boom_sounds.h"

#include "frame/synth_clips.h"

namespace game {

namespace {
using namespace eng::synth;

// A clock's tick and its lower tock, half a second apart: one second that loops.
Samples Tick() {
    // A full second of silence fixes the loop's length. The hits start at 0 and 0.5 s, so the next
    // pass's tick again comes half a second after the tock.
    Samples s(static_cast<size_t>(SampleCount(1.0f)), 0.0f);
    for (int k = 0; k < 2; ++k) {
        // Each tone drops by a fifth of its pitch: the tick from 2600 to 2080, the tock from 1900
        // to 1520.
        float f = k == 0 ? 2600.0f : 1900.0f;
        Mix(s, Render({.wave = Wave::Sine, .frequency = f, .endFrequency = f * 0.8f, .duration = 0.05f,
                       .envelope = Percussive(0.04f)}), 0.5f * static_cast<float>(k));
        Mix(s, Render({.wave = Wave::Noise, .duration = 0.02f, .volume = 0.5f, .envelope = Percussive(0.018f),
                       .filter = {FilterType::HighPass, 5000}, .seed = 801u + static_cast<uint32_t>(k)}),
            0.5f * static_cast<float>(k));
    }
    return s;
}

// The arrow's pawl clicking over a wheel: twelve clicks a second, looping.
Samples Roulette() {
    Samples s(static_cast<size_t>(SampleCount(1.0f)), 0.0f);
    // Clicks start 83 ms apart and last 25 ms. The last begins at 0.917 s, so the same spacing
    // holds across the loop's seam. Every third one is louder, giving four accents a second.
    for (int k = 0; k < 12; ++k)
        Mix(s, Render({.wave = Wave::Noise, .duration = 0.025f, .volume = k % 3 == 0 ? 1.0f : 0.7f,
                       .envelope = Percussive(0.02f), .filter = {FilterType::BandPass, 3200, 0, 2.5f},
                       .seed = 811u + static_cast<uint32_t>(k)}),
            static_cast<float>(k) / 12.0f, 1, true);
    return s;
}

// A bright blip as the arrow sweeps over someone.
Samples Tag() {
    return Render({.wave = Wave::Square, .frequency = 880, .endFrequency = 1320, .duration = 0.08f, .volume = 0.6f,
                   .duty = 0.3f, .envelope = Percussive(0.07f)});
}

// The bomb changing hands: a hollow pop and a quick whoosh upwards.
Samples Pass() {
    Samples s = Render({.wave = Wave::Sine, .frequency = 300, .endFrequency = 900, .duration = 0.12f,
                        .envelope = Percussive(0.1f)});
    // The noise enters 20 ms after the pop starts and lasts longer, so the rush of air is heard
    // trailing it.
    Mix(s, Render({.wave = Wave::Noise, .duration = 0.18f, .volume = 0.5f, .envelope = {0.03f, 0.12f, 0.0f, 0.02f},
                   .filter = {FilterType::BandPass, 900, 3500, 1.2f}, .seed = 821}), 0.02f);
    return s;
}

// A deeper, longer blast with a crackle of falling debris.
Samples Blast() {
    Samples s = Render({.wave = Wave::Noise, .duration = 1.3f, .envelope = {0.002f, 1.1f, 0.0f, 0.2f},
                        .filter = {FilterType::LowPass, 1600, 90, 0.8f}, .seed = 831});
    // A falling low tone starts together with the noise and gives the blast its weight.
    Mix(s, Render({.wave = Wave::Sine, .frequency = 70, .endFrequency = 24, .duration = 0.8f,
                   .envelope = Percussive(0.75f, 0.002f)}), 0);
    // Crackles start at 0.35 s and follow every 0.13 s; the last starts at 1.0 s and ends at 1.04
    // s, inside the 1.3 s of the base noise.
    for (int k = 0; k < 6; ++k)
        Mix(s, Render({.wave = Wave::Noise, .duration = 0.04f, .volume = 0.35f, .envelope = Percussive(0.035f),
                       .filter = {FilterType::BandPass, 2500, 0, 1.5f}, .seed = 841u + static_cast<uint32_t>(k)}),
            0.35f + 0.13f * static_cast<float>(k));
    return s;
}

// Two bars at 140 bpm in A minor, a walking bass under a nervous pluck: 3.43 s that loop.
Samples Music() {
    // One beat is 60 / 140 = 0.429 s, and the eight beats make the 3.43 s.
    constexpr float kBpm = 140, kBeat = 60 / kBpm;
    Samples s = RenderMelody("A4:0.5 C5:0.5 E5:0.5 C5:0.5 B4:0.5 D5:0.5 E5:1 | A4:0.5 C5:0.5 F5:0.5 E5:0.5 D5:0.5 B4:0.5 G#4:1",
                             {.tone = {.wave = Wave::Square, .volume = 0.3f, .duty = 0.2f,
                                       .envelope = {0.003f, 0.08f, 0.3f, 0.04f}, .filter = {FilterType::LowPass, 2800}},
                              .bpm = kBpm, .gate = 0.6f});
    // Sixteen half-beat notes add up to eight beats, the same as the tune above; change one part's
    // length and the other must match.
    Mix(s, RenderMelody("A2:0.5 A2:0.5 E3:0.5 A2:0.5 G2:0.5 G2:0.5 E3:0.5 G2:0.5 | F2:0.5 F2:0.5 C3:0.5 F2:0.5 E2:0.5 E2:0.5 B2:0.5 E2:0.5",
                        {.tone = {.wave = Wave::Triangle, .volume = 0.6f, .envelope = {0.004f, 0.08f, 0.6f, 0.03f}},
                         .bpm = kBpm, .gate = 0.7f}), 0);
    const Samples kick = Render({.wave = Wave::Sine, .frequency = 130, .endFrequency = 45, .duration = 0.12f,
                                 .volume = 0.7f, .envelope = Percussive(0.1f)});
    const Samples hat = Render({.wave = Wave::Noise, .duration = 0.03f, .volume = 0.15f, .envelope = Percussive(0.025f),
                                .filter = {FilterType::HighPass, 7000}, .seed = 851});
    // Kicks fall on the beat and hats halfway between. The last hat starts at 7.5 beats, 3.21 s,
    // and is over before the loop ends.
    for (int beat = 0; beat < 8; ++beat) {
        Mix(s, kick, beat * kBeat, 1, true);
        Mix(s, hat, (beat + 0.5f) * kBeat, 1, true);
    }
    return s;
}

}  // namespace

void RegisterTikTakBoomSounds() {
    // The generators are passed as functions, not called here, so a new one must also take no
    // arguments and return Samples.
    RegisterSynthClips({{"tiktak_tick", Tick, 0.5f}, {"tiktak_roulette", Roulette, 0.55f}, {"tiktak_tag", Tag, 0.5f},
                        {"tiktak_pass", Pass, 0.7f}, {"tiktak_blast", Blast, 0.95f}, {"tiktak_music", Music, 0.6f}});
}

}  // namespace game
