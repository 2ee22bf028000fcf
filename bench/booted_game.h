// The game booted headless on a fresh data folder, as the benchmarks that measure whole frames
// need it: the first run's skin offer counts as answered by an earlier launch, and the game waits
// on the home screen of `level` (0: the save's own). Shut down, and the folder removed, when it goes.
#pragma once
#include <cstdlib>
#include <string>

#include "core/log.h"
#include "core/world.h"
#include "shell/app.h"
#include "shell/level_controller.h"
#include "shell/stage_controller.h"
#include "store/kv_store.h"

namespace bench {

class BootedGame {
public:
    explicit BootedGame(int level = 0) {
        char tmpl[] = "/tmp/recess-bench-XXXXXX";
        const char* d = mkdtemp(tmpl);
        dir_ = d ? d : "";
        eng::Log::SetConsoleLevel(eng::LogLevel::Error);  // keep the report readable
        if (dir_.empty() || !AnswerSkinOffer()) return;
        game::AppOptions o;
        o.headless = true;
        o.dataDir = dir_;
        o.level = level;
        if (!game::Boot(o)) return;
        booted_ = true;
        eng::World& w = eng::GameWorld();
        for (int i = 0; i < 900 && !home_; ++i) {
            w.Frame(1.0f / 60.0f);
            auto* lc = game::LevelController::Instance();
            auto* stage = game::StageController::Instance();
            home_ = stage && lc && lc->Level && stage->CurrentStage == game::StageScreen::Home &&
                    !stage->IsCoroutineRunning("CoSetUpLevel");
        }
    }
    ~BootedGame() {
        if (booted_) game::Shutdown();
        if (!dir_.empty()) (void)std::system(("rm -rf '" + dir_ + "'").c_str());
    }
    BootedGame(const BootedGame&) = delete;
    BootedGame& operator=(const BootedGame&) = delete;

    bool AtHome() const { return home_; }
    const std::string& Dir() const { return dir_; }

private:
    bool AnswerSkinOffer() {
        eng::KeyValueStore store;
        if (!store.Open(dir_)) return false;
        store.SetInt("SkinOX", 1);
        return store.Flush();
    }
    std::string dir_;
    bool booted_ = false;
    bool home_ = false;
};

}  // namespace bench
