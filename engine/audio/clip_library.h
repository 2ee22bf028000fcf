// The game's sound table: clips registered by name at start, found by name when played.
// Clips live as long as the library; a pointer from Find stays valid until it is destroyed.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio_clip.h"

namespace eng {

class ClipLibrary {
public:
    // Returns the stored clip, or nullptr (and logs) when the name is already taken: a clip
    // already handed out is never swapped under a playing source.
    const AudioClip* Add(AudioClip clip);
    const AudioClip* Add(std::shared_ptr<const AudioClip> clip);
    // nullptr when absent.
    const AudioClip* Find(std::string_view name) const;
    // The shared handle, for holders that may outlive the library; empty when absent.
    std::shared_ptr<const AudioClip> Share(std::string_view name) const;
    // All names, sorted, replacing the contents of `out`.
    void Names(std::vector<std::string>& out) const;
    int Count() const { return static_cast<int>(clips_.size()); }

private:
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
};

}  // namespace eng
