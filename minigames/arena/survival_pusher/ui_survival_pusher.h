// Survival pusher's head-up display, standing alone: the full-screen touch pad (the start tap,
// the floating stick, and in the duel the tap that stops the attack meter), the arena clock, the
// count of dead contestants, the weapon panel, the revive offer (the kit's), two hints, the two hit
// bars of the duel and a small map of the arena with a dot per fighter.
#pragma once
#include <string>
#include <vector>

#include "core/archive.h"
#include "core/math.h"
#include "core/ref.h"
#include "frame/kit/clock.h"
#include "frame/kit/hints.h"
#include "time/co.h"
#include "tween/tweens.h"

namespace eng {
class Canvas;
class CanvasGroup;
class CanvasScaler;
class FloatingJoystick;
class Image;
class Text;
class RectTransform;
}  // namespace eng

namespace game {

class SurvivalPusher;
class ReviveOffer;
class TouchPad;
class UIBlink;
class UIProgress;

class UISurvivalPusher : public eng::Behaviour<UISurvivalPusher> {
public:
    static constexpr const char* kTypeName = "UISurvivalPusher";
    std::vector<eng::Ref<eng::CanvasScaler>> canvasScalers;
    eng::Ref<eng::Canvas> canvas;              // empty: the one on this object
    eng::Ref<eng::Object> slapMeter;           // the needle; its parent is the whole meter
    HintList tuts;                             // 0 steer (weapon choice to the start tap), 1 the duel
    eng::Ref<SurvivalPusher> game;
    eng::Ref<eng::Object> timer;               // the clock, shown while it runs
    eng::Ref<eng::Text> txtClock;
    eng::Ref<eng::CanvasGroup> canvasWeaponSelection;
    eng::Ref<eng::Text> txtDeathsCount;
    eng::Ref<eng::CanvasGroup> canvasRevive;
    eng::Ref<eng::Object> btnSkipRevive;       // empty: the offer's own skip button
    eng::Ref<UIBlink> animClockBlinkin;
    std::vector<eng::Ref<UIProgress>> hitBars; // 0 the player's, 1 the elite's
    int time = 0;
    bool levelStarted = false;
    eng::Ref<eng::Image> touchPad;
    eng::Ref<eng::FloatingJoystick> joystick;
    eng::Ref<eng::Object> map;
    // The map's dots follow the fighters: the arena's middle and half its width in metres.
    eng::Vec3 mapCentre;
    float mapRadius = 10;
    bool isRunningAttackMeter = false;
    eng::TweenId tweenID{};

    void Serialize(eng::Archive& a) override;
    void Awake() override;
    void Update() override;      // a held stick keeps steering
    void LateUpdate() override;  // the map's dots

    void UpdateDeathsCount(int current, int total);
    void StartClock(int seconds);
    void Stop();
    void Resume();
    bool IsClockRunning() const { return clockRunning_; }
    void StartAttackMeter(float moveTime);
    void StopAttackMeter();
    // The blow a needle turned `degrees` about the screen axis gives: 1 upright, 1/6 at 75 degrees
    // or more from it.
    static float PowerOf(float degrees);
    float NeedleDegrees() const;
    bool IsMeterShown() const;
    void ShowFightUI();
    void SetHitBarsActive(bool isActive);
    void UpdateFightUI(float playerValue, float eliteValue);
    void ShowRevivalOption();
    void HideRevivalOption();
    void SetTouchPadActive(bool isActive);
    bool IsTouchPadActive() const;
    void SetWeaponSelectionActive(bool isActive);
    bool IsWeaponSelectionShown() const;
    void SetTutActive(int index, bool isActive);
    void SetMapActive(bool isActive);
    // The dot on the map for one fighter (the display makes them on the first LateUpdate).
    const std::vector<eng::Ref<eng::Image>>& MapDots() const { return dots_; }

    // The pad's answers (public for the tests' sake: a press is what a finger makes).
    bool OnPress();
    void OnDragStick(eng::Vec2 direction);
    void OnReleaseStick();

private:
    TouchPad* Pad() const;
    ReviveOffer* Offer() const;
    eng::Co CoDoAttack();
    void MakeDots();
    SecondsClock Clock();
    bool clockRunning_ = false;
    float needleTurn_ = 90;  // degrees, as last written
    bool weaponWanted_ = false;  // the panel waits for the in-game screen
    std::vector<eng::Ref<eng::Image>> dots_;
    std::vector<eng::Ref<eng::Object>> dotOwners_;
};

}  // namespace game
