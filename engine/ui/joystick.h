// A thumb stick that appears where the finger goes down inside its rect: a base circle there
// and a handle that follows the finger up to `radius` away. Direction() and Displacement() are
// what movement code reads; both are zero while untouched or inside the dead zone. The visuals
// are two child images it makes itself unless content gives them.
#pragma once
#include "core/archive.h"
#include "core/ref.h"
#include "ui/pointer.h"
#include "ui/rect_transform.h"
#include "ui/ui_component.h"

namespace eng {

class FloatingJoystick : public Behaviour<FloatingJoystick, UiComponent>, public PointerHandler {
public:
    static constexpr const char* kTypeName = "FloatingJoystick";
    bool TakesTouches() const override { return true; }

    Ref<RectTransform> background;  // the base circle (a child of this object)
    Ref<RectTransform> handle;      // the knob (a child of the base)
    float radius = 120;             // reference units the handle may travel
    float deadZone = 0.08f;         // 0..1 of the radius that reads as centred

    void Serialize(Archive& a) override;
    void Awake() override;
    void OnDisable() override { PointerUp({}); }

    // Pixels, origin top left. Touches routed by the UI system arrive here too.
    void PointerDown(Vec2 pixel);
    void Drag(Vec2 pixel);
    void PointerUp(Vec2 pixel);

    bool IsHeld() const { return held_; }
    // Unit vector from the centre to the handle, y up (screen up); zero when centred.
    Vec2 Direction() const;
    // 0..1: how far the handle is out, 1 at the radius.
    float Displacement() const;

    uint8_t HandledPointerKinds() const override { return kPress | kDrag; }
    bool WantsImmediateDrag() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;

private:
    bool ToLocal(Vec2 pixel, Vec2& local) const;
    void Show(bool on);
    bool held_ = false;
    int finger_ = -1;
    Vec2 centre_;  // local units of this rect
    Vec2 offset_;
};

}  // namespace eng
