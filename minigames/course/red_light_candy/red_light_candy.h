// Red light, green light with candy: the doll's race again, on a field scattered with bombs. The
// home screen's tap starts it and the general touch surface steers (hold to run, drag to steer);
// she sees through the crates, guards help her shoot, and there is no revive. It grows harder
// with the saved season count: shorter red lights and more bombs.
// RedLightGreenLightCandy runs the level on the doll's light cycle; UIRedLightCandy is its
// display (light signs, clock, the stick it lends the touch surface, the hint).
#pragma once
#include <vector>

#include "characters/character.h"
#include "characters/hyper_character.h"
#include "core/asset.h"
#include "frame/kit/blink.h"
#include "frame/utilities.h"
#include "minigames/course/doll/doll.h"
#include "minigames/course/doll/light_cycle.h"
#include "time/co.h"

namespace eng {
class AudioClip;
class Canvas;
class CanvasScaler;
class FloatingJoystick;
class Text;
}  // namespace eng

namespace game {

class Guard;
class UIProgress;
class UIRedLightCandy;

class RedLightGreenLightCandy : public eng::Behaviour<RedLightGreenLightCandy, LightCycleLevel> {
public:
    static constexpr const char* kTypeName = "RedLightGreenLightCandy";
    int duration = 60;  // seconds on the clock, as the template sets them
    eng::Ref<eng::Object> camInitPlaceholder, camStartPlaceholder;
    std::vector<eng::Ref<Guard>> listGuards;
    eng::Ref<HyperCharacter> playerCharacter;
    eng::Ref<UIRedLightCandy> redLight;
    eng::Asset<eng::AudioClip> sfxCounting;  // the song, stretched over each green spell
    rint bombsCountRange{2, 4};              // bombs drawn per level, before the season's factor
    int bombsCountMax = 8;
    eng::Ref<eng::Object> bombTemplate;      // a Bomb prop, copied under `ground`
    eng::Ref<Ground> ground;
    float maxTimeRangeChangeRatio = 2;
    float timeRangeChangeRatio = 1;

    void Serialize(eng::Archive& a) override;
    void Update() override;  // the doll's watch

    void SetUp() override;
    void StartLevel() override;
    void StopLevel() override;
    const char* MissingToPlay() const override { return playerCharacter ? nullptr : "playerCharacter"; }

    // The season's rules for a saved season count: the red-light divisor and the bomb count.
    static float CycleRatio(float maxRatio, int levelCycleCount);
    static int BombCount(int drawn, int max, int levelCycleCount);
    // The song's pitch that ends it with a green spell of `seconds`.
    static float SongPitch(float clipSeconds, float seconds);

protected:
    void OnSpell(bool red, float seconds) override;
    void OnTurnAway() override;
    void OnWarning(bool on) override;
    void Execute() override;
    void OnTimeOutShots() override;

private:
    eng::Co CoStart();
    // A fresh speed (not the player's) and a staggered start forward for everyone still in play.
    void SetCrowdWalking(bool newSpeed);
    void PlaceBombs(int levelCycleCount);
    // Guards shoot, each at one of `from`'s entries (those at `first` on) picked at random.
    void GuardsShoot(size_t first);
    bool hudCleared_ = false;
};

class UIRedLightCandy : public eng::Behaviour<UIRedLightCandy> {
public:
    static constexpr const char* kTypeName = "UIRedLightCandy";
    eng::Ref<UIProgress> progress;
    eng::Ref<eng::Object> greenLight, redLight;
    eng::Ref<eng::Object> tut;  // the hint, shown until the first run
    eng::Ref<UIBlink> animClockBlinkin;  // switched off until the clock reaches 00:00
    std::vector<eng::Ref<eng::CanvasScaler>> canvasScalers;
    eng::Ref<eng::Canvas> canvas;
    eng::Ref<eng::Text> txtClock;
    eng::Ref<eng::FloatingJoystick> joystick;  // drawn and read by the touch surface, on loan
    int time = 0;  // whole seconds left
    eng::Ref<RedLightGreenLightCandy> theGame;

    void Serialize(eng::Archive& a) override;
    void Awake() override;

    void StartClock(int seconds);
    void Stop();
    void TurnLight(bool isRed, float duration);
    // While the doll turns to watch, the green sign flashes.
    void WarnTurning(bool on);
    void ShowTut();
    void HideTut();
    // Once the stage has its result: signs, clock, bar and hint leave the result screens alone.
    void ClearPlayDisplay();
};

}  // namespace game
