// A tappable element: presses shrink it a little and darken its image, a click (down and up
// on it without a drag) runs onClick. It takes touches over its whole rect even without an image.
#pragma once
#include "core/archive.h"
#include "ui/pointer.h"
#include "ui/ui_component.h"
#include "ui/ui_event.h"

namespace eng {

class Button : public Behaviour<Button, UiComponent>, public PointerHandler {
public:
    static constexpr const char* kTypeName = "Button";
    UiKind Kind() const override { return UiKind::Button; }
    bool TakesTouches() const override { return true; }

    UiEvent onClick;
    bool interactable = true;
    float pressedScale = 0.92f;                     // size while held
    Color pressedColor{0.86f, 0.86f, 0.86f, 1};     // multiplies the image while held
    Color disabledColor{0.62f, 0.62f, 0.62f, 0.7f}; // multiplies the image while not interactable

    void Serialize(Archive& a) override;
    void Update() override;
    void OnDisable() override { pressed_ = false; press_ = 0; }

    uint8_t HandledPointerKinds() const override { return kPress | kClick; }
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override { pressed_ = false; }
    void OnPointerClick(const PointerEvent&) override;

    // Runs onClick as a tap would (when interactable).
    void Click();
    bool IsPressed() const { return pressed_; }
    // What the layout applies: the press animation's scale and the image tint.
    float VisualScale() const { return 1 + (pressedScale - 1) * press_; }
    Color Tint() const;

private:
    bool pressed_ = false;
    float press_ = 0;  // 0 released .. 1 fully pressed, eased each frame
};

}  // namespace eng
