// recess: the game. The window and the headless host feed the same loop: pointer events, one
// world frame, the UI laid out and drawn over the 3D scene.
#include <chrono>
#include <cstdio>
#include <deque>
#include <string>
#include <thread>

#include "core/log.h"
#include "core/worker.h"
#include "core/world.h"
#include "host/headless.h"
#include "render/png.h"
#include "render/renderer.h"
#include "shell/app.h"
#include "shell/bot.h"
#include "shell/replay.h"
#include "frame/global_controller.h"
#include "store/file_io.h"
#include "store/kv_store.h"
#include "ui/screen_description.h"
#include "ui/ui_system.h"
#ifdef RECESS_HAS_PLATFORM
#include "audio/audio_openal.h"
#include "host/window_glfw.h"
#include "render/offscreen_gl.h"
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include "audio/audio_openal.h"
#include "host/page_web.h"
#endif

namespace {

struct QueuedPointer {
    eng::PointerPhase phase;
    eng::Vec2 pixel;
    int finger;
    const char* by;  // "mouse", "touch" or "bot", for the recording
};
std::deque<QueuedPointer> gPointers;

// What --record writes and --replay plays. Every pointer event passes the tape on its way in.
game::InputTape gTape;

// Pointer events reach the UI at the start of the world's frame, as the loop promises. This is the
// one door they come in by, so it is where a run is recorded and where a replay feeds it again;
// while a replay plays, the live fingers are not heard.
void InstallInputPump() {
    eng::GameWorld().SetInputPump([] {
        while (!gPointers.empty()) {
            QueuedPointer p = gPointers.front();
            gPointers.pop_front();
            if (gTape.Replaying()) continue;
            gTape.Pointer(p.by, p.phase, p.pixel, p.finger);
            eng::Ui().Pointer(p.phase, p.pixel, p.finger);
        }
        gTape.EndPump([](eng::PointerPhase phase, eng::Vec2 pixel, int finger) { eng::Ui().Pointer(phase, pixel, finger); });
    });
}

// The host's pause; a replay sends the recorded ones instead.
void SendPause(bool paused) {
    if (gTape.Replaying()) return;
    gTape.Pause(paused);
    eng::GameWorld().SendApplicationPause(paused);
}

// Between frames: the tape's checkpoint and the pauses a replay sends before the next frame.
void BetweenFrames() {
    gTape.BetweenFrames([](bool paused) { eng::GameWorld().SendApplicationPause(paused); });
}

// The auto-player's side of the loop: its touches join the queue the input pump empties at the
// start of the next frame, and each finished level result becomes one line on standard output
// (the log keeps to standard error, so the lines stay machine-readable).
struct BotRun {
    std::unique_ptr<game::Bot> bot;
    long limit = 0;  // results to print; 0: no limit
    long printed = 0;
    bool stuck = false;
    // Replaying a bot's run, the bot only watches: its result lines are the run's, its touches
    // come from the file, and the file's end ends the run.
    bool watching = false;

    explicit BotRun(const game::AppOptions& options) : limit(options.levels), watching(gTape.Replaying()) {
        if (!options.bot) return;
        game::BotSettings settings;
        settings.seed = options.seed;
        settings.skill = options.botSkill;
        bot = std::make_unique<game::Bot>(settings);
    }
    // False once the run is done: enough results, or the game stuck (`stuck` then says so).
    bool Step(float dt) {
        if (!bot) return true;
        std::vector<game::BotTouch> touches;
        bot->Step(dt, touches);
        if (!watching)
            for (const game::BotTouch& t : touches) gPointers.push_back({t.phase, t.pixel, t.finger, "bot"});
        game::BotResult r;
        while (bot->TakeResult(r)) {
            std::string line = game::ResultJson(r);
            std::fputs((line + "\n").c_str(), stdout);
            std::fflush(stdout);
            gTape.Result(line);
            if (!watching && limit > 0 && ++printed >= limit) return false;
        }
        if (!watching && !stuck && !bot->Stuck().empty()) {
            stuck = true;
            eng::Log::Error("bot: the game is stuck: %s", bot->Stuck().c_str());
            return false;
        }
        return true;
    }
};

void LayoutUi(int width, int height) {
    gTape.LayoutSize(width, height);
    game::GlobalController::ScreenPixels = {static_cast<float>(width), static_cast<float>(height)};
    eng::Ui().Layout(width, height);
}

// What the screen showed last, for --describe: the page's description, in screen pixels.
bool WriteDescription(const std::string& path, long frames) {
    eng::Vec2 screen = eng::Ui().ScreenSize();
    if (!eng::FileIO::WriteFileAtomic(path, eng::DescribeScreen(eng::Ui(), {frames, screen.x, screen.y, 1}) + "\n")) {
        eng::Log::Error("could not write the screen description %s", path.c_str());
        return false;
    }
    eng::Log::Info("screen description: %s", path.c_str());
    return true;
}

[[maybe_unused]] bool SaveScreenshot(eng::Renderer& renderer, const std::string& path) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!renderer.ReadPixels(rgba, w, h) || !eng::WritePng(path, w, h, rgba)) {
        eng::Log::Error("could not write the screenshot %s", path.c_str());
        return false;
    }
    eng::Log::Info("screenshot: %s (%dx%d)", path.c_str(), w, h);
    return true;
}

