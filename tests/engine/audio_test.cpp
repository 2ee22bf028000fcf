/*
 * Checks the audio code without a sound card: playback clocks, the calls sent to a device, the
 * clip library, the synthesiser and the WAV writer. Time moves only when a test calls Update, so
 * ends and loop wraps fall at known moments. Tests of the device side hand the system a backend
 * that writes each call into a log owned by the test. Synthesiser and WAV tests work on plain
 * sample vectors and bytes and need no audio system.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/audio_system.h"
#include "audio/clip_library.h"
#include "audio/synth.h"
#include "audio/wav.h"

namespace eng {
namespace {

// The sample value is constant and non-zero by default, since only a clip's length and name matter
// to the playback tests.
AudioClip Constant(const char* name, float seconds, float value = 0.5f) {
    return AudioClip(name, std::vector<float>(static_cast<size_t>(synth::SampleCount(seconds)), value));
}

// Runs frames of 1/60 s and returns the elapsed time at which the source stopped (or -1).
float RunUntilStopped(AudioSystem& audio, const AudioSource& source, float maxSeconds) {
    const float dt = 1.0f / 60.0f;
    // The source is checked after each update, so an end is reported on the first frame that
    // reaches it, up to 1/60 s late. A source that was already stopped gives one frame, not 0.
    for (float t = 0; t < maxSeconds; ) {
        audio.Update(dt);
        t += dt;
        if (!source.IsPlaying()) return t;
    }
    return -1;
}

class AudioSourceTest : public ::testing::Test {
protected:
    // Order matters here: the source is created from the audio system, which must be declared
    // above it, and the clip comes first so that it is destroyed last, as the source is given only
    // its address.
    AudioClip clip = Constant("one_second", 1.0f);
    AudioSystem audio;
    AudioSource* source = audio.CreateSource();
    void SetUp() override { source->SetClip(&clip); }
};

TEST_F(AudioSourceTest, PlayPauseUnPauseStop) {
    // Pausing and resuming a source that was never played must neither start it nor leave it
    // marked as paused.
    source->Pause();
    source->UnPause();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FALSE(source->IsPaused());

    source->Play();
    audio.Update(0.25f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.25f, 1e-5f);

    source->Pause();
    audio.Update(5.0f);  // far past the end: a paused clock holds
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->IsPaused());
    EXPECT_NEAR(source->Time(), 0.25f, 1e-5f);

    source->UnPause();
    audio.Update(0.25f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.5f, 1e-5f);

    source->Play();  // restarts from the top
    EXPECT_EQ(source->Time(), 0.0f);
    source->Pause();
    // Stopping from the paused state clears the pause as well as the position, so a later UnPause
    // has nothing to resume.
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FALSE(source->IsPaused());
    EXPECT_EQ(source->Time(), 0.0f);
}

TEST_F(AudioSourceTest, NothingToPlayStaysStopped) {
    const AudioClip empty("empty", {});
    for (const AudioClip* c : {static_cast<const AudioClip*>(nullptr), &empty}) {
        source->SetClip(c);
        source->Play();
        EXPECT_FALSE(source->IsPlaying());
    }
}

// Pitch scales the playback rate: a 1 s clip lasts 1 / 0.5 = 2 s at pitch 0.5. The tolerance is
// one frame, for the late report of RunUntilStopped, plus a little for rounding.
TEST_F(AudioSourceTest, OneShotEndsAfterLengthOverPitch) {
    struct Case {
        float pitch, endsAt;
    };
    for (const Case c : {Case{1.0f, 1.0f}, Case{2.0f, 0.5f}, Case{0.5f, 2.0f}}) {
        SCOPED_TRACE(c.pitch);
        source->SetPitch(c.pitch);
        source->Play();
        EXPECT_NEAR(RunUntilStopped(audio, *source, 5), c.endsAt, 1.0f / 60.0f + 1e-4f);
        EXPECT_EQ(source->Time(), 0.0f);
    }
}

TEST_F(AudioSourceTest, LoopWrapsAndSwitchingItOffEndsTheCurrentPass) {
    source->SetLoop(true);
    source->Play();
    // Ten steps of 0.25 s and one of 0.1 s make 2.6 s, which is 0.6 s into the third pass.
    for (int i = 0; i < 10; ++i) audio.Update(0.25f);
    audio.Update(0.1f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.6f, 1e-4f);

    source->SetLoop(false);  // 0.4 s left in this pass
    EXPECT_NEAR(RunUntilStopped(audio, *source, 5), 0.4f, 1.0f / 60.0f + 1e-4f);

    source->SetLoop(true);
    source->Play();
    audio.Update(3.25f);  // one long frame crossing several ends
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 0.25f, 1e-4f);
}

// Records what reaches the device, to check the system keeps it in step with its own clocks.
struct DeviceLog {
    // Each entry is the call and its voice, such as "stop @0", in the order the device received
    // them.
    std::vector<std::string> calls;
    // Serves as the next voice id and as the number ever created. Destroying a voice does not
    // lower it, so an unchanged value proves that a voice was reused.
    int voices = 0;
};

// The audio system owns the backend and destroys it, so the log is held by reference and must
// outlive both.
class RecordingBackend final : public AudioBackend {
public:
    explicit RecordingBackend(DeviceLog& log) : log_(log) {}
    const char* Name() const override { return "recording"; }
    int CreateVoice() override { return log_.voices++; }
    void DestroyVoice(int v) override { Add("destroy", v); }
    void Play(int v, const AudioClip& c) override { Add("play " + c.Name(), v); }
    void Stop(int v) override { Add("stop", v); }
    void Pause(int v) override { Add("pause", v); }
    void Resume(int v) override { Add("resume", v); }
    void SetVolume(int v, float x) override { Add("volume " + std::to_string(x), v); }
    // Pitch, loop and master volume calls are left out of the log, so the expected lists below do
    // not mention them.
    void SetPitch(int, float) override {}
    void SetLoop(int, bool) override {}
    void SetMasterVolume(float) override {}

private:
    void Add(const std::string& what, int voice) { log_.calls.push_back(what + " @" + std::to_string(voice)); }
    DeviceLog& log_;
};

TEST(AudioSystemTest, DeviceFollowsEachSourceAndHearsTheNaturalEnd) {
    DeviceLog device;
    const AudioClip clip = Constant("c", 0.5f);
    {
        // The inner block destroys the system before the log is compared, which is what puts
        // "destroy @0" at its end.
        AudioSystem audio({}, std::make_unique<RecordingBackend>(device));
        AudioSource* a = audio.CreateSource();
        AudioSource* b = audio.CreateSource();
        a->SetClip(&clip);
        // The device is expected to receive 1.000000: a volume above 1 is clamped before it is
        // passed on.
        a->SetVolume(3.0f);
        a->Play();
        a->Pause();
        a->UnPause();
        // 0.6 s runs past the 0.5 s clip, so the system itself must send "stop @0"; the test never
        // calls Stop.
        audio.Update(0.6f);
        b->SetClip(&clip);
        b->Play();
        audio.DestroySource(b);
        EXPECT_EQ(audio.SourceCount(), 1);
    }
    EXPECT_EQ(device.voices, 2);
    const std::vector<std::string> expected = {"volume 1.000000 @0", "play c @0", "pause @0", "resume @0",
                                               "stop @0",            "play c @1", "stop @1",  "destroy @1",
                                               "destroy @0"};
    EXPECT_EQ(device.calls, expected);
}

TEST(AudioSystemTest, OneShotsShareAPoolAndCutTheOldest) {
    DeviceLog device;
    const AudioClip a = Constant("a", 1.0f), b = Constant("b", 1.0f), c = Constant("c", 1.0f);
    AudioSystem audio({.oneShotVoices = 2}, std::make_unique<RecordingBackend>(device));
    audio.PlayOneShot(&a);
    audio.Update(0.1f);
    audio.PlayOneShot(&b);
    // Clearing the log here leaves only the calls caused by the third sound.
    device.calls.clear();
    audio.PlayOneShot(&c);  // both busy: a started first and is cut
    EXPECT_EQ(device.voices, 2);
    ASSERT_FALSE(device.calls.empty());
    EXPECT_EQ(device.calls.front(), "stop @0");
    EXPECT_EQ(device.calls.back(), "play c @0");

    audio.Update(1.5f);  // all done: the next one reuses a voice
    audio.PlayOneShot(&a);
    EXPECT_EQ(device.voices, 2);
}

TEST(ClipLibraryTest, FindsByNameAndKeepsTheFirstOfTwins) {
    ClipLibrary library;
    const AudioClip* pop = library.Add(Constant("pop", 0.1f));
    ASSERT_NE(pop, nullptr);
    library.Add(Constant("click", 0.2f));
    // A taken name is refused with null, and the first clip stays: its length is still 0.1 s, and
    // the pointer handed out earlier is still the one found.
    EXPECT_EQ(library.Add(Constant("pop", 0.3f)), nullptr);
    EXPECT_EQ(library.Find("pop"), pop);
    EXPECT_NEAR(library.Find("pop")->Length(), 0.1f, 1e-6f);
    EXPECT_EQ(library.Find("bang"), nullptr);
    // The old content shows that Names replaces the list instead of appending. The result is
    // sorted, as "click" was added after "pop".
    std::vector<std::string> names{"stale"};
    library.Names(names);
    EXPECT_EQ(names, (std::vector<std::string>{"click", "pop"}));
}

TEST(SynthTest, EveryWaveHasTheRequestedLengthStaysInRangeAndRepeats) {
    using namespace synth;
    for (Wave wave : {Wave::Sine, Wave::Square, Wave::Triangle, Wave::Saw, Wave::Noise}) {
        SCOPED_TRACE(static_cast<int>(wave));
        // Loud, resonant and swept: the case most likely to overshoot.
        const Tone tone{.wave = wave, .frequency = 220, .endFrequency = 3000, .duration = 0.3f, .volume = 1,
                        .vibratoRate = 6, .vibratoDepth = 1,
                        .filter = {FilterType::LowPass, 500, 8000, 10.0f}};
        const Samples s = Render(tone);
        // 0.3 s at 44100 samples per second.
        EXPECT_EQ(s.size(), 13230u);
        EXPECT_GT(Peak(s), 0.1f);
        EXPECT_LE(Peak(s), 1.0f);
        // Rendering the same tone twice gives equal samples, noise included, because noise depends
        // on the seed in the tone.
        EXPECT_EQ(s, Render(tone));
    }
    Tone noise{.wave = Wave::Noise, .seed = 1};
    const Samples first = Render(noise);
    noise.seed = 2;
    EXPECT_NE(first, Render(noise));
}

TEST(SynthTest, MelodyLastsItsBeatsAndMixingWrapsForLoops) {
    using namespace synth;
    // A note without a number lasts one beat, so the beats are 1 + 0.5 + 0.5 + 2 = 4, or 2 s at
    // 120 bpm.
    const Samples tune = RenderMelody("C5 E5:0.5 -:0.5 G5:2", {.bpm = 120});
    EXPECT_EQ(tune.size(), 88200u);  // 4 beats at 120 bpm
    EXPECT_LE(Peak(tune), 1.0f);
    // The rest runs from beat 1.5 to beat 2, 0.75 s to 1 s, which is samples 33075 to 44100. The
    // check starts just inside it.
    EXPECT_EQ(Peak(Samples(tune.begin() + 33100, tune.begin() + 44100)), 0.0f);  // the rest

    std::vector<Note> notes;
    // Parsing stops at the bad length in the second note and keeps the one note read before it.
    EXPECT_FALSE(ParseNotes("C5 E5:x G5", notes));
    EXPECT_EQ(notes.size(), 1u);

    const float sample = 1.0f / kAudioSampleRate;
    Samples loop(10, 0.0f);
    // Offsets are in seconds, hence the length of one sample. Four samples placed at 8 in a buffer
    // of 10 fill 8 and 9, then wrap to 0 and 1, at half gain.
    Mix(loop, Samples(4, 1.0f), 8 * sample, 0.5f, true);
    EXPECT_EQ(loop, (Samples{0.5f, 0.5f, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f}));
    Samples grow(2, 0.0f);
    // Without wrapping the target grows to fit: 3 + 2 = 5 samples, with silence in the gap.
    Mix(grow, Samples(2, 1.0f), 3 * sample);
    EXPECT_EQ(grow, (Samples{0, 0, 0, 1, 1}));

    Normalize(loop, 0.8f);
    EXPECT_FLOAT_EQ(Peak(loop), 0.8f);
}

TEST(SynthTest, NoteNames) {
    struct Case {
        const char* name;
        int semitones;
    };
    // Semitones count from A4. C4 is 9 below it, and C0 four octaves lower still: -9 - 48 = -57.
    for (const Case c : {Case{"A4", 0}, Case{"C4", -9}, Case{"C5", 3}, Case{"F#3", -15}, Case{"Bb4", 1},
                         Case{"A#4", 1}, Case{"C0", -57}}) {
        // No case expects 99, so a parser that leaves the output untouched fails the check.
        int got = 99;
        EXPECT_TRUE(synth::ParseNoteName(c.name, got)) << c.name;
        EXPECT_EQ(got, c.semitones) << c.name;
    }
    // A name needs a letter from A to G and a single octave digit. "-" is a rest in a melody but
    // not a note.
    for (const char* bad : {"", "H4", "C", "C#", "C10", "Cx4", "-"}) {
        int got = 0;
        EXPECT_FALSE(synth::ParseNoteName(bad, got)) << bad;
    }
    // Twelve semitones double the 440 Hz of A4.
    EXPECT_FLOAT_EQ(synth::NoteFrequency(12), 880.0f);
}

TEST(WavTest, WritesLittleEndian16BitMono) {
    const std::string path = ::testing::TempDir() + "audio_test.wav";
    ASSERT_TRUE(WriteWav(AudioClip("w", {0.5f, -1.0f, 2.0f}, 22050), path));
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    // A 44-byte header and three samples of two bytes. The assertion also guards the indexing
    // below.
    ASSERT_EQ(b.size(), 44u + 6u);
    auto u16 = [&](size_t at) { return b[at] | (b[at + 1] << 8); };
    auto u32 = [&](size_t at) { return static_cast<uint32_t>(u16(at) | (u16(at + 2) << 16)); };
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 50 - 8 = 42.
    EXPECT_EQ(u32(4), 42u);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u16(20), 1);  // PCM
    EXPECT_EQ(u16(22), 1);  // mono
    EXPECT_EQ(u32(24), 22050u);
    EXPECT_EQ(u16(34), 16);
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(u32(40), 6u);
    // Samples are scaled by 32767 and rounded: 0.5 gives 16383.5, stored as 16384, and -1 gives
    // -32767, not -32768.
    EXPECT_EQ(static_cast<int16_t>(u16(44)), 16384);
    EXPECT_EQ(static_cast<int16_t>(u16(46)), -32767);
    EXPECT_EQ(static_cast<int16_t>(u16(48)), 32767);  // clamped
    EXPECT_FALSE(WriteWav(AudioClip("w", {0.0f}), "/nonexistent-dir/x.wav"));
}

}  // namespace
}  // namespace eng
