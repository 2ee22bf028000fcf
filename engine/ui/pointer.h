// Touches as UI components receive them. The UI system sends each event to the first component
// on the touched object or its parents that handles that kind of event, like a bubble rising:
// a button inside a scroll view gets the press and the click, the scroll view gets the drag.
#pragma once
#include <cstdint>

#include "core/math.h"

namespace eng {

enum class PointerPhase : uint8_t { Down, Move, Up };

struct PointerEvent {
    Vec2 position;       // pixels, origin top left
    Vec2 delta;          // pixels moved since the previous event of this finger
    Vec2 pressPosition;  // where the finger went down
    int finger = 0;
};

class PointerHandler {
public:
    enum Kinds : uint8_t { kPress = 1, kClick = 2, kDrag = 4, kAll = 7 };
    virtual ~PointerHandler() = default;
    // Which events this handler takes; the others pass on to its parents.
    virtual uint8_t HandledPointerKinds() const { return kAll; }
    // True to get drags from the first pixel of movement (a joystick), not after the threshold.
    virtual bool WantsImmediateDrag() const { return false; }
    virtual void OnPointerDown(const PointerEvent&) {}  // kPress
    virtual void OnPointerUp(const PointerEvent&) {}    // kPress
    virtual void OnPointerClick(const PointerEvent&) {} // kClick
    virtual void OnBeginDrag(const PointerEvent&) {}    // kDrag
    virtual void OnDrag(const PointerEvent&) {}         // kDrag
    virtual void OnEndDrag(const PointerEvent&) {}      // kDrag
};

// For a surface steered by one finger (a touch pad, a stick): it follows the finger that went
// down first, and the others change nothing until that one lifts or is let go.
class FingerLock {
public:
    // True when `finger` now steers: nothing did, or it already does.
    bool Take(int finger) {
        if (!Follows(finger)) return false;
        finger_ = finger;
        return true;
    }
    bool Follows(int finger) const { return finger_ < 0 || finger == finger_; }
    // True when the steering finger lifted (or none steered).
    bool Lift(int finger) {
        if (!Follows(finger)) return false;
        finger_ = -1;
        return true;
    }
    void Release() { finger_ = -1; }

private:
    int finger_ = -1;
};

}  // namespace eng
