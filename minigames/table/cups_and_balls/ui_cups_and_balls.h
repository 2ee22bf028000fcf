// Cups and balls' head-up display, standing alone: two hints (0 tap to start, 1 pick a cup), the
// announcement of a pick ("CORRECT!" or "WRONG", shown for two seconds), the revive offer (the
// kit's) and a panel over the screen whose first click starts the level; its later taps go down
// the camera's ray to the cups on the table.
#pragma once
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

class CupsAndBalls;
class ReviveOffer;

class UICupsAndBalls : public eng::Behaviour<UICupsAndBalls>, public eng::PointerHandler {
public:
    static constexpr const char* kTypeName = "UICupsAndBalls";
    HintList tuts;                          // 0 tap to start, 1 pick a cup
    eng::Ref<CupsAndBalls> game;
    eng::Ref<eng::CanvasGroup> canvasRevive;
    eng::Ref<eng::Text> txtAnnounce;
    eng::Ref<eng::Object> btnSkipRevive;    // empty: the offer's own skip button
    std::vector<eng::Ref<eng::CanvasScaler>> canvasScalers;
    eng::Ref<eng::Canvas> canvas;           // empty: the one on this object
    eng::Ref<eng::Image> panel;             // takes the start click
    float announceSeconds = 2;
    bool levelStarted = false;

    void Serialize(eng::Archive& a) override;
    void Awake() override;
    void Update() override;  // whether the panel listens

    void SetTutActive(int index, bool isActive);
    void ShowRevivalOption();
    void HideRevivalOption();
    void Announce(const std::string& text, eng::Color colour);
    bool IsAnnounced() const;
    ReviveOffer* Offer() const;

    uint8_t HandledPointerKinds() const override { return kClick; }
    void OnPointerClick(const eng::PointerEvent& e) override;
};

}  // namespace game
