#include "level_frame.h"

#include <algorithm>
#include <chrono>

#include "alloc_counter.h"
#include "core/world.h"
#include "shell/bot.h"
#include "shell/level_controller.h"
#include "shell/stage_controller.h"
#include "ui/ui_system.h"

namespace bench {
namespace {

// Untapped, each of these waits in the middle of its play, so the measured frames stay inside the
// level whatever the frame count.
constexpr LevelFrameRow kRows[] = {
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
    {"RedLightCandy", "RedLightGreenLightCandy", -1, 7},  // the bigger crowd, the most sweets and bombs, guards firing; from 7 s the player stands still and lives
};

constexpr float kDt = 1.0f / 60.0f;
constexpr int kWidth = 1080, kHeight = 1920;

}  // namespace

std::span<const LevelFrameRow> LevelFrameRows() { return kRows; }

int LevelOfRow(const LevelFrameRow& row) {
    std::vector<int> levels = game::LevelController::LevelsOfKind(RECESS_CONTENT_DIR, row.controller);
    if (levels.empty()) return 0;
    if (row.which < 0) return levels.back();
    return levels[std::clamp<size_t>(row.which, 1, levels.size()) - 1];
}

// Every kind reaches the middle of its play the way a player gets there (a weapon picked, a box
// opened, a role chosen).
LevelInPlay::LevelInPlay(int level, float warmSeconds) : game_(level) {
    game::StageController* stage = game::StageController::Instance();
    if (!game_.AtHome() || !stage) return;
    game::BotSettings settings;
    settings.shopChance = 0;
    settings.videoChance = 0;
    game::Bot bot(settings);
    std::vector<game::BotTouch> touches;
    eng::World& w = eng::GameWorld();
    const int warmFrames = static_cast<int>(warmSeconds * 60);
    int inPlay = 0;
    for (int frame = 0; frame < 60 * 60 && inPlay < warmFrames; ++frame) {
        for (const game::BotTouch& t : touches) eng::Ui().Pointer(t.phase, t.pixel, t.finger);
        touches.clear();
        w.Frame(kDt);
        eng::Ui().Layout(kWidth, kHeight);
        bot.Step(kDt, touches);
        if (stage != game::StageController::Instance() || stage->IsOver) return;
        if (stage->CurrentStage == game::StageScreen::InGame) ++inPlay;
    }
    // Its last touches land; the finger then stays as it was (held down or up).
    for (const game::BotTouch& t : touches) eng::Ui().Pointer(t.phase, t.pixel, t.finger);
    ready_ = inPlay >= warmFrames;
}

NullFrame::NullFrame() : renderer_(eng::CreateNullRenderer()) {}

void NullFrame::Step() {
    eng::World& w = eng::GameWorld();
    w.Frame(kDt);
    eng::Ui().Layout(kWidth, kHeight);
    eng::Ui().Build(ui_);
    renderer_->Render(w, &ui_, kWidth, kHeight);
}

LevelFrameResult MeasureLevelFrames(const LevelFrameRow& row, int frames, std::FILE* trace) {
    using Clock = std::chrono::steady_clock;
    LevelFrameResult r;
    r.game = row.game;
    r.level = LevelOfRow(row);
    if (r.level == 0) return r;
    LevelInPlay play(r.level, row.warmSeconds);
    if (!play.Ready()) return r;
    NullFrame frame;
    // The first frame of a fresh renderer sizes its buffers; it belongs to the warm-up.
    frame.Step();
    r.ready = true;
    r.frames = frames;
    double total = 0;
    if (trace) TraceAllocations(trace);
    const long before = AllocationCount();
    for (int i = 0; i < frames; ++i) {
        Clock::time_point t0 = Clock::now();
        frame.Step();
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        total += ms;
        r.worstMs = std::max(r.worstMs, ms);
    }
    const long allocs = AllocationCount() - before;
    TraceAllocations(nullptr);
    game::StageController* stage = game::StageController::Instance();
    r.endedInside = !stage || stage->IsOver;
    r.allocsPerFrame = frames ? static_cast<double>(allocs) / frames : 0;
    r.meanMs = frames ? total / frames : 0;
    return r;
}

void PrintLevelFrames(std::vector<LevelFrameResult> results, std::FILE* out) {
    // Slowest last, so the kind that sets the budget closes the table; a kind that could not be
    // measured goes after the rest, where it cannot be missed.
    std::stable_sort(results.begin(), results.end(), [](const LevelFrameResult& a, const LevelFrameResult& b) {
        if (a.ready != b.ready) return a.ready;
        return a.meanMs < b.meanMs;
    });
    std::fprintf(out, "%-20s %6s %10s %10s %14s\n", "kind", "level", "ms/frame", "worst ms", "allocs/frame");
    const LevelFrameResult* worst = nullptr;
    for (const LevelFrameResult& r : results) {
        if (!r.ready) {
            std::fprintf(out, "%-20s %6d  did not reach the middle of play\n", r.game.c_str(), r.level);
            continue;
        }
        char worstMs[16] = "-";  // the benchmark library times the frames as a whole
        if (r.worstMs > 0) std::snprintf(worstMs, sizeof worstMs, "%.3f", r.worstMs);
        std::fprintf(out, "%-20s %6d %10.3f %10s %14.3f%s\n", r.game.c_str(), r.level, r.meanMs, worstMs,
                     r.allocsPerFrame, r.endedInside ? "  (the level ended inside the measured frames)" : "");
        worst = &r;
    }
    if (worst)
        std::fprintf(out, "worst kind: %s, %.3f ms per frame, %.3f allocations per frame once warm (over %d frames)\n",
                     worst->game.c_str(), worst->meanMs, worst->allocsPerFrame, worst->frames);
}

}  // namespace bench
