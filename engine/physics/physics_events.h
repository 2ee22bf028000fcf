// Contact callbacks. A component that also derives from PhysicsEvents hears about the triggers and
// collisions of the colliders on its object (and, for a body, of the colliders of its children).
// Events are gathered during a step and delivered after it, in a fixed order (collisions, then
// trigger enters and exits, by pair), to every listener on the object whether the listener component
// is enabled or not, so a handler may switch a behaviour on. Nothing is sent for a destroyed party.
#pragma once
#include "core/math.h"

namespace eng {

class Collider;
class Rigidbody;

struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the other collider's body; null when static
    Vec3 point;                      // world contact point
    Vec3 normal;                     // unit, points from the other collider towards the receiver
    Vec3 relativeVelocity;           // receiver's velocity minus the other's at first contact, m/s
};

class PhysicsEvents {
public:
    virtual ~PhysicsEvents() = default;
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
};

}  // namespace eng
