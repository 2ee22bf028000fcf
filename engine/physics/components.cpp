/*
 * Builds world-space shapes from collider settings and the object's Transform, and works out how a
 * rigid body responds to forces. BuildShape overrides set kind, pose and sizes, directly or
 * through CapsuleShape, and finish by deriving axes and bounds. EnsureMass reads the same shapes
 * and volumes to share out the body's mass, keeps the local inertia while massValid_ holds, and
 * turns it to world space on each call. AddForce and AddTorque call it first, then either
 * accumulate for later or change velocity at once. Enabling a component adds it to the physics
 * world; disabling or destroying removes it.
 */
#include <cmath>

#include "core/archive.h"
#include "core/content.h"
#include "physics/collide.h"
#include "physics/physics_world.h"
#include "render/components.h"
#include "render/mesh.h"

namespace eng {

using detail::ShapeKind;
using detail::WorldShape;

namespace {

// Drops the sign of a mirrored scale, so -2 gives the same shape size as 2.
Vec3 AbsScale(const Transform& t) {
    Vec3 s = t.LossyScale();
    return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}
// A controller never counts as part of a body, even below one. Other colliders resolve to a single
// body, so a volume is weighed for one body at most.
Rigidbody* BodyOf(const Collider* c) {
    return c->IsController() ? nullptr : c->GetObject()->GetComponentInParent<Rigidbody>();
}
float MaxOf(Vec3 v) { return std::max(v.x, std::max(v.y, v.z)); }

// Call this last: axes and bounds derive from the kind, pose and sizes, and go stale if those
// change afterwards.
void Finish(WorldShape& s) {
    detail::SetAxes(s);
    detail::ComputeBounds(s);
}

// Turns a capsule along local `direction` into the shape's canonical y axis.
Quat AxisTurn(int direction) {
    // A capsule is the same at both ends, so only the line matters, not its sign. A direction
    // other than 0 or 2 means y, here and in CapsuleShape.
    if (direction == 0) return Quat::AngleAxis(-90, Vec3::Forward());
    if (direction == 2) return Quat::AngleAxis(90, Vec3::Right());
    return {};
}

// Length follows the scale along the axis, radius the larger of the other two. With radius 0.5,
// height 2, direction 1 and scale (1, 3, 2), the radius is 1 and halfSegment is 6 / 2 - 1 = 2.
void CapsuleShape(const Transform& t, Vec3 center, float radius, float height, int direction, WorldShape& out) {
    Vec3 s = AbsScale(t);
    float along = direction == 0 ? s.x : (direction == 2 ? s.z : s.y);
    float across = direction == 0 ? std::max(s.y, s.z) : (direction == 2 ? std::max(s.x, s.y) : std::max(s.x, s.z));
    out.kind = ShapeKind::Capsule;
    out.pos = t.TransformPoint(center);
    // The turn goes on the right so that it acts in local space, before the object's own rotation.
    out.rot = t.Rotation() * AxisTurn(direction);
    out.radius = radius * across;
    // A height below the diameter clamps to zero and leaves a sphere, which is then longer than
    // the requested height.
    out.halfSegment = std::max(0.0f, height * along * 0.5f - out.radius);
    Finish(out);
}

}  // namespace

void PhysicMaterial::Serialize(Archive& a) {
    a("friction", friction);
    a("bounciness", bounciness);
    a("rollingFriction", rollingFriction);
}

// Shape, body, serial and proxy index keep their defaults, so a copy starts out unregistered.
Collider::Collider(const Collider& o)
    : Component(o), isTrigger(o.isTrigger), material(o.material), center(o.center), isController_(o.isController_) {}

// Returns the stored pointer; unlike BodyOf, it does not search the parents.
Rigidbody* Collider::AttachedRigidbody() const { return body_; }

void Collider::OnEnable() { Physics().Add(this); }
void Collider::OnDisable() { Physics().Remove(this); }
void Collider::OnDestroy() { Physics().Remove(this); }

void Collider::SerializeCommon(Archive& a) {
    a("isTrigger", isTrigger);
    a("center", center);
    a("material", material);
}

void BoxCollider::Serialize(Archive& a) {
    SerializeCommon(a);
    a("size", size);
}

void BoxCollider::BuildShape(WorldShape& out) const {
    const Transform& t = GetTransform();
    out.kind = ShapeKind::Box;
    out.pos = t.TransformPoint(center);
    out.rot = t.Rotation();
    // Full extents become half extents: size (1, 2, 1) at scale (2, 1, -1) gives (1, 1, 0.5).
    out.half = Scale(Scale(size, AbsScale(t)), {0.5f, 0.5f, 0.5f});
    Finish(out);
}

float BoxCollider::Volume() const {
    Vec3 s = Scale(size, AbsScale(GetTransform()));
    return std::fabs(s.x * s.y * s.z);
}

void SphereCollider::Serialize(Archive& a) {
    SerializeCommon(a);
    a("radius", radius);
}

void SphereCollider::BuildShape(WorldShape& out) const {
    const Transform& t = GetTransform();
    out.kind = ShapeKind::Sphere;
    out.pos = t.TransformPoint(center);
    out.rot = t.Rotation();
    // The largest axis keeps the sphere round under uneven scale: radius 0.5 at scale (1, 3, 2)
    // becomes 1.5.
    out.radius = radius * MaxOf(AbsScale(t));
    Finish(out);
}

float SphereCollider::Volume() const {
    float r = radius * MaxOf(AbsScale(GetTransform()));
    return 4.18879f * r * r * r;
}

void CapsuleCollider::Serialize(Archive& a) {
    SerializeCommon(a);
    a("radius", radius);
    a("height", height);
    a("direction", direction);
}

void CapsuleCollider::BuildShape(WorldShape& out) const {
    CapsuleShape(GetTransform(), center, radius, height, direction, out);
}

float CapsuleCollider::Volume() const {
    WorldShape s;
    BuildShape(s);
    // A cylinder between the cap centres plus one whole sphere for the two caps. Reading the built
    // shape brings in the scale and the clamp on short heights.
    return kPi * s.radius * s.radius * (s.halfSegment * 2 + s.radius * 4.0f / 3.0f);
}

void MeshCollider::Serialize(Archive& a) {
    SerializeCommon(a);
    a("convex", convex);
}

// Answers in mesh units, before scale. Without a renderer, a mesh or vertices it falls back to a
// unit cube around the origin.
void MeshCollider::Bounds(Vec3& lo, Vec3& hi) const {
    lo = Vec3{-0.5f, -0.5f, -0.5f};
    hi = Vec3{0.5f, 0.5f, 0.5f};
    auto* r = GetObject()->GetComponent<MeshRenderer>();
    if (r && r->mesh && r->mesh->VertexCount() > 0) r->mesh->Bounds(lo, hi);
}

void MeshCollider::BuildShape(WorldShape& out) const {
    Vec3 lo, hi;
    Bounds(lo, hi);
    const Transform& t = GetTransform();
    out.kind = ShapeKind::Box;
    // Mesh bounds need not be centred on the origin: bounds from 0 to 2 on each axis move the box
    // centre by 1 on each.
    out.pos = t.TransformPoint(center + (lo + hi) * 0.5f);
    out.rot = t.Rotation();
    out.half = Scale(Scale(hi - lo, AbsScale(t)), {0.5f, 0.5f, 0.5f});
    Finish(out);
}

// Searches the whole range from 0 to maxT rather than starting at the incoming box hit. On a miss,
// t and normal are left untouched.
bool MeshCollider::RefineRayHit(Vec3 o, Vec3 d, float maxT, float& t, Vec3& normal) const {
    if (convex) return true;
    auto* r = GetObject()->GetComponent<MeshRenderer>();
    // With no triangle to test, the box hit stands.
    if (!r || !r->mesh || r->mesh->indices.size() < 3) return true;
    const Mesh& m = *r->mesh;
    const Transform& tr = GetTransform();
    // Subtracting the transformed origin cancels the translation, leaving center as a rotated and
    // scaled world offset to add to each vertex.
    const Vec3 offset = tr.TransformPoint(center) - tr.TransformPoint({});
    bool found = false;
    // Shrinks with each hit, so the nearest triangle wins whatever the index order.
    float best = maxT;
    // Moller-Trumbore on every triangle in world space, from both faces.
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vec3 a = tr.TransformPoint(m.positions[m.indices[i]]) + offset;
        Vec3 e1 = tr.TransformPoint(m.positions[m.indices[i + 1]]) + offset - a;
        Vec3 e2 = tr.TransformPoint(m.positions[m.indices[i + 2]]) + offset - a;
        Vec3 p = Cross(d, e2);
        float det = Dot(e1, p);
        // The ray runs parallel to the triangle, or the triangle has no area; dividing by det
        // would blow up.
        if (std::fabs(det) < 1e-12f) continue;
        float inv = 1.0f / det;
        Vec3 s = o - a;
        float u = Dot(s, p) * inv;
        if (u < 0 || u > 1) continue;
        Vec3 q = Cross(s, e1);
        float v = Dot(d, q) * inv;
        // u and v are weights along the two edges. Each can be in range while the point is
        // outside: 0.6 and 0.6 sum to 1.2, beyond the third edge.
        if (v < 0 || u + v > 1) continue;
        float hitT = Dot(e2, q) * inv;
        if (hitT < 0 || hitT > best) continue;
        Vec3 n = Cross(e1, e2).Normalized();
        found = true;
        best = hitT;
        // Either face can be struck, so the normal is flipped where needed to face back against
        // the ray.
        normal = Dot(n, d) > 0 ? n * -1.0f : n;
    }
    if (found) t = best;
    return found;
}