// Headless: frames as fast as the machine allows; a screenshot renders the last one offscreen.
int RunHeadless(const game::AppOptions& options) {
    eng::HeadlessSettings run;
    run.frames = options.frames;
    run.realTime = options.realTime;
    if (gTape.Replaying() && (run.frames <= 0 || run.frames > gTape.ReplayFrames())) run.frames = gTape.ReplayFrames();
    BotRun bot(options);
    BetweenFrames();
    long frames = run.frames == 0 && gTape.Replaying() ? 0 : eng::RunHeadless(eng::GameWorld(), run, [&] {
        LayoutUi(options.width, options.height);
        bool more = bot.Step(run.frameSeconds);
        BetweenFrames();
        return more;
    });
    eng::Log::Info("ran %ld frames", frames);
    int played = gTape.Finish(bot.stuck ? 3 : 0);
    bool described = options.describe.empty() || WriteDescription(options.describe, frames);
    if (played != 0) return played;
    if (!described) return 1;
    if (options.screenshot.empty()) return 0;
#ifdef RECESS_HAS_PLATFORM
    eng::OffscreenContext context;
    std::string error;
    if (!context.Create({options.width, options.height}, &error)) {
        eng::Log::Error("no offscreen GL context for the screenshot: %s", error.c_str());
        return 1;
    }
    auto renderer = eng::CreateGLRenderer();
    if (!renderer) return 1;
    eng::UiDrawList ui;
    LayoutUi(options.width, options.height);
    eng::Ui().Build(ui);
    context.Bind();
    renderer->Render(eng::GameWorld(), &ui, options.width, options.height);
    return SaveScreenshot(*renderer, options.screenshot) ? 0 : 1;
#else
    eng::Log::Error("this build has no GL renderer, so --screenshot cannot draw");
    return 1;
#endif
}

