// Red light, green light: the crowd walks toward the finish while a giant doll sings with its back
// turned, and whoever still moves when it turns about to watch is shot. The player holds a finger
// down to walk and lifts it to stop; one death can be undone by a rewarded video.
// RedLightGreenLight runs the level, Doll turns its head, judges sight lines and fires, UIRedLight
// is the level's head-up display (touch pad and stick, light signs, clock, revive panel).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "characters/hyper_character.h"
#include "core/asset.h"
#include "physics/physics_world.h"
#include "frame/single_level_controller.h"
#include "time/co.h"
#include "ui/pointer.h"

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
class UIProgress;
class UIRedLight;

class Doll : public eng::Behaviour<Doll> {
public:
    static constexpr const char* kTypeName = "Doll";
    eng::Ref<eng::Object> eShoot;   // template of a self-recycling muzzle flash
    eng::Ref<eng::Object> bullet;   // template with a Bullet
    eng::Ref<eng::Object> head;     // turns about its own up axis
    FloatRange animDuration{0.6f, 0.9f};  // seconds of one half-turn
    std::vector<eng::Ref<eng::Object>> muzzles;  // the first is also the eye
    eng::Asset<eng::AudioClip> sfxTurning, sfxShot;
    bool IsDoneRotating = true;
    eng::RaycastHit hitInfo;
    // Whose IsLevelReady lets a strike land when a bullet's flight time is up; empty: the loaded level.
    eng::Ref<SingleLevelController> level;

    void Serialize(eng::Archive& a) override;
    void Start() override;
    // Half a turn, always the same way (two calls make a full circle), then `done`.
    void TurnHead(std::function<void()> done);
    bool IsTurning() const { return !IsDoneRotating; }
    void Shoot(HyperCharacter* target);
    bool CanSeeTarget(eng::Vec3 point);
    // True when her face is turned toward `point` (seen from above).
    bool Faces(eng::Vec3 point);
    // The eyes glow red while the doll watches (on a DollModel, if there is one).
    void SetWatching(bool watching);

private:
    // An empty head or muzzle list is taken from the DollModel on the same object.
    void FindParts();
    std::function<void()> turnDone_;
};

class RedLightGreenLight : public eng::Behaviour<RedLightGreenLight, SingleLevelController> {
public:
    static constexpr const char* kTypeName = "RedLightGreenLight";
    int duration = 60;  // seconds on the clock before the season's adjustment
    eng::Ref<eng::Object> camInitPlaceholder, camStartPlaceholder;
    std::vector<eng::Ref<HyperCharacter>> listAICharacters;
    std::vector<eng::Ref<Guard>> listGuards;
    eng::Ref<HyperCharacter> playerCharacter;
    eng::Ref<UIRedLight> redLight;
    eng::Ref<Doll> doll;
    FloatRange redTimeRange{2, 4}, greenTimeRange{3, 6};
    eng::Asset<eng::AudioClip> sfxCountingGreen, sfxCountingRed;
    float maxTimeRangeChangeRatio = 2;
    float timeRangeChangeRatio = 1;
    float nextDuration = 0;
    bool isRedLight = false;
    bool isRevived = false;
    bool IsReadyToStart = false;
    bool IsTimeOut = false;
    std::vector<eng::Ref<HyperCharacter>> listPlayersExecuted;

    void Serialize(eng::Archive& a) override;
    void Update() override;  // the doll's watch

    void SetUp() override;
    void StopLevel() override;
    void WatchAdsRevive() override;
    void SkipRevive() override;
    void OnControlDrag(eng::Vec2 direction);
    void OnStartLevelTap();
    // The reward of the revive video.
    void Revive();
    void OnDestroy() override;

    // The season's clock and red-light ranges (SetUp's rules), for a season index.
    static int SeasonDuration(int editorSeconds, int seasonIndex);
    static float SeasonRatio(float maxRatio, int seasonIndex);

private:
    void OnGameStart();
    void RedLight();
    void GreenLight();
    // A fresh speed and a staggered start forward for every contestant still in play.
    void SetCrowdWalking();
    void OnPlayerDeath(HyperCharacter* player);
    eng::Co CoOnEnd();
    eng::Co CoTimeOutShots();
    void StartWhenStageStarted();
    // Time scale from 0 back to 1 (real time), after a revive or its refusal.
    void ResumeTime();
    bool frozeTime_ = false;
    bool hudCleared_ = false;
};

// Blinks its object's text or image while enabled.
class UIBlink : public eng::Behaviour<UIBlink> {
public:
    static constexpr const char* kTypeName = "UIBlink";
    float period = 0.25f;  // seconds of one fade out (or in)
    float low = 0.15f;     // alpha at the dim end
    void Serialize(eng::Archive& a) override { a("period", period); a("low", low); }
    void OnEnable() override;
    void OnDisable() override;
};

class UIRedLight : public eng::Behaviour<UIRedLight>, public eng::PointerHandler {
public:
    static constexpr const char* kTypeName = "UIRedLight";
    eng::Ref<UIProgress> progress;
    eng::Ref<eng::Object> greenLight, redLight;
    std::vector<eng::Ref<eng::Object>> tut;
    eng::Ref<UIBlink> animClockBlinkin;  // switched off until the clock reaches 00:00
    std::vector<eng::Ref<eng::CanvasScaler>> canvasScalers;
    eng::Ref<eng::Canvas> canvas;
    eng::Ref<eng::CanvasGroup> canvasRevive;
    eng::Ref<eng::Object> btnSkipRevive;
    eng::Ref<eng::FloatingJoystick> joystick;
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
    // While the doll turns to watch, the green sign flashes (a UIBlink under it, if any).
    void WarnTurning(bool on);
    // Once the stage has its result: signs, clock, bar and hints leave the result screens alone.
    void ClearPlayDisplay();
    void SetTutActive(int index, bool on);
    void SetTouchPadActive(bool on);
    void ShowRevivalOption();
    void HideRevivalOption();
    // "00:45"; "00:07"; "00:75".
    static std::string ClockText(int seconds);

    void OnPointerDown(const eng::PointerEvent& e) override;
    void OnPointerUp(const eng::PointerEvent& e) override;
    void OnBeginDrag(const eng::PointerEvent& e) override;
    void OnDrag(const eng::PointerEvent& e) override;
    void OnEndDrag(const eng::PointerEvent& e) override;

    // The pointer-up handling without a finger: the stick is let go and the player stops.
    void ReleaseStick();
    bool IsTouchPadActive() const { return padLive_; }
    // A finger down while the pad went away never reports its lift.
    void OnDisable() override { finger_.Release(); }

private:
    eng::Co CoClockTick();
    bool padLive_ = true;
    eng::FingerLock finger_;  // the pad follows the first finger down
};

}  // namespace game
