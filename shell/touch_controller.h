// The full-screen touch surface of the home and in-game screens: the first touch on the home
// screen starts the level; later touches steer the player's character.
#pragma once
#include "core/math.h"
#include "shell/utilities.h"

namespace game {

class TouchController : public eng::Behaviour<TouchController, Singleton<TouchController>> {
public:
    static constexpr const char* kTypeName = "TouchController";
    // True when a live level waits and the stage is not over.
    bool IsReady() const;
    void OnPointerDown(eng::Vec2 screen);
    void OnPointerUp(eng::Vec2 screen);
    void OnDrag(eng::Vec2 screen);
    void OnBeginDrag(eng::Vec2 screen);
};

}  // namespace game