float MeshCollider::Volume() const {
    Vec3 lo, hi;
    Bounds(lo, hi);
    Vec3 s = Scale(hi - lo, AbsScale(GetTransform()));
    return std::fabs(s.x * s.y * s.z);
}

void CharacterController::Serialize(Archive& a) {
    SerializeCommon(a);
    a("radius", radius);
    a("height", height);
    a("stepOffset", stepOffset);
    a("skinWidth", skinWidth);
    a("slopeLimit", slopeLimit);
}

void CharacterController::BuildShape(WorldShape& out) const {
    CapsuleShape(GetTransform(), center, radius, height, 1, out);
    // The mover stays upright whatever the object's rotation.
    out.rot = {};
    // Needed a second time, because CapsuleShape has already derived axes and bounds from the
    // object's rotation.
    Finish(out);
}

// ---- Rigidbody

Rigidbody::Rigidbody(const Rigidbody& o)
    : Behaviour(o), mass(o.mass), drag(o.drag), angularDrag(o.angularDrag), useGravity(o.useGravity),
      isKinematic(o.isKinematic), maxAngularVelocity(o.maxAngularVelocity),
      sleepThreshold(o.sleepThreshold), sleepDelay(o.sleepDelay), velocity_(o.velocity_), angular_(o.angular_) {}

