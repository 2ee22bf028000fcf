/*
 * Brings a run of the game up and down, and turns the command line into AppOptions. Boot first
 * calls Shutdown, then opens the data folder, builds the audio, registers the components, connects
 * content, physics, tweens and touches to the one GameWorld, and asks for the first scene. What
 * the run owns sits in gRun; the other systems are global, so Shutdown has to clear them by hand
 * before a second Boot. ParseArgs touches no game state: it fills the options or an error text and
 * leaves the printing to its caller.
 */
#include "shell/app.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "audio/audio_system.h"
#include "anim/animator.h"
#include "characters/register_characters.h"
#include "content/character_model.h"
#include "content/looks.h"
#include "content/sounds.h"
#include "core/content.h"
#include "nav/nav_components.h"
#include "nav/nav_crowd.h"
#include "physics/physics_world.h"
#include "render/render_assets.h"
#include "sdk/analytics_log.h"
#include "services/operator_settings.h"
#include "services/remote_settings.h"
#include "ui/scene_touches.h"
#include "ui/ui_system.h"
#include "ui/widgets.h"
#include "core/log.h"
#include "core/random.h"
#include "minigames/kinds.h"
#include "frame/constants.h"
#include "frame/data_controller.h"
#include "shell/game_ui_controller.h"
#include "frame/game_data.h"
#include "frame/global_controller.h"
#include "frame/single_level_controller.h"
#include "shell/level_controller.h"
#include "shell/register.h"
#include "frame/settings_store.h"
#include "frame/sound_controller.h"
#include "shell/stage_controller.h"
#include "store/file_io.h"
#include "store/kv_store.h"
#include "time/clock.h"
#include "time/sequencer.h"
#include "tween/tweens.h"

#ifndef RECESS_CONTENT_DIR
// A relative path, so a build that does not define it looks for the content under the working
// directory.
#define RECESS_CONTENT_DIR "content"
#endif

