// What the AudioSystem asks of a sound device: one voice per AudioSource, started, stopped and
// tuned as the source changes. The system keeps every playback clock itself, so a backend only
// makes sound; the null backend makes none, and headless runs behave exactly like device runs.
#pragma once
#include "audio/audio_clip.h"

namespace eng {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;

    // Returns a voice number >= 0, or -1 when the device has no voice left (that source is silent).
    virtual int CreateVoice() = 0;
    virtual void DestroyVoice(int voice) = 0;

    // Starts `clip` from its beginning; the clip outlives the voice's use of it.
    virtual void Play(int voice, const AudioClip& clip) = 0;
    virtual void Stop(int voice) = 0;
    virtual void Pause(int voice) = 0;
    virtual void Resume(int voice) = 0;
    // volume 0..1, pitch > 0 (2 = an octave up and twice as fast).
    virtual void SetVolume(int voice, float volume) = 0;
    virtual void SetPitch(int voice, float pitch) = 0;
    virtual void SetLoop(int voice, bool loop) = 0;
    // Scales every voice; 0..1.
    virtual void SetMasterVolume(float volume) = 0;
};

class NullAudioBackend final : public AudioBackend {
public:
    const char* Name() const override { return "null"; }
    int CreateVoice() override { return nextVoice_++; }
    void DestroyVoice(int) override {}
    void Play(int, const AudioClip&) override {}
    void Stop(int) override {}
    void Pause(int) override {}
    void Resume(int) override {}
    void SetVolume(int, float) override {}
    void SetPitch(int, float) override {}
    void SetLoop(int, bool) override {}
    void SetMasterVolume(float) override {}

private:
    int nextVoice_ = 0;
};

}  // namespace eng
