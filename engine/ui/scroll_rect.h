// A scroll view: dragging inside it moves its content (a child of the viewport) along the
// allowed axes, kept from leaving the viewport, and a flick glides on and slows down. Put a
// Mask on the viewport to cut the content at its edges.
#pragma once
#include "core/archive.h"
#include "core/ref.h"
#include "ui/pointer.h"
#include "ui/rect_transform.h"
#include "ui/ui_component.h"

namespace eng {

class ScrollRect : public Behaviour<ScrollRect, UiComponent>, public PointerHandler {
public:
    static constexpr const char* kTypeName = "ScrollRect";
    UiKind Kind() const override { return UiKind::ScrollRect; }
    bool TakesTouches() const override { return true; }

    Ref<RectTransform> content;   // a child of the viewport
    Ref<RectTransform> viewport;  // empty: this object
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the glide speed left after one second

    void Serialize(Archive& a) override;
    void LateUpdate() override;
    void OnDisable() override;

    uint8_t HandledPointerKinds() const override { return kPress | kDrag; }
    void OnPointerDown(const PointerEvent&) override;
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent&) override;

    // 0..1 on each axis: x 0 shows the left end, y 1 shows the top. An axis whose content fits
    // the viewport reads 0 (x) or 1 (y). Needs the viewport laid out once.
    Vec2 NormalizedPosition() const;
    void SetNormalizedPosition(Vec2 p);
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({NormalizedPosition().x, y}); }
    Vec2 Velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {}; }
    bool IsDragging() const { return dragging_; }

    // Steps the glide by `dt` seconds (LateUpdate passes the real frame time).
    void Step(float dt);

private:
    RectTransform* View() const;
    // Content and viewport bounds in the viewport's units; false without both laid out.
    bool Bounds(Rect& view, Rect& contentBounds) const;
    // Moves the content back inside; returns the correction applied.
    Vec2 Clamp();

    bool dragging_ = false;
    int dragFinger_ = -1;
    Vec2 dragStartLocal_;
    Vec2 contentStart_;
    Vec2 velocity_;
    Vec2 prevPosition_;
    bool hasPrev_ = false;
};

}  // namespace eng
