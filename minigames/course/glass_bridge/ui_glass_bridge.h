// Glass bridge's head-up display: three hints (before the start, while the glass glows, while the
// player chooses), the full-screen pad whose taps choose the left or the right pane by the half of
// the screen they land on, the hint button that replays the glow for a video, and the revive
// offer (the kit's, whose hiding brings the hint button back).
#pragma once
#include <vector>

#include "core/archive.h"
#include "core/ref.h"
#include "frame/kit/hints.h"
#include "ui/pointer.h"

namespace eng {
class Canvas;
class CanvasGroup;
class CanvasScaler;
class Image;
}  // namespace eng

namespace game {

class GlassBridge;
class ReviveOffer;

class UIGlassBridge : public eng::Behaviour<UIGlassBridge>, public eng::PointerHandler {
public:
    static constexpr const char* kTypeName = "UIGlassBridge";
    HintList tut;                       // 0 before the start, 1 while the glass glows, 2 choosing
    eng::Ref<GlassBridge> theGame;
    eng::Ref<eng::Image> touchPad;      // takes the taps while the level is played
    eng::Ref<eng::Object> eConfetti;    // the display's own burst on a win
    std::vector<eng::Ref<eng::CanvasScaler>> canvasScalers;
    eng::Ref<eng::Canvas> canvas;
    eng::Ref<eng::CanvasGroup> canvasBtnHint;  // the hint button's group
    eng::Ref<eng::CanvasGroup> canvasRevive;   // the revive offer
    eng::Ref<eng::Object> btnSkipRevive;       // empty: the offer's own skip button
    bool levelStarted = false;

    void Serialize(eng::Archive& a) override;
    void Awake() override;
    void Update() override;  // whether the pad listens

    void ShowBtnHint();
    void HideBtnHint();
    // Play: the pad takes the choices.
    void StartGame();
    // The crossing is over: pad and hint button go; confetti on a win.
    void Stop(bool win);
    void SetTutActive(int index, bool on);
    void ShowRevivalOption();
    void HideRevivalOption();
    // The start, whether it came from this display's tap or from the home screen's; once.
    void BeginPlay();
    bool IsPadShown() const;

    // The side a tap at `pixel` chooses on a screen `width` pixels wide: 0 left of the middle,
    // 1 from the middle on.
    static int SideOf(float pixelX, float width);

    uint8_t HandledPointerKinds() const override { return kPress; }
    void OnPointerDown(const eng::PointerEvent& e) override;

private:
    ReviveOffer* Offer() const;
};

}  // namespace game
