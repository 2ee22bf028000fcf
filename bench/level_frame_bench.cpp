// One whole frame of a level in the middle of play, for each kind on its heaviest template: the
// world (fixed steps, updates, tweens, sequences), the UI's layout and geometry, and the render
// queue drawn by the null backend. Allocations per frame are counted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "booted_game.h"
#include "core/world.h"
#include "drawn_frames.h"
#include "shell/level_controller.h"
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

// Each row: the kind's name as the auto-player prints it, its controller, which of its templates
// is the heaviest (1 the first, -1 the last), and how long it is played before measuring. A fixed
// number of frames keeps every measured frame inside the level (a level lasts a minute or so). A
// kind without templates yet has no row.
struct Row {
    const char* game;
    const char* controller;
    int which;
    float warmSeconds;
};
constexpr Row kRows[] = {
    {"RedLight", "RedLightGreenLight", -1, 6},  // the biggest crowd and the most crates
    {"Tug", "TugOfWar", -1, 2},                 // eleven pullers; untapped, the enemies need over 20 s to win
    {"GlassBridge", "GlassBridge", 1, 5},  // eight contestants crossing, panes breaking under them; untapped, it never ends
    {"DDakji", "Ddakji", -1, 3},                       // the most stops; untapped, the marker glides on and the match waits
    {"RockPaperScissors", "RockPaperScissors", -1, 3}, // the most stops and the busiest studio; the same wait
    {"MarblePlay", "MarblePlay", -1, 4},               // the wider yard; untapped, the mode choice waits over it
    {"CarveCandy", "CandyCarve", -1, 3},  // four boxes, a candy of ~50 pieces in each; untapped, the choice waits
    {"SurvivalPusher", "SurvivalPusher", -1, 4},
    {"TikTakBoom", "TikTakBoom", -1, 4},
    {"PartyMatch", "PartyMatch", -1, 4},
    {"CupsAndBalls", "CupsAndBalls", -1, 4},
    {"ColorSort", "ColorSort", -1, 4},
    {"BloodyFactory", "BloodyFactory", -1, 4},
    {"RedLightCandy", "RedLightGreenLightCandy", -1, 4},
};

[[maybe_unused]] const bool registered = [] {
    for (const Row& r : kRows) {
        std::vector<int> levels = game::LevelController::LevelsOfKind(RECESS_CONTENT_DIR, r.controller);
        if (levels.empty()) continue;
        int level = r.which < 0 ? levels.back() : levels[std::min<size_t>(r.which, levels.size()) - 1];
        benchmark::RegisterBenchmark((std::string("BM_LevelFrame/") + r.game).c_str(),
                                     [r, level](benchmark::State& s) { LevelFrame(s, level, r.warmSeconds); })
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(900);
    }
    return true;
}();

}  // namespace
