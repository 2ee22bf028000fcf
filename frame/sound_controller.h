// Plays the game's sound effects and music through a fixed set of sources: nine pooled effect
// sources tried in order, five exclusive ones for effects that must not double up, and one music
// source. Survives scene loads; a second copy removes itself. Haptic pulses go through Haptic().
#pragma once
#include <array>

#include "audio/audio_system.h"
#include "core/archive.h"
#include "core/asset.h"
#include "core/object.h"
#include "core/ref.h"
#include "frame/singleton.h"
#include "sdk/services.h"

namespace game {

// The audio system the sound controller plays on (installed by the app at start).
eng::AudioSystem& GameAudio();
void SetGameAudio(eng::AudioSystem* system);

// Fires a haptic pulse on the device, unless the player switched haptics off.
void Haptic(eng::HapticKind kind);
// Plays `clip` once on a pooled effect source; nothing without a clip or a sound controller.
void PlaySfx(const eng::AudioClip* clip, float pitch = 1, float distance = 1);

class SoundController : public eng::Behaviour<SoundController, Singleton<SoundController>> {
public:
    static constexpr const char* kTypeName = "SoundController";

    std::array<eng::AudioSource*, 9> efxSources{};
    std::array<eng::AudioSource*, 5> exclusiveSources{};
    eng::AudioSource* musicSource = nullptr;
    float lowPitchRange = 0.95f, highPitchRange = 1.05f;
    const eng::AudioClip* StoppedMusic = nullptr;
    eng::Asset<eng::AudioClip> SfxButton;
    float soundDistanceBase = 1;

    SoundController() = default;
    SoundController(const SoundController& o) : Behaviour(o), SfxButton(o.SfxButton), soundDistanceBase(o.soundDistanceBase) {}
    ~SoundController() override;

    void Serialize(eng::Archive& a) override;
    void Awake() override;

    eng::AudioSource* PlaySingle(const eng::AudioClip* clip, float pitch = 1, bool loop = false, float volume = 1,
                                 float distance = 1);
    float GetSoundVolumnOnDistance(float distance) const;
    eng::AudioSource* PlaySingleExclusive(const eng::AudioClip* clip, float pitch = 1, bool loop = false,
                                          float volume = 1);
    void StopLoopSound(const eng::AudioClip* clip);
    eng::AudioSource* PlayMusic(const eng::AudioClip* clip, bool loop = true, float pitch = 1);
    void StopMusic();
    void ReplayMusic();
    void Mute();
    void Unmute();
    void FadeMusic(float to, float duration, bool revertOrigin = false, float from = -1);
    void StopAllSounds();
    void PauseSounds();
    void UnpauseSounds();

private:
    bool owner_ = false;  // created the sources (a removed duplicate did not)
};

}  // namespace game
