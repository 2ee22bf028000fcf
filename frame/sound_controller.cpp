/*
 * Routes sound requests to a fixed set of sources created once, in Awake, by the instance that
 * wins registration. Effects take the first idle source of their pool and reuse the last one when
 * all are busy; music has a source to itself. The global sound switch is read when a clip is
 * started, so flipping it does not by itself change what is already playing.
 */
#include "frame/sound_controller.h"

#include <algorithm>

#include "core/world.h"
#include "frame/global_controller.h"
#include "tween/tweens.h"

namespace game {

namespace {
eng::AudioSystem* gAudio = nullptr;
}

eng::AudioSystem& GameAudio() {
    // With no system installed, or after SetGameAudio(nullptr), the silent one steps in, so
    // callers always get a valid reference. Sources are created and destroyed through this call,
    // so the system should stay the same for the controller's whole life.
    if (!gAudio) {
        static eng::AudioSystem silent;  // headless default: clocks run, nothing is heard
        gAudio = &silent;
    }
    return *gAudio;
}

void SetGameAudio(eng::AudioSystem* system) { gAudio = system; }

void Haptic(eng::HapticKind kind) {
    if (GlobalController::IsHapticOn) eng::GetHaptics().Pulse(kind);
}

void PlaySfx(const eng::AudioClip* clip, float pitch, float distance) {
    if (!clip) return;
    if (SoundController* s = SoundController::Instance()) s->PlaySingle(clip, pitch, false, 1, distance);
}

SoundController::~SoundController() {
    if (!owner_) return;
    for (auto* s : efxSources) GameAudio().DestroySource(s);
    for (auto* s : exclusiveSources) GameAudio().DestroySource(s);
    GameAudio().DestroySource(musicSource);
}

void SoundController::Serialize(eng::Archive& a) {
    a("SfxButton", SfxButton);
    a("soundDistanceBase", soundDistanceBase);
    a("lowPitchRange", lowPitchRange);
    a("highPitchRange", highPitchRange);
}

void SoundController::Awake() {
    eng::World& w = GetObject()->GetWorld();
    w.DontDestroyOnLoad(GetObject());
    // Must come before the sources are made: a duplicate returns here with its pointers null and
    // owner_ false, so its destructor leaves the audio system alone.
    if (!Register()) return;  // the first one wins
    owner_ = true;
    for (auto*& s : efxSources) s = GameAudio().CreateSource();
    for (auto*& s : exclusiveSources) s = GameAudio().CreateSource();
    musicSource = GameAudio().CreateSource();
}

float SoundController::GetSoundVolumnOnDistance(float distance) const {
    // With a base of 1, distance 4 gives 0.25, distance 20 gives 0.05 raised to 0.1, and 0.5 gives
    // 2 cut to 1. Zero skips the division and plays at full volume.
    float v = distance != 0 ? soundDistanceBase / distance : 1.0f;
    return std::clamp(v, 0.1f, 1.0f);
}

eng::AudioSource* SoundController::PlaySingle(const eng::AudioClip* clip, float pitch, bool loop, float /*volume*/,
                                              float distance) {
    // The sources are created together, so the first one being null means that none exist.
    if (!GlobalController::IsSoundOn || !clip || !efxSources[0]) return nullptr;
    // The ninth source is the fallback: it is taken, even in mid-sound, when the first eight are
    // all playing.
    eng::AudioSource* pick = efxSources[8];
    for (size_t i = 0; i < 8; ++i)
        if (!efxSources[i]->IsPlaying()) {
            pick = efxSources[i];
            break;
        }
    pick->SetClip(clip);
    pick->SetVolume(GetSoundVolumnOnDistance(distance));
    pick->SetPitch(pitch);
    pick->SetLoop(loop);
    pick->Play();
    return pick;
}

eng::AudioSource* SoundController::PlaySingleExclusive(const eng::AudioClip* clip, float pitch, bool loop,
                                                       float volume) {
    for (size_t i = 0; i < exclusiveSources.size(); ++i) {
        eng::AudioSource* s = exclusiveSources[i];
        // A loop whose clip already sits on a source the scan reaches is refused with null, so it
        // does not double up; a one-shot skips that test.
        if (!s || !GlobalController::IsSoundOn || !clip || (loop && s->Clip() == clip)) return nullptr;
        // The last source is never passed over: when all five are playing, index 4 is reused.
        if (s->IsPlaying() && i + 1 < exclusiveSources.size()) continue;
        s->SetClip(clip);
        s->SetVolume(volume);
        s->SetPitch(pitch);
        s->SetLoop(loop);
        s->Play();
        return s;
    }
    return nullptr;
}

void SoundController::StopLoopSound(const eng::AudioClip* clip) {
    if (!efxSources[0]) return;
    for (auto* s : efxSources)
        if (s->Clip() == clip) {
            // Clears the loop flag without calling Stop, and only on the first pooled source
            // holding the clip. Exclusive sources are not searched.
            s->SetLoop(false);
            return;
        }
}

eng::AudioSource* SoundController::PlayMusic(const eng::AudioClip* clip, bool loop, float pitch) {
    if (!musicSource) return nullptr;
    if (GlobalController::IsSoundOn) {
        musicSource->SetClip(clip);
        musicSource->SetLoop(loop);
        musicSource->SetPitch(pitch);
    } else {
        // With sound off the music still starts, at volume 0, so a later Unmute can bring it in
        // without another PlayMusic.
        musicSource->SetVolume(0);
        musicSource->SetClip(clip);
        musicSource->SetLoop(loop);
    }
    musicSource->Play();
    return musicSource;
}

void SoundController::StopMusic() {
    if (!musicSource) return;
    // Remembered for ReplayMusic, which does nothing while this is null.
    StoppedMusic = musicSource->Clip();
    musicSource->Stop();
}

void SoundController::ReplayMusic() {
    if (!musicSource || !StoppedMusic) return;
    musicSource->SetClip(StoppedMusic);
    musicSource->Play();
}

void SoundController::Mute() { if (musicSource) musicSource->SetVolume(0); }
void SoundController::Unmute() { if (musicSource) musicSource->SetVolume(1); }

void SoundController::FadeMusic(float to, float duration, bool revertOrigin, float from) {
    if (!musicSource) return;
    if (from >= 0) musicSource->SetVolume(from);
    // Read after `from` is applied, so reverting returns to `from` when one was given and to the
    // current volume otherwise. A negative `from` means none.
    float origin = musicSource->Volume();
    eng::AudioSource* music = musicSource;
    eng::TweenEngine()
        .TweenFloat(GetId(), [music] { return music->Volume(); }, [music](float v) { music->SetVolume(v); }, to, duration)
        .SetEase(eng::Ease::Linear)
        .OnComplete([this, to, revertOrigin, origin] {
            // The stop comes before the volume is restored, so the music does not jump back up.
            // Fading from 0.8 to 0 with revertOrigin stops it, then leaves the volume at 0.8 for a
            // later ReplayMusic.
            if (to == 0) StopMusic();
            if (revertOrigin) musicSource->SetVolume(origin);
        });
}

// This and the two calls below reach the pooled effects only; exclusive sources and music carry
// on.
void SoundController::StopAllSounds() { for (auto* s : efxSources) if (s) s->Stop(); }
void SoundController::PauseSounds() { for (auto* s : efxSources) if (s) s->Pause(); }
void SoundController::UnpauseSounds() { for (auto* s : efxSources) if (s) s->UnPause(); }

}  // namespace game