namespace game {

namespace {
// What lives from Boot to Shutdown. Members are destroyed in reverse order, so the audio system
// goes before the clip library.
struct Run {
    eng::ClipLibrary clips;
    std::unique_ptr<eng::AudioSystem> audio;
};
std::unique_ptr<Run> gRun;

// The highest level --level takes; far beyond what anyone plays, and clear of int overflow.
constexpr unsigned long long kLastLevel = 1000000;

// The templates there are, Level_1 up: the stage's levelLimit, since the content build writes
// one from the other; after that many levels they repeat.
int TemplateCount() {
    // Counts upward to the first missing file, so a gap ends the count: with 1, 2 and 4 present
    // the answer is 2. With no templates it is 0.
    int n = 0;
    while (eng::FileIO::FileExists(eng::Content::Root() + "/StageLevel/" + LevelController::levelPrefix + std::to_string(n + 1) + ".json")) ++n;
    return n;
}

// The seasons a player has been through on reaching `level` from the first: one for each level
// before it whose template opens a new season.
int SeasonsBefore(int level) {
    // At least 1, because the limit divides below and a content folder without templates would
    // give 0.
    int limit = std::max(1, TemplateCount());
    std::vector<int> opens(static_cast<size_t>(limit) + 1, 0);  // opens[n]: new seasons in levels 1..n
    // Stops at `level` - 1 or at the last template, whichever comes first. Entries beyond that
    // stay 0 and are not read.
    for (int n = 1; n <= limit && n < level; ++n) {
        const eng::Prefab* t = eng::Content::LoadPrefab(eng::GameWorld(), std::string("StageLevel/") +
                                                                              LevelController::levelPrefix + std::to_string(n));
        const SingleLevelController* c = t ? t->root->GetComponent<SingleLevelController>() : nullptr;
        // A running total, so a template that fails to load, or has no controller, carries the sum
        // on unchanged.
        opens[static_cast<size_t>(n)] = opens[static_cast<size_t>(n) - 1] + (c && c->IsNewSeason ? 1 : 0);
    }
    int before = level - 1;
    if (before < limit) return opens[static_cast<size_t>(before)];
    // Whole rounds of the templates plus the part round. With 10 templates that open 3 seasons and
    // opens[3] = 1, level 24 has 23 levels before it: 23 / 10 * 3 + opens[23 % 10] = 6 + 1 = 7.
    return before / limit * opens[static_cast<size_t>(limit)] + opens[static_cast<size_t>(before % limit)];
}

// Makes `level` the saved next level, as a save that had reached it would be. A save keeps its
// coins, items and season; without one the season is the one reaching that level brings.
void StartSaveAt(int level) {
    eng::KeyValueStore& store = SettingsStore();
    std::optional<GameData> data;
    // A missing key reads as 1, so the record is parsed only when the store holds 0. Otherwise
    // `data` stays empty and the fresh branch runs.
    if (store.GetInt(DataController::firstLoadKey, 1) == 0) data = GameData::FromJson(store.GetString(DataController::dataName, ""));
    if (!data) {
        // DataController grows the item lists to the catalogue when it loads the record.
        data = GameData::Fresh(0, 0);
        data->LevelCycleCount = SeasonsBefore(level);
    }
    data->LevelIndex = level;
    // Must be written along with the record: if it stayed at 1, the next StartSaveAt would start
    // from a fresh record and drop the saved coins and items.
    store.SetInt(DataController::firstLoadKey, 0);
    store.SetString(DataController::dataName, data->ToJson());
    store.Flush();
    eng::Log::Info("starting at level %d (season %d saved)", level, data->LevelCycleCount);
}
}  // namespace

bool Boot(const AppOptions& options, std::unique_ptr<eng::AudioBackend> audioBackend) {
    // An earlier run is torn down first, and its settings are flushed before the store is opened
    // on what may be another folder.
    Shutdown();
    gRun = std::make_unique<Run>();
    std::string dataDir = options.dataDir.empty() ? eng::DefaultDataDir() : options.dataDir;
    // The store comes first because the log, the operator settings and the analytics below use the
    // same folder. On failure gRun stays behind without an audio system, and the next Shutdown
    // removes it.
    if (!SettingsStore().Open(dataDir)) {
        eng::Log::Error("cannot use the data folder %s", dataDir.c_str());
        return false;
    }
    eng::Log::SetFile(dataDir + "/recess.log");
    eng::Log::Info("data folder: %s", dataDir.c_str());
    std::string operatorError;
    SetOperator(OperatorSettings::Load(dataDir + "/settings.json", operatorError));
    // A bad settings file is reported but does not stop the boot; the game runs on whatever Load
    // returned.
    if (!operatorError.empty()) eng::Log::Error("%s", operatorError.c_str());
    eng::Log::Info("%s", Operator().Summary().c_str());
    eng::AnalyticsEvents().Open(dataDir + "/" + eng::AnalyticsLog::kFileName);
    eng::Rng().Seed(options.seed);
    eng::GameClock().Reset();
    eng::TweenEngine().Init(2000);

    gRun->audio = std::make_unique<eng::AudioSystem>(eng::AudioSettings{}, std::move(audioBackend));
    SetGameAudio(gRun->audio.get());
    BuildGameSounds(gRun->clips);
    std::vector<std::string> names;
    gRun->clips.Names(names);
    // Puts the clips in the asset table under their library names, so that they can be looked up
    // by name like other assets.
    for (auto& n : names) eng::AssetTable<eng::AudioClip>::Add(n, gRun->clips.Find(n));

    Constants::DefineLayers();
    eng::RegisterPrimitiveMeshes();
    eng::RegisterRenderComponents();
    eng::RegisterUiComponents();
    eng::RegisterPhysicsComponents();
    eng::RegisterNavComponents();
    eng::RegisterAnimComponents();
    RegisterCharacterModelComponents();
    RegisterCharacterComponents();
    RegisterMinigames();
    RegisterLooks();
    RegisterShellComponents();
    eng::Content::SetRoot(options.contentDir.empty() ? RECESS_CONTENT_DIR : options.contentDir);
    eng::World& world = eng::GameWorld();
    // The loader keeps a reference to the world, so it may be used only while that world exists.
    eng::AssetTable<eng::Prefab>::SetLoader([&world](const std::string& path) { return eng::Content::LoadPrefab(world, path); });
    world.SetSceneBuilder([](eng::World& w, const std::string& name) { return eng::Content::BuildScene(w, name); });
    world.SetPhysicsStep([](float dt) {
        eng::Physics().Step(dt);
        eng::GameNavCrowd().Step(dt);
    });
    eng::RouteSceneTouches(eng::Ui(), world);
    // Tweens get both times, but the audio gets the real one, so slowing or stopping the scaled
    // time does not hold up its update.
    world.SetTweenUpdate([](float scaled, float real) {
        eng::TweenEngine().Update(scaled, real);
        GameAudio().Update(real);
    });
    // Needs the content root set above, since SeasonsBefore reads the templates, and must come
    // before the first scene is loaded, so that the scene finds the changed save.
    if (options.level > 0) StartSaveAt(options.level);
    world.LoadScene(options.firstScene);
    return true;
}

void Shutdown() {
    eng::World& world = eng::GameWorld();
    // The objects go first, while the physics, tweens, controller instances and audio that they
    // may reach during their teardown are still there.
    world.Clear();
    eng::Physics().Clear();
    eng::GameNavCrowd().Clear();
    eng::GameSequencer().Clear();
    eng::TweenEngine().KillAll();
    eng::Content::ClearCache();
    eng::AssetTable<eng::Prefab>::Clear();
    eng::AssetTable<eng::AudioClip>::Clear();
    GlobalController::ResetStatics();
    StageController::SetInstance(nullptr);
    DataController::SetInstance(nullptr);
    SoundController::SetInstance(nullptr);
    SetGameAudio(nullptr);
    RemoteSettings::Reset();
    eng::AnalyticsEvents().Close();
    // Comes after SetGameAudio(nullptr), so the global audio pointer never outlasts the system
    // that gRun owns.
    gRun.reset();
    // Flushed after the objects are gone, so that a setting changed during their teardown is
    // included. The log file is let go last, so messages from the steps above can still reach it.
    SettingsStore().Flush();
    eng::Log::SetFile("");
}

// The ranges are typed out here, so a change to kMostFrames, kLastLevel or a default in AppOptions
// has to be repeated in this text.
const char* UsageText() {
    return "usage: recess [options]\n"
           "  --headless         run without a window, as fast as the machine allows\n"
           "  --frames N         stop after N frames, 1 to 1000000000 (default: run until stopped)\n"
           "  --seed N           seed of the run's random source, 0 to 18446744073709551615 (default 1)\n"
           "  --data-dir DIR     folder for saves and logs (default ~/.local/share/recess-run)\n"
           "  --content DIR      folder of the game's content files\n"
           "  --real-time        headless: pace frames to the wall clock\n"
           "  --size WxH         window size in pixels (default 540x960)\n"
           "  --screenshot FILE  write a PNG of the last frame before exiting\n"
           "  --bot              the auto-player plays, printing one JSON line per level result\n"
           "  --levels N         bot: exit after N level results, 1 to 1000000000\n"
           "  --bot-skill S      bot: 0..1, about the share of early levels it wins (default 1)\n"
           "  --level N          start at level N (1 to 1000000); the save carries on from there\n"
           "  --describe FILE    write what the screen shows (names, texts, places) as JSON at exit\n"
           "  --help             this text\n";
}

namespace {
// The most frames or level results one run takes: over six months of frames at 60 a second.
constexpr unsigned long long kMostFrames = 1000000000;

// Parses `text` as a whole number of plain digits (no sign, no spaces) from `least` to `most`.
bool ParseWhole(const std::string& text, unsigned long long least, unsigned long long most, unsigned long long& out) {
    // The largest 64-bit value, 18446744073709551615, has 20 digits. Longer text is refused even
    // when the extra digits are leading zeros.
    if (text.empty() || text.size() > 20) return false;
    unsigned long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        unsigned digit = static_cast<unsigned>(c - '0');
        // Tests v * 10 + digit > most without computing it, as the product could wrap. With most =
        // 1000000 and v = 100000, digit 0 passes (100000 is not above 100000) and digit 1 fails
        // (100000 is above 999999 / 10 = 99999). The first half keeps most - digit from wrapping
        // when `most` is below 9.
        if (digit > most || v > (most - digit) / 10) return false;  // past `most`, and never past the type
        v = v * 10 + digit;
    }
    // Checked after the last digit, since the first digits of a good number may well be below
    // `least`.
    if (v < least) return false;
    out = v;
    return true;
}
}  // namespace