#ifdef RECESS_HAS_PLATFORM
int RunWindow(const game::AppOptions& options) {
    eng::Window window;
    eng::WindowSettings ws;
    ws.width = options.width;
    ws.height = options.height;
    std::string error;
    if (!window.Create(ws, &error)) {
        eng::Log::Error("cannot open the window (%s); try --headless", error.c_str());
        return 1;
    }
    auto renderer = eng::CreateGLRenderer();
    if (!renderer) return 1;
    BotRun bot(options);
    window.OnPointer = [&options](eng::PointerKind kind, eng::Vec2 pixel, int finger, bool hover) {
        // While the bot plays, its finger is the only one.
        if (hover || options.bot) return;
        eng::PointerPhase phase = kind == eng::PointerKind::Down ? eng::PointerPhase::Down
                                  : kind == eng::PointerKind::Up ? eng::PointerPhase::Up
                                                                 : eng::PointerPhase::Move;
        gPointers.push_back({phase, pixel, finger, "mouse"});
    };
    window.OnPause = [](bool paused) { SendPause(paused); };
    // Recorded or replayed, frames are the headless run's fixed steps (the sleep below keeps them
    // at 60 a second), so a run recorded here replays anywhere, and one recorded anywhere here.
    const bool fixedSteps = gTape.GetMode() != game::InputTape::Mode::Off;
    long lastFrame = options.frames;
    if (gTape.Replaying() && (lastFrame <= 0 || lastFrame > gTape.ReplayFrames())) lastFrame = gTape.ReplayFrames();
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    const auto frameBudget = std::chrono::microseconds(16667);
    eng::UiDrawList ui;
    long frames = 0;
    int code = 0;
    BetweenFrames();
    if (gTape.Replaying() && lastFrame == 0) eng::Log::Info("replay: the recording has no frames to play");
    while (!window.ShouldClose() && (lastFrame <= 0 || frames < lastFrame)) {
        auto start = Clock::now();
        window.PollEvents();
        float dt = std::chrono::duration<float>(start - last).count();
        last = start;
        if (frames == 0 || fixedSteps) dt = 1.0f / 60.0f;
        if (fixedSteps) eng::WaitForWorkers();
        eng::GameWorld().Frame(dt);
        int w = 0, h = 0;
        window.FramebufferSize(w, h);
        LayoutUi(w, h);
        // Stuck is only logged here: whoever watches can see what went wrong.
        bool more = bot.Step(dt);
        BetweenFrames();
        if (!more && !bot.stuck) break;
        if (gTape.Replaying()) {
            // The recorded size may not be the window's: the picture is drawn at the layout's.
            eng::Vec2 laid = eng::Ui().ScreenSize();
            w = static_cast<int>(laid.x);
            h = static_cast<int>(laid.y);
        }
        eng::Ui().Build(ui);
        renderer->Render(eng::GameWorld(), &ui, w, h);
        if (!options.screenshot.empty() && options.frames > 0 && frames + 1 == options.frames)
            SaveScreenshot(*renderer, options.screenshot);
        window.SwapBuffers();
        ++frames;
        // Vsync paces most displays; the sleep keeps 60 frames per second where it does not.
        std::this_thread::sleep_until(start + frameBudget);
    }
    code = gTape.Finish(code);
    if (!options.screenshot.empty() && (options.frames <= 0 || frames < options.frames))
        SaveScreenshot(*renderer, options.screenshot);
    eng::Log::Info("ran %ld frames", frames);
    if (!options.describe.empty() && !WriteDescription(options.describe, frames)) return 1;
    return code;
}
#endif

#ifdef __EMSCRIPTEN__
// The page: the browser calls each frame, and the loop outlives main, so what it uses is static.
int RunPage(const game::AppOptions& options) {
    static eng::Page page;
    std::string error;
    if (!page.Create({}, &error)) {
        eng::Log::Error("cannot start the page: %s", error.c_str());
        return 1;
    }
    static std::unique_ptr<eng::Renderer> renderer = eng::CreateGLRenderer();
    if (!renderer) return 1;
    static BotRun bot(options);
    static eng::UiDrawList ui;
    static long frames = 0;
    const bool botPlays = options.bot;
    page.OnPointer = [botPlays](eng::PointerPhase phase, eng::Vec2 pixel, int finger) {
        // While the bot plays, its finger is the only one.
        if (!botPlays) gPointers.push_back({phase, pixel, finger, page.LastPointerFromMouse() ? "mouse" : "touch"});
    };
    page.OnPause = [](bool paused) { SendPause(paused); };
    long frameLimit = options.frames;
    if (gTape.Replaying() && (frameLimit <= 0 || frameLimit > gTape.ReplayFrames())) frameLimit = gTape.ReplayFrames();
    // Recorded or replayed, the game steps in fixed 1/60 s frames, as many as the animation frames'
    // time has made due (a 120 Hz screen runs one every other), so the run is the same anywhere.
    static double owed = 0;
    const bool fixedSteps = gTape.GetMode() != game::InputTape::Mode::Off;
    BetweenFrames();
    page.Run([frameLimit, fixedSteps](float dt) {
        int steps = 1;
        if (fixedSteps) {
            owed += dt;
            steps = static_cast<int>(owed * 60);
            // A page that was hidden owes minutes: those are skipped, not raced through.
            if (steps > 4) { steps = 4; owed = 0; }
            else owed -= steps / 60.0;
            dt = 1.0f / 60.0f;
        }
        bool more = true;
        for (int i = 0; i < steps && more; ++i) {
            eng::GameWorld().Frame(dt);
            int w = 0, h = 0;
            page.FramebufferSize(w, h);
            LayoutUi(w, h);
            more = bot.Step(dt) || bot.stuck;
            BetweenFrames();
            ++frames;
            if (frameLimit > 0 && frames >= frameLimit) more = false;
        }
        if (gTape.Replaying() && frameLimit > 0 && frames >= frameLimit) {
            static bool finished = false;
            if (!finished) gTape.Finish(0);
            finished = true;
        }
        int w = 0, h = 0;
        page.FramebufferSize(w, h);
        eng::Ui().Build(ui);
        renderer->Render(eng::GameWorld(), &ui, w, h);
        return more;
    });
}
#endif

}  // namespace

