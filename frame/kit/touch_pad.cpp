/*
 * Every pointer event passes the finger lock before it reaches the stick or the display's
 * callbacks, so one finger steers at a time. A press takes the lock, drags count while that finger
 * holds it, and a lift or ReleaseStick frees it and ends in onRelease.
 */
#include "frame/kit/touch_pad.h"

#include "ui/joystick.h"
#include "ui/widgets.h"

namespace game {

void TouchPad::Serialize(eng::Archive& a) { a("joystick", joystick); }

TouchPad* TouchPad::On(eng::Image* area, eng::FloatingJoystick* stick) {
    if (!area) return nullptr;
    eng::Object* o = area->GetObject();
    TouchPad* pad = o->GetComponent<TouchPad>();
    if (!pad) pad = o->AddComponent<TouchPad>();
    // A stick the pad already has wins; `stick` only fills an empty link.
    if (!pad->joystick && stick) pad->joystick = stick;
    return pad;
}

void TouchPad::SetLive(bool on) {
    live_ = on;
    if (eng::Image* area = GetObject()->GetComponent<eng::Image>()) area->raycastTarget = on;
}

void TouchPad::ReleaseStick() {
    finger_.Release();
    if (joystick) joystick->PointerUp({});
    if (onRelease) onRelease();
}

void TouchPad::OnPointerDown(const eng::PointerEvent& e) {
    // The live test comes first, so a press on a switched-off pad never takes the lock.
    if (!live_ || !finger_.Take(e.finger)) return;
    bool stick = !onPress || onPress(e);
    if (stick && joystick) joystick->PointerDown(e.position);
}

void TouchPad::OnBeginDrag(const eng::PointerEvent& e) {
    if (!live_ || !joystick || !finger_.Follows(e.finger)) return;
    // The stick starts again under the finger where the drag begins.
    joystick->SetEnabled(true);
    joystick->PointerUp(e.position);
    joystick->PointerDown(e.position);
}

void TouchPad::OnDrag(const eng::PointerEvent& e) {
    if (!live_ || !joystick || !finger_.Follows(e.finger)) return;
    joystick->Drag(e.position);
    if (onDrag) onDrag(joystick->Direction(), joystick->Displacement());
}

void TouchPad::OnPointerUp(const eng::PointerEvent& e) {
    // Not gated by live_: a finger that held the pad when it was switched off can still let go.
    if (!finger_.Lift(e.finger)) return;
    if (joystick) joystick->PointerUp(e.position);
    ReleaseStick();
}

}  // namespace game
