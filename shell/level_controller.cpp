/*
 * Turns a level number into a level that can be played. LoadLevel must come first: it either takes
 * over a level already placed in the scene or finds a playable template, and records the choice in
 * LoadedLevel and CurrentLevel. SetUpLevel then places a live copy of the template and makes it
 * the current level. For a level taken from the scene, LoadLevel has done that work already.
 */
#include "shell/level_controller.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/archive.h"
#include "core/log.h"
#include "core/world.h"

namespace game {

std::vector<int> LevelController::LevelsOfKind(const std::string& contentDir, const std::string& controllerType) {
    std::vector<int> levels;
    for (int n = 1;; ++n) {
        eng::Json t;
        std::string error;
        std::string file = contentDir + "/StageLevel/" + levelPrefix + std::to_string(n) + ".json";
        // The search ends at the first number whose file does not read, so templates after a gap
        // in the numbering are not found.
        if (!eng::Content::ReadJson(file, t, error)) break;
        const eng::Json* components = t.is_object() ? &t["components"] : nullptr;
        if (components && components->is_array() && !components->empty() && (*components)[0].is_object() &&
            (*components)[0].value("type", "") == controllerType)
            levels.push_back(n);
    }
    return levels;
}

// Wraps level numbers onto templates 1 to levelLimit. With a limit of 10, level 10 gives 10, level
// 11 gives 1 and level 20 gives 10. A limit of 0 or less leaves the number unwrapped.
int LevelController::TemplateIndex(int level, int levelLimit) {
    if (levelLimit <= 0) return level;
    int index = level % levelLimit;
    return index == 0 ? levelLimit : index;
}

namespace {
// True when `level` can be played; otherwise the content error naming its file and field.
bool Playable(const SingleLevelController& level, const std::string& file, const std::string& passedOver) {
    const char* missing = level.MissingToPlay();
    if (!missing) return true;
    eng::ReadContext ctx;
    ctx.file = file;
    ctx.where = level.GetObject()->name + "/" + level.TypeName();
    ctx.Error(missing, "required to play, but not set; " + passedOver);
    return false;
}
}  // namespace

int LevelController::LoadLevel(int level, int levelLimit, bool forcedChange) {
    std::vector<SingleLevelController*> placed;
    GetObject()->GetComponentsInChildren<SingleLevelController>(placed);
    if (!placed.empty()) {
        SingleLevelController* live = placed.front();
        std::string scene = eng::Content::Root() + "/scenes/" + GetObject()->GetWorld().ActiveSceneName() + ".json";
        if (!forcedChange && Playable(*live, scene, "the level placed in the scene gives way to the templates")) {
            const std::string& name = live->GetObject()->name;
            size_t us = name.find('_');
            // "Level_12" gives 12. A name without '_' or without digits after it gives 0, which
            // the check below replaces with the level asked for.
            int number = us == std::string::npos ? 0 : std::atoi(name.c_str() + us + 1);
            if (number <= 0) {
                eng::Log::Error("level \"%s\" placed in the scene has no number after '_'; playing it as level %d",
                                name.c_str(), level);
                number = level;
            }
            Level = live;
            SingleLevelController::SetCurrent(live);
            LoadedLevel = live;
            CurrentLevel = number;
            return number;
        }
        GetObject()->GetWorld().Destroy(live->GetObject());
    }
    // A template that cannot be played is passed over for the next level, once round the
    // templates at most, so the game goes on; with none playable the level stays as asked.
    const int asked = level;
    // With a limit of 3 and level 5, the tries are level 5 on template 2, level 6 on 3 and level 7
    // on 1. The max gives one try even when the limit is 0.
    for (int tried = 0; tried < std::max(1, levelLimit); ++tried, ++level) {
        std::string path = folder + levelPrefix + std::to_string(TemplateIndex(level, levelLimit));
        std::string file = eng::Content::Root() + "/" + path + ".json";
        const eng::Prefab* prefab = eng::Content::LoadPrefab(GetObject()->GetWorld(), path);
        LoadedLevel = prefab ? prefab->root->GetComponent<SingleLevelController>() : nullptr;
        if (!LoadedLevel) {
            // The loader has said why a file would not read; a template that read but has no
            // level to play is this controller's to report.
            eng::Log::Error("%s: %slevel %d is passed over", file.c_str(),
                            prefab ? "the template's root has no level controller; " : "", level);
            continue;
        }
        if (Playable(*LoadedLevel, file, "level " + std::to_string(level) + " is passed over")) {
            CurrentLevel = level;
            return level;
        }
        // Cleared so that, if no later template can be played, SetUpLevel finds nothing to place.
        LoadedLevel = nullptr;
    }
    CurrentLevel = asked;
    return asked;
}

void LevelController::SetUpLevel() {
    // A level that is already live stays the only one: without the check on Level, a second call
    // would place another copy.
    if (!LoadedLevel || Level) return;
    eng::Object* live = GetObject()->GetWorld().Instantiate(*LoadedLevel->GetObject(), &GetTransform());
    Level = live->GetComponent<SingleLevelController>();
    SingleLevelController::SetCurrent(Level.Get());
}

}  // namespace game
