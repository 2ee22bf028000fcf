// The whole frame a player's phone does, measured the same way by every benchmark that needs it:
// world, UI layout, UI geometry and the render queue drawn by the null backend (our CPU work
// without a GPU's), with the heap allocations per frame as a counter.
#pragma once
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "core/world.h"
#include "render/renderer.h"
#include "ui/ui_system.h"

namespace bench {

// Runs the benchmark's frames; returns the UI vertices of the last one.
inline size_t DrawnNullFrames(benchmark::State& state) {
    eng::World& w = eng::GameWorld();
    auto renderer = eng::CreateNullRenderer();
    eng::UiDrawList ui;
    long before = AllocationCount();
    for (auto _ : state) {
        w.Frame(1.0f / 60.0f);
        eng::Ui().Layout(1080, 1920);
        eng::Ui().Build(ui);
        renderer->Render(w, &ui, 1080, 1920);
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(AllocationCount() - before), benchmark::Counter::kAvgIterations);
    return ui.vertices.size();
}

}  // namespace bench
