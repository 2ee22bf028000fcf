// Recording a run and playing it back. A run is repeatable from its seed and what it took in, so
// the recorder writes those down where they enter the game (the input pump at the start of each
// frame) and the replayer feeds them back at that same point, frame for frame. A replay starts from
// the save, settings and day the recorded run found, so it ends with the same save and prints the
// same result lines; where it strays from the recording it says at which frame.
//
//   InputTape tape;
//   tape.StartRecording(path, options, dataDir, error);   // before Boot
//   tape.LoadReplay(path, options, error);                // before Boot: options become the run's
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/math.h"
#include "shell/app.h"
#include "shell/recording.h"
#include "ui/pointer.h"

namespace game {

// The game's version string, as the build names it.
const char* GameVersion();
// 16 hex digits over the content files' names and bytes (the game's data, not the code kept beside
// it), so a recording made on other content is refused before it plays astray.
std::string ContentIdentity(const std::string& contentDir);
// A short fingerprint of the running game: the random source's next draw, then where every object
// stands ("1f0c9a2e-77d0b415").
std::string StateFingerprint();

class InputTape {
public:
    enum class Mode { Off, Record, Replay };
    // Frames between two checkpoints of the recorded state (a replay that strays is caught here).
    static constexpr long kCheckEvery = 120;

    ~InputTape();

    // Starts a recording of the run `options` describe, in `dataDir` (the folder Boot will use).
    // Call before Boot: the header keeps the save the run starts from. False with `error`.
    bool StartRecording(const std::string& path, const AppOptions& options, const std::string& dataDir, std::string& error);
    // Reads and checks a recording, makes `options` the recorded run's (seed, level, size, whether
    // the auto-player watched) and fills the data folder with the files the run found; the folder
    // must hold no save of its own (with none given, a fresh one is made). Call before Boot.
    bool LoadReplay(const std::string& path, AppOptions& options, std::string& error);

    Mode GetMode() const { return mode_; }
    bool Replaying() const { return mode_ == Mode::Replay; }
    // Frames the replay runs: the recorded run's length.
    long ReplayFrames() const;
    // Frames run so far (the next frame's number).
    long Frame() const { return frame_; }

    // ---- the loop's side. Every line is numbered with the frame it comes before: the pump's
    // events with the frame they enter, the rest with the frame about to run.
    // A pause the host reports between frames.
    void Pause(bool paused);
    // In the input pump: a live pointer event (recorded, or dropped while replaying).
    void Pointer(const char* by, eng::PointerPhase phase, eng::Vec2 pixel, int finger);
    // Last in the input pump: a replay sends the recorded events of this frame. Counts the frame.
    void EndPump(const std::function<void(eng::PointerPhase, eng::Vec2, int)>& send);
    // The size the UI is laid out at for the next frame: the host's, or the recorded one.
    void LayoutSize(int& width, int& height);
    // A result line the run printed (a replay checks it against the recording's).
    void Result(const std::string& line);
    // Between two frames, and once before the first: checkpoints, the pauses a replay sends before
    // the next frame, and the lines so far written out.
    void BetweenFrames(const std::function<void(bool paused)>& pause);
    // At exit: the end line (recording), or the replay's verdict. Returns the exit code to use:
    // `code` itself, or 4 when a replay strayed from its recording.
    int Finish(int code);
    // The recording so far with an end line at this frame, for the page's download.
    std::string Snapshot() const;
    // True once a replay has strayed from the recording.
    bool Diverged() const { return diverged_; }

private:
    void Write(const RecordedEvent& e);
    void CloseMoves();
    void Flush();
    void Checkpoint();
    void Diverge(long frame, const std::string& what);

    Mode mode_ = Mode::Off;
    std::string path_;
    std::string written_;  // the recording's lines so far (the page's download copies it)
    size_t flushed_ = 0;   // bytes of `written_` already in the file
    long frame_ = 0;
    int lastWidth_ = 0, lastHeight_ = 0;
    // A drag being recorded: one finger's moves on frames one after another, written as one line.
    struct Moves {
        long first = -1;
        std::string by;
        int finger = 0;
        std::vector<eng::Vec2> at;
    } moves_;
    // A replay's events by kind, each in frame order, with how far each has been played.
    struct Queue {
        std::vector<RecordedEvent> events;
        size_t next = 0;
        bool Due(long frame) const { return next < events.size() && events[next].frame <= frame; }
    };
    Queue pointers_, pauses_, sizes_, results_, checks_;
    long replayFrames_ = 0;
    bool cutOff_ = false;  // the recording has no end line
    int replayWidth_ = 0, replayHeight_ = 0;
    long resultsPrinted_ = 0;
    bool diverged_ = false;
};

}  // namespace game