#ifdef __EMSCRIPTEN__
// The run recorded so far (with ?record=1), for the page's download link: the file as it would end
// on this frame.
extern "C" EMSCRIPTEN_KEEPALIVE const char* recess_recording() {
    static std::string text;
    text = gTape.Snapshot();
    return text.c_str();
}
#endif

namespace {
// --record and --replay, taken off the command line before the game's own options are read.
struct TapeOptions {
    std::string record, replay;
};

bool TakeTapeOptions(int& argc, char** argv, TapeOptions& out, std::string& error) {
    int kept = 1;
    bool decided = false;  // an option a replay takes from its recording instead
    std::string decidedName;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--record" || a == "--replay") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                error = a + " needs a file name";
                return false;
            }
            (a == "--record" ? out.record : out.replay) = argv[++i];
            continue;
        }
        if (a == "--seed" || a == "--level" || a == "--bot" || a == "--levels" || a == "--bot-skill" || a == "--size") {
            decided = true;
            decidedName = a;
        }
        argv[kept++] = argv[i];
    }
    argc = kept;
    if (!out.record.empty() && !out.replay.empty()) {
        error = "--record and --replay: a run is either recorded or replayed";
        return false;
    }
    if (!out.replay.empty() && decided) {
        error = decidedName + " comes from the recording: --replay plays the recorded run's own";
        return false;
    }
    if (out.record == "-") {
#ifndef __EMSCRIPTEN__
        error = "--record needs a file name";
        return false;
#endif
    }
#ifdef __EMSCRIPTEN__
    // A link's query must not choose a file in the page's storage: the page keeps its recording in
    // memory, and replays only the file it fetched beside itself.
    if (!out.record.empty() && out.record != "-") {
        error = "--record: the page keeps its recording for the download link (record=1)";
        return false;
    }
    if (!out.replay.empty() && out.replay.rfind("/replay/", 0) != 0) {
        error = "--replay: the page replays a file served beside it (replay=NAME)";
        return false;
    }
#endif
    return true;
}

const char* kTapeUsage =
    "  --record FILE      write the run (seed, options, every touch) to FILE as JSON lines\n"
    "  --replay FILE      play a recorded run again: its touches, seed, level and size; prints its\n"
    "                     result lines, and exits 4 if the game strays from the recording\n";
}  // namespace

int main(int argc, char** argv) {
    game::AppOptions options;
    std::string error;
    TapeOptions tape;
    if (!TakeTapeOptions(argc, argv, tape, error) || !game::ParseArgs(argc, argv, options, error)) {
        if (error == "help") {
            std::fputs(game::UsageText(), stdout);
            std::fputs(kTapeUsage, stdout);
            return 0;
        }
        std::fprintf(stderr, "recess: %s\n%s%s", error.c_str(), game::UsageText(), kTapeUsage);
        return 2;
    }
    // Both need the data folder before Boot opens it: the recording keeps the save the run
    // starts from, the replay puts the recorded one there.
    if (!tape.replay.empty() && !gTape.LoadReplay(tape.replay, options, error)) {
        std::fprintf(stderr, "recess: %s\n", error.c_str());
        return 2;
    }
    if (!tape.record.empty() &&
        !gTape.StartRecording(tape.record, options, options.dataDir.empty() ? eng::DefaultDataDir() : options.dataDir, error)) {
        std::fprintf(stderr, "recess: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<eng::AudioBackend> audio;
#ifdef __EMSCRIPTEN__
    if (!options.headless) audio = eng::CreateOpenALBackend();
#else
#ifdef RECESS_HAS_PLATFORM
    if (!options.headless) audio = eng::CreateOpenALBackend();
#else
    if (!options.headless) {
        eng::Log::Info("this build has no window: playing headless in real time (Ctrl-C stops)");
        options.headless = options.realTime = true;
    }
#endif
#endif
    if (!game::Boot(options, std::move(audio))) return 1;
    InstallInputPump();
    int code = 0;
#ifdef __EMSCRIPTEN__
    // The page never comes back from its loop; headless runs end here as everywhere.
    code = options.headless ? RunHeadless(options) : RunPage(options);
#elif defined(RECESS_HAS_PLATFORM)
    code = options.headless ? RunHeadless(options) : RunWindow(options);
#else
    code = RunHeadless(options);
#endif
    game::Shutdown();
    return code;
}
