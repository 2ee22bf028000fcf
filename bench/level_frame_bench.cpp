// One whole frame of a level in the middle of play, for each kind on its heaviest template: the
// world (fixed steps, updates, tweens, sequences), the UI's layout and geometry, and the render
// queue drawn by the null backend. Allocations per frame are counted.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "drawn_frames.h"
#include "core/log.h"
#include "core/world.h"
#include "render/renderer.h"
#include "shell/app.h"
#include "shell/level_controller.h"
#include "shell/stage_controller.h"
#include "store/kv_store.h"
#include "ui/ui_system.h"

namespace {

// The game booted at `level` on a fresh data folder, its level started and played
// for `warmSeconds`; shut down and the folder removed when it goes.
class LevelInPlay {
public:
    LevelInPlay(int level, float warmSeconds) {
        char tmpl[] = "/tmp/recess-bench-XXXXXX";
        const char* d = mkdtemp(tmpl);
        dir_ = d ? d : "";
        eng::Log::SetConsoleLevel(eng::LogLevel::Error);
        if (dir_.empty() || !AnswerSkinOffer()) return;
        game::AppOptions o;
        o.headless = true;
        o.dataDir = dir_;
        o.level = level;
        if (!game::Boot(o)) return;
        eng::World& w = eng::GameWorld();
        game::StageController* stage = nullptr;
        for (int i = 0; i < 900; ++i) {
            w.Frame(1.0f / 60.0f);
            stage = game::StageController::Instance();
            auto* lc = game::LevelController::Instance();
            if (stage && lc && lc->Level && stage->CurrentStage == game::StageScreen::Home &&
                !stage->IsCoroutineRunning("CoSetUpLevel"))
                break;
        }
        if (!stage || stage->CurrentStage != game::StageScreen::Home) return;
        stage->StartLevel();
        for (int i = 0; i < static_cast<int>(warmSeconds * 60); ++i) w.Frame(1.0f / 60.0f);
        ready_ = stage == game::StageController::Instance() && !stage->IsOver;
    }
    ~LevelInPlay() {
        game::Shutdown();
        if (!dir_.empty()) (void)std::system(("rm -rf '" + dir_ + "'").c_str());
    }
    bool Ready(benchmark::State& state) const {
        if (!ready_) state.SkipWithError("the level did not reach the middle of play");
        return ready_;
    }

private:
    // The first run's skin offer counts as answered by an earlier launch.
    bool AnswerSkinOffer() {
        eng::KeyValueStore store;
        if (!store.Open(dir_)) return false;
        store.SetInt("SkinOX", 1);
        return store.Flush();
    }
    std::string dir_;
    bool ready_ = false;
};

void LevelFrame(benchmark::State& state, int level, float warmSeconds) {
    LevelInPlay play(level, warmSeconds);
    if (play.Ready(state)) bench::DrawnNullFrames(state);
}

// Each row: the kind's name as the auto-player prints it, its heaviest template's level number,
// and how long it is played before measuring. A fixed number of frames keeps every measured frame
// inside the level (a level lasts a minute or so).
struct Row {
    const char* game;
    int level;
    float warmSeconds;
};
constexpr Row kRows[] = {
    {"RedLight", 3, 6},  // the biggest crowd and the most crates
    {"Tug", 5, 2},       // eleven pullers; untapped, the enemies need over 20 s to win
};

[[maybe_unused]] const bool registered = [] {
    for (const Row& r : kRows)
        benchmark::RegisterBenchmark((std::string("BM_LevelFrame/") + r.game).c_str(),
                                     [r](benchmark::State& s) { LevelFrame(s, r.level, r.warmSeconds); })
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(900);
    return true;
}();

}  // namespace
