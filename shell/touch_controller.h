// The full-screen touch surface of the home and in-game screens: the first touch on the home
// screen starts the level; later touches steer the player's character through the stick (its
// own, or one a level lends it).
#pragma once
#include "core/math.h"
#include "ui/joystick.h"
#include "ui/pointer.h"
#include "frame/touch_input.h"
#include "frame/utilities.h"

namespace game {

class TouchController : public eng::Behaviour<TouchController, TouchInput>, public eng::PointerHandler {
public:
    static constexpr const char* kTypeName = "TouchController";
    static TouchController* Instance() { return static_cast<TouchController*>(TouchInput::Instance()); }
    eng::Ref<eng::FloatingJoystick> joystick;
    void Serialize(eng::Archive& a) override { a("joystick", joystick); }

    void LendStick(eng::FloatingJoystick* stick) override { lent_ = stick; }
    void ReleaseFinger() override;
    void SetLive(bool on) override;
    bool IsLive() const override { return live_; }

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
    // The lent stick while it exists, else the surface's own.
    eng::FloatingJoystick* Stick() const { return lent_ ? lent_.Get() : joystick.Get(); }
    eng::FingerLock finger_;
    eng::Ref<eng::FloatingJoystick> lent_;
    bool live_ = true;
};

}  // namespace game
