// A recorded run as a file of JSON lines: the first line says what the run started from (seed,
// options, the save it found, the content and the game it ran on), every later one is a thing the
// game took in on a numbered frame (a pointer event, the app paused or back, the screen's size)
// or a thing it showed (a result line, a checkpoint of its state), and the last one where it ended.
//
//   {"recording":1,"version":"0.9.0","content":"9c0f...","seed":4,"date":"2026-12-25","options":{...}}
//   {"f":212,"by":"bot","finger":0,"phase":"down","x":270,"y":806}
//   {"f":213,"by":"bot","finger":0,"moves":[[271,800.5],[272,795]]}   (a move on each frame from 213)
//   {"f":6031,"end":6032,"code":0}
//
// A recording is outside input (a player hands it over): ParseRecording refuses anything it cannot
// read with the line and field at fault, and never trusts a count or frame number it was given.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/math.h"
#include "ui/pointer.h"

namespace game {

// The options a recording replays with. Folders and output files are never among them: the
// replayer's own command line chooses those.
struct RecordedOptions {
    bool bot = false;
    float botSkill = 1;
    int level = 0;     // 0: as saved
    long levels = 0;   // results the recorded run stopped after (0: no limit)
    int width = 540, height = 960;
};

struct RecordingHeader {
    int format = 1;
    std::string version;  // the game's version string
    std::string content;  // ContentIdentity of the content the run played
    uint64_t seed = 1;
    std::string date;     // "YYYY-MM-DD": the day the run played, which the daily reward reads
    RecordedOptions options;
    // The data folder's files as the run found them; absent when there was none.
    std::optional<std::string> store, settings, remoteSettings;
};

struct RecordedEvent {
    enum class Kind { Pointer, Pause, Size, Result, Check };
    Kind kind = Kind::Pointer;
    long frame = 0;
    // Pointer
    std::string by;  // "bot", "mouse", "touch"
    int finger = 0;
    eng::PointerPhase phase = eng::PointerPhase::Down;
    eng::Vec2 pixel;
    // Pause
    bool paused = false;
    // Size
    int width = 0, height = 0;
    // Result: the line as printed; Check: the state's fingerprint
    std::string text;
};

struct Recording {
    RecordingHeader header;
    std::vector<RecordedEvent> events;  // frames never go down
    long endFrames = -1;                // frames the run lasted; -1: it was cut off (no end line)
    int endCode = 0;
};

// The most frames a recording may name: the longest run the game takes (--frames).
constexpr long kMostRecordedFrames = 1000000000;
// The most fingers the game counts at once.
constexpr int kMostFingers = 10;

std::string HeaderLine(const RecordingHeader& h);
std::string EventLine(const RecordedEvent& e);
// A finger's moves on the frames from `first` on, one a frame: a drag takes one short line.
std::string MovesLine(long first, const std::string& by, int finger, const std::vector<eng::Vec2>& at);
std::string EndLine(long lastFrame, long frames, int code);

// Reads a whole recording. False with `error` as "line N: what is wrong" (or "empty file").
bool ParseRecording(std::string_view text, Recording& out, std::string& error);

// Empty when the recording was made by this game on this content; otherwise which field differs
// ("made by version 0.8.0, this is 0.9.0").
std::string RecordingMismatch(const RecordingHeader& h, const std::string& version, const std::string& content);

}  // namespace game
