// Candy carve's head-up display, standing alone: three hints (0 choose a box, 1 tap the outline,
// 2 tap to start), the clock ("00:" and the seconds, red from 9, blinking at zero, the loss one
// second after it shows zero) and a panel over the screen whose first click starts the level and
// whose later presses go down the camera's ray to the boxes and the candy.
#pragma once
#include <vector>

#include "core/archive.h"
#include "core/ref.h"
#include "frame/kit/hints.h"
#include "time/co.h"
#include "ui/pointer.h"

namespace eng {
class Canvas;
class CanvasScaler;
class Image;
class Text;
}  // namespace eng

namespace game {

class CandyCarve;
class UIBlink;

class UICarveCandy : public eng::Behaviour<UICarveCandy>, public eng::PointerHandler {
public:
    static constexpr const char* kTypeName = "UICarveCandy";
    HintList tut;                        // 0 choose a box, 1 tap the outline, 2 tap to start
    eng::Ref<UIBlink> animClockBlinkin;  // off until the clock shows zero
    std::vector<eng::Ref<eng::CanvasScaler>> canvasScalers;
    eng::Ref<eng::Canvas> canvas;        // empty: the one on this object
    eng::Ref<eng::Object> timer;         // the clock's panel, hidden until the clock starts
    eng::Ref<eng::Text> txtClock;
    eng::Ref<CandyCarve> theGame;
    eng::Ref<eng::Image> panel;          // takes the touches while the level is played
    int time = 0;                        // seconds left
    bool isLevelStarted = false;

    void Serialize(eng::Archive& a) override;
    void Awake() override;
    void Update() override;  // whether the panel listens

    void StartClock(int seconds);
    void Stop();
    void ShowTut(int index) { ShowHint(tut, index); }
    void HideTut(int index) { HideHint(tut, index); }
    // The start, from this panel's click or from the home screen's tap; once.
    void BeginPlay();
    bool IsClockShown() const;

    uint8_t HandledPointerKinds() const override { return kPress | kClick; }
    void OnPointerDown(const eng::PointerEvent& e) override;
    void OnPointerClick(const eng::PointerEvent& e) override;
};

}  // namespace game
