// Collision shapes attached to objects. A collider with a Rigidbody on its object or a parent moves
// with that body; one without is static. Sizes are in the object's local units (scaled by its world
// scale). Tag and layer come from the object; the layer matrix in PhysicsWorld filters pairs.
// MeshCollider uses the bounds box of the MeshRenderer's mesh for contacts (convex or not); a
// non-convex one answers rays by the mesh's own triangles.
#pragma once
#include <cstdint>

#include "core/object.h"

namespace eng {

class Rigidbody;
class PhysicsWorld;

struct PhysicMaterial {
    float friction = 0.6f;         // Coulomb coefficient, 0..1+; a pair uses the average
    float bounciness = 0.0f;       // restitution 0..1; a pair uses the larger
    float rollingFriction = 0.02f; // rolling resistance of spheres and capsules, dimensionless
    void Serialize(Archive& a);
};

namespace detail {
enum class ShapeKind : uint8_t { Sphere, Box, Capsule };
// A collider's shape in world space for the current step.
struct WorldShape {
    ShapeKind kind = ShapeKind::Sphere;
    Vec3 pos;
    Quat rot;
    Vec3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // world axes of rot
    Vec3 half;           // box half extents
    float radius = 0;    // sphere and capsule
    float halfSegment = 0;  // capsule: half distance between the cap centres, along axis[1]
    Vec3 min, max;       // bounds
};
}  // namespace detail

class Collider : public Component {
public:
    Collider() = default;
    Collider(const Collider& o);

    bool isTrigger = false;
    PhysicMaterial material;
    Vec3 center;  // local offset of the shape

    // The body this collider moves with, or null for a static collider.
    Rigidbody* AttachedRigidbody() const;
    const detail::WorldShape& Shape() const { return shape_; }
    bool IsController() const { return isController_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // World shape from the current Transform.
    virtual void BuildShape(detail::WorldShape& out) const = 0;
    virtual float Volume() const = 0;
    // A ray (unit `d`) has struck the shape at `t` with `normal`: a collider whose shape only
    // bounds it tests its true surface here, moving the hit on or answering false when the ray
    // passes through. Exact shapes keep the hit.
    virtual bool RefineRayHit(Vec3 o, Vec3 d, float maxT, float& t, Vec3& normal) const {
        (void)o, (void)d, (void)maxT, (void)t, (void)normal;
        return true;
    }

protected:
    void SerializeCommon(Archive& a);

private:
    friend class PhysicsWorld;
    friend class CharacterController;
    detail::WorldShape shape_;
    Rigidbody* body_ = nullptr;
    uint32_t serial_ = 0;   // registration order, the deterministic key of pairs
    int proxy_ = -1;        // index in PhysicsWorld's list while registered
    bool isController_ = false;
};

class BoxCollider : public Behaviour<BoxCollider, Collider> {
public:
    static constexpr const char* kTypeName = "BoxCollider";
    Vec3 size = Vec3::One();  // full extents, local units
    void Serialize(Archive& a) override;
    void BuildShape(detail::WorldShape& out) const override;
    float Volume() const override;
};

class SphereCollider : public Behaviour<SphereCollider, Collider> {
public:
    static constexpr const char* kTypeName = "SphereCollider";
    float radius = 0.5f;  // local units; scaled by the largest axis of the world scale
    float Radius() const { return radius; }
    void SetRadius(float r) { radius = r; }
    void Serialize(Archive& a) override;
    void BuildShape(detail::WorldShape& out) const override;
    float Volume() const override;
};

class CapsuleCollider : public Behaviour<CapsuleCollider, Collider> {
public:
    static constexpr const char* kTypeName = "CapsuleCollider";
    float radius = 0.5f;
    float height = 2.0f;  // total, caps included
    int direction = 1;    // axis of the height: 0 = x, 1 = y, 2 = z
    void Serialize(Archive& a) override;
    void BuildShape(detail::WorldShape& out) const override;
    float Volume() const override;
};

// Bounds box of the sibling MeshRenderer's mesh for contacts, convex or not. A non-convex one is
// struck by rays only where they cross one of the mesh's triangles (either face), so pieces whose
// boxes overlap (the parts of a jigsaw) are picked exactly; a convex one is its box throughout.
class MeshCollider : public Behaviour<MeshCollider, Collider> {
public:
    static constexpr const char* kTypeName = "MeshCollider";
    bool convex = false;
    void Serialize(Archive& a) override;
    void BuildShape(detail::WorldShape& out) const override;
    float Volume() const override;
    bool RefineRayHit(Vec3 o, Vec3 d, float maxT, float& t, Vec3& normal) const override;

private:
    void Bounds(Vec3& lo, Vec3& hi) const;
};

}  // namespace eng
