#include "shell/level_controller.h"

#include <cstdlib>
#include <vector>

#include "core/log.h"

namespace game {

int LevelController::TemplateIndex(int level, int levelLimit) {
    if (levelLimit <= 0) return level;
    int index = level % levelLimit;
    return index == 0 ? levelLimit : index;
}

int LevelController::LoadLevel(int level, int levelLimit, bool forcedChange) {
    std::vector<SingleLevelController*> placed;
    GetObject()->GetComponentsInChildren<SingleLevelController>(placed);
    if (!placed.empty()) {
        SingleLevelController* live = placed.front();
        if (!forcedChange) {
            const std::string& name = live->GetObject()->name;
            size_t us = name.find('_');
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
    int index = TemplateIndex(level, levelLimit);
    std::string path = folder + levelPrefix + std::to_string(index);
    const eng::Prefab* prefab = eng::Content::LoadPrefab(GetObject()->GetWorld(), path);
    LoadedLevel = prefab ? prefab->root->GetComponent<SingleLevelController>() : nullptr;
    if (prefab && !LoadedLevel)
        eng::Log::Error("%s/%s.json: the template's root has no level controller", eng::Content::Root().c_str(), path.c_str());
    CurrentLevel = level;
    return level;
}

void LevelController::SetUpLevel() {
    if (!LoadedLevel || Level) return;
    eng::Object* live = GetObject()->GetWorld().Instantiate(*LoadedLevel->GetObject(), &GetTransform());
    Level = live->GetComponent<SingleLevelController>();
    SingleLevelController::SetCurrent(Level.Get());
}

}  // namespace game
