// A kind's own sounds, synthesized once and named for content beside the shared ones, so a
// template names "tug_snap" as it names "click".
#pragma once
#include <initializer_list>

#include "audio/synth.h"

namespace game {

struct SynthClip {
    const char* name;
    eng::synth::Samples (*make)();
    float peak;  // the loudest sample, 0..1: at equal volume a step sits under a crash
};

// Renders each clip the first time its name comes and names it in the sound table; safe to call
// at every boot. Clips live as long as the program.
void RegisterSynthClips(std::initializer_list<SynthClip> clips);

}  // namespace game
