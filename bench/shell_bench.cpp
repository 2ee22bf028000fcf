// Whole frames of the game on the home screen, a scene reload, and one save with its flush.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "alloc_counter.h"
#include "core/log.h"
#include "core/world.h"
#include "shell/app.h"
#include "shell/data_controller.h"
#include "shell/level_controller.h"
#include "render/renderer.h"
#include "shell/stage_controller.h"
#include "ui/ui_system.h"
#ifdef RECESS_HAS_PLATFORM
#include "render/offscreen_gl.h"
#endif

namespace {

std::string TempDir() {
    char tmpl[] = "/tmp/recess-bench-XXXXXX";
    const char* d = mkdtemp(tmpl);
    return d ? d : "/tmp";
}

// Boots the game headless and runs until the first level waits on the home screen.
bool BootToHome(const std::string& dir) {
    eng::Log::SetConsoleLevel(eng::LogLevel::Error);  // keep the report readable
    game::AppOptions o;
    o.headless = true;
    o.dataDir = dir;
    if (!game::Boot(o)) return false;
    eng::World& w = eng::GameWorld();
    for (int i = 0; i < 600; ++i) {
        w.Frame(1.0f / 60.0f);
        auto* lc = game::LevelController::Instance();
        auto* stage = game::StageController::Instance.Get();
        if (stage && lc && lc->Level && !stage->IsCoroutineRunning("CoSetUpLevel")) break;
    }
    for (int i = 0; i < 60; ++i) w.Frame(1.0f / 60.0f);  // cover cleared, tweens done
    return true;
}

void BM_HomeScreenFrame(benchmark::State& state) {
    std::string dir = TempDir();
    if (!BootToHome(dir)) {
        state.SkipWithError("boot failed");
        return;
    }
    eng::World& w = eng::GameWorld();
    long before = bench::AllocationCount();
    for (auto _ : state) w.Frame(1.0f / 60.0f);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
    game::Shutdown();
    (void)std::system(("rm -rf '" + dir + "'").c_str());
}
BENCHMARK(BM_HomeScreenFrame)->Unit(benchmark::kMicrosecond);

// The whole frame a player's phone does on the home screen: world, UI layout, UI geometry and the
// render queue, drawn by the null backend (our CPU work without a GPU's).
void BM_HomeScreenFrameDrawnNull(benchmark::State& state) {
    std::string dir = TempDir();
    if (!BootToHome(dir)) {
        state.SkipWithError("boot failed");
        return;
    }
    eng::World& w = eng::GameWorld();
    auto renderer = eng::CreateNullRenderer();
    eng::UiDrawList ui;
    long before = bench::AllocationCount();
    for (auto _ : state) {
        w.Frame(1.0f / 60.0f);
        eng::Ui().Layout(1080, 1920);
        eng::Ui().Build(ui);
        renderer->Render(w, &ui, 1080, 1920);
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
    state.counters["ui_vertices"] = static_cast<double>(ui.vertices.size());
    game::Shutdown();
    (void)std::system(("rm -rf '" + dir + "'").c_str());
}
BENCHMARK(BM_HomeScreenFrameDrawnNull)->Unit(benchmark::kMicrosecond);

#ifdef RECESS_HAS_PLATFORM
// The same frame drawn by the GL backend offscreen (Mesa's software rasteriser here, so wall
// time is mostly the driver's; CPU time of the submitting thread is what the game pays).
void BM_HomeScreenFrameDrawnGL(benchmark::State& state) {
    std::string dir = TempDir();
    eng::OffscreenContext context;
    if (!context.Create({540, 960}) || !BootToHome(dir)) {
        state.SkipWithError("no offscreen context or boot failed");
        return;
    }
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
    game::Shutdown();
    (void)std::system(("rm -rf '" + dir + "'").c_str());
}
BENCHMARK(BM_HomeScreenFrameDrawnGL)->Unit(benchmark::kMicrosecond);
#endif

void BM_GameSceneReload(benchmark::State& state) {
    std::string dir = TempDir();
    if (!BootToHome(dir)) {
        state.SkipWithError("boot failed");
        return;
    }
    eng::World& w = eng::GameWorld();
    for (auto _ : state) {
        // Destroy the game scene and build it again, as every level does.
        w.SwitchScene("Game");
        w.Frame(1.0f / 60.0f);
    }
    game::Shutdown();
    (void)std::system(("rm -rf '" + dir + "'").c_str());
}
BENCHMARK(BM_GameSceneReload)->Unit(benchmark::kMicrosecond);

void BM_SaveDataWithFlush(benchmark::State& state) {
    std::string dir = TempDir();
    if (!BootToHome(dir)) {
        state.SkipWithError("boot failed");
        return;
    }
    game::DataController* dc = game::DataController::Instance.Get();
    for (auto _ : state) {
        ++dc->Data.Coin;  // a real change, so the flush writes
        dc->SaveData();
    }
    game::Shutdown();
    (void)std::system(("rm -rf '" + dir + "'").c_str());
}
BENCHMARK(BM_SaveDataWithFlush)->Unit(benchmark::kMicrosecond);

}  // namespace
