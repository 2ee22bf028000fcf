// Builds sound clips in code at start-up: an oscillator shaped by an ADSR envelope, with optional
// pitch sweep, vibrato and filter, mixed onto a timeline, sequenced into melodies and normalised.
// The same settings always give the same samples; noise comes from a seeded generator.
// Everything renders at kAudioSampleRate.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "audio/audio_clip.h"

namespace eng::synth {

using Samples = std::vector<float>;

enum class Wave { Sine, Square, Triangle, Saw, Noise };
enum class FilterType { None, LowPass, HighPass, BandPass };

// The release is taken from the end of the tone, so a tone never outlasts its duration.
struct Envelope {
    float attack = 0.005f;  // seconds, >= 0
    float decay = 0.05f;    // seconds, >= 0
    float sustain = 0.7f;   // level held after the decay, 0..1 (0 = percussive)
    float release = 0.05f;  // seconds, >= 0
};

// Up at once, then falling to silence over `decay` seconds: a knock, a click, a crack.
constexpr Envelope Percussive(float decay, float attack = 0.001f) { return {attack, decay, 0.0f, 0.005f}; }

// Two-pole state-variable filter; mostly for giving noise a colour.
struct Filter {
    FilterType type = FilterType::None;
    float cutoff = 1000;     // Hz at the tone's start, 20..20000
    float endCutoff = 0;     // Hz at the tone's end, swept exponentially; 0 = fixed
    float resonance = 0.7f;  // Q, 0.5..10
};

struct Tone {
    Wave wave = Wave::Sine;
    float frequency = 440;     // Hz at the start; unused by noise
    float endFrequency = 0;    // Hz at the end, swept exponentially; 0 = steady
    float duration = 0.2f;     // seconds, release included
    float volume = 1;          // peak level, 0..1
    float duty = 0.5f;         // square only: part of the cycle spent high, 0.05..0.95
    float vibratoRate = 0;     // Hz
    float vibratoDepth = 0;    // semitones either way
    Envelope envelope;
    Filter filter;
    uint32_t seed = 1;         // picks the noise sequence
};

int SampleCount(float seconds);
Samples Render(const Tone& tone);
// Adds src * gain into dst from atSeconds on. dst grows to fit, unless `wrap`: then it keeps its
// size and whatever runs past the end folds back to the start, so a loop has no seam.
void Mix(Samples& dst, const Samples& src, float atSeconds, float gain = 1, bool wrap = false);
// Scales so the loudest sample reaches `peak`; silence stays silent.
void Normalize(Samples& samples, float peak = 0.9f);
float Peak(const Samples& samples);

// "A4", "C5", "F#3", "Bb4" as semitones from A4 (440 Hz); false for anything else.
bool ParseNoteName(std::string_view name, int& semitones);
float NoteFrequency(float semitonesFromA4);

struct Note {
    int semitone = 0;  // from A4
    float beats = 1;   // > 0
    bool rest = false;
};
// Space-separated "name[:beats]" tokens, "-" for a rest, beats 1 when left out, and '|' free to
// mark bars: "C5:0.5 E5:0.5 G5 | -:0.5 C6:1.5". False (and logged) on a bad token; `out` then
// holds the notes before it.
bool ParseNotes(std::string_view text, std::vector<Note>& out);

struct MelodyVoice {
    // The instrument; each note sets its frequency and duration, and an endFrequency is kept as
    // the same ratio to the note (a slide on every note).
    Tone tone;
    float bpm = 120;    // beats per minute, > 0
    float gate = 0.9f;  // part of each note's slot that sounds, 0.05..1
    int transpose = 0;  // semitones
};
// Exactly the notes' total beats long.
Samples RenderMelody(const std::vector<Note>& notes, const MelodyVoice& voice);
Samples RenderMelody(std::string_view notes, const MelodyVoice& voice);

}  // namespace eng::synth
