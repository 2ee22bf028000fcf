// Colour sort's head-up display, standing alone: two hints (0 tap to start, 1 how to play), the
// clock ("00:" and the seconds, red below 10, blinking at zero, the time-out one second after it
// shows zero), the revive offer (the kit's), and a panel over the screen whose click starts the
// level while it is active; once play runs, its presses go down the camera's ray to the tubes.
#pragma once
#include <vector>

#include "core/archive.h"
#include "core/ref.h"
#include "frame/kit/hints.h"
#include "time/co.h"
#include "ui/pointer.h"

namespace eng {
class Canvas;
class CanvasGroup;
class CanvasScaler;
class Image;
class Text;
}  // namespace eng

namespace game {

class ColorSort;
class ReviveOffer;
class UIBlink;

class UIColorSort : public eng::Behaviour<UIColorSort>, public eng::PointerHandler {
public:
    static constexpr const char* kTypeName = "UIColorSort";
    static constexpr int kRedBelow = 10;  // the clock is red below this many seconds
    std::vector<eng::Ref<eng::CanvasScaler>> canvasScalers;
    eng::Ref<eng::Canvas> canvas;          // empty: the one on this object
    eng::Ref<ColorSort> game;
    HintList tuts;                         // 0 tap to start, 1 how to play
    eng::Ref<eng::Object> timer;           // the clock's panel, hidden until the clock starts
    eng::Ref<eng::Image> touchPad;         // takes the start tap while active
    eng::Ref<eng::Text> txtClock;
    eng::Ref<eng::CanvasGroup> canvasRevive;
    eng::Ref<eng::Object> btnSkipRevive;   // empty: the offer's own skip button
    eng::Ref<UIBlink> animClockBlinkin;    // off until the clock shows zero
    int time = 0;                          // seconds left
    bool levelStarted = false;

    void Serialize(eng::Archive& a) override;
    void Awake() override;
    void Update() override;  // whether the panel listens

    void StartClock(int seconds);
    void Stop();
    void SetTutActive(int index, bool isActive) { SetHintActive(tuts, index, isActive); }
    void SetTouchPadActive(bool isActive) { touchPadActive_ = isActive; }
    bool IsTouchPadActive() const { return touchPadActive_; }
    void ShowRevivalOption();
    void HideRevivalOption();
    bool IsClockShown() const;

    uint8_t HandledPointerKinds() const override { return kAll; }
    void OnPointerDown(const eng::PointerEvent& e) override;
    void OnPointerClick(const eng::PointerEvent& e) override;

private:
    ReviveOffer* Offer() const;
    bool touchPadActive_ = false;
};

}  // namespace game
