/*
 * Synthesizes each clip by rendering short tones, noise bursts or note strings and mixing them
 * into one buffer at offsets in seconds. The finished buffer is scaled to the clip's own peak and
 * added to the library under its name. Layer volumes therefore only set the balance inside a clip,
 * and the peak passed at registration sets its loudness against the others. Where a layer starts
 * late or outlasts the first one, the code relies on mixing to lengthen the buffer.
 */
#include "content/sounds.h"

#include <string>
#include <utility>

#include "audio/synth.h"

namespace game {

namespace {
using namespace eng;
using namespace eng::synth;

// Peaks differ per clip so that, at equal source volume, a click sits under an explosion.
void Add(ClipLibrary& library, const char* name, Samples samples, float peak) {
    // Scaling comes after all layers are mixed, so adding or removing a layer leaves the clip's
    // peak as chosen. It also has to come before the samples are moved into the clip.
    Normalize(samples, peak);
    library.Add(AudioClip(name, std::move(samples)));
}

// Two falling tones, the triangle starting an octave under the sine, with 12 ms of high noise at
// the front for the contact. The decays are shorter than the durations, so the tones die away
// before they are cut off.
Samples Click() {
    Samples s = Render({.wave = Wave::Sine, .frequency = 1800, .endFrequency = 1100, .duration = 0.045f,
                        .envelope = Percussive(0.035f)});
    Mix(s, Render({.wave = Wave::Triangle, .frequency = 900, .endFrequency = 700, .duration = 0.045f,
                   .volume = 0.5f, .envelope = Percussive(0.03f)}), 0);
    Mix(s, Render({.wave = Wave::Noise, .duration = 0.012f, .volume = 0.4f, .envelope = Percussive(0.008f, 0.0005f),
                   .filter = {FilterType::HighPass, 4000}, .seed = 11}), 0);
    return s;
}

// A bubble: the pitch leaps up as it bursts.
Samples Pop() {
    Samples s = Render({.wave = Wave::Sine, .frequency = 300, .endFrequency = 1400, .duration = 0.09f,
                        .envelope = {0.002f, 0.07f, 0.0f, 0.01f}});
    // The noise lasts only 15 ms of the 90 ms, so it marks the onset and leaves the rising sine to
    // carry the sound.
    Mix(s, Render({.wave = Wave::Noise, .duration = 0.015f, .volume = 0.3f, .envelope = Percussive(0.012f),
                   .filter = {FilterType::BandPass, 2000, 0, 1.5f}, .seed = 12}), 0);
    return s;
}

// Air rushing past: noise through a band that sweeps up while the level swells and fades.
Samples Whoosh() {
    // The 0.2 s attack and 0.2 s release add up to the 0.4 s duration, so there is no steady
    // stretch. Both noise layers use this envelope and swell as one; a change to the duration
    // needs a matching change here.
    const Envelope swell{0.2f, 0.0f, 1.0f, 0.2f};
    Samples s = Render({.wave = Wave::Noise, .duration = 0.4f, .envelope = swell,
                        .filter = {FilterType::BandPass, 350, 2800, 1.2f}, .seed = 13});
    Mix(s, Render({.wave = Wave::Noise, .duration = 0.4f, .volume = 0.4f, .envelope = swell,
                   .filter = {FilterType::LowPass, 700, 3000}, .seed = 14}), 0);
    return s;
}

// Two quick rising square notes, the second left to ring.
Samples Coin() {
    // The first note lasts 0.07 s, which is also the offset of the layers below, so the second
    // note starts just as this one ends. 988 to 1319 Hz is a step up of a fourth.
    Samples s = Render({.wave = Wave::Square, .frequency = 988, .duration = 0.07f, .duty = 0.25f,
                        .envelope = {0.001f, 0.0f, 1.0f, 0.005f}});
    Mix(s, Render({.wave = Wave::Square, .frequency = 1319, .duration = 0.28f, .duty = 0.25f,
                   .envelope = {0.001f, 0.06f, 0.5f, 0.2f}}), 0.07f);
    // Twice 1319 Hz, an octave above the second note, to add a ring on top of it.
    Mix(s, Render({.wave = Wave::Sine, .frequency = 2638, .duration = 0.2f, .volume = 0.25f,
                   .envelope = Percussive(0.18f)}), 0.07f);
    return s;
}

// At 200 bpm a beat is 0.3 s. The five half-beat notes take 2.5 beats, so the last note starts at
// 0.75 s and lasts 1.5 beats, or 0.45 s. The chord and sparkle below use those figures directly
// and must be recalculated if the tempo or the tune changes.
Samples Win() {
    const MelodyVoice lead{.tone = {.wave = Wave::Square, .duty = 0.25f, .envelope = {0.003f, 0.08f, 0.6f, 0.08f}},
                           .bpm = 200};
    Samples s = RenderMelody("C5:0.5 E5:0.5 G5:0.5 C6:0.5 G5:0.5 C6:1.5", lead);
    const MelodyVoice bass{.tone = {.wave = Wave::Triangle, .volume = 0.6f, .envelope = {0.005f, 0.1f, 0.7f, 0.1f}},
                           .bpm = 200};
    // The lengths add up to the lead's 4 beats, and the last C4 enters together with the lead's
    // final C6.
    Mix(s, RenderMelody("C4:1 E4:0.5 G4:0.5 G3:0.5 C4:1.5", bass), 0);
    // The closing chord under the last note, let to fade.
    for (float freq : {659.3f, 784.0f}) {
        Mix(s, Render({.wave = Wave::Triangle, .frequency = freq, .duration = 0.45f, .volume = 0.45f,
                       .envelope = {0.005f, 0.1f, 0.6f, 0.3f}}), 0.75f);
    }
    // 4186 Hz is C8, two octaves above the lead's last note; the fast vibrato makes it shimmer.
    Mix(s, Render({.wave = Wave::Sine, .frequency = 4186, .duration = 0.3f, .volume = 0.15f,
                   .vibratoRate = 12, .vibratoDepth = 0.5f, .envelope = Percussive(0.28f)}), 0.75f);
    return s;
}

// Three drooping steps down and a long wobbling last note.
Samples Lose() {
    const MelodyVoice voice{.tone = {.wave = Wave::Saw, .frequency = 100, .endFrequency = 97,
                                     .envelope = {0.01f, 0.05f, 0.8f, 0.05f},
                                     .filter = {FilterType::LowPass, 1800}},
                            .bpm = 240};
    // At 240 bpm a beat is 0.25 s, so the three notes end at 0.75 s, where the long note is mixed
    // in. The two-beat rest leaves 0.5 s for it, exactly its duration.
    Samples s = RenderMelody("G4 F#4 F4 -:2", voice);
    // Starts at E4, the next semitone down after F4, and slides one more to D sharp while the
    // filter closes from 1800 to 900 Hz.
    Mix(s, Render({.wave = Wave::Saw, .frequency = 329.6f, .endFrequency = 311.1f, .duration = 0.5f,
                   .vibratoRate = 6, .vibratoDepth = 0.35f, .envelope = {0.01f, 0.05f, 0.8f, 0.2f},
                   .filter = {FilterType::LowPass, 1800, 900}}), 0.75f);
    return s;
}

// A sharp crack, a burst of noise closing down fast, and a low thump underneath.
Samples Shot() {
    Samples s = Render({.wave = Wave::Noise, .duration = 0.3f, .volume = 0.9f, .envelope = {0.001f, 0.25f, 0.0f, 0.05f},
                        .filter = {FilterType::LowPass, 5000, 600, 0.8f}, .seed = 21});
    // Only 30 ms long and kept above 2000 Hz, so the crack stands clear of the main burst, whose
    // filter is already closing.
    Mix(s, Render({.wave = Wave::Noise, .duration = 0.03f, .envelope = Percussive(0.025f, 0.0005f),
                   .filter = {FilterType::HighPass, 2000}, .seed = 22}), 0);
    Mix(s, Render({.wave = Wave::Sine, .frequency = 140, .endFrequency = 45, .duration = 0.2f,
                   .envelope = Percussive(0.18f)}), 0);
    return s;
}

// The body is a sine dropping from 160 to 55 Hz. The duller noise gives it weight, and the 20 ms
// band around 1200 Hz gives the slap of contact.
Samples HitSound() {
    Samples s = Render({.wave = Wave::Sine, .frequency = 160, .endFrequency = 55, .duration = 0.16f,
                        .envelope = Percussive(0.14f, 0.002f)});
    Mix(s, Render({.wave = Wave::Noise, .duration = 0.08f, .volume = 0.6f, .envelope = Percussive(0.07f),
                   .filter = {FilterType::LowPass, 1500, 400}, .seed = 31}), 0);
    Mix(s, Render({.wave = Wave::Noise, .duration = 0.02f, .volume = 0.4f, .envelope = Percussive(0.018f),
                   .filter = {FilterType::BandPass, 1200, 0, 1.0f}, .seed = 32}), 0);
    return s;
}

// A bright crash followed by shards: short high partials scattered over half a second.
Samples Break() {
    Samples s = Render({.wave = Wave::Noise, .duration = 0.08f, .envelope = Percussive(0.07f),
                        .filter = {FilterType::BandPass, 5000, 0, 0.8f}, .seed = 41});
    Mix(s, Render({.wave = Wave::Noise, .duration = 0.5f, .volume = 0.6f, .envelope = Percussive(0.4f),
                   .filter = {FilterType::HighPass, 3500}, .seed = 42}), 0);
    // Start and length are in seconds, the frequency in Hz.
    struct Shard {
        float at, freq, length;
    };
    // The last shard starts at 0.4 s and lasts 0.1 s, ending with the 0.5 s noise tail. A later or
    // longer one would lengthen the clip.
    static constexpr Shard kShards[] = {{0.0f, 3150, 0.2f},   {0.0f, 4730, 0.15f},  {0.01f, 6210, 0.12f},
                                        {0.05f, 5340, 0.15f}, {0.09f, 3890, 0.18f}, {0.14f, 7020, 0.1f},
                                        {0.2f, 4410, 0.14f},  {0.27f, 5870, 0.12f}, {0.33f, 3560, 0.15f},
                                        {0.4f, 6480, 0.1f}};
    for (const Shard& shard : kShards) {
        // The decay follows the shard's length, so a 0.2 s shard fades over 0.18 s and a 0.1 s one
        // over 0.09 s.
        Mix(s, Render({.wave = Wave::Sine, .frequency = shard.freq, .duration = shard.length, .volume = 0.35f,
                       .envelope = Percussive(shard.length * 0.9f)}), shard.at);
    }
    return s;
}

// The narrow noise band gives a dry, almost pitched knock, and the quieter sine below it at 2400
// Hz settles the pitch.
Samples Tick() {
    Samples s = Render({.wave = Wave::Noise, .duration = 0.025f, .envelope = Percussive(0.02f, 0.0005f),
                        .filter = {FilterType::BandPass, 3200, 0, 4.0f}, .seed = 51});
    Mix(s, Render({.wave = Wave::Sine, .frequency = 2400, .duration = 0.02f, .volume = 0.3f,
                   .envelope = Percussive(0.018f, 0.0005f)}), 0);
    return s;
}

// The doll's song: a sing-song playground tune in C major on a toy piano, 11 beats at 150 bpm.
Samples CountGreen() {
    // A note without a length lasts one beat and the bars hold 4, 4 and 3 beats. At 0.4 s a beat
    // the tune runs 4.4 s. The three layers that play it share this string, so an edit keeps them
    // together.
    const char* tune = "G5 E5 G5:0.5 G5:0.5 E5 | A5:0.5 G5:0.5 F5:0.5 E5:0.5 D5 G4 | C5:0.5 E5:0.5 G5 C6";
    const Envelope struck{0.003f, 0.25f, 0.25f, 0.06f};
    Samples s = RenderMelody(tune, {.tone = {.envelope = struck}, .bpm = 150, .gate = 0.95f});
    // The same tune 12 semitones higher, an octave, and quieter, for the bright overtone of a toy
    // piano.
    Mix(s, RenderMelody(tune, {.tone = {.volume = 0.3f, .envelope = struck}, .bpm = 150, .gate = 0.95f,
                               .transpose = 12}), 0);
    Mix(s, RenderMelody(tune, {.tone = {.wave = Wave::Square, .volume = 0.12f, .duty = 0.125f, .envelope = struck},
                               .bpm = 150, .gate = 0.95f}), 0);
    // These lengths must also add up to 11 beats, or the bass and the tune end apart.
    Mix(s, RenderMelody("C4:2 G3:2 F3 G3 C4:2 G3 G3 C4",
                        {.tone = {.wave = Wave::Triangle, .volume = 0.5f, .envelope = {0.005f, 0.1f, 0.5f, 0.05f}},
                         .bpm = 150, .gate = 0.8f}), 0);
    // A woodblock on every beat keeps it bouncing.
    const Samples block = Render({.wave = Wave::Noise, .duration = 0.04f, .volume = 0.35f, .envelope = Percussive(0.035f),
                                  .filter = {FilterType::BandPass, 1800, 0, 6.0f}, .seed = 61});
    // 0.4 s is one beat at 150 bpm and has to change with the tempo above. The blocks go in last,
    // with wrapping on, once the melody has set the clip's length.
    for (int beat = 0; beat < 11; ++beat) Mix(s, block, beat * 0.4f, 1, true);
    return s;
}

// "Red light": a tritone stab, struck twice.
Samples CountRed() {
    Samples s;
    // Start and length in seconds: the first stab ends at 0.1 s, a 30 ms gap follows, and the
    // second runs from 0.13 to 0.5 s.
    const float stabs[][2] = {{0.0f, 0.1f}, {0.13f, 0.37f}};
    for (const auto& [at, length] : stabs) {
        // 1244.5 is 880 times the square root of two, which is the tritone.
        for (float freq : {880.0f, 1244.5f})
            Mix(s, Render({.wave = Wave::Square, .frequency = freq, .duration = length, .volume = 0.5f,
                           .envelope = {0.002f, 0.08f, 0.55f, 0.1f}}), at);
        // Starts two octaves under the 880 Hz tone and sags a little, giving the stab a rough
        // bottom.
        Mix(s, Render({.wave = Wave::Saw, .frequency = 220, .endFrequency = 200, .duration = length, .volume = 0.5f,
                       .envelope = {0.002f, 0.08f, 0.6f, 0.1f}, .filter = {FilterType::LowPass, 1500}}), at);
        Mix(s, Render({.wave = Wave::Noise, .duration = 0.04f, .volume = 0.5f, .envelope = Percussive(0.035f),
                       .filter = {FilterType::HighPass, 3000}, .seed = 71}), at);
    }
    return s;
}

// A motor winding up: a buzzing low saw whose wobble is the gear teeth, then a clunk as it stops.
Samples Turn() {
    // Shared by the saw and the noise so that the motor's buzz and its whirr start and fade
    // together.
    const Envelope run{0.04f, 0.0f, 1.0f, 0.15f};
    Samples s = Render({.wave = Wave::Saw, .frequency = 100, .endFrequency = 190, .duration = 0.6f, .volume = 0.8f,
                        .vibratoRate = 28, .vibratoDepth = 0.6f, .envelope = run,
                        .filter = {FilterType::LowPass, 900, 0, 1.5f}});
    Mix(s, Render({.wave = Wave::Noise, .duration = 0.6f, .volume = 0.5f, .envelope = run,
                   .filter = {FilterType::BandPass, 600, 1400, 2.0f}, .seed = 81}), 0);
    // Both parts of the clunk start at 0.5 s and are over by 0.6 s, so they land on the motor's
    // fade without lengthening the clip.
    Mix(s, Render({.wave = Wave::Sine, .frequency = 180, .endFrequency = 70, .duration = 0.1f, .volume = 0.8f,
                   .envelope = Percussive(0.09f)}), 0.5f);
    Mix(s, Render({.wave = Wave::Noise, .duration = 0.05f, .volume = 0.5f, .envelope = Percussive(0.045f),
                   .filter = {FilterType::LowPass, 800}, .seed = 82}), 0.5f);
    return s;
}

// Built like the shot but longer and lower: the noise closes from 2000 to 120 Hz over a full
// second above a sine falling to 28 Hz.
Samples Boom() {
    Samples s = Render({.wave = Wave::Noise, .duration = 1.0f, .envelope = {0.003f, 0.85f, 0.0f, 0.15f},
                        .filter = {FilterType::LowPass, 2000, 120, 0.7f}, .seed = 91});
    Mix(s, Render({.wave = Wave::Sine, .frequency = 90, .endFrequency = 28, .duration = 0.6f,
                   .envelope = Percussive(0.55f, 0.002f)}), 0);
    // This filter stays at 300 Hz, so a rumble remains after the first layer's sweep has dropped
    // below it.
    Mix(s, Render({.wave = Wave::Noise, .duration = 1.0f, .volume = 0.8f, .envelope = {0.02f, 0.9f, 0.0f, 0.1f},
                   .filter = {FilterType::LowPass, 300}, .seed = 92}), 0);
    return s;
}

// Low-passed noise for the scuff and a short falling sine for the weight. Keeping the noise under
// about 700 Hz makes it soft enough to repeat often.
Samples Step() {
    Samples s = Render({.wave = Wave::Noise, .duration = 0.09f, .volume = 0.8f, .envelope = Percussive(0.07f, 0.004f),
                        .filter = {FilterType::LowPass, 700, 300}, .seed = 101});
    Mix(s, Render({.wave = Wave::Sine, .frequency = 110, .endFrequency = 60, .duration = 0.07f, .volume = 0.5f,
                   .envelope = Percussive(0.06f, 0.003f)}), 0);
    return s;
}

// Four bars at 120 bpm over C, Am, F, G; 8 s that loop without a seam (drum tails wrap).
Samples MusicMain() {
    constexpr float kBpm = 120, kBeat = 60 / kBpm;
    // Each bar adds up to 4 beats, and the closing rest counts towards the last one, so the lead
    // fills all 16 beats: 8 s at 0.5 s a beat.
    Samples s = RenderMelody("E5:0.5 G5:0.5 C6:0.5 G5:0.5 E5 G5 | A5:0.5 G5:0.5 E5:0.5 C5:0.5 E5:2 | "
                             "F5:0.5 A5:0.5 C6:0.5 A5:0.5 G5 F5 | D5:0.5 E5:0.5 F5:0.5 D5:0.5 G5 -",
                             {.tone = {.wave = Wave::Square, .volume = 0.35f, .duty = 0.25f,
                                       .envelope = {0.005f, 0.1f, 0.5f, 0.05f},
                                       .filter = {FilterType::LowPass, 3000}},
                              .bpm = kBpm, .gate = 0.85f});

    // The bass uses the root and fifth; each of the three tones goes to its own off-beat voice.
    struct Chord {
        const char* root;
        const char* fifth;
        const char* tones[3];
    };
    // The tones are ordered so that a voice moves at most three semitones from one chord to the
    // next, as the lowest does from F4 to D4.
    static constexpr Chord kChords[] = {{"C3", "G3", {"E4", "G4", "C5"}},
                                        {"A2", "E3", {"E4", "A4", "C5"}},
                                        {"F2", "C3", {"F4", "A4", "C5"}},
                                        {"G2", "D3", {"D4", "G4", "B4"}}};
    std::string bass, offbeat[3];
    for (const Chord& c : kChords) {
        // Each half is four half-beat notes, so two halves fill the bar. The first chord gives C3
        // C3 G3 C3, twice.
        for (int half = 0; half < 2; ++half) {
            for (const char* n : {c.root, c.root, c.fifth, c.root}) bass += std::string(n) + ":0.5 ";
        }
        // A note string plays one note at a time, so the chord is split into three strings. Each
        // pairs a half-beat rest with a half-beat note, four times a bar, which puts the chord
        // between the beats.
        for (int i = 0; i < 3; ++i) {
            for (int beat = 0; beat < 4; ++beat) offbeat[i] += std::string("-:0.5 ") + c.tones[i] + ":0.5 ";
        }
    }
    Mix(s, RenderMelody(bass, {.tone = {.wave = Wave::Triangle, .volume = 0.6f,
                                        .envelope = {0.005f, 0.08f, 0.7f, 0.04f}},
                               .bpm = kBpm, .gate = 0.7f}), 0);
    for (const std::string& part : offbeat)
        Mix(s, RenderMelody(part, {.tone = {.volume = 0.12f, .envelope = {0.003f, 0.12f, 0.2f, 0.04f}},
                                   .bpm = kBpm, .gate = 0.8f}), 0);

    const Samples kick = Render({.wave = Wave::Sine, .frequency = 120, .endFrequency = 45, .duration = 0.14f,
                                 .volume = 0.8f, .envelope = Percussive(0.12f)});
    // Not const, unlike the other drums, because a short falling triangle is mixed in next to give
    // the noise a body.
    Samples snare = Render({.wave = Wave::Noise, .duration = 0.12f, .volume = 0.35f, .envelope = Percussive(0.1f),
                            .filter = {FilterType::BandPass, 1800, 0, 0.9f}, .seed = 111});
    Mix(snare, Render({.wave = Wave::Triangle, .frequency = 200, .endFrequency = 150, .duration = 0.08f,
                       .volume = 0.25f, .envelope = Percussive(0.07f)}), 0);
    const Samples hat = Render({.wave = Wave::Noise, .duration = 0.03f, .volume = 0.12f, .envelope = Percussive(0.025f),
                                .filter = {FilterType::HighPass, 7000}, .seed = 112});
    // Drums come after the melodic parts because wrapping needs the final length. Wrapped hits
    // leave the loop at 8 s, where a longer buffer would open a gap at the repeat. Even beats get
    // the kick and odd ones the snare; the last hat falls at 15.5 beats, or 7.75 s.
    for (int beat = 0; beat < 16; ++beat) {
        Mix(s, beat % 2 == 0 ? kick : snare, beat * kBeat, 1, true);
        Mix(s, hat, (beat + 0.5f) * kBeat, 1, true);
    }
    return s;
}
}  // namespace

// Renders every clip during the call, so its cost is paid up front. The names are the keys the
// game plays by. Peaks run from 0.5 for the tick and step to 0.95 for the shot and boom.
void BuildGameSounds(eng::ClipLibrary& library) {
    Add(library, "click", Click(), 0.6f);
    Add(library, "pop", Pop(), 0.7f);
    Add(library, "whoosh", Whoosh(), 0.7f);
    Add(library, "coin", Coin(), 0.6f);
    Add(library, "win", Win(), 0.8f);
    Add(library, "lose", Lose(), 0.75f);
    Add(library, "shot", Shot(), 0.95f);
    Add(library, "hit", HitSound(), 0.9f);
    Add(library, "break", Break(), 0.85f);
    Add(library, "tick", Tick(), 0.5f);
    Add(library, "count_green", CountGreen(), 0.8f);
    Add(library, "count_red", CountRed(), 0.85f);
    Add(library, "turn", Turn(), 0.75f);
    Add(library, "boom", Boom(), 0.95f);
    Add(library, "step", Step(), 0.5f);
    Add(library, "music_main", MusicMain(), 0.7f);
}

}  // namespace game
