// The game scene's general touch surface as a level sees it: the surface that starts the level
// from the home screen and then steers the stage's MainCharacter. A level that plays through it
// may lend it a stick to draw and steer with, let go of the finger on it, and switch it off.
#pragma once
#include "frame/singleton.h"

namespace eng { class FloatingJoystick; }

namespace game {

class TouchInput : public Singleton<TouchInput> {
public:
    // Drags steer through `stick` (drawn where the finger went down) for as long as it exists;
    // null takes the loan back.
    virtual void LendStick(eng::FloatingJoystick* stick) = 0;
    // As a lift, without one: the stick lets go and the steered character is released.
    virtual void ReleaseFinger() = 0;
    // A deaf surface takes no touches until it is switched on again (a new scene's is live).
    virtual void SetLive(bool on) = 0;
    virtual bool IsLive() const = 0;
};

}  // namespace game
