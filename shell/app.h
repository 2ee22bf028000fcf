// Starting and stopping the game: the data folder and its log, the seeded random source, the
// sounds, the content loader and the first scene. The executable and the tests both boot here.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "audio/audio_backend.h"


namespace game {

struct AppOptions {
    bool headless = false;
    uint64_t seed = 1;
    std::string dataDir;     // empty: the user's default data folder
    std::string contentDir;  // empty: the content folder the build was made from
    long frames = 0;         // headless: frames to run (0: until stopped)
    bool realTime = false;   // pace frames to the wall clock
    std::string firstScene = "Splash";
    std::string screenshot;  // PNG of the last frame, written before exit
    int width = 540, height = 960;  // window size, or the offscreen size of a headless screenshot
    bool bot = false;        // the auto-player touches the screen instead of the mouse
    long levels = 0;         // bot: level results to play before exiting (0: no limit)
    float botSkill = 1;      // bot: 0..1, how reliably it reacts in time
    int level = 0;           // 1 or more: the save's next level becomes this one (0: as saved)
    std::string describe;    // JSON file of what the screen shows, written at exit
};

// Sets everything up and loads the first scene (on the next frame). False when the data folder
// cannot be used; the reason has been logged.
bool Boot(const AppOptions& options, std::unique_ptr<eng::AudioBackend> audio = nullptr);
// Destroys every object and forgets the run's statics, so a test can boot again.
void Shutdown();

// Parses the command line; on a bad option prints why and returns false.
bool ParseArgs(int argc, char** argv, AppOptions& out, std::string& error);
const char* UsageText();

}  // namespace game
