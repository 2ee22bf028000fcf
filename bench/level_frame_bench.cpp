// BM_LevelFrame/<kind>: one whole frame of a level in the middle of play, for each kind on its
// heaviest template (bench/level_frame.h), with the allocations per frame once warm as a counter.
// After the run, main prints the kinds again with the slowest last.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "level_frame.h"

namespace bench {
namespace {

std::vector<LevelFrameResult>& Measured() {
    static std::vector<LevelFrameResult> results;
    return results;
}

void LevelFrame(benchmark::State& state, const LevelFrameRow& row, int level) {
    LevelFrameResult r;
    r.game = row.game;
    r.level = level;
    {
        LevelInPlay play(level, row.warmSeconds);
        if (!play.Ready()) {
            state.SkipWithError("the level did not reach the middle of play");
            Measured().push_back(r);
            return;
        }
        NullFrame frame;
        frame.Step();  // a fresh renderer sizes its buffers on its first frame
        const long before = AllocationCount();
        auto t0 = std::chrono::steady_clock::now();
        for (auto _ : state) frame.Step();
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        const long allocs = AllocationCount() - before;
        state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
        state.counters["ui_vertices"] = static_cast<double>(frame.UiVertices());
        r.ready = true;
        r.frames = static_cast<int>(state.iterations());
        r.meanMs = r.frames ? ms / r.frames : 0;
        r.allocsPerFrame = r.frames ? static_cast<double>(allocs) / r.frames : 0;
    }
    Measured().push_back(r);
}

[[maybe_unused]] const bool registered = [] {
    for (const LevelFrameRow& row : LevelFrameRows()) {
        int level = LevelOfRow(row);
        if (level == 0) continue;  // a kind without templates yet has no row
        benchmark::RegisterBenchmark((std::string("BM_LevelFrame/") + row.game).c_str(),
                                     [&row, level](benchmark::State& s) { LevelFrame(s, row, level); })
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(kLevelFrames);
    }
    return true;
}();

}  // namespace

void PrintLevelFrameSummary() {
    if (Measured().empty()) return;
    std::printf("\nlevel frames, slowest kind last:\n");
    PrintLevelFrames(Measured(), stdout);
}

}  // namespace bench
