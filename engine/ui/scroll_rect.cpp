/*
 * Moves the content by writing its anchoredPosition. A drag places it relative to where the drag
 * began, while Step measures the speed of that drag, glides on with it after release, or just
 * pulls resting content back inside. Moves by drag and by glide end in Clamp, which compares the
 * content's bounds with the viewport's. One finger drags at a time, and Step stores the position
 * it leaves behind so the next call can derive a speed.
 */
#include "ui/scroll_rect.h"

#include <cmath>

#include "time/clock.h"

namespace eng {

void ScrollRect::Serialize(Archive& a) {
    a("content", content);
    a("viewport", viewport);
    a("horizontal", horizontal);
    a("vertical", vertical);
    a("inertia", inertia);
    a("decelerationRate", decelerationRate);
}

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.Get()) return v;
    return GetObject() ? GetObject()->GetComponent<RectTransform>() : nullptr;
}

bool ScrollRect::Bounds(Rect& view, Rect& bounds) const {
    RectTransform* v = View();
    RectTransform* c = content.Get();
    if (!v || !c || !v->LaidOut()) return false;
    view = v->GetRect();
    Vec2 pivotPos;
    Rect r;
    // The rect is relative to the pivot position, so the two are added to bring the content into
    // the same space as view.
    c->Place(view, pivotPos, r);
    bounds = {pivotPos.x + r.x, pivotPos.y + r.y, r.width, r.height};
    return true;
}

// Content at least as large as the view may not leave a gap at either edge; smaller content is
// pinned to the left and the top. With a view of y 0 to 100 and content 300 high at y -220, the
// content's top is at 80, so it moves up by 20.
Vec2 ScrollRect::Clamp() {
    Rect view, b;
    if (!Bounds(view, b)) return {};
    Vec2 d;
    if (horizontal) {
        if (b.width >= view.width) {
            if (b.x > view.x) d.x = view.x - b.x;
            else if (b.xMax() < view.xMax()) d.x = view.xMax() - b.xMax();
        } else {
            d.x = view.x - b.x;
        }
    }
    if (vertical) {
        if (b.height >= view.height) {
            if (b.yMax() < view.yMax()) d.y = view.yMax() - b.yMax();
            else if (b.y > view.y) d.y = view.y - b.y;
        } else {
            d.y = view.yMax() - b.yMax();
        }
    }
    if (RectTransform* c = content.Get()) c->anchoredPosition += d;
    return d;
}

Vec2 ScrollRect::NormalizedPosition() const {
    Rect view, b;
    if (!Bounds(view, b)) return {0, 1};
    float hiddenX = b.width - view.width, hiddenY = b.height - view.height;
    Vec2 p{0, 1};
    if (hiddenX > 1e-4f) p.x = Clamp01((view.x - b.x) / hiddenX);
    // With a view 100 high at y 0 and content 300 high at y -150, 200 units are hidden and the
    // result is 150 / 200 = 0.75.
    if (hiddenY > 1e-4f) p.y = Clamp01((view.y - b.y) / hiddenY);
    return p;
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
    Rect view, b;
    RectTransform* c = content.Get();
    if (!c || !Bounds(view, b)) return;
    float hiddenX = b.width - view.width, hiddenY = b.height - view.height;
    if (hiddenX > 0) c->anchoredPosition.x += (view.x - Clamp01(p.x) * hiddenX) - b.x;
    if (hiddenY > 0) c->anchoredPosition.y += (view.y - Clamp01(p.y) * hiddenY) - b.y;
    velocity_ = {};
    // Without this the jump would count as finger movement in the next Step during a drag.
    hasPrev_ = false;
}

// A press catches gliding content even if no drag follows.
void ScrollRect::OnPointerDown(const PointerEvent&) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(const PointerEvent& e) {
    RectTransform* v = View();
    RectTransform* c = content.Get();
    if (!v || !c || dragging_ || !v->ScreenPointToLocal(e.position, dragStartLocal_)) return;
    dragging_ = true;
    dragFinger_ = e.finger;
    contentStart_ = c->anchoredPosition;
    velocity_ = {};
}

void ScrollRect::OnDrag(const PointerEvent& e) {
    RectTransform* v = View();
    RectTransform* c = content.Get();
    Vec2 local;
    if (!dragging_ || e.finger != dragFinger_ || !v || !c || !v->ScreenPointToLocal(e.position, local)) return;
    // Measured from the start of the drag, not from the last event, so a finger that overshoots an
    // edge must come back by the same distance before the content moves again.
    Vec2 delta = local - dragStartLocal_;
    Vec2 pos = contentStart_;
    if (horizontal) pos.x += delta.x;
    if (vertical) pos.y += delta.y;
    c->anchoredPosition = pos;
    Clamp();
}

void ScrollRect::OnEndDrag(const PointerEvent& e) {
    if (e.finger == dragFinger_) {
        dragging_ = false;
        dragFinger_ = -1;
    }
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    dragFinger_ = -1;
    velocity_ = {};
    hasPrev_ = false;
}

void ScrollRect::LateUpdate() { Step(GameClock().RealDeltaTime()); }

void ScrollRect::Step(float dt) {
    RectTransform* c = content.Get();
    if (!c || dt <= 0) return;
    Vec2 pos = c->anchoredPosition;
    if (dragging_) {
        // The glide speed follows the finger's recent speed, smoothed over a few frames.
        if (hasPrev_ && inertia) {
            Vec2 now = (pos - prevPosition_) / dt;
            // A step of 0.02 s moves the speed 20% of the way to the newest reading; from 0.1 s on
            // the reading replaces it.
            float k = std::min(1.0f, dt * 10);
            velocity_ = velocity_ + (now - velocity_) * k;
        }
    } else if (velocity_.x != 0 || velocity_.y != 0) {
        if (!inertia) {
            velocity_ = {};
        } else {
            c->anchoredPosition = pos + Vec2{horizontal ? velocity_.x : 0, vertical ? velocity_.y : 0} * dt;
            // The power makes the slowdown independent of frame rate: at 0.135, two half-second
            // steps each keep about 0.367, and together 0.135.
            velocity_ = velocity_ * std::pow(decelerationRate, dt);
            Vec2 hit = Clamp();
            // An edge stops its own axis and lets the other glide on.
            if (hit.x != 0) velocity_.x = 0;
            if (hit.y != 0) velocity_.y = 0;
            if (velocity_.Length() < 1) velocity_ = {};
        }
    } else {
        Clamp();  // content that shrank or was moved by code comes back inside
    }
    prevPosition_ = c->anchoredPosition;
    hasPrev_ = true;
}

}  // namespace eng
