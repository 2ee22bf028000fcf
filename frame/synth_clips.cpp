/*
 * Renders each named sound once into a library that lasts as long as the program, then lists it in
 * the asset table.
 */
#include "frame/synth_clips.h"

#include <utility>

#include "audio/clip_library.h"
#include "core/asset.h"

namespace game {

void RegisterSynthClips(std::initializer_list<SynthClip> clips) {
    static eng::ClipLibrary library;
    for (const SynthClip& c : clips) {
        // The first recipe under a name wins: later calls reuse its clip and only list it again.
        const eng::AudioClip* clip = library.Find(c.name);
        if (!clip) {
            eng::synth::Samples samples = c.make();
            eng::synth::Normalize(samples, c.peak);
            clip = library.Add(eng::AudioClip(c.name, std::move(samples)));
        }
        eng::AssetTable<eng::AudioClip>::Add(c.name, clip);
    }
}

}  // namespace game
