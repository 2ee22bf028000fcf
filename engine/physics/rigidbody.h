// A dynamic or kinematic body. The object's Transform is the body's pose: code that moves it between
// steps teleports the body, and the step writes the result back. The centre of mass is the object's
// origin; the inertia comes from the body's colliders at the object's present size, their mass
// shared by volume.
#pragma once
#include <cstdint>

#include "core/object.h"

namespace eng {

class PhysicsWorld;

enum class ForceMode : uint8_t {
    Force,           // mass * distance / s^2, applied over the next step
    Acceleration,    // distance / s^2, over the next step, mass ignored
    Impulse,         // mass * distance / s, at once
    VelocityChange,  // distance / s, at once, mass ignored
};

class Rigidbody : public Behaviour<Rigidbody> {
public:
    static constexpr const char* kTypeName = "Rigidbody";
    Rigidbody() = default;
    Rigidbody(const Rigidbody& o);

    float mass = 1.0f;                 // kg, > 0
    float drag = 0.0f;                 // linear damping, 1/s (10 stops a body within a fraction of a second)
    float angularDrag = 0.05f;         // 1/s
    bool useGravity = true;
    bool isKinematic = false;          // moved by code only; pushes dynamic bodies, is never pushed
    float maxAngularVelocity = 7.0f;   // rad/s, the cap applied after every change
    // Kinetic energy per kg (m^2/s^2) below which, held for sleepDelay, the body sleeps.
    float sleepThreshold = 0.005f;
    float sleepDelay = 0.4f;           // s

    Vec3 Velocity() const { return velocity_; }
    void SetVelocity(Vec3 v);
    Vec3 AngularVelocity() const { return angular_; }  // rad/s, world axes
    void SetAngularVelocity(Vec3 w);

    // Impulse and VelocityChange act at once; Force and Acceleration are summed into the next step.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // Impulse mode is an angular impulse (kg m^2 / s); VelocityChange adds to the angular velocity.
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const { return sleeping_; }
    void Sleep();
    void WakeUp();

    Vec3 Position() const { return pos_; }
    Quat Rotation() const { return rot_; }

    void Serialize(Archive& a) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class Collider;
    void EnsureMass();
    Vec3 ApplyInvInertia(Vec3 v) const;  // world inverse inertia times v
    void ClampAngular();

    Vec3 velocity_, angular_;
    Vec3 force_, torque_;
    Vec3 pos_;
    Quat rot_;
    Vec3 writtenPos_;  // pose the last step wrote, to notice code moving the object
    Quat writtenRot_;
    Vec3 massScale_;   // the object's world scale the mass and inertia were worked out at
    float invMass_ = 0;
    float inertiaLocal_[9] = {};     // body frame, kg m^2
    float invInertiaLocal_[9] = {};
    float invInertiaWorld_[9] = {};
    float sleepTimer_ = 0;
    int island_ = 0;
    int index_ = -1;     // slot in PhysicsWorld's body list while registered
    uint32_t serial_ = 0;
    bool massValid_ = false;
    bool sleeping_ = false;
    bool written_ = false;
};

}  // namespace eng
