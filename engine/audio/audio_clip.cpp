/*
 * Builds sound clips and implements the library that keeps them by name. Add and Find return plain
 * pointers that hold while some owner keeps the clip, and Share returns one that keeps it alive
 * itself.
 */
#include "audio/audio_clip.h"

#include <algorithm>

#include "audio/clip_library.h"
#include "core/log.h"

namespace eng {

namespace {
// Counts from 1 without a lock, so clips are to be built on one thread at a time.
uint64_t NextSerial() {
    static uint64_t next = 0;
    return ++next;
}
}  // namespace

// A rate below 1 becomes 1, which keeps Length from dividing by zero.
AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)), samples_(std::move(samples)), sampleRate_(std::max(1, sampleRate)),
      serial_(NextSerial()) {}

AudioClip AudioClip::FromInt16(std::string name, const std::vector<int16_t>& samples, int sampleRate) {
    std::vector<float> out(samples.size());
    // Maps -32768 to exactly -1 and 32767 to just under 1.
    for (size_t i = 0; i < samples.size(); ++i) out[i] = static_cast<float>(samples[i]) / 32768.0f;
    return AudioClip(std::move(name), std::move(out), sampleRate);
}

const AudioClip* ClipLibrary::Add(AudioClip clip) {
    return Add(std::make_shared<const AudioClip>(std::move(clip)));
}

const AudioClip* ClipLibrary::Add(std::shared_ptr<const AudioClip> clip) {
    if (!clip) return nullptr;
    // try_emplace leaves an existing entry untouched, so pointers already handed out for that name
    // stay good.
    auto [it, added] = clips_.try_emplace(clip->Name(), clip);
    if (!added) {
        Log::Error("audio: a clip named '%s' is already registered; keeping the first", clip->Name().c_str());
        return nullptr;
    }
    return it->second.get();
}

const AudioClip* ClipLibrary::Find(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second.get();
}

std::shared_ptr<const AudioClip> ClipLibrary::Share(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

void ClipLibrary::Names(std::vector<std::string>& out) const {
    out.clear();
    out.reserve(clips_.size());
    for (const auto& [name, clip] : clips_) out.push_back(name);
}

}  // namespace eng
