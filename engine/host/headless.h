// Drives the world without a window: fixed 1/60 s frames as fast as the machine allows, or paced
// to the wall clock for a person watching the log.
#pragma once
#include <functional>

#include "core/world.h"

namespace eng {

struct HeadlessSettings {
    long frames = 600;          // frames to run; 0 or less runs until `keepRunning` says stop
    float frameSeconds = 1.0f / 60.0f;
    bool realTime = false;      // sleep so frames follow the wall clock
};

// Runs frames; `afterFrame` is called after each one and may return false to stop early. Before
// each frame it waits for the running workers (core/worker.h) to end. Returns the number of
// frames run.
long RunHeadless(World& world, const HeadlessSettings& settings, const std::function<bool()>& afterFrame = {});

}  // namespace eng
