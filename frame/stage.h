// What a level, its characters and its display may ask of the stage that runs it: which screen
// shows, whether the level is over, the character the player steers, and the calls that start and
// end the level. The stage flow (StageController) implements it; nothing below it knows more.
#pragma once
#include "core/object.h"
#include "core/ref.h"
#include "frame/singleton.h"

namespace game {

class HyperCharacter;

enum class StageScreen { None = 0, Home = 1, InGame = 2, Complete = 3 };

class StageBase : public Singleton<StageBase> {
public:
    StageScreen CurrentStage = StageScreen::None;
    bool IsOver = false;
    // The character the touch surface steers, where a mini-game sets one at set-up.
    eng::Ref<HyperCharacter> MainCharacter;
    // Extra coins a mini-game grants for this level, written before the win.
    int BonusEarning = 0;

    // Switches to the in-game screen and starts the level's mini-game.
    virtual void StartLevel() = 0;
    // The level's result; only the first call counts.
    virtual void End(bool win) = 0;
    // The red pulse at the screen's edges that warns of danger.
    virtual void SetBloodAlertActive(bool on) = 0;
    // True once the running stage has its result (false with no stage).
    static bool Over() {
        StageBase* stage = Instance();
        return stage && stage->IsOver;
    }
    // In game with a live level that takes input.
    bool IsPlaying() const { return CurrentStage == StageScreen::InGame && !IsOver; }
};

}  // namespace game
