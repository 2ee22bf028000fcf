// Marble play's head-up display, standing alone: the mode choice (two free modes and the hacker
// mode for a video), the count of marbles in the hole against those needed, a row of icons for
// the shots left, the swipe hint, the compliment on a win and the revive offer (the kit's). A drag
// anywhere on its panel is a swipe: its start and its end make the shot.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/archive.h"
#include "core/math.h"
#include "core/ref.h"
#include "frame/kit/hints.h"
#include "ui/pointer.h"

namespace eng {
class Canvas;
class CanvasGroup;
class CanvasScaler;
class Image;
class Text;
}  // namespace eng

namespace game {

class MarblePlay;
class ReviveOffer;

class UIMarblePlay : public eng::Behaviour<UIMarblePlay>, public eng::PointerHandler {
public:
    static constexpr const char* kTypeName = "UIMarblePlay";
    static constexpr int kIcons = 7;
    eng::Ref<MarblePlay> theGame;
    eng::Ref<eng::Object> marblesField;               // the row of shot icons
    std::array<eng::Ref<eng::Object>, kIcons> marbles;  // icons 5 and 6 sit in holders of their own
    HintList tut;                                     // 0: swipe the marble
    std::vector<eng::Ref<eng::CanvasScaler>> canvasScalers;
    eng::Ref<eng::Canvas> canvas;                     // empty: the one on this object
    eng::Ref<eng::Text> txtCount;                     // in "/" required
    eng::Ref<eng::Object> countField;                 // the counter's plate, shown with the icons
    eng::Ref<eng::Text> txtCompliment;
    eng::Ref<eng::CanvasGroup> canvasRevive;
    eng::Ref<eng::CanvasGroup> canvasModeOption;
    eng::Ref<eng::Object> btnSkipRevive;              // empty: the offer's own skip button
    eng::Ref<eng::Image> panel;                       // takes the swipes while the level is played
    float multiplier = 1;                             // passed with each swipe
    float marbleScale = 1;                            // the icons' scale, read when the display wakes
    bool isTouchPadActive = false;
    bool isDrag = false;
    eng::Vec2 pressPos;                               // screen pixels

    void Serialize(eng::Archive& a) override;
    void Awake() override;
    void Update() override;  // whether the panel listens; the mode choice once play shows

    // Opens the mode choice; it waits for the in-game screen if the home screen still shows.
    void ShowModeOption();
    void WatchVideoForHackerMode();
    // A mode button: the choice fades out, then the level hears it.
    void OnModeChosen(int mode);
    void UpdateMarbles(int shotsTotal, int numMarblesIn, int numMarblesTotal);
    void SetTutActive(int index, bool isActive);
    void SetTouchPadActive(bool isActive) { isTouchPadActive = isActive; }
    void ShowRevivalOption();
    void HideRevivalOption();
    void ShowCompliment(const std::string& compliment);

    bool IsModeOptionShown() const;
    // Screen pixels to the reference pixels the layout is made in, so a swipe is as strong on
    // every phone.
    float PixelsPerUnit() const;

    uint8_t HandledPointerKinds() const override { return kDrag; }
    void OnBeginDrag(const eng::PointerEvent& e) override;
    void OnEndDrag(const eng::PointerEvent& e) override;

private:
    ReviveOffer* Offer() const;
    void FadeInModeOption();
    bool modeWanted_ = false, modeShown_ = false, modeTaken_ = false;
};

}  // namespace game
