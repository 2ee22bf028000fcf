// One whole frame of a level in the middle of play, for each kind on its heaviest template: the
// world (fixed steps, updates, tweens, sequences), the UI's layout and geometry, and the render
// queue drawn by the null backend. Allocations per frame are counted.
#include <benchmark/benchmark.h>

#include <string>

#include "booted_game.h"
#include "core/world.h"
#include "drawn_frames.h"
#include "shell/stage_controller.h"

namespace {

// The game at `level`, its level started and played for `warmSeconds`.
class LevelInPlay {
public:
    LevelInPlay(int level, float warmSeconds) : game_(level) {
        game::StageController* stage = game::StageController::Instance();
        if (!game_.AtHome() || !stage) return;
        stage->StartLevel();
        for (int i = 0; i < static_cast<int>(warmSeconds * 60); ++i) eng::GameWorld().Frame(1.0f / 60.0f);
        ready_ = stage == game::StageController::Instance() && !stage->IsOver;
    }
    bool Ready(benchmark::State& state) const {
        if (!ready_) state.SkipWithError("the level did not reach the middle of play");
        return ready_;
    }

private:
    bench::BootedGame game_;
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
    {"GlassBridge", 6, 5},  // eight contestants crossing, panes breaking under them; untapped, it never ends
    {"DDakji", 9, 3},             // the most stops; untapped, the marker glides on and the match waits
    {"RockPaperScissors", 11, 3}, // the most stops and the busiest studio; the same wait
    {"MarblePlay", 15, 4},        // the wider yard; untapped, the mode choice waits over it
    {"CarveCandy", 13, 3},        // four boxes, a candy of ~50 pieces in each; untapped, the choice waits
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
