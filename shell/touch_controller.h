// The full-screen touch surface of the home and in-game screens: the first touch on the home
// screen starts the level; later touches steer the player's character through the stick.
#pragma once
#include "core/math.h"
#include "ui/joystick.h"
#include "ui/pointer.h"
#include "frame/utilities.h"

namespace game {

class TouchController : public eng::Behaviour<TouchController, Singleton<TouchController>>, public eng::PointerHandler {
public:
    static constexpr const char* kTypeName = "TouchController";
    eng::Ref<eng::FloatingJoystick> joystick;
    void Serialize(eng::Archive& a) override { a("joystick", joystick); }

    // True when a live level waits and the stage is not over.
    bool IsReady() const;
    uint8_t HandledPointerKinds() const override { return kPress | kDrag; }
    void OnPointerDown(const eng::PointerEvent& e) override;
    void OnPointerUp(const eng::PointerEvent& e) override;
    void OnBeginDrag(const eng::PointerEvent& e) override;
    void OnDrag(const eng::PointerEvent& e) override;
    // A finger down while the surface went away never reports its lift.
    void OnDisable() override { finger_.Release(); }

private:
    eng::FingerLock finger_;
};

}  // namespace game
