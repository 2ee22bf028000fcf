/*
 * Turns one finger's travel into a clamped offset from the point where it went down. The event
 * handlers filter by finger and pass positions to PointerDown, Drag and PointerUp, which keep the
 * held flag, centre and offset. Direction and Displacement are computed from that state when
 * asked, in local units, so screen scale does not affect them.
 */
#include "ui/joystick.h"

#include "core/world.h"
#include "ui/widgets.h"

namespace eng {

void FloatingJoystick::Serialize(Archive& a) {
    a("background", background);
    a("handle", handle);
    a("radius", radius);
    a("deadZone", deadZone);
}

// The base comes first because a handle made here is parented to it. With radius 120 the ring is
// 276 wide and the knob 120.
void FloatingJoystick::Awake() {
    World& world = GetObject()->GetWorld();
    if (!background) {
        Object* base = world.CreateObject("JoystickBase", &GetTransform());
        auto* rt = base->AddComponent<RectTransform>();
        rt->SetAnchored({0.5f, 0.5f}, {}, {radius * 2.3f, radius * 2.3f});
        auto* img = base->AddComponent<Image>();
        img->sprite = "ring";
        img->color = {1, 1, 1, 0.55f};
        img->raycastTarget = false;
        background = rt;
    }
    if (!handle) {
        Object* knob = world.CreateObject("JoystickHandle", &background->GetTransform());
        auto* rt = knob->AddComponent<RectTransform>();
        rt->SetAnchored({0.5f, 0.5f}, {}, {radius * 1.0f, radius * 1.0f});
        auto* img = knob->AddComponent<Image>();
        img->sprite = "circle";
        img->color = {1, 1, 1, 0.9f};
        img->raycastTarget = false;
        handle = rt;
    }
    Show(false);
}

void FloatingJoystick::Show(bool on) {
    if (RectTransform* b = background.Get()) b->GetObject()->SetActive(on);
}

bool FloatingJoystick::ToLocal(Vec2 pixel, Vec2& local) const {
    const RectTransform* self = GetObject()->GetComponent<RectTransform>();
    return self && self->ScreenPointToLocal(pixel, local);
}

// Changes nothing when the stick is inactive or its rect has no usable layout; OnPointerDown
// checks held_ to notice that.
void FloatingJoystick::PointerDown(Vec2 pixel) {
    Vec2 local;
    if (!IsActiveAndEnabled() || !ToLocal(pixel, local)) return;
    held_ = true;
    centre_ = local;
    offset_ = {};
    if (RectTransform* b = background.Get()) {
        const RectTransform* self = GetObject()->GetComponent<RectTransform>();
        // `local` is in this rect's units, so only a direct child can be moved to it.
        if (b->GetTransform().Parent() == &GetTransform()) b->SetPivotInParent(self->GetRect(), local);
    }
    if (RectTransform* h = handle.Get()) h->anchoredPosition = {};
    Show(true);
}

void FloatingJoystick::Drag(Vec2 pixel) {
    Vec2 local;
    if (!held_ || !ToLocal(pixel, local)) return;
    Vec2 d = local - centre_;
    float len = d.Length();
    // Shortens the offset but keeps its direction: (180, 240) is 300 long, so radius 120 scales it
    // by 0.4 to (72, 96).
    if (len > radius && len > 0) d = d * (radius / len);
    offset_ = d;
    if (RectTransform* h = handle.Get()) h->anchoredPosition = d;
}

// Also the reset used by OnDisable, so it must work when nothing is held.
void FloatingJoystick::PointerUp(Vec2) {
    held_ = false;
    finger_ = -1;
    offset_ = {};
    if (RectTransform* h = handle.Get()) h->anchoredPosition = {};
    if (GetObject()) Show(false);
}

float FloatingJoystick::Displacement() const {
    if (!held_ || radius <= 0) return 0;
    float d = std::min(1.0f, offset_.Length() / radius);
    // Values past the dead zone are not rescaled: at radius 120 and dead zone 0.08, 9 units read 0
    // and 12 read 0.1.
    return d < deadZone ? 0.0f : d;
}

Vec2 FloatingJoystick::Direction() const { return Displacement() > 0 ? offset_.Normalized() : Vec2{}; }

void FloatingJoystick::OnPointerDown(const PointerEvent& e) {
    if (held_) return;  // a second finger on the stick is ignored
    finger_ = e.finger;
    PointerDown(e.position);
    // The press was refused, so the finger is forgotten and its later drags are ignored.
    if (!held_) finger_ = -1;
}

void FloatingJoystick::OnPointerUp(const PointerEvent& e) {
    if (e.finger == finger_) PointerUp(e.position);
}

void FloatingJoystick::OnBeginDrag(const PointerEvent& e) { OnDrag(e); }

void FloatingJoystick::OnDrag(const PointerEvent& e) {
    if (e.finger == finger_) Drag(e.position);
}

}  // namespace eng
