/*
 * Plays voices on an OpenAL device. A voice number is a slot in voices_ holding an AL source, and
 * Source gives 0 for a number that is out of range or freed, so calls on such a voice, -1
 * included, do nothing. Play fetches the clip's device buffer through Buffer, which uploads it on
 * first use. CreateOpenALBackend opens the device and context and passes both to the backend,
 * whose destructor closes them.
 */
#include "audio/audio_openal.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "core/log.h"

namespace eng {
namespace {

// Sounds are flat 2D: every source sits on the listener, so mono clips play centred and unattenuated.
class OpenALBackend final : public AudioBackend {
public:
    OpenALBackend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}

    // The order matters: a buffer still attached to a source cannot be deleted, a context should
    // not be current when destroyed, and the device closes after its context.
    ~OpenALBackend() override {
        for (ALuint s : voices_)
            if (s) alDeleteSources(1, &s);
        for (auto& [serial, buffer] : buffers_) alDeleteBuffers(1, &buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    const char* Name() const override { return "openal"; }

    int CreateVoice() override {
        ALuint source = 0;
        // Drops any error left by an earlier call, so the check below sees only this one.
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR || source == 0) {
            if (!warnedVoices_) Log::Error("audio: the device has no more voices; further sources are silent");
            warnedVoices_ = true;
            return -1;
        }
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0, 0, 0);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0);
        // Freed slots are reused before the list grows: with slots 5, 0, 7 the new source becomes
        // voice 1.
        auto free = std::find(voices_.begin(), voices_.end(), 0u);
        if (free != voices_.end()) {
            *free = source;
            return static_cast<int>(free - voices_.begin());
        }
        voices_.push_back(source);
        return static_cast<int>(voices_.size() - 1);
    }

    void DestroyVoice(int voice) override {
        if (ALuint s = Source(voice)) {
            alSourceStop(s);
            alDeleteSources(1, &s);
            // The slot is zeroed rather than erased, because erasing would shift the numbers of
            // later voices.
            voices_[static_cast<size_t>(voice)] = 0;
        }
    }

    void Play(int voice, const AudioClip& clip) override {
        ALuint s = Source(voice);
        if (!s) return;
        // A buffer can only be swapped on a stopped source.
        alSourceStop(s);
        ALuint buffer = Buffer(clip);
        // Without a buffer the voice stays stopped and silent, while the AudioSource's own clock
        // runs on.
        if (!buffer) return;
        alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcePlay(s);
    }

    void Stop(int voice) override {
        if (ALuint s = Source(voice)) alSourceStop(s);
    }
    void Pause(int voice) override {
        if (ALuint s = Source(voice)) alSourcePause(s);
    }
    void Resume(int voice) override {
        ALuint s = Source(voice);
        if (!s) return;
        ALint state = 0;
        alGetSourcei(s, AL_SOURCE_STATE, &state);
        // alSourcePlay resumes a paused source but starts a playing or stopped one from the
        // beginning, hence the check.
        if (state == AL_PAUSED) alSourcePlay(s);
    }
    void SetVolume(int voice, float volume) override {
        if (ALuint s = Source(voice)) alSourcef(s, AL_GAIN, volume);
    }
    void SetPitch(int voice, float pitch) override {
        if (ALuint s = Source(voice)) alSourcef(s, AL_PITCH, pitch);
    }
    void SetLoop(int voice, bool loop) override {
        if (ALuint s = Source(voice)) alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
    void SetMasterVolume(float volume) override { alListenerf(AL_GAIN, volume); }

private:
    ALuint Source(int voice) const {
        return voice >= 0 && static_cast<size_t>(voice) < voices_.size() ? voices_[static_cast<size_t>(voice)] : 0;
    }

    // Each clip goes to the device once, as 16-bit PCM, on its first play.
    ALuint Buffer(const AudioClip& clip) {
        auto it = buffers_.find(clip.Serial());
        if (it != buffers_.end()) return it->second;
        std::vector<int16_t> pcm(clip.Samples().size());
        // Clamping comes before scaling, so 1.5 becomes 32767 instead of overflowing 16 bits.
        for (size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = static_cast<int16_t>(std::lround(std::clamp(clip.Samples()[i], -1.0f, 1.0f) * 32767.0f));
        ALuint buffer = 0;
        alGetError();
        alGenBuffers(1, &buffer);
        alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
                     clip.SampleRate());
        // One check covers both calls above, since AL holds the first error until it is read.
        if (ALenum err = alGetError(); err != AL_NO_ERROR) {
            Log::Error("audio: could not upload clip '%s' (AL error 0x%x)", clip.Name().c_str(), err);
            if (buffer) alDeleteBuffers(1, &buffer);
            buffer = 0;
        }
        // A failed upload is remembered as 0 so the error is logged once, not on every play.
        buffers_[clip.Serial()] = buffer;
        return buffer;
    }

    ALCdevice* device_;
    ALCcontext* context_;
    std::vector<ALuint> voices_;  // index = voice number; 0 = free slot
    // Keyed by clip serial. Entries stay until the destructor, even after their clip is gone.
    std::unordered_map<uint64_t, ALuint> buffers_;
    bool warnedVoices_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> CreateOpenALBackend() {
    ALCdevice* device = alcOpenDevice(nullptr);
    ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
    // Reached with no device, no context, or a context that would not become current, so the
    // clean-up releases only what was made, context before device.
    if (!context || !alcMakeContextCurrent(context)) {
        Log::Info("audio: no sound device could be opened; playing silently");
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
        return std::make_unique<NullAudioBackend>();
    }
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    Log::Info("audio: OpenAL device '%s'", name ? name : "?");
    return std::make_unique<OpenALBackend>(device, context);
}

}  // namespace eng
