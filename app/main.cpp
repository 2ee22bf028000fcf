// recess: the game. Headless runs feed the same loop as the window, at 1/60 s per frame.
#include <cstdio>
#include <string>

#include "audio/audio_backend.h"
#include "core/log.h"
#include "core/world.h"
#include "host/headless.h"
#include "shell/app.h"
#ifdef RECESS_HAS_PLATFORM
#include "audio/audio_openal.h"
#endif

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
    if (!options.headless) {
#ifdef RECESS_HAS_PLATFORM
        audio = eng::CreateOpenALBackend();
#endif
        // Until the window host lands, a run without --headless plays in real time in the terminal.
        eng::Log::Info("no window host in this build yet: playing headless in real time (Ctrl-C stops)");
        options.realTime = true;
    }
    if (!game::Boot(options, std::move(audio))) return 1;
    eng::HeadlessSettings run;
    run.frames = options.frames;
    run.realTime = options.realTime;
    long frames = eng::RunHeadless(eng::GameWorld(), run);
    eng::Log::Info("ran %ld frames", frames);
    game::Shutdown();
    return 0;
}
