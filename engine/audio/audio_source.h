// One playing sound: a clip with volume, pitch and loop, started and stopped by game code.
// Sources are made by AudioSystem::CreateSource and advanced by its Update with real (unscaled)
// time, so a paused game world does not freeze its menu clicks.
#pragma once
#include "audio/audio_clip.h"

namespace eng {

class AudioBackend;

class AudioSource {
public:
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    const AudioClip* Clip() const { return clip_; }
    // A different clip stops the source first; nullptr leaves it with nothing to play.
    void SetClip(const AudioClip* clip);

    float Volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to 0..1
    float Pitch() const { return pitch_; }
    void SetPitch(float pitch);  // clamped to kMinPitch..kMaxPitch; also the playback speed
    bool Loop() const { return loop_; }
    // Switching loop off while playing lets the current pass finish.
    void SetLoop(bool loop);

    // True from Play until Stop or the clip's end; false while paused.
    bool IsPlaying() const { return playing_ && !paused_; }
    bool IsPaused() const { return playing_ && paused_; }
    // Position in the clip, seconds; 0 when stopped.
    float Time() const { return static_cast<float>(time_); }

    // From the start, also when already playing or paused. Does nothing without a clip or with
    // an empty one.
    void Play();
    void Stop();
    // Pause holds the position; UnPause carries on from it. Both do nothing when not playing.
    void Pause();
    void UnPause();

    static constexpr float kMinPitch = 0.05f;
    static constexpr float kMaxPitch = 4.0f;

private:
    friend class AudioSystem;
    AudioSource(AudioBackend* backend, int voice) : backend_(backend), voice_(voice) {}
    void Advance(double dt);
    bool HasVoice() const { return voice_ >= 0; }

    AudioBackend* backend_;
    int voice_;
    const AudioClip* clip_ = nullptr;
    double time_ = 0;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool playing_ = false;
    bool paused_ = false;
};

}  // namespace eng
