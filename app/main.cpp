// recess: the game. The window and the headless host feed the same loop: pointer events, one
// world frame, the UI laid out and drawn over the 3D scene.
#include <chrono>
#include <cstdio>
#include <deque>
#include <string>
#include <thread>

#include "core/log.h"
#include "core/world.h"
#include "host/headless.h"
#include "render/png.h"
#include "render/renderer.h"
#include "shell/app.h"
#include "shell/bot.h"
#include "frame/global_controller.h"
#include "store/file_io.h"
#include "ui/screen_description.h"
#include "ui/ui_system.h"
#ifdef RECESS_HAS_PLATFORM
#include "audio/audio_openal.h"
#include "host/window_glfw.h"
#include "render/offscreen_gl.h"
#endif
#ifdef __EMSCRIPTEN__
#include "audio/audio_openal.h"
#include "host/page_web.h"
#endif

namespace {

struct QueuedPointer {
    eng::PointerPhase phase;
    eng::Vec2 pixel;
    int finger;
};
std::deque<QueuedPointer> gPointers;

// Pointer events reach the UI at the start of the world's frame, as the loop promises.
void InstallInputPump() {
    eng::GameWorld().SetInputPump([] {
        while (!gPointers.empty()) {
            QueuedPointer p = gPointers.front();
            gPointers.pop_front();
            eng::Ui().Pointer(p.phase, p.pixel, p.finger);
        }
    });
}

// The auto-player's side of the loop: its touches join the queue the input pump empties at the
// start of the next frame, and each finished level result becomes one line on standard output
// (the log keeps to standard error, so the lines stay machine-readable).
struct BotRun {
    std::unique_ptr<game::Bot> bot;
    long limit = 0;  // results to print; 0: no limit
    long printed = 0;
    bool stuck = false;

    explicit BotRun(const game::AppOptions& options) : limit(options.levels) {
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
        for (const game::BotTouch& t : touches) gPointers.push_back({t.phase, t.pixel, t.finger});
        game::BotResult r;
        while (bot->TakeResult(r)) {
            std::fputs((game::ResultJson(r) + "\n").c_str(), stdout);
            std::fflush(stdout);
            if (limit > 0 && ++printed >= limit) return false;
        }
        if (!stuck && !bot->Stuck().empty()) {
            stuck = true;
            eng::Log::Error("bot: the game is stuck: %s", bot->Stuck().c_str());
            return false;
        }
        return true;
    }
};

void LayoutUi(int width, int height) {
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
    BotRun bot(options);
    long frames = eng::RunHeadless(eng::GameWorld(), run, [&] {
        LayoutUi(options.width, options.height);
        return bot.Step(run.frameSeconds);
    });
    eng::Log::Info("ran %ld frames", frames);
    bool described = options.describe.empty() || WriteDescription(options.describe, frames);
    if (bot.stuck) return 3;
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
        gPointers.push_back({phase, pixel, finger});
    };
    window.OnPause = [](bool paused) { eng::GameWorld().SendApplicationPause(paused); };
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    const auto frameBudget = std::chrono::microseconds(16667);
    eng::UiDrawList ui;
    long frames = 0;
    while (!window.ShouldClose() && (options.frames <= 0 || frames < options.frames)) {
        auto start = Clock::now();
        window.PollEvents();
        float dt = std::chrono::duration<float>(start - last).count();
        last = start;
        eng::GameWorld().Frame(frames == 0 ? 1.0f / 60.0f : dt);
        int w = 0, h = 0;
        window.FramebufferSize(w, h);
        LayoutUi(w, h);
        // Stuck is only logged here: whoever watches can see what went wrong.
        if (!bot.Step(frames == 0 ? 1.0f / 60.0f : dt) && !bot.stuck) break;
        eng::Ui().Build(ui);
        renderer->Render(eng::GameWorld(), &ui, w, h);
        if (!options.screenshot.empty() && options.frames > 0 && frames + 1 == options.frames)
            SaveScreenshot(*renderer, options.screenshot);
        window.SwapBuffers();
        ++frames;
        // Vsync paces most displays; the sleep keeps 60 frames per second where it does not.
        std::this_thread::sleep_until(start + frameBudget);
    }
    if (!options.screenshot.empty() && (options.frames <= 0 || frames < options.frames))
        SaveScreenshot(*renderer, options.screenshot);
    eng::Log::Info("ran %ld frames", frames);
    if (!options.describe.empty() && !WriteDescription(options.describe, frames)) return 1;
    return 0;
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
        if (!botPlays) gPointers.push_back({phase, pixel, finger});
    };
    page.OnPause = [](bool paused) { eng::GameWorld().SendApplicationPause(paused); };
    const long frameLimit = options.frames;
    page.Run([frameLimit](float dt) {
        eng::GameWorld().Frame(dt);
        int w = 0, h = 0;
        page.FramebufferSize(w, h);
        LayoutUi(w, h);
        if (!bot.Step(dt) && !bot.stuck) return false;
        eng::Ui().Build(ui);
        renderer->Render(eng::GameWorld(), &ui, w, h);
        ++frames;
        return frameLimit <= 0 || frames < frameLimit;
    });
}
#endif

}  // namespace

int main(int argc, char** argv) {
    game::AppOptions options;
    std::string error;
    if (!game::ParseArgs(argc, argv, options, error)) {
        if (error == "help") {
            std::fputs(game::UsageText(), stdout);
            return 0;
        }
        std::fprintf(stderr, "recess: %s\n%s", error.c_str(), game::UsageText());
        return 2;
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
