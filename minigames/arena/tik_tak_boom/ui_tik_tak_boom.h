// Tik tak boom's head-up display, standing alone: the start tap and the floating stick on the
// kit's full-screen touch pad, the bomb clock in seconds and hundredths with its tick, the count
// of the computer's characters that died, three hints and the kit's revive offer.
#pragma once
#include <string>
#include <vector>

#include "core/archive.h"
#include "core/asset.h"
#include "core/math.h"
#include "core/ref.h"
#include "frame/kit/clock.h"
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

class ReviveOffer;
class TikTakBoom;
class TouchPad;

class UITikTakBoom : public eng::Behaviour<UITikTakBoom> {
public:
    static constexpr const char* kTypeName = "UITikTakBoom";
    eng::Ref<eng::Text> txtClock;
    eng::Ref<eng::Text> txtDeathsCount;
    HintList tut;  // 0 tap to start, 1 from the tap to the first clock, 2 while a clock runs
    std::vector<eng::Ref<eng::CanvasScaler>> canvasScalers;
    eng::Ref<eng::Canvas> canvas;          // empty: the one on this object
    eng::Ref<eng::Object> timer;           // the clock's plate, shown while it runs
    eng::Ref<eng::Image> touchPad;
    eng::Ref<TikTakBoom> theGame;
    eng::Ref<eng::FloatingJoystick> joystick;  // empty: the touch pad's stick
    eng::Ref<eng::CanvasGroup> canvasRevive;
    eng::Ref<eng::Object> btnSkipRevive;   // empty: the offer's own skip button
    eng::Asset<eng::AudioClip> sfxTick;
    bool isLevelStarted = false;
    bool isTimeRunning = false;
    float totalMiliseconds = 0, seconds = 0, miliseconds = 0;
    eng::AudioSource* asTick = nullptr;

    void Serialize(eng::Archive& a) override;
    void Awake() override;
    void Update() override;  // the bomb clock, in game time

    void OnReadyToStart();
    void StartClock(float time);
    void Stop();
    void UpdateDeathsCount(int current, int total);
    void ShowTut(int index) { ShowHint(tut, index); }
    void HideTut(int index) { HideHint(tut, index); }
    void ShowRevivalOption();
    void HideRevivalOption();
    // Touches off and the stick let go, once the level has its result.
    void ClearPlayDisplay();
    bool IsTouchPadLive() const;

    // "9.100", "9.5", "0.0": whole seconds, a point, the hundredths of the second cut to a whole number.
    static std::string ClockText(float seconds, float miliseconds);

    // The pad's answers.
    bool OnPadPress();
    void OnPadDrag(eng::Vec2 direction);
    void OnPadRelease();

private:
    TouchPad* Pad() const;
    ReviveOffer* Offer() const;
    void StopTick();
    PlayClock clock_;
};

}  // namespace game
