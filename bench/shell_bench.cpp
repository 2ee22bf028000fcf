// Whole frames of the game on the home screen, a scene reload, and one save with its flush.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "alloc_counter.h"
#include "booted_game.h"
#include "drawn_frames.h"
#include "core/log.h"
#include "core/world.h"
#include "shell/app.h"
#include "frame/data_controller.h"
#include "shell/level_controller.h"
#include "render/renderer.h"
#include "shell/stage_controller.h"
#include "ui/ui_system.h"
#ifdef RECESS_HAS_PLATFORM
#include "render/offscreen_gl.h"
#endif

namespace {

// The game waiting on the first home screen, its cover cleared and its tweens done.
class HomeScreen {
public:
    HomeScreen() {
        if (game_.AtHome())
            for (int i = 0; i < 60; ++i) eng::GameWorld().Frame(1.0f / 60.0f);
    }
    // False (and the benchmark marked as failed) when the game did not reach its home screen.
    bool Ready(benchmark::State& state) const {
        if (!game_.AtHome()) state.SkipWithError("the game did not reach its home screen");
        return game_.AtHome();
    }

private:
    bench::BootedGame game_;
};

void BM_HomeScreenFrame(benchmark::State& state) {
    HomeScreen home;
    if (!home.Ready(state)) return;
    eng::World& w = eng::GameWorld();
    long before = bench::AllocationCount();
    for (auto _ : state) w.Frame(1.0f / 60.0f);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HomeScreenFrame)->Unit(benchmark::kMicrosecond);

// The whole frame a player's phone does on the home screen: world, UI layout, UI geometry and the
// render queue, drawn by the null backend (our CPU work without a GPU's).
void BM_HomeScreenFrameDrawnNull(benchmark::State& state) {
    HomeScreen home;
    if (!home.Ready(state)) return;
    state.counters["ui_vertices"] = static_cast<double>(bench::DrawnNullFrames(state));
}
BENCHMARK(BM_HomeScreenFrameDrawnNull)->Unit(benchmark::kMicrosecond);

#ifdef RECESS_HAS_PLATFORM
// The same frame drawn by the GL backend offscreen (Mesa's software rasteriser here, so wall
// time is mostly the driver's; CPU time of the submitting thread is what the game pays).
void BM_HomeScreenFrameDrawnGL(benchmark::State& state) {
    eng::OffscreenContext context;
    if (!context.Create({540, 960})) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    HomeScreen home;
    if (!home.Ready(state)) return;
    auto renderer = eng::CreateGLRenderer();
    eng::World& w = eng::GameWorld();
    eng::UiDrawList ui;
    for (auto _ : state) {
        w.Frame(1.0f / 60.0f);
        eng::Ui().Layout(540, 960);
        eng::Ui().Build(ui);
        context.Bind();
        renderer->Render(w, &ui, 540, 960);
    }
    renderer.reset();
}
BENCHMARK(BM_HomeScreenFrameDrawnGL)->Unit(benchmark::kMicrosecond);
#endif

void BM_GameSceneReload(benchmark::State& state) {
    HomeScreen home;
    if (!home.Ready(state)) return;
    eng::World& w = eng::GameWorld();
    for (auto _ : state) {
        // Destroy the game scene and build it again, as every level does.
        w.SwitchScene("Game");
        w.Frame(1.0f / 60.0f);
    }
}
BENCHMARK(BM_GameSceneReload)->Unit(benchmark::kMicrosecond);

void BM_SaveDataWithFlush(benchmark::State& state) {
    HomeScreen home;
    if (!home.Ready(state)) return;
    game::DataController* dc = game::DataController::Instance();
    for (auto _ : state) {
        ++dc->Data.Coin;  // a real change, so the flush writes
        dc->SaveData();
    }
}
BENCHMARK(BM_SaveDataWithFlush)->Unit(benchmark::kMicrosecond);

}  // namespace
