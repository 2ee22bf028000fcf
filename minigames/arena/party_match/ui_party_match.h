// Party match's head-up display: the touch pad with its floating stick (the first press starts the
// level, drags steer the player), the three-second countdown that counts 2, 1, 0 and then drops
// the tiles, the count of fallen contestants, three hints and the kit's revive offer.
#pragma once
#include <vector>

#include "core/archive.h"
#include "core/asset.h"
#include "core/math.h"
#include "core/ref.h"
#include "frame/kit/hints.h"

namespace eng {
class AudioClip;
class AudioSource;
class Canvas;
class CanvasGroup;
class CanvasScaler;
class FloatingJoystick;
class Image;
class Text;
}  // namespace eng

namespace game {

class PartyMatch;
class ReviveOffer;
class TouchPad;

class UIPartyMatch : public eng::Behaviour<UIPartyMatch> {
public:
    static constexpr const char* kTypeName = "UIPartyMatch";
    eng::Ref<eng::Text> txtClock;
    eng::Ref<eng::Text> txtDeathsCount;
    // 0: tap to start; 1: from the start tap to the first drag or countdown; 2: during a countdown.
    HintList tut;
    std::vector<eng::Ref<eng::CanvasScaler>> canvasScalers;
    eng::Ref<eng::Canvas> canvas;
    eng::Ref<eng::Object> timer;           // the countdown's plate
    eng::Ref<eng::Image> touchPad;
    eng::Ref<PartyMatch> theGame;
    eng::Ref<eng::FloatingJoystick> joystick;  // empty: the pad's own
    eng::Ref<eng::CanvasGroup> canvasRevive;
    eng::Ref<eng::Object> btnSkipRevive;       // empty: the offer's own
    eng::Asset<eng::AudioClip> sfxTick;
    eng::Ref<eng::Object> animCountdown;       // may be absent: pops ("Count") on every second
    bool isLevelStarted = false;
    bool isTimeRunning = false;
    float totalMiliseconds = 0;
    float seconds = 0;
    float miliseconds = 0;  // hundredths left in the second shown
    eng::AudioSource* asTick = nullptr;

    void Serialize(eng::Archive& a) override;
    void Awake() override;
    void Update() override;

    void OnReadyToStart();
    void StartClock(float time);
    // Runs on a clock that Stop cut short, from where it stood; false when none was cut short.
    bool ResumeClock();
    void Stop();
    void ShowTimer();
    void UpdateDeathsCount(int current, int total);
    void ShowTut(int index);
    void HideTut(int index);
    void ShowRevivalOption();
    void HideRevivalOption();
    // Once the stage has its result: pad, clock and hints leave the result screens alone.
    void ClearPlayDisplay();
    bool IsTouchPadActive() const;
    void SetTouchPadActive(bool on);

private:
    TouchPad* Pad() const;
    ReviveOffer* Offer() const;
    bool OnPadPress();
    void OnPadDrag(eng::Vec2 direction);
    void OnPadRelease();
    void PlayCount();
    void WriteClock();
    bool clockCut_ = false;  // Stop came while the clock still ran
};

}  // namespace game
