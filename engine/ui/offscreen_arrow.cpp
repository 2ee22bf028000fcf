/*
 * Projects the target to pixels each LateUpdate, lets EdgePlacement decide whether and where an
 * arrow is needed, then moves this element and turns the graphic. Visibility goes through the
 * CanvasGroup's alpha, so the object itself stays active while hidden. Awake must run first to
 * supply that group.
 */
#include "ui/offscreen_arrow.h"

#include <cmath>

#include "core/world.h"
#include "render/components.h"
#include "ui/widgets.h"

namespace eng {

void OffscreenArrow::Serialize(Archive& a) {
    a("arrow", arrow);
    a("clock", clock);
    a("edgeOffset", edgeOffset);
    a("worldOffset", worldOffset);
}

void OffscreenArrow::Awake() {
    CanvasGroup* g = GetObject()->GetComponent<CanvasGroup>();
    if (!g) g = GetObject()->AddComponent<CanvasGroup>();
    group_ = g;
    // showing_ starts true so that this call gets past the early return in Show and really sets
    // the alpha.
    Show(false);
}

void OffscreenArrow::Show(bool on) {
    if (on == showing_) return;
    showing_ = on;
    if (CanvasGroup* g = group_.Get()) {
        g->alpha = on ? 1.0f : 0.0f;
        g->blocksRaycasts = false;
        g->interactable = false;
    }
}

// Lasts until a LateUpdate finds the target off screen; clear the target to stay hidden.
void OffscreenArrow::Hide() { Show(false); }

void OffscreenArrow::SetClock(float fraction) {
    if (Image* c = clock.Get()) c->fillAmount = Clamp01(fraction);
}

bool OffscreenArrow::EdgePlacement(Vec3 sp, Vec2 screen, float inset, Vec2& position, float& degrees) {
    Vec2 centre = screen * 0.5f;
    Vec2 p{sp.x, sp.y};
    bool behind = sp.z < 0;
    if (!behind && p.x >= 0 && p.x <= screen.x && p.y >= 0 && p.y <= screen.y) return false;
    Vec2 d = p - centre;
    // Behind the camera the projection comes out mirrored through the centre.
    if (behind) d = d * -1.0f;
    if (d.Length() < 1e-3f) d = {0, 1};  // straight behind: point down
    // At least 1, so a large inset cannot turn the box inside out and flip the arrow's side.
    float hx = std::max(1.0f, centre.x - inset), hy = std::max(1.0f, centre.y - inset);
    // The nearer edge wins. On a 1000x2000 screen with inset 100, a target at (1300, 1600) gives d
    // = (800, 600) and t = min(0.5, 1.5), so the arrow sits at (900, 1300).
    float t = std::min(std::fabs(d.x) > 1e-6f ? hx / std::fabs(d.x) : 1e30f, std::fabs(d.y) > 1e-6f ? hy / std::fabs(d.y) : 1e30f);
    position = centre + d * t;
    // Pixel y grows downwards while the angle is counter-clockwise, hence the minus.
    degrees = std::atan2(-d.y, d.x) * kRad2Deg;
    return true;
}

void OffscreenArrow::LateUpdate() {
    Object* t = target_.Get();
    RectTransform* self = GetObject()->GetComponent<RectTransform>();
    Canvas* canvas = GetObject()->GetComponentInParent<Canvas>();
    // Null if target, rect or canvas is missing, so the `!cam` test below covers all of them
    // before `t` is used.
    Camera* cam = t && self && canvas ? Camera::Main(GetObject()->GetWorld()) : nullptr;
    Vec2 screen = canvas ? canvas->ScreenSize() : Vec2{};
    if (!cam || !t->ActiveInHierarchy() || screen.x <= 0 || screen.y <= 0) {
        Show(false);
        return;
    }
    Vec3 sp = cam->WorldToScreenPoint(t->GetTransform().Position() + worldOffset, screen);
    Vec2 pos;
    float degrees = 0;
    if (!EdgePlacement(sp, screen, edgeOffset * canvas->ScaleFactorUsed(), pos, degrees)) {
        Show(false);
        return;
    }
    Show(true);
    self->SetScreenPosition(pos);
    RectTransform* turn = arrow.Get() ? arrow.Get() : self;
    turn->GetTransform().SetLocalEuler({0, 0, degrees});
}

}  // namespace eng
