// The capsule mover for characters: Move() slides along solid colliders, climbs steps up to
// stepOffset and reports whether it ends on ground flatter than slopeLimit. The capsule is also a
// collider: trigger volumes see it, queries hit it, and dynamic bodies bump into it as if kinematic.
#pragma once
#include <cstdint>

#include "physics/collider.h"

namespace eng {

enum CollisionFlags : uint8_t { CollidedNone = 0, CollidedSides = 1, CollidedAbove = 2, CollidedBelow = 4 };

class CharacterController : public Behaviour<CharacterController, Collider> {
public:
    static constexpr const char* kTypeName = "CharacterController";
    CharacterController() { isController_ = true; }
    // A copy takes the capsule's settings, not what the last Move left behind.
    CharacterController(const CharacterController& o)
        : Behaviour(o), radius(o.radius), height(o.height), stepOffset(o.stepOffset), skinWidth(o.skinWidth),
          slopeLimit(o.slopeLimit) {
        isController_ = true;
    }

    float radius = 0.5f;       // local units
    float height = 2.0f;       // total, caps included; the capsule is upright
    float stepOffset = 0.3f;   // highest ledge climbed without a jump
    float skinWidth = 0.08f;   // contact gap kept around the capsule
    float slopeLimit = 45.0f;  // degrees; steeper faces act as walls

    // Moves the object by `displacement` (world units), collide-and-slide; returns what it touched
    // (CollisionFlags). A disabled controller does not move. Solids are static colliders and bodies,
    // never triggers; the controller's own object and its children are ignored.
    uint8_t Move(Vec3 displacement);
    bool IsGrounded() const { return grounded_; }
    // Displacement actually made by the last Move, divided by the frame or step time.
    Vec3 Velocity() const { return velocity_; }

    void Serialize(Archive& a) override;
    void BuildShape(detail::WorldShape& out) const override;
    float Volume() const override { return 0; }

private:
    Vec3 SlideMove(Vec3 start, Vec3 motion, bool vertical, uint8_t& flags);
    Vec3 velocity_;
    void* context_ = nullptr;  // the solids gathered for the Move in progress
    bool grounded_ = false;
};

}  // namespace eng
