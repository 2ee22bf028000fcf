// Chooses and places the level template of a level number: "StageLevel/Level_<n>", where n
// repeats after the number of templates. A level placed in the scene by hand is used as it is.
#pragma once
#include <string>
#include <vector>

#include "core/content.h"
#include "frame/single_level_controller.h"
#include "frame/utilities.h"

namespace game {

class LevelController : public eng::Behaviour<LevelController, Singleton<LevelController>> {
public:
    static constexpr const char* kTypeName = "LevelController";
    const std::string folder = "StageLevel/";
    static constexpr const char* levelPrefix = "Level_";
    int CurrentLevel = 0;
    eng::Ref<SingleLevelController> Level;
    // The template's controller (inside the stored template), or the live one placed by hand.
    eng::Ref<SingleLevelController> LoadedLevel;

    // Returns the level number in force: a template its level cannot be played from (see
    // SingleLevelController::MissingToPlay) is reported and passed over for the next level.
    int LoadLevel(int level, int levelLimit, bool forcedChange);
    void SetUpLevel();
    static int TemplateIndex(int level, int levelLimit);
    // The level numbers whose templates play `controllerType` (the template root's first
    // component), read from the content folder `contentDir` in order: whatever looks a kind up follows its
    // templates wherever the rotation puts them.
    static std::vector<int> LevelsOfKind(const std::string& contentDir, const std::string& controllerType);
};

}  // namespace game
