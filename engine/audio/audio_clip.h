// A sound asset: mono samples with their rate. Clips never change once built, so any number of
// sources can play one at the same time; whoever owns a clip (usually the ClipLibrary) keeps it
// alive for as long as a source may play it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

constexpr int kAudioSampleRate = 44100;

class AudioClip {
public:
    // Samples in -1..1; values outside are clamped when sent to a device. sampleRate in Hz, > 0.
    AudioClip(std::string name, std::vector<float> samples, int sampleRate = kAudioSampleRate);
    // 16-bit PCM, as read from a file.
    static AudioClip FromInt16(std::string name, const std::vector<int16_t>& samples,
                               int sampleRate = kAudioSampleRate);

    const std::string& Name() const { return name_; }
    const std::vector<float>& Samples() const { return samples_; }
    int SampleRate() const { return sampleRate_; }
    int SampleCount() const { return static_cast<int>(samples_.size()); }
    // Seconds.
    float Length() const { return static_cast<float>(samples_.size()) / static_cast<float>(sampleRate_); }
    // Unique per built clip (copies share it, as they share the content); lets a device cache its
    // upload without trusting an address that may be reused by a later clip.
    uint64_t Serial() const { return serial_; }

private:
    std::string name_;
    std::vector<float> samples_;
    int sampleRate_;
    uint64_t serial_;
};

}  // namespace eng