// Options are read from left to right and a repeated one overwrites the earlier value. When this
// returns false, `out` may already hold the options before the bad one. --help also returns false,
// with the error text "help", so the caller can tell it from a mistake.
bool ParseArgs(int argc, char** argv, AppOptions& out, std::string& error) {
    // The option's value; a missing or empty one is an error naming the option and what it takes.
    auto value = [&](int& i, const char* name, const char* takes, std::string& v) {
        if (i + 1 >= argc || argv[i + 1][0] == '\0') {
            error = std::string(name) + " needs " + takes;
            return false;
        }
        // Moves the caller's index past the value, so the loop does not read it as an option. The
        // text is taken as it is: "--data-dir --bot" names a folder "--bot".
        v = argv[++i];
        return true;
    };
    auto whole = [&](int& i, const char* name, unsigned long long least, unsigned long long most, unsigned long long& v) {
        std::string text;
        if (!value(i, name, "a number", text)) return false;
        if (!ParseWhole(text, least, most, v)) {
            error = std::string(name) + ": \"" + text + "\" is not a whole number from " + std::to_string(least) + " to " +
                    std::to_string(most);
            return false;
        }
        return true;
    };
    bool botOnly = false;  // an option that means nothing without --bot
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        unsigned long long v = 0;
        if (a == "--headless") out.headless = true;
        else if (a == "--real-time") out.realTime = true;
        else if (a == "--frames") { if (!whole(i, "--frames", 1, kMostFrames, v)) return false; out.frames = static_cast<long>(v); }
        else if (a == "--seed") { if (!whole(i, "--seed", 0, UINT64_MAX, v)) return false; out.seed = static_cast<uint64_t>(v); }
        else if (a == "--data-dir") { if (!value(i, "--data-dir", "a folder", out.dataDir)) return false; }
        else if (a == "--content") { if (!value(i, "--content", "a folder", out.contentDir)) return false; }
        else if (a == "--screenshot") { if (!value(i, "--screenshot", "a file name", out.screenshot)) return false; }
        else if (a == "--size") {
            std::string size;
            if (!value(i, "--size", "WIDTHxHEIGHT", size)) return false;
            // Splits at the first x. "540x960" gives 540 and 960, while "540x960x2" leaves "960x2"
            // for the height, which ParseWhole refuses.
            size_t x = size.find('x');
            unsigned long long w = 0, h = 0;
            if (x == std::string::npos || !ParseWhole(size.substr(0, x), 64, 8192, w) || !ParseWhole(size.substr(x + 1), 64, 8192, h)) {
                error = "--size: \"" + size + "\" is not WIDTHxHEIGHT (64..8192 pixels each)";
                return false;
            }
            out.width = static_cast<int>(w);
            out.height = static_cast<int>(h);
        }
        else if (a == "--bot") out.bot = true;
        else if (a == "--levels") {
            if (!whole(i, "--levels", 1, kMostFrames, v)) return false;
            // Fits even a 32-bit long, because kMostFrames is below 2147483647.
            out.levels = static_cast<long>(v);
            botOnly = true;
        }
        else if (a == "--bot-skill") {
            std::string skill;
            if (!value(i, "--bot-skill", "a number from 0 to 1", skill)) return false;
            char* end = nullptr;
            float s = std::strtof(skill.c_str(), &end);
            // Text left over, as in "0.5x", leaves `end` short of the terminator. The range test
            // is written as a negation so that "nan", which strtof accepts, fails it too.
            if (!end || *end || !(s >= 0 && s <= 1)) {
                error = "--bot-skill: \"" + skill + "\" is not a number from 0 to 1";
                return false;
            }
            out.botSkill = s;
            botOnly = true;
        }
        else if (a == "--level") {
            if (!whole(i, "--level", 1, kLastLevel, v)) return false;
            out.level = static_cast<int>(v);
        }
        else if (a == "--describe") {
            if (!value(i, "--describe", "a file name", out.describe)) return false;
#ifdef __EMSCRIPTEN__
            // A link's query must not choose a file in the page's storage to overwrite (the save).
            error = "--describe: the page describes its screen through window.recessScreen()";
            return false;
#endif
        }
        else if (a == "--help" || a == "-h") { error = "help"; return false; }
        else { error = "unknown option " + a; return false; }
    }
    // Checked after the loop, so that --levels may stand before --bot on the command line.
    if (botOnly && !out.bot) {
        error = "--levels and --bot-skill need --bot";
        return false;
    }
    return true;
}

}  // namespace game
