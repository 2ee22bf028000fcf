// Red light, green light: the crowd walks toward the finish while a giant doll sings with her back
// turned, and whoever still moves when she turns about to watch is shot. The player holds a finger
// down to walk and lifts it to stop; one death can be undone by a rewarded video.
// RedLightGreenLight runs the level on the doll's light cycle; UIRedLight is its head-up display
// (touch pad and stick, light signs, clock, revive offer), built from the kit's pieces.
#pragma once
#include <string>
#include <vector>

#include "characters/hyper_character.h"
#include "core/asset.h"
#include "frame/kit/blink.h"
#include "minigames/course/doll/doll.h"
#include "minigames/course/doll/light_cycle.h"
#include "time/co.h"

namespace eng {
class AudioClip;
class CanvasGroup;
class CanvasScaler;
class Canvas;
class FloatingJoystick;
class Image;
class Text;
}  // namespace eng

namespace game {

class Guard;
class ReviveOffer;
class TouchPad;
class UIProgress;
class UIRedLight;

class RedLightGreenLight : public eng::Behaviour<RedLightGreenLight, LightCycleLevel> {
public:
    static constexpr const char* kTypeName = "RedLightGreenLight";
    int duration = 60;  // seconds on the clock before the season's adjustment
    eng::Ref<eng::Object> camInitPlaceholder, camStartPlaceholder;
    std::vector<eng::Ref<Guard>> listGuards;
    eng::Ref<HyperCharacter> playerCharacter;
    eng::Ref<UIRedLight> redLight;
    eng::Asset<eng::AudioClip> sfxCountingGreen, sfxCountingRed;
    float maxTimeRangeChangeRatio = 2;
    float timeRangeChangeRatio = 1;
    bool isRevived = false;
    bool IsReadyToStart = false;
    bool IsTimeOut = false;

    void Serialize(eng::Archive& a) override;
    void Update() override;  // the doll's watch

    void SetUp() override;
    const char* MissingToPlay() const override { return playerCharacter ? nullptr : "playerCharacter"; }
    void StopLevel() override;
    void WatchAdsRevive() override;
    void SkipRevive() override;
    void OnControlDrag(eng::Vec2 direction);
    void OnStartLevelTap();
    // The reward of the revive video.
    void Revive();

    // The season's clock and red-light ranges (SetUp's rules), for a season index.
    static int SeasonDuration(int editorSeconds, int seasonIndex);
    static float SeasonRatio(float maxRatio, int seasonIndex);

protected:
    void OnSpell(bool red, float seconds) override;
    void OnTurnToWatch() override;
    void OnTurnAway() override;
    void OnWarning(bool on) override;

private:
    void OnGameStart();
    // A fresh speed and a staggered start forward for every contestant still in play.
    void SetCrowdWalking();
    void OnPlayerDeath(HyperCharacter* player);
    eng::Co CoOnEnd();
    void StartWhenStageStarted();
    bool hudCleared_ = false;
};

class UIRedLight : public eng::Behaviour<UIRedLight> {
public:
    static constexpr const char* kTypeName = "UIRedLight";
    eng::Ref<UIProgress> progress;
    eng::Ref<eng::Object> greenLight, redLight;
    std::vector<eng::Ref<eng::Object>> tut;
    eng::Ref<UIBlink> animClockBlinkin;  // switched off until the clock reaches 00:00
    std::vector<eng::Ref<eng::CanvasScaler>> canvasScalers;
    eng::Ref<eng::Canvas> canvas;
    eng::Ref<eng::CanvasGroup> canvasRevive;  // the revive offer's panel
    eng::Ref<eng::Object> btnSkipRevive;      // empty: the offer's own skip button
    eng::Ref<eng::FloatingJoystick> joystick; // empty: the touch pad's stick
    eng::Ref<eng::Text> txtClock;
    eng::Ref<RedLightGreenLight> game;
    eng::Ref<eng::Image> touchPad;
    bool levelStarted = false;
    int time = 0;  // whole seconds left

    void Serialize(eng::Archive& a) override;
    void Awake() override;

    void StartClock(int seconds, RedLightGreenLight* owner);
    void AddTime(int seconds) { time += seconds; }
    void Stop();
    void TurnLight(bool isRed, float duration);
    // While the doll turns to watch, the green sign flashes.
    void WarnTurning(bool on);
    // Once the stage has its result: signs, clock, bar and hints leave the result screens alone.
    void ClearPlayDisplay();
    void SetTutActive(int index, bool on);
    void SetTouchPadActive(bool on);
    bool IsTouchPadActive() const;
    void ShowRevivalOption();
    void HideRevivalOption();
    // "00:45"; "00:07"; "00:75".
    static std::string ClockText(int seconds);

    // The pointer-up handling without a finger: the stick is let go and the player stops.
    void ReleaseStick();

private:
    TouchPad* Pad() const;
    ReviveOffer* Offer() const;
    bool OnPadPress();
    void OnPadDrag(eng::Vec2 direction);
    void ReleasePlayer();
};

}  // namespace game
