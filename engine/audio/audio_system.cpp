/*
 * Keeps the clock of each sound and passes changes on to the backend. An AudioSource updates its
 * own fields first and calls the backend only if it has a voice, so one without a voice goes
 * through the same states in silence. Update moves the clocks, and PlayOneShot draws on a separate
 * pool of sources that grows to a limit and is then reused. Sources point at the system's backend
 * and must not be used after the system is gone.
 */
#include "audio/audio_system.h"

#include <algorithm>
#include <cmath>

namespace eng {

void AudioSource::SetClip(const AudioClip* clip) {
    if (clip == clip_) return;
    Stop();
    clip_ = clip;
}

void AudioSource::SetVolume(float volume) {
    // Checked before clamping because std::clamp passes NaN through. A volume that is not finite
    // mutes.
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (HasVoice()) backend_->SetVolume(voice_, volume_);
}

void AudioSource::SetPitch(float pitch) {
    pitch_ = std::isfinite(pitch) ? std::clamp(pitch, kMinPitch, kMaxPitch) : 1.0f;
    if (HasVoice()) backend_->SetPitch(voice_, pitch_);
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (HasVoice()) backend_->SetLoop(voice_, loop_);
}

void AudioSource::Play() {
    if (!clip_ || clip_->SampleCount() == 0) return;
    playing_ = true;
    paused_ = false;
    time_ = 0;
    if (HasVoice()) backend_->Play(voice_, *clip_);
}

void AudioSource::Stop() {
    if (!playing_) return;
    playing_ = false;
    paused_ = false;
    time_ = 0;
    if (HasVoice()) backend_->Stop(voice_);
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    if (HasVoice()) backend_->Pause(voice_);
}

void AudioSource::UnPause() {
    if (!playing_ || !paused_) return;
    paused_ = false;
    if (HasVoice()) backend_->Resume(voice_);
}

// clip_ is set and has samples whenever playing_ is true: Play refuses anything else, and SetClip
// stops before changing it.
void AudioSource::Advance(double dt) {
    if (!playing_ || paused_) return;
    const double length = clip_->Length();
    time_ += dt * pitch_;
    if (time_ < length) return;
    if (loop_) {
        // Handles steps longer than the clip: 4.5 s into a 2 s clip continues at 0.5.
        time_ = std::fmod(time_, length);
    } else {
        // The clock decides when the clip ends, so the voice is stopped with it.
        Stop();
    }
}

// A limit of at least 1 means PlayOneShot has a slot to take over when none is free.
AudioSystem::AudioSystem(const AudioSettings& settings, std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()),
      oneShotLimit_(std::clamp(settings.oneShotVoices, 1, 64)) {
    SetMasterVolume(settings.masterVolume);
}

AudioSystem::~AudioSystem() {
    for (auto& s : sources_)
        if (s->HasVoice()) backend_->DestroyVoice(s->voice_);
    for (auto& s : oneShots_)
        if (s.source->HasVoice()) backend_->DestroyVoice(s.source->voice_);
}

AudioSource* AudioSystem::MakeSource() {
    return new AudioSource(backend_.get(), backend_->CreateVoice());
}

AudioSource* AudioSystem::CreateSource() {
    sources_.emplace_back(MakeSource());
    return sources_.back().get();
}

void AudioSystem::DestroySource(AudioSource* source) {
    auto it = std::find_if(sources_.begin(), sources_.end(), [&](auto& s) { return s.get() == source; });
    if (it == sources_.end()) return;
    (*it)->Stop();
    if ((*it)->HasVoice()) backend_->DestroyVoice((*it)->voice_);
    sources_.erase(it);
}

void AudioSystem::PlayOneShot(const AudioClip* clip, float volume, float pitch) {
    if (!clip || clip->SampleCount() == 0) return;
    OneShot* slot = nullptr;
    for (auto& s : oneShots_)
        if (!s.source->playing_) {
            slot = &s;
            break;
        }
    if (!slot && static_cast<int>(oneShots_.size()) < oneShotLimit_)
        slot = &oneShots_.emplace_back(OneShot{std::unique_ptr<AudioSource>(MakeSource())});
    if (!slot) {
        // startedAt is a play count, so the smallest is the oldest: with plays 5 and 6 running, 5
        // is cut off.
        slot = &*std::min_element(oneShots_.begin(), oneShots_.end(),
                                  [](const OneShot& a, const OneShot& b) { return a.startedAt < b.startedAt; });
    }
    slot->startedAt = ++oneShotPlays_;
    AudioSource* source = slot->source.get();
    // SetClip stops the slot only if the clip differs; for the same clip, Play does the restart.
    source->SetClip(clip);
    source->SetLoop(false);
    source->SetVolume(volume);
    source->SetPitch(pitch);
    source->Play();
}

void AudioSystem::Update(float realDt) {
    // A negative, NaN or infinite step counts as 0, so clocks never run backwards.
    const double dt = std::isfinite(realDt) && realDt > 0 ? realDt : 0.0;
    for (auto& s : sources_) s->Advance(dt);
    for (auto& s : oneShots_) s.source->Advance(dt);
}

void AudioSystem::SetMasterVolume(float volume) {
    masterVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    backend_->SetMasterVolume(masterVolume_);
}

}  // namespace eng
