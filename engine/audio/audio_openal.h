// The OpenAL Soft device backend. Defined in audio_openal.cpp, which is built only into the
// window platform library: call it under `#ifdef RECESS_HAS_PLATFORM` and pass the result to the
// AudioSystem. When no device opens it logs one line and returns a null backend instead.
// Setting ALSOFT_DRIVERS=null in the environment gives a silent device for headless runs.
#pragma once
#include <memory>

#include "audio/audio_backend.h"

namespace eng {

std::unique_ptr<AudioBackend> CreateOpenALBackend();

}  // namespace eng