void Rigidbody::Serialize(Archive& a) {
    a("mass", mass);
    a("drag", drag);
    a("angularDrag", angularDrag);
    a("useGravity", useGravity);
    a("isKinematic", isKinematic);
    a("maxAngularVelocity", maxAngularVelocity);
    a("sleepThreshold", sleepThreshold);
    a("velocity", velocity_);
    a("angularVelocity", angular_);
}

void Rigidbody::OnEnable() { Physics().Add(this); }
void Rigidbody::OnDisable() { Physics().Remove(this); }
void Rigidbody::OnDestroy() { Physics().Remove(this); }

void Rigidbody::SetVelocity(Vec3 v) {
    velocity_ = v;
    WakeUp();
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    angular_ = w;
    ClampAngular();
    WakeUp();
}

// Discards any velocity and sets the timer to the full delay; WakeUp returns it to zero.
void Rigidbody::Sleep() {
    sleeping_ = true;
    velocity_ = angular_ = Vec3{};
    sleepTimer_ = sleepDelay;
}

void Rigidbody::WakeUp() {
    sleeping_ = false;
    sleepTimer_ = 0;
}

// Force and Acceleration accumulate in force_, while Impulse and VelocityChange act on velocity_
// at once. For mass 2 and f of 10, Impulse adds 5, VelocityChange adds 10 and Acceleration stores
// 20. A kinematic body ignores the call and is not woken.
void Rigidbody::AddForce(Vec3 f, ForceMode mode) {
    if (isKinematic) return;
    EnsureMass();
    switch (mode) {
        case ForceMode::Force: force_ += f; break;
        case ForceMode::Acceleration: force_ += f * mass; break;
        case ForceMode::Impulse: velocity_ += f * invMass_; break;
        case ForceMode::VelocityChange: velocity_ += f; break;
    }
    WakeUp();
}

