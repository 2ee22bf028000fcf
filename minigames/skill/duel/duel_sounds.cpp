/*
 * Synthesizes the duel's two impact sounds and two music loops from noise, simple waves and note
 * strings. The impact builders render one layer and mix further ones over it; the music builders
 * render a melody first, then lay a bass line and a beat grid on the same tempo.
 * RegisterDuelSounds hands the four builders over under the names that content plays them by, so a
 * renamed entry would no longer be found. Melody, bass and the 16-beat percussion loop must stay
 * equally long for a loop to close.
 */
#include "minigames/skill/duel/duel_sounds.h"

#include "frame/synth_clips.h"

namespace game {

namespace {
using namespace eng::synth;

// Folded card on packed earth: a flat papery smack over a dull thud.
Samples PaperHit() {
    // This noise and the one mixed in below start together, so each has its own seed to keep them
    // from being the same noise twice.
    Samples s = Render({.wave = Wave::Noise, .duration = 0.09f, .envelope = Percussive(0.07f, 0.0008f),
                        .filter = {FilterType::BandPass, 2200, 900, 1.3f}, .seed = 301});
    // The thud glides down from 160 to 60 Hz and, at 0.12 s, is longer than the 0.09 s smack it
    // lies under.
    Mix(s, Render({.wave = Wave::Sine, .frequency = 160, .endFrequency = 60, .duration = 0.12f, .volume = 0.8f,
                   .envelope = Percussive(0.1f, 0.001f)}), 0);
    Mix(s, Render({.wave = Wave::Noise, .duration = 0.04f, .volume = 0.5f, .envelope = Percussive(0.03f, 0.0005f),
                   .filter = {FilterType::HighPass, 4000}, .seed = 302}), 0);
    return s;
}

// An open hand on a cheek: a bright crack, then the sting ringing off.
Samples Slap() {
    // The crack is the shortest layer at 0.05 s, with nearly all its weight in the first instant.
    Samples s = Render({.wave = Wave::Noise, .duration = 0.05f, .envelope = Percussive(0.035f, 0.0003f),
                        .filter = {FilterType::HighPass, 1800}, .seed = 311});
    // The sting enters 5 ms after the crack, so the attack stays sharp and the 0.18 s ring follows
    // it.
    Mix(s, Render({.wave = Wave::Noise, .duration = 0.18f, .volume = 0.45f, .envelope = Percussive(0.15f, 0.001f),
                   .filter = {FilterType::BandPass, 1200, 500, 2.0f}, .seed = 312}), 0.005f);
    Mix(s, Render({.wave = Wave::Sine, .frequency = 220, .endFrequency = 90, .duration = 0.1f, .volume = 0.6f,
                   .envelope = Percussive(0.08f)}), 0);
    return s;
}

// Plucked bass, a ticking clock and a minor tune over Am, F, Dm, E at 100 bpm; loops without a
// seam (the ticks' tails wrap).
Samples DdakjiBgm() {
    // A beat lasts 60 / 100 = 0.6 s, so the four bars of four beats make a loop of 9.6 s.
    constexpr float kBpm = 100, kBeat = 60 / kBpm;
    Samples s = RenderMelody("A4:1.5 C5:0.5 E5 D5 | C5:1.5 A4:0.5 F4:2 | D5:1.5 F5:0.5 E5 D5 | B4:1.5 G#4:0.5 E4:2",
                             {.tone = {.wave = Wave::Triangle, .volume = 0.45f, .envelope = {0.01f, 0.15f, 0.45f, 0.1f},
                                       .filter = {FilterType::LowPass, 2400}},
                              .bpm = kBpm, .gate = 0.8f});
    // Each bass bar is eight half-beat steps, rests included, which gives the same four beats as a
    // melody bar; a step added or dropped would shift all the bars after it.
    Mix(s, RenderMelody("A2:0.5 -:0.5 E3:0.5 A2:0.5 A2:0.5 -:0.5 E3:0.5 -:0.5 | F2:0.5 -:0.5 C3:0.5 F2:0.5 F2:0.5 -:0.5 C3:0.5 -:0.5 | "
                        "D2:0.5 -:0.5 A2:0.5 D2:0.5 D2:0.5 -:0.5 A2:0.5 -:0.5 | E2:0.5 -:0.5 B2:0.5 E2:0.5 G#2:0.5 -:0.5 B2:0.5 -:0.5",
                        {.tone = {.wave = Wave::Square, .volume = 0.4f, .duty = 0.3f, .envelope = {0.003f, 0.12f, 0.0f, 0.03f},
                                  .filter = {FilterType::LowPass, 900}},
                         .bpm = kBpm, .gate = 0.9f}), 0);
    const Samples tick = Render({.wave = Wave::Noise, .duration = 0.03f, .volume = 0.25f, .envelope = Percussive(0.02f),
                                 .filter = {FilterType::BandPass, 3500, 0, 3.0f}, .seed = 321});
    const Samples thump = Render({.wave = Wave::Sine, .frequency = 90, .endFrequency = 45, .duration = 0.15f, .volume = 0.6f,
                                  .envelope = Percussive(0.13f)});
    // Sixteen beats cover the four bars: a tick on each, a thump on beats 0, 4, 8 and 12, the
    // first of each bar.
    for (int beat = 0; beat < 16; ++beat) {
        Mix(s, tick, beat * kBeat, 1, true);
        if (beat % 4 == 0) Mix(s, thump, beat * kBeat, 1, true);
    }
    return s;
}

// A game-show shuffle in C: square-wave lead, walking bass, claps on two and four, 132 bpm.
Samples RpsBgm() {
    // A beat lasts 60 / 132, about 0.4545 s, so the 16 beats run for about 7.27 s.
    constexpr float kBpm = 132, kBeat = 60 / kBpm;
    Samples s = RenderMelody("C5:0.5 E5:0.5 G5:0.5 E5:0.5 A5 G5 | F5:0.5 A5:0.5 C6:0.5 A5:0.5 G5:2 | "
                             "E5:0.5 G5:0.5 C6:0.5 G5:0.5 F5 E5 | D5:0.5 F5:0.5 B5:0.5 G5:0.5 C6:2",
                             {.tone = {.wave = Wave::Square, .volume = 0.3f, .duty = 0.2f, .envelope = {0.004f, 0.08f, 0.5f, 0.05f},
                                       .filter = {FilterType::LowPass, 3200}},
                              .bpm = kBpm, .gate = 0.75f});
    Mix(s, RenderMelody("C3:0.5 E3:0.5 G3:0.5 A3:0.5 C3:0.5 E3:0.5 G3:0.5 E3:0.5 | F2:0.5 A2:0.5 C3:0.5 D3:0.5 G2:0.5 B2:0.5 D3:0.5 B2:0.5 | "
                        "C3:0.5 E3:0.5 G3:0.5 A3:0.5 F2:0.5 A2:0.5 C3:0.5 A2:0.5 | G2:0.5 B2:0.5 D3:0.5 F3:0.5 C3:0.5 G2:0.5 C3:0.5 -:0.5",
                        {.tone = {.wave = Wave::Triangle, .volume = 0.6f, .envelope = {0.004f, 0.08f, 0.6f, 0.04f}},
                         .bpm = kBpm, .gate = 0.7f}), 0);
    Samples clap = Render({.wave = Wave::Noise, .duration = 0.1f, .volume = 0.35f, .envelope = Percussive(0.08f),
                           .filter = {FilterType::BandPass, 1500, 0, 1.0f}, .seed = 331});
    const Samples kick = Render({.wave = Wave::Sine, .frequency = 130, .endFrequency = 50, .duration = 0.12f, .volume = 0.7f,
                                 .envelope = Percussive(0.1f)});
    // Beats count from 0, so the even ones (one and three of the bar) get the kick and the odd
    // ones (two and four) the clap.
    for (int beat = 0; beat < 16; ++beat) Mix(s, beat % 2 == 0 ? kick : clap, beat * kBeat, 1, true);
    return s;
}

}  // namespace

// Passes the builder functions themselves, not rendered samples, so nothing is synthesized in this
// table.
void RegisterDuelSounds() {
    RegisterSynthClips({{"duel_paper_hit", PaperHit, 0.85f},
                        {"duel_slap", Slap, 0.9f},
                        {"ddakji_bgm", DdakjiBgm, 0.6f},
                        {"rps_bgm", RpsBgm, 0.6f}});
}

}  // namespace game
