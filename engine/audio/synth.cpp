/*
 * Renders a Tone in passes over one buffer: Oscillate writes the raw wave, ApplyFilter reshapes it
 * in place if a filter is set, then Render applies volume and envelope and clamps. The filter
 * comes before the envelope, so the release fades its ringing too. RenderMelody gets each distinct
 * pitch and length from Render and adds it onto a timeline, much as Mix does for two buffers.
 * Oscillator phase, noise state and filter memory are locals of one render, so nothing carries
 * over between calls.
 */
#include "audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/log.h"
#include "core/math.h"

namespace eng::synth {

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr double kRate = kAudioSampleRate;
// Filter coefficients cost a tan(); a sweep changes slowly enough to refresh them in blocks.
constexpr int kFilterBlock = 16;

// Smooths the jump of a square or saw edge so bright waves alias less (polyBLEP).
double Blep(double phase, double step) {
    // Nonzero within one step on either side of the wrap at phase 0. With step 0.1, phase 0.05
    // gives -0.25 and phase 0.95 gives 0.25, so adding it softens a jump from -1 to 1 into -0.75
    // to 0.75.
    if (phase < step) {
        const double t = phase / step;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - step) {
        const double t = (phase - 1.0) / step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// sin(2*pi*phase) for phase in [0, 1), from a polynomial: several times quicker than std::sin,
// within 1e-7 of it, and the same on every platform's maths library.
double SinCycle(double phase) {
    double y = 0.5 - phase;  // sin(2*pi*phase) = sin(2*pi*y), y in (-0.5, 0.5]
    // Folds by the sine's symmetry about its peaks: phase 0.9 gives y = -0.4, which becomes -0.1
    // and has the same sine.
    if (y > 0.25) {
        y = 0.5 - y;
    } else if (y < -0.25) {
        y = -0.5 - y;
    }
    const double z = kTwoPi * y, z2 = z * z;  // |z| <= pi/2, where the series to z^11 is enough
    return z * (1 + z2 * (-1.0 / 6 + z2 * (1.0 / 120 + z2 * (-1.0 / 5040 +
                                                           z2 * (1.0 / 362880 + z2 * (-1.0 / 39916800))))));
}

class Noise {
public:
    // Xorshift turns 0 into 0 for ever, so a zero seed is replaced.
    explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The top 24 bits fit a float exactly; the result runs from -1 to just below 1.
        return static_cast<float>(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }

private:
    uint32_t state_;
};

// Carries two integrator states from sample to sample, so each signal needs its own filter and its
// samples in order. SetCutoff must run before the first Process, as the coefficients start at 0;
// it leaves the states alone, so a sweep can move the cutoff mid-signal.
class StateVariableFilter {
public:
    StateVariableFilter(FilterType type, float resonance) : type_(type), k_(1.0 / std::clamp(resonance, 0.5f, 10.0f)) {}
    void SetCutoff(double hz) {
        // tan() shoots up towards half the sample rate, hence the ceiling of 0.45 times the rate.
        const double g = std::tan(3.141592653589793 * std::clamp(hz, 20.0, 0.45 * kRate) / kRate);
        a1_ = 1.0 / (1.0 + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    double Process(double v0) {
        const double v3 = v0 - ic2_;
        const double v1 = a1_ * ic1_ + a2_ * v3;
        const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        // Both outputs are computed from the old states, so neither state may be overwritten
        // before this point.
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        switch (type_) {
            case FilterType::LowPass: return v2;
            case FilterType::HighPass: return v0 - k_ * v1 - v2;
            case FilterType::BandPass: return v1;
            case FilterType::None: break;
        }
        return v0;
    }

private:
    FilterType type_;
    double k_;
    double a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

// The envelope with its divisions done once, as it is read for every sample.
class EnvelopeCurve {
public:
    // A release longer than the tone puts releaseStart_ below 0 and the tone starts part faded:
    // 0.1 s with a 0.2 s release begins at a factor of 0.5. An inverse of 0 belongs to a stage of
    // no length, whose branch in At is not taken within the tone.
    EnvelopeCurve(const Envelope& e, double duration)
        : attack_(std::max(e.attack, 0.0f)), decayEnd_(attack_ + std::max(e.decay, 0.0f)),
          sustain_(Clamp01(e.sustain)), releaseStart_(duration - std::max(e.release, 0.0f)), duration_(duration),
          invAttack_(attack_ > 0 ? 1.0 / attack_ : 0), invDecay_(e.decay > 0 ? 1.0 / e.decay : 0),
          invRelease_(e.release > 0 ? 1.0 / e.release : 0) {}

    double At(double t) const {
        double level;
        if (t < attack_) {
            level = t * invAttack_;
        } else if (t < decayEnd_) {
            // Quadratic fall: quick at first, like a struck or plucked sound.
            const double left = (decayEnd_ - t) * invDecay_;
            level = sustain_ + (1.0 - sustain_) * left * left;
        } else {
            level = sustain_;
        }
        // Scales whichever stage is running, so a tone too short to finish its attack or decay
        // still fades towards 0 at its end.
        if (t > releaseStart_) level *= std::max(0.0, (duration_ - t) * invRelease_);
        return level;
    }

private:
    // attack_ must stay declared first: decayEnd_ and invAttack_ are initialised from it.
    double attack_, decayEnd_, sustain_, releaseStart_, duration_, invAttack_, invDecay_, invRelease_;
};

// Ratio per sample that takes `from` to `to` over `n` samples.
double SweepStep(double from, double to, int n) {
    // A target of 0 means no sweep, and n <= 1 would divide by zero. There are n - 1 steps between
    // n samples: 100 to 400 over 3 samples gives a ratio of 2, so 100, 200, 400.
    if (to <= 0 || from <= 0 || n <= 1) return 1.0;
    return std::pow(to / from, 1.0 / (n - 1));
}

// One wave per instantiation keeps the per-sample loop free of the wave switch.
template <Wave W>
void Oscillate(const Tone& tone, Samples& out) {
    const int n = static_cast<int>(out.size());
    const double duty = std::clamp(tone.duty, 0.05f, 0.95f);
    const bool vibrato = tone.vibratoDepth != 0 && tone.vibratoRate > 0;
    const double vibratoStep = tone.vibratoRate / kRate, vibratoOctaves = tone.vibratoDepth / 12.0;
    double freq = std::max(tone.frequency, 1.0f);
    const double freqStep = SweepStep(freq, tone.endFrequency, n);
    double phase = 0, vibratoPhase = 0;
    Noise noise(tone.seed);
    for (int i = 0; i < n; ++i) {
        double step = freq * (1.0 / kRate);
        if (vibrato) {
            // Bends this sample's step and not freq, so the vibrato does not build up in the
            // sweep. A depth of 12 semitones swings between half and double the pitch.
            step *= std::exp2(vibratoOctaves * SinCycle(vibratoPhase));
            vibratoPhase += vibratoStep;
            vibratoPhase -= std::floor(vibratoPhase);
        }
        // Half a cycle per sample is the highest pitch the rate can carry. It also keeps phase +
        // step below 1.5, so the single subtraction below is enough to wrap.
        step = std::min(step, 0.5);
        double v;
        if constexpr (W == Wave::Sine) {
            v = SinCycle(phase);
        } else if constexpr (W == Wave::Square) {
            // Phase measured from the falling edge: duty 0.25 and phase 0.1 give -0.15, wrapped to
            // 0.85. That edge drops, so its Blep is subtracted while the rising one is added.
            double fall = phase - duty;
            if (fall < 0) fall += 1.0;
            v = (phase < duty ? 1.0 : -1.0) + Blep(phase, step) - Blep(fall, step);
        } else if constexpr (W == Wave::Triangle) {
            // Starts at 1, reaches -1 at phase 0.5 and has no jumps, so it needs no Blep.
            v = 4.0 * std::abs(phase - 0.5) - 1.0;
        } else if constexpr (W == Wave::Saw) {
            v = 2.0 * phase - 1.0 - Blep(phase, step);
        } else {
            v = noise.Next();
        }
        out[static_cast<size_t>(i)] = static_cast<float>(v);
        phase += step;
        if (phase >= 1.0) phase -= 1.0;
        freq *= freqStep;
    }
}

void ApplyFilter(const Filter& spec, Samples& out) {
    StateVariableFilter filter(spec.type, spec.resonance);
    double cutoff = std::max(spec.cutoff, 20.0f);
    // The per-sample ratio raised to the block length: one octave over 1601 samples gives
    // 2^(1/100) per block. With no end cutoff the ratio is 1 and the cutoff stays put.
    const double blockStep = std::pow(SweepStep(cutoff, spec.endCutoff, static_cast<int>(out.size())), kFilterBlock);
    for (size_t i = 0; i < out.size(); ++i) {
        if (i % kFilterBlock == 0) {
            filter.SetCutoff(cutoff);
            cutoff *= blockStep;
        }
        out[i] = static_cast<float>(filter.Process(out[i]));
    }
}
}  // namespace

// Rounds to the nearest sample. Zero, negative, NaN and infinite times all give 0, so Render
// returns an empty buffer and Mix starts at the beginning.
int SampleCount(float seconds) {
    return seconds > 0 && std::isfinite(seconds) ? static_cast<int>(std::lround(seconds * kRate)) : 0;
}

Samples Render(const Tone& tone) {
    Samples out(static_cast<size_t>(SampleCount(tone.duration)));
    if (out.empty()) return out;
    switch (tone.wave) {
        case Wave::Sine: Oscillate<Wave::Sine>(tone, out); break;
        case Wave::Square: Oscillate<Wave::Square>(tone, out); break;
        case Wave::Triangle: Oscillate<Wave::Triangle>(tone, out); break;
        case Wave::Saw: Oscillate<Wave::Saw>(tone, out); break;
        case Wave::Noise: Oscillate<Wave::Noise>(tone, out); break;
    }
    if (tone.filter.type != FilterType::None) ApplyFilter(tone.filter, out);

    // Takes the length from the rounded sample count, not tone.duration, so the release is timed
    // to the real end of the buffer.
    const EnvelopeCurve envelope(tone.envelope, static_cast<double>(out.size()) / kRate);
    const double volume = Clamp01(tone.volume);
    for (size_t i = 0; i < out.size(); ++i) {
        const auto s = static_cast<float>(out[i] * volume * envelope.At(static_cast<double>(i) * (1.0 / kRate)));
        // A resonant filter can ring past 1; the promise is samples in -1..1.
        out[i] = std::clamp(s, -1.0f, 1.0f);
    }
    return out;
}

void Mix(Samples& dst, const Samples& src, float atSeconds, float gain, bool wrap) {
    const size_t at = static_cast<size_t>(SampleCount(atSeconds));
    if (wrap) {
        if (dst.empty()) return;
        // A start past the end wraps as well. With 10 samples in dst, 4 samples added at 8 land on
        // 8, 9, 0 and 1.
        size_t to = at % dst.size();
        for (float s : src) {
            dst[to] += s * gain;
            if (++to == dst.size()) to = 0;
        }
        return;
    }
    // Grows with silence and never shrinks. Sums are not clamped, so overlapping sounds can exceed
    // 1 until the caller normalises.
    if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[at + i] += src[i] * gain;
}

float Peak(const Samples& samples) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    return peak;
}

void Normalize(Samples& samples, float peak) {
    const float current = Peak(samples);
    // Silence or an empty buffer would divide by zero below.
    if (current <= 0) return;
    const float scale = Clamp01(peak) / current;
    for (float& s : samples) s *= scale;
}

bool ParseNoteName(std::string_view name, int& semitones) {
    if (name.size() < 2) return false;
    // Semitones of each letter above C.
    static constexpr int kLetter[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    // Clearing bit 0x20 makes an ASCII letter upper case, so "a4" reads as "A4".
    const char letter = static_cast<char>(name[0] & ~0x20);
    if (letter < 'A' || letter > 'G') return false;
    int value = kLetter[letter - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        ++value;
        ++i;
    } else if (name[i] == 'b') {
        --value;
        ++i;
    }
    // Exactly one octave digit must remain. The length test comes first, so "A#" fails before
    // name[2] is read.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return false;
    const int octave = name[i] - '0';
    // F#3 gives 6 + 12 * -1 - 9 = -15, and C5 gives 0 + 12 - 9 = 3.
    semitones = value + 12 * (octave - 4) - 9;  // C4 is 9 below A4
    return true;
}

float NoteFrequency(float semitonesFromA4) { return 440.0f * std::exp2(semitonesFromA4 / 12.0f); }

bool ParseNotes(std::string_view text, std::vector<Note>& out) {
    out.clear();
    size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == ' ' || text[pos] == '\n' || text[pos] == '\t' || text[pos] == '|') {
            ++pos;
            continue;
        }
        size_t end = text.find_first_of(" \n\t|", pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view token = text.substr(pos, end - pos);
        pos = end;

        const size_t colon = token.find(':');
        const std::string_view name = token.substr(0, colon);
        Note note;
        bool ok = true;
        if (colon != std::string_view::npos) {
            // strtof needs a terminated string, which a view into the text is not.
            const std::string beats(token.substr(colon + 1));
            char* rest = nullptr;
            note.beats = std::strtof(beats.c_str(), &rest);
            // Rejects "C5:", trailing characters as in "C5:1x", and zero, negative, NaN or
            // infinite beats.
            ok = !beats.empty() && rest && *rest == '\0' && note.beats > 0 && std::isfinite(note.beats);
        }
        if (name == "-") {
            note.rest = true;
        } else {
            ok = ok && ParseNoteName(name, note.semitone);
        }
        if (!ok) {
            Log::Error("synth: bad note '%.*s'", static_cast<int>(token.size()), token.data());
            return false;
        }
        out.push_back(note);
    }
    return true;
}

Samples RenderMelody(const std::vector<Note>& notes, const MelodyVoice& voice) {
    const double beat = 60.0 / std::max(voice.bpm, 1.0f);
    const float gate = std::clamp(voice.gate, 0.05f, 1.0f);
    // A ratio of 0 makes each note's endFrequency 0, which renders as a steady pitch.
    const float slide = voice.tone.endFrequency > 0 && voice.tone.frequency > 0
                            ? voice.tone.endFrequency / voice.tone.frequency : 0.0f;
    double totalBeats = 0;
    for (const Note& n : notes) totalBeats += n.beats;
    Samples out(static_cast<size_t>(SampleCount(static_cast<float>(totalBeats * beat))), 0.0f);

    // Tunes repeat their notes; each pitch and length is rendered once.
    struct Rendered {
        int semitone;
        float beats;
        Samples samples;
    };
    std::vector<Rendered> rendered;
    double at = 0;
    Tone tone = voice.tone;
    for (const Note& n : notes) {
        if (!n.rest) {
            auto it = std::find_if(rendered.begin(), rendered.end(),
                                   [&](const Rendered& r) { return r.semitone == n.semitone && r.beats == n.beats; });
            if (it == rendered.end()) {
                tone.frequency = NoteFrequency(static_cast<float>(n.semitone + voice.transpose));
                tone.endFrequency = tone.frequency * slide;
                // The gate shortens the sound, not the slot: at 120 bpm and gate 0.9, one beat
                // sounds for 0.45 s of its 0.5 s.
                tone.duration = static_cast<float>(n.beats * beat * gate);
                it = rendered.insert(rendered.end(), Rendered{n.semitone, n.beats, Render(tone)});
            }
            const Samples& s = it->samples;
            // Rounding may put the last note a sample past the end; the melody keeps its length.
            const size_t start = static_cast<size_t>(SampleCount(static_cast<float>(at)));
            for (size_t i = 0; i < s.size() && start + i < out.size(); ++i) out[start + i] += s[i];
        }
        at += n.beats * beat;
    }
    return out;
}

Samples RenderMelody(std::string_view notes, const MelodyVoice& voice) {
    std::vector<Note> parsed;
    // A bad token does not stop the rendering: the notes before it are in `parsed`, and the melody
    // ends there.
    ParseNotes(notes, parsed);
    return RenderMelody(parsed, voice);
}

}  // namespace eng::synth
