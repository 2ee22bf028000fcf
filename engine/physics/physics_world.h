// The rigid-body simulation of the game world: bodies, colliders, contacts, triggers and queries.
// Step(dt) runs once per fixed step (the loop installs it with World::SetPhysicsStep). Colliders
// and bodies register themselves when enabled and leave when disabled or destroyed.
//
// Decisions the game relies on:
//  - Queries (Raycast, casts, overlaps, checks) never see trigger colliders, only solid ones.
//  - A collider or body that is disabled or destroyed leaves silently: no OnTriggerExit is sent for
//    the overlaps it had, and switching it on again inside a trigger sends a fresh OnTriggerEnter.
//  - Triggers fire when at least one side is a body (kinematic included) or a CharacterController;
//    two static colliders never report each other.
//  - Queries see poses as of the last step (or of registration, for colliders added since); a ray
//    that starts inside a collider does not hit that collider.
#pragma once
#include <cstdint>
#include <vector>

#include "core/math.h"
#include "physics/character_controller.h"
#include "physics/collider.h"
#include "physics/contacts.h"
#include "physics/physics_events.h"
#include "physics/rigidbody.h"

namespace eng {

constexpr uint32_t kAllLayers = 0xffffffffu;

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    float distance = 0;  // along the ray from its origin, world units
    Vec3 point;
    Vec3 normal;         // surface normal at the hit, unit
};

struct PhysicsSettings {
    Vec3 gravity{0, -9.81f, 0};  // m/s^2
    int velocityIterations = 10; // sequential-impulse passes per step, 4..30
    float baumgarte = 0.2f;      // fraction of penetration removed per step, 0..1
    float allowedPenetration = 0.002f;  // m of overlap left alone so contacts persist (thin notes need it small)
    float bounceThreshold = 1.0f;       // m/s: slower impacts do not bounce
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(const PhysicsSettings& settings = {});
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void Step(float dt);
    Vec3 Gravity() const { return settings_.gravity; }
    void SetGravity(Vec3 g) { settings_.gravity = g; }
    PhysicsSettings& Settings() { return settings_; }

    // Whether layers a and b (0..31) collide and see each other's triggers; all pairs do by default.
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;
    // Authored matrix: row i is the mask of layers that layer i collides with.
    void SetLayerMatrix(const uint32_t (&rows)[32]);

    // First solid hit along a ray (dir need not be unit); false when nothing within maxDistance.
    bool Raycast(Vec3 origin, Vec3 dir, float maxDistance, uint32_t mask, RaycastHit& hit) const;
    bool Raycast(Vec3 origin, Vec3 dir, float maxDistance, RaycastHit& hit) const {
        return Raycast(origin, dir, maxDistance, kAllLayers, hit);
    }
    // Every hit up to `capacity`, nearest first; returns the number written.
    int RaycastAll(Vec3 origin, Vec3 dir, float maxDistance, uint32_t mask, RaycastHit* hits, int capacity) const;
    bool Linecast(Vec3 from, Vec3 to, uint32_t mask, RaycastHit& hit) const;
    // Sweeps a sphere of `radius`; the hit point lies on the struck surface.
    bool SphereCast(Vec3 origin, float radius, Vec3 dir, float maxDistance, uint32_t mask, RaycastHit& hit) const;
    int OverlapSphere(Vec3 center, float radius, uint32_t mask, Collider** out, int capacity) const;
    int OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, uint32_t mask, Collider** out, int capacity) const;
    bool CheckSphere(Vec3 center, float radius, uint32_t mask = kAllLayers) const;
    bool CheckBox(Vec3 center, Vec3 halfExtents, Quat rotation = {}, uint32_t mask = kAllLayers) const;

    int BodyCount() const { return static_cast<int>(bodies_.size()); }
    int ColliderCount() const { return static_cast<int>(proxies_.size()); }
    // Forgets every collider, body, contact and trigger overlap and restores the default settings
    // and layer matrix (tests, shutdown; a scene reload needs nothing, components leave by themselves).
    void Clear();

    // Used by the components.
    void Add(Collider* c);
    void Remove(Collider* c);
    void Add(Rigidbody* b);
    void Remove(Rigidbody* b);
    void MarkDirty() { dirty_ = true; }
    // Solid colliders whose bounds touch [lo, hi] and collide with `layer`, for the mover.
    int GatherSolid(Vec3 lo, Vec3 hi, int layer, const Collider* self, Collider** out, int capacity);

private:
    struct Overlap {
        uint64_t key;
        Collider* a;
        Collider* b;
        Id idA, idB;
    };
    void Refresh();
    void SyncPoses();
    void BuildTree();
    int BuildNode(int first, int count, int depth);
    template <class Fn> void QueryTree(Vec3 lo, Vec3 hi, Fn&& fn) const;
    template <class Fn> void RayTree(Vec3 o, Vec3 d, float maxT, Fn&& fn) const;
    void FindPairs();
    void Narrow(detail::Manifold& m, const detail::Manifold* prev);
    void EnsureTree() const;
    int OverlapShape(const detail::WorldShape& q, uint32_t mask, Collider** out, int capacity) const;
    struct Event;
    void Deliver(const Event& e);
    void Solve(float dt);
    void Integrate(float dt);
    void UpdateSleep(float dt);
    void Dispatch();
    bool Filter(const Collider* c, uint32_t mask) const;
    void Wake(Rigidbody* b);

    PhysicsSettings settings_;
    uint32_t layerRows_[32];
    std::vector<Collider*> proxies_;
    std::vector<Rigidbody*> bodies_;
    std::vector<int> order_;  // proxy indices in tree order
    std::vector<detail::Node> nodes_;
    std::vector<detail::Manifold> manifolds_, previous_;
    std::vector<Overlap> triggers_, previousTriggers_;
    std::vector<detail::Pair> pairs_;
    std::vector<detail::SolverBody> solver_;
    std::vector<detail::Manifold*> active_;
    std::vector<int> islandParent_;
    std::vector<float> islandTimer_;
    struct Event {
        int kind;  // 0 enter, 1 exit, 2 collision
        Collider* self;
        Collider* other;
        Id selfId, otherId;
        Collision info;
    };
    std::vector<Event> events_;
    uint32_t nextSerial_ = 1;
    bool dirty_ = true;
    bool treeValid_ = false;
};

// The simulation of the game world.
PhysicsWorld& Physics();

// Makes the physics components creatable from content.
void RegisterPhysicsComponents();

}  // namespace eng