void Rigidbody::AddTorque(Vec3 t, ForceMode mode) {
    if (isKinematic) return;
    // Code often resets the rotation just before a spin; the inertia must follow the new pose.
    if (massValid_) rot_ = GetTransform().Rotation();
    // Must come after rot_ is refreshed, since it builds the world inertia that ApplyInvInertia
    // reads below.
    EnsureMass();
    switch (mode) {
        case ForceMode::Force: torque_ += t; break;
        case ForceMode::Acceleration: torque_ += t * mass; break;
        case ForceMode::Impulse: angular_ += ApplyInvInertia(t); break;
        case ForceMode::VelocityChange: angular_ += t; break;
    }
    ClampAngular();
    WakeUp();
}

// The full force moves the body wherever it acts, and the arm from the object's position adds the
// spin. An arm of (1, 0, 0) with force (0, 0, 10) gives torque (0, -10, 0).
void Rigidbody::AddForceAtPosition(Vec3 f, Vec3 p, ForceMode mode) {
    AddForce(f, mode);
    Vec3 arm = p - GetTransform().Position();
    AddTorque(Cross(arm, f), mode);
}

// Scales the whole vector, so the spin axis is kept: length 14 with a limit of 7 is halved.
void Rigidbody::ClampAngular() {
    float len = angular_.Length();
    if (len > maxAngularVelocity && len > 0) angular_ = angular_ * (maxAngularVelocity / len);
}

// Valid only after EnsureMass has filled the row-major world matrix; for a kinematic body that
// matrix is zero.
Vec3 Rigidbody::ApplyInvInertia(Vec3 v) const {
    const float* m = invInertiaWorld_;
    return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
            m[6] * v.x + m[7] * v.y + m[8] * v.z};
}

namespace {
// Row-major 3x3 matrix. FromQuat puts the rotated axes in the columns, and for such a rotation the
// transpose T() is also the inverse.
struct M3 {
    float m[9] = {};
    static M3 FromQuat(Quat q) {
        Vec3 c0 = q * Vec3{1, 0, 0}, c1 = q * Vec3{0, 1, 0}, c2 = q * Vec3{0, 0, 1};
        return {{c0.x, c1.x, c2.x, c0.y, c1.y, c2.y, c0.z, c1.z, c2.z}};
    }
    M3 operator*(const M3& o) const {
        M3 r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i * 3 + j] = m[i * 3] * o.m[j] + m[i * 3 + 1] * o.m[3 + j] + m[i * 3 + 2] * o.m[6 + j];
        return r;
    }
    M3 T() const { return {{m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]}}; }
};
}  // namespace

