// One whole frame of a level in the middle of play, for each kind on its heaviest template, as
// both the benchmark program and the stand-alone frame runner (native and WebAssembly) measure it:
// the same levels, the same warm-up by the auto-player and the same number of frames.
#pragma once
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "booted_game.h"
#include "render/renderer.h"
#include "ui/draw_list.h"

namespace bench {

// A kind's row: its name as the auto-player prints it, its controller, which of its templates is
// the heaviest (1 the first, -1 the last), and how long it is played before measuring.
struct LevelFrameRow {
    const char* game;
    const char* controller;
    int which;
    float warmSeconds;
};
std::span<const LevelFrameRow> LevelFrameRows();
// The level number the row measures, or 0 when its kind has no templates.
int LevelOfRow(const LevelFrameRow& row);

// Frames measured per kind: a fixed number keeps every measured frame inside the level.
constexpr int kLevelFrames = 900;

// The game at `level`, played by the auto-player (skill 1) from the home screen's tap until the
// level has been in play for `warmSeconds`. Frames stepped after that get no new touches.
class LevelInPlay {
public:
    LevelInPlay(int level, float warmSeconds);
    bool Ready() const { return ready_; }

private:
    BootedGame game_;
    bool ready_ = false;
};

// One frame a player's phone does: world, UI layout, UI geometry and the render queue drawn by
// the null backend (our CPU work without a GPU's).
class NullFrame {
public:
    NullFrame();
    void Step();
    size_t UiVertices() const { return ui_.vertices.size(); }

private:
    std::unique_ptr<eng::Renderer> renderer_;
    eng::UiDrawList ui_;
};

struct LevelFrameResult {
    std::string game;
    int level = 0;
    bool ready = false;      // false: the level never reached the middle of play
    int frames = 0;
    double meanMs = 0;       // per measured frame, on a steady clock
    double worstMs = 0;      // the slowest single measured frame
    double allocsPerFrame = 0;
    bool endedInside = false;  // the level ended within the measured frames: a result screen was timed too
};

// Boots the row's level, warms it up and times `frames` frames one by one. With `trace`, every
// allocation over the measured frames is written there (TraceAllocations).
LevelFrameResult MeasureLevelFrames(const LevelFrameRow& row, int frames = kLevelFrames, std::FILE* trace = nullptr);

// A table of the results, slowest kind last, and a closing line naming it.
void PrintLevelFrames(std::vector<LevelFrameResult> results, std::FILE* out);

// In the benchmark program: the BM_LevelFrame rows that ran, printed as that table.
void PrintLevelFrameSummary();

}  // namespace bench
