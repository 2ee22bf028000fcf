// The stage as far as a level sees it, for a kind's own small scenes: it starts the level when
// asked, keeps every result it is given and whether the blood alert was ever raised.
#pragma once
#include <vector>

#include "frame/single_level_controller.h"
#include "core/world.h"
#include "frame/stage.h"

namespace game::testing {

class RecordingStage : public eng::Behaviour<RecordingStage, StageBase> {
public:
    static constexpr const char* kTypeName = "RecordingStage";
    int starts = 0;
    std::vector<bool> results;
    bool blood = false;
    void StartLevel() override {
        ++starts;
        CurrentStage = StageScreen::InGame;
        if (SingleLevelController* level = SingleLevelController::Current()) level->StartLevel();
    }
    void End(bool win) override {
        results.push_back(win);
        IsOver = true;
    }
    void SetBloodAlertActive(bool on) override { blood = blood || on; }

    // A recording stage in `world`, on the home screen, as the stage every level reaches.
    static RecordingStage* Put(eng::World& world) {
        RecordingStage* stage = world.CreateObject("Stage")->AddComponent<RecordingStage>();
        stage->CurrentStage = StageScreen::Home;
        StageBase::SetInstance(stage);
        return stage;
    }
};

}  // namespace game::testing
