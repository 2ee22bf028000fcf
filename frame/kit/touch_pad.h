// The full-screen pad a mini-game's display steers with: it follows the first finger down (the
// others change nothing until that one lifts or is let go) and drives the floating stick over
// it. The display says what a press, a drag and a release mean for its game.
#pragma once
#include <functional>

#include "core/archive.h"
#include "core/math.h"
#include "core/object.h"
#include "core/ref.h"
#include "ui/pointer.h"

namespace eng { class FloatingJoystick; class Image; }

namespace game {

class TouchPad : public eng::Behaviour<TouchPad>, public eng::PointerHandler {
public:
    static constexpr const char* kTypeName = "TouchPad";
    eng::Ref<eng::FloatingJoystick> joystick;  // may be absent: presses still count, drags steer nothing

    // The display's answers, set in its Awake (a copied pad keeps its original's until then).
    // A finger took the pad; false leaves the stick where it is (the finger still holds the pad).
    std::function<bool(const eng::PointerEvent&)> onPress;
    // The finger dragged: the stick's unit direction and how far out it is (0..1).
    std::function<void(eng::Vec2 direction, float displacement)> onDrag;
    // The finger lifted, or the pad let go of it.
    std::function<void()> onRelease;

    void Serialize(eng::Archive& a) override;

    // Whether the pad takes touches at all (its image's raycast switch).
    void SetLive(bool on);
    bool IsLive() const { return live_; }
    // As a lift, without a finger: the stick lets go, and the finger that held the pad no longer
    // does, even if it is still down.
    void ReleaseStick();

    void OnPointerDown(const eng::PointerEvent& e) override;
    void OnPointerUp(const eng::PointerEvent& e) override;
    void OnBeginDrag(const eng::PointerEvent& e) override;
    void OnDrag(const eng::PointerEvent& e) override;
    // A finger down while the pad went away never reports its lift.
    void OnDisable() override { finger_.Release(); }

    // The pad on `area`'s object; a display built without one gets it added, steering `stick`.
    static TouchPad* On(eng::Image* area, eng::FloatingJoystick* stick);

private:
    bool live_ = true;
    eng::FingerLock finger_;
};

}  // namespace game
