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
#include "ui/ui_system.h"
#include "shell/bot.h"
#include "shell/level_controller.h"
#include "shell/stage_controller.h"

namespace {

// The game at `level`, played by the auto-player (skill 1) from the home screen's tap until the
// level has been in play for `warmSeconds`: every kind reaches the middle of its play the way a
// player gets there (a weapon picked, a box opened, a role chosen). The measured frames that follow
// get no new touches.
class LevelInPlay {
public:
    LevelInPlay(int level, float warmSeconds) : game_(level) {
        game::StageController* stage = game::StageController::Instance();
        if (!game_.AtHome() || !stage) return;
        game::BotSettings settings;
        settings.shopChance = 0;
        settings.videoChance = 0;
        game::Bot bot(settings);
        std::vector<game::BotTouch> touches;
        eng::World& w = eng::GameWorld();
        int inPlay = 0;
        for (int frame = 0; frame < 60 * 60 && inPlay < static_cast<int>(warmSeconds * 60); ++frame) {
            for (const game::BotTouch& t : touches) eng::Ui().Pointer(t.phase, t.pixel, t.finger);
            touches.clear();
            w.Frame(1.0f / 60.0f);
            eng::Ui().Layout(1080, 1920);
            bot.Step(1.0f / 60.0f, touches);
            if (stage != game::StageController::Instance() || stage->IsOver) return;
            if (stage->CurrentStage == game::StageScreen::InGame) ++inPlay;
        }
        // Its last touches land; the finger then stays as it was (held down or up).
        for (const game::BotTouch& t : touches) eng::Ui().Pointer(t.phase, t.pixel, t.finger);
        ready_ = inPlay >= static_cast<int>(warmSeconds * 60);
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
    {"SurvivalPusher", "SurvivalPusher", -1, 6},  // the wider arena and the bigger crowd, idle round the weapon choice
    {"TikTakBoom", "TikTakBoom", -1, 14},  // seven on the cross, the bomb chasing round after the arrow picked its holder
    {"PartyMatch", "PartyMatch", -1, 6},           // the 6 x 6 floor and nine contestants, the pictures about to turn over
    {"CupsAndBalls", "CupsAndBalls", -1, 4.2f},  // four cups sliding from the first step on; untapped, the pick waits
    {"ColorSort", "ColorSort", -1, 4},             // the table of up to eight tubes; untapped, the first move waits
    {"BloodyFactory", "BloodyFactory", -1, 4},   // eight humans, three huggies; untapped, the role panel waits over the hall
    {"RedLightCandy", "RedLightGreenLightCandy", -1, 4},  // the bigger crowd, the most sweets and bombs, guards firing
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
