// An arrow at the screen's edge pointing at something the camera cannot see (a runner behind
// you, the bomb holder). Made from a template under a canvas; each LateUpdate it hides while
// its target is on screen, else sits `edgeOffset` in from the edge on the line from the
// screen's centre to the target, turned to point at it. The arrow graphic points right (+x).
#pragma once
#include "core/archive.h"
#include "core/ref.h"
#include "ui/rect_transform.h"
#include "ui/ui_component.h"

namespace eng {

class Image;
class CanvasGroup;

class OffscreenArrow : public Behaviour<OffscreenArrow, UiComponent> {
public:
    static constexpr const char* kTypeName = "OffscreenArrow";

    Ref<RectTransform> arrow;  // the part that turns; empty: this object
    Ref<Image> clock;          // optional radial timer (the bomb variant); it does not turn
    float edgeOffset = 90;     // reference units from the screen edge
    Vec3 worldOffset;          // added to the target's position (aim at the head, not the feet)

    void Serialize(Archive& a) override;
    void Awake() override;
    void LateUpdate() override;

    void SetTarget(Object* target) { target_ = target; }
    Object* Target() const { return target_.Get(); }
    void Hide();
    bool IsShowing() const { return showing_; }
    // Sets the clock's fill (0..1) when there is one.
    void SetClock(float fraction);

    // Where the arrow goes for a target projected to `screenPoint` (pixels, z < 0 behind the
    // camera) on a screen of `screen` pixels with `inset` pixels kept from the edges. False when
    // the point is on screen. `degrees` turns +x towards the target (counter-clockwise on screen).
    static bool EdgePlacement(Vec3 screenPoint, Vec2 screen, float inset, Vec2& position, float& degrees);

private:
    void Show(bool on);
    Ref<Object> target_;
    Ref<CanvasGroup> group_;
    bool showing_ = true;
};

}  // namespace eng
