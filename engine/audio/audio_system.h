// Owns every AudioSource and the device backend. Update once per frame with real time: it
// advances each playback clock, ends one-shots at their clip's end and wraps loops.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/audio_backend.h"
#include "audio/audio_source.h"

namespace eng {

struct AudioSettings {
    float masterVolume = 1.0f;  // 0..1, on top of each source's volume
    int oneShotVoices = 8;      // 1..64 sources kept for PlayOneShot; when all are busy the oldest is cut
};

class AudioSystem {
public:
    // A null backend (silent, same clocks) is used when `backend` is empty.
    explicit AudioSystem(const AudioSettings& settings = {}, std::unique_ptr<AudioBackend> backend = nullptr);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The pointer stays valid until DestroySource or the system's end.
    AudioSource* CreateSource();
    void DestroySource(AudioSource* source);

    // Fire-and-forget playback for overlapping effects (coin ticks, clicks) from a small pool.
    void PlayOneShot(const AudioClip* clip, float volume = 1.0f, float pitch = 1.0f);

    // realDt in seconds; negative values count as 0.
    void Update(float realDt);

    float MasterVolume() const { return masterVolume_; }
    void SetMasterVolume(float volume);  // clamped to 0..1
    const AudioBackend& Backend() const { return *backend_; }
    int SourceCount() const { return static_cast<int>(sources_.size()); }

private:
    AudioSource* MakeSource();

    std::unique_ptr<AudioBackend> backend_;
    std::vector<std::unique_ptr<AudioSource>> sources_;  // user sources
    struct OneShot {
        std::unique_ptr<AudioSource> source;
        uint64_t startedAt = 0;  // play count when it last started, to find the oldest
    };
    std::vector<OneShot> oneShots_;
    uint64_t oneShotPlays_ = 0;
    int oneShotLimit_;
    float masterVolume_ = 1;
};

}  // namespace eng