// Weighs the colliders only when massValid_ is false; the steps after that block run on each call,
// so the usual cost is small.
void Rigidbody::EnsureMass() {
    Transform& t = GetTransform();
    Quat bodyRot = massValid_ ? rot_ : t.Rotation();
    if (!massValid_) {
        pos_ = t.Position();
        rot_ = bodyRot;
        massScale_ = t.LossyScale();
        // Bodies are re-weighed whenever a collider comes or goes (a shot spawned, a hit box
        // switched): one list kept between calls spares the frame an allocation each time.
        static thread_local std::vector<Collider*> cols;
        cols.clear();
        GetObject()->GetComponentsInChildren<Collider>(cols, true);
        float total = 0;
        for (Collider* c : cols)
            if (BodyOf(c) == this && !c->isTrigger) total += c->Volume();
        M3 inertia;
        // Inertia is gathered in the body's own frame so that it stays valid as the body turns.
        Quat inv = bodyRot.Inverse();
        for (Collider* c : cols) {
            if (BodyOf(c) != this || c->isTrigger || total <= 0) continue;
            // Mass is shared by volume, at even density: volumes 1 and 4 in a body of mass 10 get
            // 2 and 8.
            float m = mass * c->Volume() / total;
            WorldShape s;
            c->BuildShape(s);
            float d[3];
            if (s.kind == ShapeKind::Box) {
                // Solid box about its own centre, using full edges: mass 12 with edges of 2 gives
                // 1 * (4 + 4) = 8 on each axis.
                Vec3 f = s.half * 2.0f;
                d[0] = m / 12 * (f.y * f.y + f.z * f.z);
                d[1] = m / 12 * (f.x * f.x + f.z * f.z);
                d[2] = m / 12 * (f.x * f.x + f.y * f.y);
            } else if (s.kind == ShapeKind::Sphere) {
                d[0] = d[1] = d[2] = 0.4f * m * s.radius * s.radius;
            } else {
                // The capsule is approximated by a solid cylinder of its full length, caps
                // included, with y as the long axis.
                float h = s.halfSegment * 2 + s.radius * 2;
                d[1] = 0.5f * m * s.radius * s.radius;
                d[0] = d[2] = m * (3 * s.radius * s.radius + h * h) / 12;
            }
            // Turns the diagonal inertia from the shape's axes into the body's, as r * diag *
            // transpose of r.
            M3 r = M3::FromQuat(inv * s.rot);
            M3 diag{{d[0], 0, 0, 0, d[1], 0, 0, 0, d[2]}};
            M3 local = r * diag * r.T();
            // Parallel axis theorem: distance from the body's position adds inertia. Mass 2 at
            // offset (3, 0, 0) adds 18 about y and z and nothing about x.
            Vec3 o = inv * (s.pos - pos_);
            float o2 = o.SqrLength();
            float off[9] = {o2 - o.x * o.x, -o.x * o.y, -o.x * o.z, -o.y * o.x, o2 - o.y * o.y, -o.y * o.z,
                            -o.z * o.x, -o.z * o.y, o2 - o.z * o.z};
            for (int i = 0; i < 9; ++i) inertia.m[i] += local.m[i] + m * off[i];
        }
        // With no solid volume, as when the colliders are all triggers, a plain diagonal stands in
        // so the body can still turn.
        if (total <= 0) inertia = {{0.1f * mass, 0, 0, 0, 0.1f * mass, 0, 0, 0, 0.1f * mass}};
        const float* a = inertia.m;
        float det = a[0] * (a[4] * a[8] - a[5] * a[7]) - a[1] * (a[3] * a[8] - a[5] * a[6]) +
                    a[2] * (a[3] * a[7] - a[4] * a[6]);
        // A determinant this close to zero has no usable inverse; zero makes the body resist spin
        // instead of dividing by zero.
        float id = std::fabs(det) > 1e-20f ? 1.0f / det : 0.0f;
        float inv9[9] = {(a[4] * a[8] - a[5] * a[7]) * id, (a[2] * a[7] - a[1] * a[8]) * id, (a[1] * a[5] - a[2] * a[4]) * id,
                         (a[5] * a[6] - a[3] * a[8]) * id, (a[0] * a[8] - a[2] * a[6]) * id, (a[2] * a[3] - a[0] * a[5]) * id,
                         (a[3] * a[7] - a[4] * a[6]) * id, (a[1] * a[6] - a[0] * a[7]) * id, (a[0] * a[4] - a[1] * a[3]) * id};
        for (int i = 0; i < 9; ++i) invInertiaLocal_[i] = inv9[i];
        for (int i = 0; i < 9; ++i) inertiaLocal_[i] = a[i];
        invMass_ = isKinematic || mass <= 0 ? 0.0f : 1.0f / mass;
        massValid_ = true;
    }
    // Zero inverse mass and inertia mean that no impulse can move the body. The test sits outside
    // the cached block, so switching isKinematic takes effect on the next call and the local
    // inertia survives for switching back.
    if (isKinematic) {
        invMass_ = 0;
        for (float& v : invInertiaWorld_) v = 0;
        return;
    }
    invMass_ = mass > 0 ? 1.0f / mass : 0.0f;
    M3 r = M3::FromQuat(rot_);
    M3 l;
    for (int i = 0; i < 9; ++i) l.m[i] = invInertiaLocal_[i];
    // Rotates the inverse inertia into world space; it has to be redone whenever rot_ changes,
    // while the local matrix stays fixed.
    M3 w = r * l * r.T();
    for (int i = 0; i < 9; ++i) invInertiaWorld_[i] = w.m[i];
}

// Lists concrete types only; Collider is abstract and cannot be created.
void RegisterPhysicsComponents() {
    ComponentRegistry::Add<Rigidbody>();
    ComponentRegistry::Add<BoxCollider>();
    ComponentRegistry::Add<SphereCollider>();
    ComponentRegistry::Add<CapsuleCollider>();
    ComponentRegistry::Add<MeshCollider>();
    ComponentRegistry::Add<CharacterController>();
}

}  // namespace eng
