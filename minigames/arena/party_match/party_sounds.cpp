/*
 * Makes the level's three sounds from code. Each builder renders one tone or tune as its base and
 * mixes further layers into it at start times given in seconds, then returns the finished samples.
 * RegisterPartySounds runs none of them itself: it hands the builders over as functions, each with
 * the clip's name and a level.
 */
#include "minigames/arena/party_match/party_sounds.h"

#include "frame/synth_clips.h"

namespace game {

namespace {
using namespace eng::synth;

// A rubbery boing: a square blip bending down with a wobble, over a soft thump.
Samples Pop() {
    // The pitch falls from 720 to 260 Hz. The envelope's 0.16 s is kept below the 0.18 s duration,
    // so the tone has died down before its samples end.
    Samples s = Render({.wave = Wave::Square, .frequency = 720, .endFrequency = 260, .duration = 0.18f, .volume = 0.5f,
                        .duty = 0.3f, .vibratoRate = 28, .vibratoDepth = 0.6f, .envelope = Percussive(0.16f),
                        .filter = {FilterType::LowPass, 2600}});
    // The thump starts together with the blip and, at 0.12 s, lies wholly inside its 0.18 s.
    Mix(s, Render({.wave = Wave::Sine, .frequency = 150, .endFrequency = 70, .duration = 0.12f, .volume = 0.8f,
                   .envelope = Percussive(0.1f)}), 0);
    return s;
}

// The floor gives way: a hollow clunk, then a falling whistle and a low rumble as the tiles sink.
Samples Drop() {
    Samples s = Render({.wave = Wave::Sine, .frequency = 180, .endFrequency = 60, .duration = 0.25f,
                        .envelope = Percussive(0.22f)});
    Mix(s, Render({.wave = Wave::Noise, .duration = 0.08f, .volume = 0.5f, .envelope = Percussive(0.06f),
                   .filter = {FilterType::BandPass, 900, 0, 1.2f}, .seed = 521}), 0);
    // The whistle enters at 0.05 s, just behind the clunk's attack, and runs to 0.95 s, long after
    // the 0.25 s base has ended.
    Mix(s, Render({.wave = Wave::Triangle, .frequency = 1400, .endFrequency = 300, .duration = 0.9f, .volume = 0.35f,
                   .envelope = {0.02f, 0.3f, 0.6f, 0.3f}}), 0.05f);
    // The rumble lasts from 0.05 to 1.05 s, which roughly covers the kDropSeconds of 1 that a tile
    // takes to sink.
    Mix(s, Render({.wave = Wave::Noise, .duration = 1.0f, .volume = 0.45f, .envelope = {0.05f, 0.4f, 0.5f, 0.4f},
                   .filter = {FilterType::LowPass, 500, 120, 0.8f}, .seed = 522}), 0.05f);
    return s;
}

// Four bars of a bouncy party tune at 132 bpm over C, F, G, C; loops without a seam.
Samples Music() {
    // A beat lasts 60 / 132, about 0.4545 s, so the 16 beats of the loop take about 7.27 s.
    constexpr float kBpm = 132, kBeat = 60 / kBpm;
    // Each bar must add up to four beats, or the tune drifts from the bass and drums: four halves
    // and two whole beats here. A note without a length, and the dash, count one beat.
    Samples s = RenderMelody("C5:0.5 E5:0.5 G5:0.5 E5:0.5 C6 G5 | F5:0.5 A5:0.5 C6:0.5 A5:0.5 F5 - | "
                             "G5:0.5 B5:0.5 D6:0.5 B5:0.5 G5 F5 | E5:0.5 G5:0.5 C6:0.5 G5:0.5 C6 -",
                             {.tone = {.wave = Wave::Square, .volume = 0.3f, .duty = 0.125f,
                                       .envelope = {0.004f, 0.08f, 0.45f, 0.04f},
                                       .filter = {FilterType::LowPass, 3500}},
                              .bpm = kBpm, .gate = 0.8f});
    // Eight half beats make each bass bar, so it spans the same 16 beats as the tune and follows
    // its chords.
    Mix(s, RenderMelody("C3:0.5 C4:0.5 C3:0.5 C4:0.5 C3:0.5 C4:0.5 C3:0.5 C4:0.5 | "
                        "F2:0.5 F3:0.5 F2:0.5 F3:0.5 F2:0.5 F3:0.5 F2:0.5 F3:0.5 | "
                        "G2:0.5 G3:0.5 G2:0.5 G3:0.5 G2:0.5 G3:0.5 G2:0.5 G3:0.5 | "
                        "C3:0.5 C4:0.5 C3:0.5 C4:0.5 C3:0.5 C4:0.5 C3:0.5 C4:0.5",
                        {.tone = {.wave = Wave::Triangle, .volume = 0.55f, .envelope = {0.004f, 0.08f, 0.6f, 0.03f}},
                         .bpm = kBpm, .gate = 0.7f}), 0);
    const Samples kick = Render({.wave = Wave::Sine, .frequency = 130, .endFrequency = 45, .duration = 0.13f,
                                 .volume = 0.8f, .envelope = Percussive(0.11f)});
    const Samples clap = Render({.wave = Wave::Noise, .duration = 0.1f, .volume = 0.35f, .envelope = Percussive(0.08f),
                                 .filter = {FilterType::BandPass, 1500, 0, 1.0f}, .seed = 531});
    const Samples hat = Render({.wave = Wave::Noise, .duration = 0.03f, .volume = 0.12f, .envelope = Percussive(0.025f),
                                .filter = {FilterType::HighPass, 7000}, .seed = 532});
    // Four bars of four beats; change this along with the note strings. Claps fall on odd counts,
    // the second and fourth beat of a bar, and hats halfway between beats. The last hat starts at
    // 15.5 beats, about 7.05 s, and its 0.03 s end before the loop does.
    for (int beat = 0; beat < 16; ++beat) {
        Mix(s, kick, beat * kBeat, 1, true);
        if (beat % 2) Mix(s, clap, beat * kBeat, 1, true);
        Mix(s, hat, (beat + 0.5f) * kBeat, 1, true);
    }
    return s;
}

}  // namespace

void RegisterPartySounds() {
    RegisterSynthClips({{"party_pop", Pop, 0.7f}, {"party_drop", Drop, 0.85f}, {"party_music", Music, 0.7f}});
}

}  // namespace game
