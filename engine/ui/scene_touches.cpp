/*
 * Installs one callback on the UiSystem that turns down, move and release phases into pointer
 * events for components in the 3D scene. A press casts a ray once to choose the handler, and a
 * per-finger slot keeps that choice until release, so a finger that slides off its object still
 * reports to it. The callback owns the slots but holds bare pointers to the UI and the world, so
 * both must outlive its calls.
 */
#include "ui/scene_touches.h"

#include <array>
#include <memory>

#include "physics/collider.h"
#include "physics/physics_world.h"
#include "render/components.h"
#include "ui/ui_system.h"

namespace eng {

namespace {
struct Held {
    Component* handler = nullptr;
    Id id;
    Vec2 press, last;
    bool dragging = false;
};

// Checks the id before using the pointer: a handler may be destroyed while the finger is down, and
// dynamic_cast on it would then read freed memory.
PointerHandler* Live(const Held& h) {
    return h.handler && IsAlive(h.id) ? dynamic_cast<PointerHandler*>(h.handler) : nullptr;
}

Component* HandlerUnder(World& world, UiSystem& ui, Vec2 pixel) {
    Camera* cam = Camera::Main(world);
    if (!cam) return nullptr;
    Ray ray = cam->ScreenPointToRay(pixel, ui.ScreenSize());
    RaycastHit hit;
    if (!Physics().Raycast(ray.origin, ray.direction, 1000.0f, hit) || !hit.collider) return nullptr;
    for (Object* o = hit.collider->GetObject(); o; o = o->Parent())
        for (auto& c : o->Components())
            if (dynamic_cast<PointerHandler*>(c.get())) return c.get();
    return nullptr;
}
}  // namespace

void RouteSceneTouches(UiSystem& ui, World& world) {
    auto fingers = std::make_shared<std::array<Held, 8>>();
    UiSystem* uiPtr = &ui;
    World* worldPtr = &world;
    ui.SetWorldPointerHandler([fingers, uiPtr, worldPtr](PointerPhase phase, Vec2 pixel, int finger) {
        // Negative fingers use slot 0 and the rest wrap, so fingers 1 and 9 share a slot.
        Held& h = (*fingers)[static_cast<size_t>((finger < 0 ? 0 : finger) % 8)];
        if (phase == PointerPhase::Down) {
            h = {};
            h.press = h.last = pixel;
            h.handler = HandlerUnder(*worldPtr, *uiPtr, pixel);
            if (h.handler) h.id = h.handler->GetId();
            if (PointerHandler* p = Live(h)) p->OnPointerDown({pixel, {}, pixel, finger});
            return;
        }
        PointerHandler* p = Live(h);
        PointerEvent e{pixel, pixel - h.last, h.press, finger};
        h.last = pixel;
        if (phase == PointerPhase::Move) {
            // The same threshold as on the screen turns a press into a drag.
            float threshold = uiPtr->dragThreshold * uiPtr->ScaleFactor();
            if (p && !h.dragging && (pixel - h.press).Length() > threshold) {
                h.dragging = true;
                p->OnBeginDrag(e);
            }
            if (p && h.dragging) p->OnDrag(e);
            return;
        }
        if (p) {
            p->OnPointerUp(e);
            if (h.dragging) p->OnEndDrag(e);
            else p->OnPointerClick(e);
        }
        h = {};
    });
}

}  // namespace eng
