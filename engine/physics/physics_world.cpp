/*
 * Steps rigid bodies under gravity and contacts, and answers ray, sweep and overlap queries over
 * the same colliders. A step reads poses into solver slots, rebuilds shapes and the bounding tree,
 * finds pairs and contacts, solves impulses, integrates poses, updates sleep and last delivers
 * events. Proxy, body and node lists refer to one another by index, so adding or removing anything
 * marks them stale, and the next step or query refreshes them. Serial numbers give pairs a lasting
 * key, which lets contacts and trigger overlaps be matched with those of the step before.
 */
#include "physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "core/content.h"
#include "physics/collide.h"

namespace eng {

using namespace detail;

namespace {

// Contacts are made this far ahead of touching so resting bodies keep their manifold.
constexpr float kMargin = 0.02f;
// Squared, to compare with SqrLength: an old contact within 2 cm of a new one, in A's frame,
// counts as the same point.
constexpr float kMatchDistance2 = 0.02f * 0.02f;

// Controllers get no body even when one sits above them in the hierarchy; FindPairs handles them
// by their own flag instead.
Rigidbody* BodyFor(Collider* c) {
    if (c->IsController()) return nullptr;
    Rigidbody* b = c->GetObject()->GetComponentInParent<Rigidbody>();
    return b;
}

// True for root itself as well as for its descendants; a null object is under nothing.
bool IsUnder(const Object* o, const Object* root) {
    for (; o; o = o->Parent())
        if (o == root) return true;
    return false;
}

// The nine floats are row-major: m[0..2] is the first row.
Vec3 Mul(const float* m, Vec3 v) {
    return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
            m[6] * v.x + m[7] * v.y + m[8] * v.z};
}

// Builds two unit tangents at right angles to the unit normal n. The threshold is about 1/sqrt(3):
// if |n.x| is below it, n.y and n.z cannot both be tiny, so neither branch normalizes a zero
// vector. For n = (0, 1, 0) it gives t1 = (0, 0, -1) and t2 = (-1, 0, 0). The same normal gives
// the same tangents, so stored friction impulses keep their meaning from step to step.
void Basis(Vec3 n, Vec3& t1, Vec3& t2) {
    if (std::fabs(n.x) >= 0.57735f) t1 = Vec3{n.y, -n.x, 0}.Normalized();
    else t1 = Vec3{0, n.z, -n.y}.Normalized();
    t2 = Cross(n, t1);
}

// Narrow reads the radius of such shapes for rolling resistance.
bool RoundShape(const WorldShape& s) { return s.kind != ShapeKind::Box; }

}  // namespace

// Built on the first call and shared by all callers.
PhysicsWorld& Physics() {
    static PhysicsWorld world;
    return world;
}

// Every layer starts out colliding with every other, since each row has all its bits set.
PhysicsWorld::PhysicsWorld(const PhysicsSettings& s) : settings_(s) {
    for (uint32_t& r : layerRows_) r = kAllLayers;
    // Room for a crowded level from the start (a crowd, its ragdolls, a volley of shots): the
    // step's lists then never grow in the middle of play.
    proxies_.reserve(512);
    order_.reserve(512);
    nodes_.reserve(1024);
    bodies_.reserve(256);
    solver_.reserve(256);
    islandParent_.reserve(256);
    islandTimer_.reserve(256);
    pairs_.reserve(1024);
    manifolds_.reserve(256);
    previous_.reserve(256);
    active_.reserve(256);
    triggers_.reserve(256);
    previousTriggers_.reserve(256);
    events_.reserve(128);
}

// Writes both rows so the matrix stays symmetric; LayersCollide reads just one of them. Layers
// outside 0 to 31 are ignored, which also keeps the shift in range.
void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    if (collide) {
        layerRows_[a] |= 1u << b;
        layerRows_[b] |= 1u << a;
    } else {
        layerRows_[a] &= ~(1u << b);
        layerRows_[b] &= ~(1u << a);
    }
}

// A layer outside the matrix collides with everything.
bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return true;
    return (layerRows_[a] >> b) & 1u;
}

// The agreement test reads the caller's rows, not layerRows_, so clearing bits along the way
// cannot affect later tests. If row 3 allows 5 but row 5 does not allow 3, bit 5 is cleared in row
// 3 and the pair does not collide.
void PhysicsWorld::SetLayerMatrix(const uint32_t (&rows)[32]) {
    for (int i = 0; i < 32; ++i) layerRows_[i] = rows[i];
    // The matrix is symmetric: a pair collides only if both rows agree.
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 32; ++j)
            if (!((rows[i] >> j) & 1u) || !((rows[j] >> i) & 1u)) layerRows_[i] &= ~(1u << j);
}

// Detaches colliders and bodies without destroying them; with their indices at -1, a later Remove
// does nothing and Add may register them again. Layers and settings return to their defaults,
// replacing what the constructor or later calls set, and serials restart at 1, which is possible
// because every list holding keys is emptied too.
void PhysicsWorld::Clear() {
    for (Collider* c : proxies_) { c->proxy_ = -1; c->body_ = nullptr; }
    for (Rigidbody* b : bodies_) b->index_ = -1;
    proxies_.clear();
    bodies_.clear();
    manifolds_.clear();
    previous_.clear();
    triggers_.clear();
    previousTriggers_.clear();
    events_.clear();
    nodes_.clear();
    order_.clear();
    treeValid_ = false;
    dirty_ = true;
    for (uint32_t& r : layerRows_) r = kAllLayers;
    settings_ = PhysicsSettings{};
    nextSerial_ = 1;
}

// The proxy index shifts when others leave, but the serial stays until the collider is added
// again, so pair keys are made from serials. Adding a registered collider does nothing.
void PhysicsWorld::Add(Collider* c) {
    if (c->proxy_ >= 0) return;
    c->serial_ = nextSerial_++;
    c->proxy_ = static_cast<int>(proxies_.size());
    proxies_.push_back(c);
    dirty_ = true;
    treeValid_ = false;
}

// Erasing keeps the remaining order, and later proxies are renumbered to match their new slots.
// Manifolds and overlaps naming the collider go as well, since they hold raw pointers to it; a
// removed collider therefore gives no trigger exit on the next step.
void PhysicsWorld::Remove(Collider* c) {
    if (c->proxy_ < 0) return;
    proxies_.erase(proxies_.begin() + c->proxy_);
    for (size_t i = static_cast<size_t>(c->proxy_); i < proxies_.size(); ++i) proxies_[i]->proxy_ = static_cast<int>(i);
    c->proxy_ = -1;
    c->body_ = nullptr;
    auto gone = [c](const Manifold& m) { return m.a == c || m.b == c; };
    // remove_if keeps the survivors in order, so the lists stay sorted by key for the searches of
    // the next step.
    manifolds_.erase(std::remove_if(manifolds_.begin(), manifolds_.end(), gone), manifolds_.end());
    previous_.erase(std::remove_if(previous_.begin(), previous_.end(), gone), previous_.end());
    auto goneT = [c](const Overlap& o) { return o.a == c || o.b == c; };
    triggers_.erase(std::remove_if(triggers_.begin(), triggers_.end(), goneT), triggers_.end());
    previousTriggers_.erase(std::remove_if(previousTriggers_.begin(), previousTriggers_.end(), goneT),
                            previousTriggers_.end());
    dirty_ = true;
    // order_ holds proxy indices that have just shifted, so the tree must not be walked before it
    // is rebuilt.
    treeValid_ = false;
}

// With written_ false, the first step takes the pose from the transform without treating it as a
// teleport, and a kinematic body gets no velocity from a pose it never had.
void PhysicsWorld::Add(Rigidbody* b) {
    if (b->index_ >= 0) return;
    b->serial_ = nextSerial_++;
    b->index_ = static_cast<int>(bodies_.size());
    b->massValid_ = false;
    b->written_ = false;
    bodies_.push_back(b);
    dirty_ = true;
}

void PhysicsWorld::Remove(Rigidbody* b) {
    if (b->index_ < 0) return;
    bodies_.erase(bodies_.begin() + b->index_);
    for (size_t i = static_cast<size_t>(b->index_); i < bodies_.size(); ++i) bodies_[i]->index_ = static_cast<int>(i);
    b->index_ = -1;
    // Its colliders turn static (or join a body further up); their contacts start afresh.
    auto gone = [b](const Manifold& m) { return m.a->body_ == b || m.b->body_ == b; };
    previous_.erase(std::remove_if(previous_.begin(), previous_.end(), gone), previous_.end());
    manifolds_.erase(std::remove_if(manifolds_.begin(), manifolds_.end(), gone), manifolds_.end());
    // Must follow the two erasures above, which find the body's manifolds through body_.
    for (Collider* c : proxies_)
        if (c->body_ == b) c->body_ = nullptr;
    dirty_ = true;
}

// Links colliders to bodies again after a change in membership. A body not registered here counts
// as none, so its colliders act as static. Masses are invalidated because a body may have gained
// or lost colliders.
void PhysicsWorld::Refresh() {
    if (!dirty_) return;
    for (Collider* c : proxies_) {
        Rigidbody* b = BodyFor(c);
        c->body_ = b && b->index_ >= 0 ? b : nullptr;
    }
    for (Rigidbody* b : bodies_) b->massValid_ = false;
    dirty_ = false;
    treeValid_ = false;
}

// Lets const queries run between steps after colliders came or went: it relinks bodies, rebuilds
// shapes, then builds the tree from those shapes. The order matters, as the tree reads shape
// bounds. When nothing is stale it returns at once and the shapes are used as they are.
void PhysicsWorld::EnsureTree() const {
    if (!dirty_ && treeValid_) return;
    auto* self = const_cast<PhysicsWorld*>(this);
    self->Refresh();
    for (Collider* c : proxies_) c->BuildShape(c->shape_);
    self->BuildTree();
}

// ---- bounding volume tree, rebuilt each step over every collider

void PhysicsWorld::BuildTree() {
    // order_ starts as every proxy index once; BuildNode then reorders it in place, so a leaf
    // needs only a start and a count.
    order_.resize(proxies_.size());
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<int>(i);
    nodes_.clear();
    if (!order_.empty()) BuildNode(0, static_cast<int>(order_.size()), 0);
    treeValid_ = true;
}

// Splits the range at the median along the widest spread of centres and returns the node's index.
// A node is appended before its children, so children have higher indices than their parent, which
// the refit at the end of Step depends on.
int PhysicsWorld::BuildNode(int first, int count, int depth) {
    int index = static_cast<int>(nodes_.size());
    nodes_.emplace_back();
    // Inverted bounds, so the first shape replaces them whatever its position.
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    Vec3 clo = lo, chi = hi;
    for (int i = first; i < first + count; ++i) {
        const WorldShape& s = proxies_[static_cast<size_t>(order_[static_cast<size_t>(i)])]->shape_;
        lo = {std::min(lo.x, s.min.x), std::min(lo.y, s.min.y), std::min(lo.z, s.min.z)};
        hi = {std::max(hi.x, s.max.x), std::max(hi.y, s.max.y), std::max(hi.z, s.max.z)};
        Vec3 c = (s.min + s.max) * 0.5f;
        clo = {std::min(clo.x, c.x), std::min(clo.y, c.y), std::min(clo.z, c.z)};
        chi = {std::max(chi.x, c.x), std::max(chi.y, c.y), std::max(chi.z, c.z)};
    }
    // Nodes are reached by index each time, because the recursion appends to nodes_ and may move
    // its storage, leaving a held reference dangling.
    nodes_[static_cast<size_t>(index)].min = lo;
    nodes_[static_cast<size_t>(index)].max = hi;
    // Five proxies split into 2 and 3, and the 3 into 1 and 2. Halving an int count ends well
    // before depth 40, which is only a backstop.
    if (count <= 2 || depth > 40) {
        nodes_[static_cast<size_t>(index)].first = first;
        nodes_[static_cast<size_t>(index)].count = count;
        return index;
    }
    Vec3 ext = chi - clo;
    int axis = ext.x >= ext.y && ext.x >= ext.z ? 0 : (ext.y >= ext.z ? 1 : 2);
    // Uses min plus max, twice the centre, since doubling does not change the order.
    auto key = [&](int p) {
        const WorldShape& s = proxies_[static_cast<size_t>(p)]->shape_;
        return axis == 0 ? s.min.x + s.max.x : (axis == 1 ? s.min.y + s.max.y : s.min.z + s.max.z);
    };
    int half = count / 2;
    // Only the split at the median is needed, so a full sort would be wasted work.
    std::nth_element(order_.begin() + first, order_.begin() + first + half, order_.begin() + first + count,
                     [&](int a, int b) {
                         float ka = key(a), kb = key(b);
                         // Equal centres fall back to the proxy index, so which proxies land in
                         // each half does not depend on the library's partitioning.
                         return ka < kb || (ka == kb && a < b);
                     });
    int left = BuildNode(first, half, depth + 1);
    int right = BuildNode(first + half, count - half, depth + 1);
    nodes_[static_cast<size_t>(index)].left = left;
    nodes_[static_cast<size_t>(index)].right = right;
    return index;
}

// Calls fn for each proxy whose bounds overlap the box, touching included. Bounds are all it
// tests, so callers do the exact shape test themselves.
template <class Fn>
void PhysicsWorld::QueryTree(Vec3 lo, Vec3 hi, Fn&& fn) const {
    if (nodes_.empty()) return;
    // Each inner node pops one entry and pushes two, so the stack grows by one per level and stays
    // far below 96 with the balanced tree.
    int stack[96];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& n = nodes_[static_cast<size_t>(stack[--top])];
        if (n.min.x > hi.x || n.max.x < lo.x || n.min.y > hi.y || n.max.y < lo.y || n.min.z > hi.z || n.max.z < lo.z)
            continue;
        if (n.left < 0) {
            for (int i = n.first; i < n.first + n.count; ++i) {
                int p = order_[static_cast<size_t>(i)];
                const WorldShape& s = proxies_[static_cast<size_t>(p)]->shape_;
                if (s.min.x > hi.x || s.max.x < lo.x || s.min.y > hi.y || s.max.y < lo.y || s.min.z > hi.z ||
                    s.max.z < lo.z)
                    continue;
                fn(p);
            }
        } else if (top + 2 <= 96) {
            stack[top++] = n.left;
            stack[top++] = n.right;
        }
    }
}

// fn(proxy, maxT&) may shorten the ray as nearer hits are found.
template <class Fn>
void PhysicsWorld::RayTree(Vec3 o, Vec3 d, float maxT, Fn&& fn) const {
    if (nodes_.empty()) return;
    // A component near zero gets a huge finite inverse; a true infinity times a zero distance
    // would give NaN in the box test.
    auto inv = [](float v) { return std::fabs(v) > 1e-12f ? 1.0f / v : 1e30f; };
    Vec3 invD{inv(d.x), inv(d.y), inv(d.z)};
    int stack[96];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& n = nodes_[static_cast<size_t>(stack[--top])];
        // maxT is this function's own copy. Once fn shortens it, nodes beyond the nearest hit are
        // skipped.
        if (!RayAabb(o, invD, n.min, n.max, maxT)) continue;
        if (n.left < 0) {
            // Proxies in a leaf are passed on without testing their own bounds, so fn may see some
            // that the ray misses.
            for (int i = n.first; i < n.first + n.count; ++i) fn(order_[static_cast<size_t>(i)], maxT);
        } else if (top + 2 <= 96) {
            stack[top++] = n.left;
            stack[top++] = n.right;
        }
    }
}

// ---- the step

void PhysicsWorld::Step(float dt) {
    // dt is a divisor for kinematic velocities and contact bias, so a zero or negative step does
    // nothing.
    if (dt <= 0) return;
    Refresh();
    // Slot 0 stands for the immovable world and body i uses slot i + 1, so static colliders need
    // no special case in the solver.
    solver_.resize(bodies_.size() + 1);
    solver_[0] = SolverBody{};
    for (size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody* b = bodies_[i];
        Transform& t = b->GetTransform();
        Vec3 p = t.Position();
        Quat q = t.Rotation();
        // A body whose object grew or shrank (a prop popping in) weighs in at its new size.
        if (b->massValid_ && !(t.LossyScale() == b->massScale_)) b->massValid_ = false;
        if (!b->massValid_) b->EnsureMass();
        if (b->isKinematic) {
            // A kinematic body is moved by code, and its velocity is derived from the change of
            // pose so contacts can feel it: 0.1 m in a step of 0.02 s gives 5 m/s.
            if (b->written_) {
                b->velocity_ = (p - b->pos_) / dt;
                Quat dq = q * b->rot_.Inverse();
                // q and -q are the same rotation; a negative w would describe the long way round
                // and give a false, fast spin.
                if (dq.w < 0) dq = {-dq.x, -dq.y, -dq.z, -dq.w};
                // The vector part is the axis times sin(angle / 2), about half the angle for small
                // turns, so twice it over dt is the angular velocity.
                b->angular_ = Vec3{dq.x, dq.y, dq.z} * (2.0f / dt);
            }
            b->pos_ = p;
            b->rot_ = q;
            b->written_ = true;
        } else if (!b->written_ || !(p == b->writtenPos_) || !(q == b->writtenRot_)) {
            if (b->written_) b->WakeUp();  // moved by code: a teleport
            b->pos_ = p;
            b->rot_ = q;
        }
        // Called again for every body, now that pos_ and rot_ hold this step's pose.
        b->EnsureMass();
        SolverBody& s = solver_[i + 1];
        // A sleeping or kinematic body enters the solver with zero inverse mass and inertia, so
        // impulses cannot move it, while its velocity is still seen by contacts.
        bool moves = !b->isKinematic && !b->sleeping_;
        if (moves) {
            // Gravity, forces and damping, before contacts see the velocity.
            Vec3 acc = b->force_ * b->invMass_;
            if (b->useGravity) acc += settings_.gravity;
            b->velocity_ += acc * dt;
            b->angular_ += b->ApplyInvInertia(b->torque_) * dt;
            // Dividing keeps the factor between 0 and 1 for any drag of zero or more, where 1 - dt
            // * drag could turn negative and reverse the motion. With dt 0.02 and drag 5 it is 1 /
            // 1.1, about 0.91.
            b->velocity_ *= 1.0f / (1.0f + dt * b->drag);
            b->angular_ *= 1.0f / (1.0f + dt * b->angularDrag);
            b->ClampAngular();
        }
        // Forces last one step, and are dropped unused if the body is asleep or kinematic.
        b->force_ = b->torque_ = Vec3{};
        s.v = b->velocity_;
        s.w = b->angular_;
        s.invMass = moves ? b->invMass_ : 0.0f;
        for (int k = 0; k < 9; ++k) s.invI[k] = moves ? b->invInertiaWorld_[k] : 0.0f;
    }
    for (Collider* c : proxies_) c->BuildShape(c->shape_);
    BuildTree();
    FindPairs();
    Solve(dt);
    Integrate(dt);
    UpdateSleep(dt);
    // Shapes and tree follow the bodies so queries between steps see where things are now.
    for (Collider* c : proxies_)
        if (c->body_ && !c->body_->isKinematic) c->BuildShape(c->shape_);
    // Refits the bounds and keeps the tree's structure. Going backwards reaches children before
    // their parent, so a parent merges bounds that are already up to date.
    for (size_t i = nodes_.size(); i-- > 0;) {
        Node& n = nodes_[i];
        Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        auto grow = [&](Vec3 a, Vec3 b) {
            lo = {std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
            hi = {std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
        };
        if (n.left < 0) {
            for (int k = n.first; k < n.first + n.count; ++k) {
                const WorldShape& s = proxies_[static_cast<size_t>(order_[static_cast<size_t>(k)])]->shape_;
                grow(s.min, s.max);
            }
        } else {
            grow(nodes_[static_cast<size_t>(n.left)].min, nodes_[static_cast<size_t>(n.left)].max);
            grow(nodes_[static_cast<size_t>(n.right)].min, nodes_[static_cast<size_t>(n.right)].max);
        }
        n.min = lo;
        n.max = hi;
    }
    // Comes last, so handlers see the final poses and a refitted tree.
    Dispatch();
}

// Gathers candidate pairs from the tree, then turns them into trigger overlaps or manifolds. On
// the way it carries contacts over from the last step, wakes sleepers that are touched and records
// collision events for Dispatch.
void PhysicsWorld::FindPairs() {
    pairs_.clear();
    for (size_t i = 0; i < proxies_.size(); ++i) {
        Collider* ci = proxies_[i];
        Rigidbody* bi = ci->body_;
        // Only the querying side is grown, which is enough to find pairs up to kMargin apart.
        QueryTree(ci->shape_.min - Vec3{kMargin, kMargin, kMargin}, ci->shape_.max + Vec3{kMargin, kMargin, kMargin},
                  [&](int j) {
            // Keeps a pair only as seen from the lower index, which drops the collider itself and
            // the second sighting.
            if (j <= static_cast<int>(i)) return;
            Collider* cj = proxies_[static_cast<size_t>(j)];
            Rigidbody* bj = cj->body_;
            if (bi && bi == bj) return;
            bool mi = ci->isController_, mj = cj->isController_;
            // Two static colliders form no pair even if one is a trigger; a trigger needs a body
            // or a controller on one side.
            if (!bi && !bj && !mi && !mj) return;
            if (mi && mj) return;
            if (!LayersCollide(ci->GetObject()->Layer(), cj->GetObject()->Layer())) return;
            bool trigger = ci->isTrigger || cj->isTrigger;
            if (!trigger) {
                // Solid contact needs at least one dynamic body, so kinematic against static, or a
                // controller against static, makes no manifold here.
                bool di = bi && !bi->isKinematic, dj = bj && !bj->isKinematic;
                if (!di && !dj) return;
            }
            // A controller ignores colliders on its own object and on the objects below it.
            if (mi && IsUnder(cj->GetObject(), ci->GetObject())) return;
            if (mj && IsUnder(ci->GetObject(), cj->GetObject())) return;
            // Serials, not proxy indices, decide which collider is A, so the roles survive
            // renumbering and the stored normal and local points still fit. Serials 3 and 7 give
            // the key 3 * 2^32 + 7, whichever was found first.
            uint64_t lo = std::min(ci->serial_, cj->serial_), hi = std::max(ci->serial_, cj->serial_);
            bool iFirst = ci->serial_ < cj->serial_;
            pairs_.push_back({(lo << 32) | hi, iFirst ? static_cast<int>(i) : j, iFirst ? j : static_cast<int>(i), trigger});
        });
    }
    // Sorting gives a fixed order for solving and events, and the search in previous_ and the
    // merge in Dispatch need lists sorted by key.
    std::sort(pairs_.begin(), pairs_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });

    manifolds_.clear();
    triggers_.clear();
    events_.clear();
    for (const Pair& p : pairs_) {
        Collider* a = proxies_[static_cast<size_t>(p.a)];
        Collider* b = proxies_[static_cast<size_t>(p.b)];
        if (p.trigger) {
            if (Overlaps(a->shape_, b->shape_)) triggers_.push_back({p.key, a, b, a->GetId(), b->GetId()});
            continue;
        }
        auto it = std::lower_bound(previous_.begin(), previous_.end(), p.key,
                                   [](const Manifold& m, uint64_t k) { return m.key < k; });
        const Manifold* prev = it != previous_.end() && it->key == p.key ? &*it : nullptr;
        Rigidbody* ra = a->body_;
        Rigidbody* rb = b->body_;
        auto resting = [](Rigidbody* r) { return !r || r->isKinematic || r->sleeping_; };
        auto awake = [](Rigidbody* r) { return r && !r->isKinematic && !r->sleeping_; };
        // Two parties at rest skip the narrow phase, but a kinematic one does not count here: it
        // may have moved, so its contacts with a sleeper are worked out again.
        if (resting(ra) && resting(rb) && !(ra && ra->isKinematic) && !(rb && rb->isKinematic)) {
            if (prev) {
                // The copy keeps the impulses and the touching flag, so waking later starts from a
                // loaded contact and sends no new collision event.
                manifolds_.push_back(*prev);  // asleep: the contact holds as it was
                // A body that left the world since renumbered the others: the held contact must not
                // end up holding whichever body took its slots.
                manifolds_.back().ia = ra ? ra->index_ + 1 : 0;
                manifolds_.back().ib = rb ? rb->index_ + 1 : 0;
            }
            continue;
        }
        Manifold m;
        m.key = p.key;
        m.a = a;
        m.b = b;
        m.ia = ra ? ra->index_ + 1 : 0;
        m.ib = rb ? rb->index_ + 1 : 0;
        Narrow(m, prev);
        // Dropping the manifold also forgets its impulses, so a later contact of this pair starts
        // from zero.
        if (m.count == 0) continue;
        if (m.touching) {
            // A moving body touching a sleeping one wakes it before the solver runs.
            for (int side = 0; side < 2; ++side) {
                Rigidbody* sleeper = side ? rb : ra;
                Rigidbody* other = side ? ra : rb;
                bool pushing = other && other->isKinematic &&
                               (other->velocity_.SqrLength() > 1e-8f || other->angular_.SqrLength() > 1e-8f);
                // A kinematic body wakes a sleeper only while it moves faster than about 1e-4, in
                // linear or angular speed; a still one lets things sleep on it.
                if (sleeper && sleeper->sleeping_ && !sleeper->isKinematic && (awake(other) || pushing)) {
                    Wake(sleeper);
                    // The slot was filled with zero inverse mass while the body slept, so it is
                    // restored here. Manifolds already stored for this body refer to the slot by
                    // index and become solvable too.
                    SolverBody& s = solver_[static_cast<size_t>(sleeper->index_ + 1)];
                    s.invMass = sleeper->invMass_;
                    for (int k = 0; k < 9; ++k) s.invI[k] = sleeper->invInertiaWorld_[k];
                }
            }
        }
        // Fires only when touching begins; a pair held within the margin without touching sends
        // nothing yet. Velocities are read before the solver changes them, so they are those of
        // the impact.
        if (m.touching && !(prev && prev->touching)) {
            const Contact& c = m.contacts[0];
            const SolverBody& sa = solver_[static_cast<size_t>(m.ia)];
            const SolverBody& sb = solver_[static_cast<size_t>(m.ib)];
            Vec3 va = sa.v + Cross(sa.w, c.rA), vb = sb.v + Cross(sb.w, c.rB);
            // m.normal points from a to b, so it is negated for a: each receiver gets a normal
            // pointing towards itself and its own velocity minus the other's.
            Event ea{2, a, b, a->GetId(), b->GetId(), {b, rb, c.point, -m.normal, va - vb}};
            Event eb{2, b, a, b->GetId(), a->GetId(), {a, ra, c.point, m.normal, vb - va}};
            events_.push_back(ea);
            events_.push_back(eb);
        }
        manifolds_.push_back(m);
    }
}

// Fills the manifold from the shapes and copies impulses from the previous one. A count of 0 tells
// the caller there is no contact.
void PhysicsWorld::Narrow(Manifold& m, const Manifold* prev) {
    ContactSet cs;
    m.count = 0;
    const WorldShape& sa = m.a->shape_;
    const WorldShape& sb = m.b->shape_;
    if (!Collide(sa, sb, cs, kMargin) || cs.count == 0) return;
    m.normal = cs.normal;
    Basis(m.normal, m.tangent[0], m.tangent[1]);
    const PhysicMaterial& ma = m.a->material;
    const PhysicMaterial& mb = m.b->material;
    // Friction is averaged and bounciness takes the larger: 0.4 and 0.6 give 0.5, while 0 and 0.8
    // give 0.8.
    m.friction = (ma.friction + mb.friction) * 0.5f;
    m.restitution = std::max(ma.bounciness, mb.bounciness);
    m.rolling = 0;
    if (RoundShape(sa) || RoundShape(sb)) {
        m.rolling = (ma.rollingFriction + mb.rollingFriction) * 0.5f;
        // A box gets a huge radius so that the minimum picks the round shape, or the smaller of
        // two round ones.
        float ra = RoundShape(sa) ? sa.radius : 1e30f, rb = RoundShape(sb) ? sb.radius : 1e30f;
        m.rollRadius = std::min(ra, rb);
        if (prev)
            for (int k = 0; k < 3; ++k) m.rollImpulse[k] = prev->rollImpulse[k];
    }
    const SolverBody& ba = solver_[static_cast<size_t>(m.ia)];
    const SolverBody& bb = solver_[static_cast<size_t>(m.ib)];
    Vec3 pa = m.a->body_ ? m.a->body_->pos_ : Vec3{};
    Vec3 pb = m.b->body_ ? m.b->body_->pos_ : Vec3{};
    Quat invA = sa.rot.Inverse();
    m.touching = false;
    for (int i = 0; i < cs.count && i < 4; ++i) {
        Contact& c = m.contacts[m.count++];
        c.point = cs.points[i].point;
        c.depth = cs.points[i].depth;
        // Depth is negative while apart. A gap under 2 mm counts as touching, so a resting body
        // does not flicker; at a gap of 1 cm the contact exists but is not touching.
        if (c.depth > -0.002f) m.touching = true;
        // Stored relative to A's shape, so the point can be recognised after A has moved or
        // turned.
        c.localA = invA * (c.point - sa.pos);
        // Lever arms run from the body's position; without a body the arm is zero, as slot 0 has
        // no spin or inertia to use it.
        c.rA = m.a->body_ ? c.point - pa : Vec3{};
        c.rB = m.b->body_ ? c.point - pb : Vec3{};
        if (prev) {
            for (int k = 0; k < prev->count; ++k) {
                const Contact& o = prev->contacts[k];
                // The first old point close enough hands over its impulses. An unmatched point
                // keeps zeros, which Solve takes as a fresh impact.
                if ((o.localA - c.localA).SqrLength() < kMatchDistance2) {
                    c.normalImpulse = o.normalImpulse;
                    c.tangentImpulse[0] = o.tangentImpulse[0];
                    c.tangentImpulse[1] = o.tangentImpulse[1];
                    break;
                }
            }
        }
        (void)ba;
        (void)bb;
    }
}

void PhysicsWorld::Solve(float dt) {
    // Solves velocities by applying impulses contact by contact, each change visible to the next,
    // and repeating. Only solver_ and the manifolds change; Integrate copies the result to the
    // bodies.
    const float invDt = 1.0f / dt;
    // A receives the impulse with sign -1 and B with +1, so a positive normal impulse pushes them
    // apart.
    auto apply = [](SolverBody& s, Vec3 r, Vec3 impulse, float sign) {
        s.v += impulse * (s.invMass * sign);
        s.w += Mul(s.invI, Cross(r, impulse)) * sign;
    };
    // Contacts between two immovable parties (asleep, kinematic, static) are kept but not solved.
    active_.clear();
    // Holds pointers into manifolds_, so that list must not grow or shrink until the solve is
    // over.
    for (Manifold& m : manifolds_)
        if (solver_[static_cast<size_t>(m.ia)].invMass > 0 || solver_[static_cast<size_t>(m.ib)].invMass > 0)
            active_.push_back(&m);
    // Effective masses, targets and warm start.
    for (Manifold* mp : active_) {
        Manifold& m = *mp;
        SolverBody& a = solver_[static_cast<size_t>(m.ia)];
        SolverBody& b = solver_[static_cast<size_t>(m.ib)];
        for (int i = 0; i < m.count; ++i) {
            Contact& c = m.contacts[i];
            // The mass the contact seems to have along dir, counting how easily each body turns
            // about its centre. A 2 kg ball on static ground, touched straight below its centre,
            // gives k = 0.5 and a mass of 2. Zero means nothing can move, and then no impulse
            // results.
            auto massAlong = [&](Vec3 dir) {
                Vec3 ra = Cross(c.rA, dir), rb = Cross(c.rB, dir);
                float k = a.invMass + b.invMass + Dot(ra, Mul(a.invI, ra)) + Dot(rb, Mul(b.invI, rb));
                return k > 1e-12f ? 1.0f / k : 0.0f;
            };
            c.normalMass = massAlong(m.normal);
            c.tangentMass[0] = massAlong(m.tangent[0]);
            c.tangentMass[1] = massAlong(m.tangent[1]);
            Vec3 dv = b.v + Cross(b.w, c.rB) - a.v - Cross(a.w, c.rA);
            float vn = Dot(dv, m.normal);
            if (c.depth > 0)
                c.bias = std::min(settings_.baumgarte * invDt * std::max(c.depth - settings_.allowedPenetration, 0.0f), 4.0f);
            else
                c.bias = c.depth * invDt;  // still apart: may close the gap this step, no more
            // Only a fresh impact bounces: a point that already bore load last step is resting,
            // and a bounce there (a thin plate rocking on a corner) feeds the rocking for ever.
            c.bounce = vn < -settings_.bounceThreshold && c.normalImpulse <= 0 ? -m.restitution * vn : 0.0f;
            // Replays the last step's impulses so the iterations start close to the answer, which
            // keeps stacks steady with few of them.
            Vec3 P = m.normal * c.normalImpulse + m.tangent[0] * c.tangentImpulse[0] + m.tangent[1] * c.tangentImpulse[1];
            apply(a, c.rA, P, -1);
            apply(b, c.rB, P, 1);
        }
        if (m.rolling > 0) {
            Vec3 R{m.rollImpulse[0], m.rollImpulse[1], m.rollImpulse[2]};
            a.w -= Mul(a.invI, R);
            b.w += Mul(b.invI, R);
        }
    }
    // More iterations spread the load of a stack more accurately, at a cost that grows with the
    // number of contacts.
    for (int it = 0; it < settings_.velocityIterations; ++it) {
        for (Manifold* mp : active_) {
            Manifold& m = *mp;
            SolverBody& a = solver_[static_cast<size_t>(m.ia)];
            SolverBody& b = solver_[static_cast<size_t>(m.ib)];
            float totalNormal = 0;
            for (int i = 0; i < m.count; ++i) {
                Contact& c = m.contacts[i];
                // Friction goes first, limited by the normal impulse gathered so far, so that the
                // normal pass has the last word and friction cannot undo it.
                for (int k = 0; k < 2; ++k) {
                    Vec3 dv = b.v + Cross(b.w, c.rB) - a.v - Cross(a.w, c.rA);
                    float lambda = -Dot(dv, m.tangent[k]) * c.tangentMass[k];
                    float limit = m.friction * c.normalImpulse;
                    float old = c.tangentImpulse[k];
                    // The running total is clamped, not the increment, so later iterations can
                    // take back what earlier ones overdid. With a limit of 5, a total of 4 and
                    // lambda 3, the total becomes 5 and only 1 is applied.
                    c.tangentImpulse[k] = std::clamp(old + lambda, -limit, limit);
                    Vec3 P = m.tangent[k] * (c.tangentImpulse[k] - old);
                    apply(a, c.rA, P, -1);
                    apply(b, c.rB, P, 1);
                }
            }
            for (int i = 0; i < m.count; ++i) {
                Contact& c = m.contacts[i];
                Vec3 dv = b.v + Cross(b.w, c.rB) - a.v - Cross(a.w, c.rA);
                float vn = Dot(dv, m.normal);
                float target = c.bounce > 0 ? std::max(c.bias, c.bounce) : c.bias;
                float lambda = (target - vn) * c.normalMass;
                float old = c.normalImpulse;
                // Contacts push and never pull, so the total stays at zero or above: from 2 with
                // lambda -5 it becomes 0, and -2 is applied.
                c.normalImpulse = std::max(old + lambda, 0.0f);
                Vec3 P = m.normal * (c.normalImpulse - old);
                apply(a, c.rA, P, -1);
                apply(b, c.rB, P, 1);
                totalNormal += c.normalImpulse;
            }
            if (m.rolling > 0 && totalNormal > 0) {
                // The resistance opposes the roll as a whole: its impulse is held inside a ball,
                // not a box, or a ball rolling slantwise would lose its smaller part of the roll
                // as fast as the larger one and curve towards the nearest world axis.
                float limit = m.rolling * m.rollRadius * totalNormal;
                Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
                Vec3 old{m.rollImpulse[0], m.rollImpulse[1], m.rollImpulse[2]}, sum = old;
                for (int k = 0; k < 3; ++k) {
                    Vec3 e = axes[k];
                    float kk = Dot(e, Mul(a.invI, e)) + Dot(e, Mul(b.invI, e));
                    // Neither body can turn about this axis, and dividing would blow up.
                    if (kk <= 1e-12f) continue;
                    float lambda = -Dot(b.w - a.w, e) / kk;
                    (k == 0 ? sum.x : k == 1 ? sum.y : sum.z) += lambda;
                }
                float length = sum.Length();
                // A sum of (3, 4, 0) has length 5; with a limit of 2.5 it becomes (1.5, 2, 0),
                // shorter but in the same direction.
                if (length > limit) sum = sum * (limit / length);
                Vec3 R = sum - old;
                m.rollImpulse[0] = sum.x;
                m.rollImpulse[1] = sum.y;
                m.rollImpulse[2] = sum.z;
                a.w -= Mul(a.invI, R);
                b.w += Mul(b.invI, R);
            }
        }
    }
}

// Moves awake dynamic bodies with the solved velocities. Using the new velocity for the position,
// not the old one, keeps the motion stable and honours what the contacts decided.
void PhysicsWorld::Integrate(float dt) {
    for (size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody* b = bodies_[i];
        if (b->isKinematic || b->sleeping_) continue;
        const SolverBody& s = solver_[i + 1];
        b->velocity_ = s.v;
        b->angular_ = s.w;
        b->ClampAngular();
        b->pos_ += b->velocity_ * dt;
        // Half the rotation vector, since a quaternion changes at half the angular velocity times
        // itself. The product has w on the left because the angular velocity is in world axes.
        Vec3 w = b->angular_ * (0.5f * dt);
        Quat q = b->rot_;
        Quat dq = Quat{w.x, w.y, w.z, 0} * q;
        q = {q.x + dq.x, q.y + dq.y, q.z + dq.z, q.w + dq.w};
        // Adding the change lengthens the quaternion a little, so it is scaled back to unit length
        // every step.
        float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        b->rot_ = {q.x / len, q.y / len, q.z / len, q.w / len};
        Transform& t = b->GetTransform();
        t.SetPosition(b->pos_);
        t.SetRotation(b->rot_);
        // The pose is read back rather than copied from pos_, as the transform may round it. Step
        // compares with these values exactly, and a rounding difference would look like a teleport
        // and wake the body.
        b->writtenPos_ = t.Position();
        b->writtenRot_ = t.Rotation();
        b->written_ = true;
    }
}

void PhysicsWorld::Wake(Rigidbody* b) { b->WakeUp(); }

// Bodies that touch form islands that sleep and wake as one. Each island's root collects the
// smallest time left over its members, so one restless body keeps the whole stack awake.
void PhysicsWorld::UpdateSleep(float dt) {
    size_t n = bodies_.size();
    islandParent_.resize(n);
    for (size_t i = 0; i < n; ++i) islandParent_[i] = static_cast<int>(i);
    auto find = [&](int x) {
        while (islandParent_[static_cast<size_t>(x)] != x) {
            // Points each visited entry at its grandparent, which shortens the path for later
            // lookups.
            islandParent_[static_cast<size_t>(x)] = islandParent_[static_cast<size_t>(islandParent_[static_cast<size_t>(x)])];
            x = islandParent_[static_cast<size_t>(x)];
        }
        return x;
    };
    for (const Manifold& m : manifolds_) {
        Rigidbody* a = m.a->body_;
        Rigidbody* b = m.b->body_;
        // Static and kinematic parties do not link islands; otherwise everything on one floor
        // would have to settle together.
        if (!a || !b || a->isKinematic || b->isKinematic || !m.touching) continue;
        int ra = find(a->index_), rb = find(b->index_);
        // The lower index becomes the root, so the result does not depend on the order of the
        // links.
        if (ra != rb) islandParent_[static_cast<size_t>(std::max(ra, rb))] = std::min(ra, rb);
    }
    std::vector<float>& minTimer = islandTimer_;
    minTimer.assign(n, 1e30f);
    for (size_t i = 0; i < n; ++i) {
        Rigidbody* b = bodies_[i];
        if (b->isKinematic) continue;
        if (!b->sleeping_) {
            // Energy per kg, so a light thin note and a heavy crate settle alike.
            Vec3 w = b->rot_.Inverse() * b->angular_;
            // The inertia is in the body's own axes, so the spin is turned into them first. A body
            // sliding at 0.1 m/s without spin has 0.005.
            float energy = 0.5f * (b->velocity_.SqrLength() + Dot(w, Mul(b->inertiaLocal_, w)) * b->invMass_);
            bool slow = energy < b->sleepThreshold;
            b->sleepTimer_ = slow ? b->sleepTimer_ + dt : 0.0f;
        }
        // Negative until the body has been slow for its whole delay. A sleeper's timer stands
        // still, so it keeps the value it fell asleep with.
        float left = b->sleepTimer_ - b->sleepDelay;
        int r = find(static_cast<int>(i));
        minTimer[static_cast<size_t>(r)] = std::min(minTimer[static_cast<size_t>(r)], left);
    }
    for (size_t i = 0; i < n; ++i) {
        Rigidbody* b = bodies_[i];
        if (b->isKinematic) continue;
        bool ready = minTimer[static_cast<size_t>(find(static_cast<int>(i)))] >= 0;
        if (ready && !b->sleeping_) {
            b->sleeping_ = true;
            // Clears the leftover drift, which would otherwise still be there on waking.
            b->velocity_ = b->angular_ = Vec3{};
        } else if (!ready && b->sleeping_) {
            // A sleeper now touching a body that is not ready wakes with its island.
            b->sleeping_ = false;
        }
    }
}

// ---- events

void PhysicsWorld::Dispatch() {
    // Trigger overlaps that began or ended this step, both lists sorted by pair key.
    size_t i = 0, j = 0;
    // Walks both lists together: a key only in the new list is an enter, only in the old one an
    // exit, and in both nothing. New keys 5 and 9 against old 5 and 7 give an exit for 7, then an
    // enter for 9.
    while (i < triggers_.size() || j < previousTriggers_.size()) {
        if (j >= previousTriggers_.size() || (i < triggers_.size() && triggers_[i].key < previousTriggers_[j].key)) {
            const Overlap& o = triggers_[i++];
            events_.push_back({0, o.a, o.b, o.idA, o.idB, {}});
            events_.push_back({0, o.b, o.a, o.idB, o.idA, {}});
        } else if (i >= triggers_.size() || previousTriggers_[j].key < triggers_[i].key) {
            const Overlap& o = previousTriggers_[j++];
            events_.push_back({1, o.a, o.b, o.idA, o.idB, {}});
            events_.push_back({1, o.b, o.a, o.idB, o.idA, {}});
        } else {
            ++i;
            ++j;
        }
    }
    // This step's lists become the previous ones by swapping, which copies nothing and keeps both
    // buffers for reuse.
    std::swap(previousTriggers_, triggers_);
    std::swap(previous_, manifolds_);
    if (events_.empty()) return;
    // Handlers may change the world, even clear it, so delivery runs over a local list that such
    // calls cannot touch.
    std::vector<Event> events;
    events.swap(events_);
    for (const Event& e : events) Deliver(e);
    // Hands the buffer back to keep its capacity; the old events in it are cleared by FindPairs.
    if (events_.empty()) events_.swap(events);
}

void PhysicsWorld::Deliver(const Event& e) {
    // Ids are checked before the pointers are followed, since an earlier handler may have
    // destroyed either collider.
    if (!IsAlive(e.selfId) || !IsAlive(e.otherId)) return;
    Object* targets[2] = {e.self->GetObject(), nullptr};
    // The body's object hears the event too, but only if it is a different object, so no listener
    // is called twice.
    if (e.self->body_ && e.self->body_->GetObject() != targets[0]) targets[1] = e.self->body_->GetObject();
    for (Object* obj : targets) {
        if (!obj) continue;
        Id objId = obj->GetId();
        // Goes by index and reads the size each time, because a handler may add or remove
        // components and invalidate an iterator.
        for (size_t k = 0; k < obj->Components().size(); ++k) {
            // Any handler may destroy the listening object or either collider, so all three are
            // checked before every call.
            if (!IsAlive(objId) || !IsAlive(e.selfId) || !IsAlive(e.otherId)) return;
            auto* listener = dynamic_cast<PhysicsEvents*>(obj->Components()[k].get());
            if (!listener) continue;
            if (e.kind == 0) listener->OnTriggerEnter(*e.other);
            else if (e.kind == 1) listener->OnTriggerExit(*e.other);
            else listener->OnCollisionEnter(e.info);
        }
    }
}

// ---- queries

bool PhysicsWorld::Filter(const Collider* c, uint32_t mask) const {
    // Triggers are left out of rays, sweeps and overlaps whatever the mask.
    return !c->isTrigger && (mask & Layers::Mask(c->GetObject()->Layer())) != 0;
}

// A ray is a sphere cast of radius zero, which takes the tree walk by ray and the refined hit
// test.
bool PhysicsWorld::Raycast(Vec3 origin, Vec3 dir, float maxDistance, uint32_t mask, RaycastHit& hit) const {
    return SphereCast(origin, 0.0f, dir, maxDistance, mask, hit);
}

// Returns the nearest hit along the normalized direction; hit is left untouched when nothing is
// found. A zero direction or a negative distance finds nothing.
bool PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 dir, float maxDistance, uint32_t mask,
                              RaycastHit& hit) const {
    Vec3 d = dir.Normalized();
    if (d.SqrLength() == 0 || maxDistance < 0) return false;
    EnsureTree();
    bool found = false;
    float best = maxDistance;
    // The tree is tested with the ray; boxes grow by the radius so a swept sphere is not missed.
    auto visit = [&](int p, float& maxT) {
        Collider* c = proxies_[static_cast<size_t>(p)];
        if (!Filter(c, mask)) return;
        float t;
        Vec3 n;
        // Tests only up to the best distance so far. Rays, not swept spheres, may then be refined
        // by the collider, which can move or reject the hit, so the distance is compared once
        // more.
        if (RayShape(c->shape_, origin, d, best, radius, t, n) && (radius > 0 || c->RefineRayHit(origin, d, best, t, n)) &&
            (!found || t < best)) {
            found = true;
            best = t;
            // Shortens the tree walk for rays; for sphere casts it has no effect on the
            // candidates.
            maxT = t;
            hit.collider = c;
            hit.rigidbody = c->body_;
            hit.distance = t;
            hit.normal = n;
            // The sphere's centre is at origin + d * t and the contact lies one radius back along
            // the normal. Falling from height 5 with radius 0.5 onto ground at 0, t is 4.5 and the
            // point is at height 0.
            hit.point = origin + d * t - n * radius;
        }
    };
    if (radius <= 0) {
        RayTree(origin, d, maxDistance, visit);
    } else {
        // Sphere casts are short in the game; a box around the sweep finds the candidates.
        Vec3 end = origin + d * maxDistance, r{radius, radius, radius};
        Vec3 lo{std::min(origin.x, end.x), std::min(origin.y, end.y), std::min(origin.z, end.z)};
        Vec3 hi{std::max(origin.x, end.x), std::max(origin.y, end.y), std::max(origin.z, end.z)};
        float unused = maxDistance;
        QueryTree(lo - r, hi + r, [&](int p) { visit(p, unused); });
    }
    return found;
}

// Keeps the nearest hits up to capacity, sorted by distance, with ties ordered by serial. maxT is
// not shortened, since farther hits are wanted as well.
int PhysicsWorld::RaycastAll(Vec3 origin, Vec3 dir, float maxDistance, uint32_t mask, RaycastHit* hits,
                             int capacity) const {
    Vec3 d = dir.Normalized();
    if (d.SqrLength() == 0 || capacity <= 0) return 0;
    EnsureTree();
    int count = 0;
    RayTree(origin, d, maxDistance, [&](int p, float&) {
        Collider* c = proxies_[static_cast<size_t>(p)];
        if (!Filter(c, mask)) return;
        float t;
        Vec3 n;
        if (!RayShape(c->shape_, origin, d, maxDistance, 0.0f, t, n) || !c->RefineRayHit(origin, d, maxDistance, t, n)) return;
        RaycastHit h{c, c->body_, t, origin + d * t, n};
        // When full, a hit no nearer than the last is dropped, otherwise the last makes room: with
        // capacity 2 and hits at 3 and 7, a new one at 5 leaves 3 and 5.
        if (count == capacity) {
            if (hits[count - 1].distance <= t) return;
            --count;
        }
        int k = count++;
        while (k > 0 && (hits[k - 1].distance > t ||
                         (hits[k - 1].distance == t && hits[k - 1].collider->serial_ > c->serial_))) {
            hits[k] = hits[k - 1];
            --k;
        }
        hits[k] = h;
    });
    return count;
}

// Two equal points give no hit. The direction goes in at full length because the cast normalizes
// it.
bool PhysicsWorld::Linecast(Vec3 from, Vec3 to, uint32_t mask, RaycastHit& hit) const {
    Vec3 d = to - from;
    float len = d.Length();
    if (len <= 0) return false;
    return Raycast(from, d, len, mask, hit);
}

// Stops counting at capacity, so a full result may not be complete. Hits come in tree order, not
// by distance, and out may be null when only the count matters.
int PhysicsWorld::OverlapShape(const WorldShape& q, uint32_t mask, Collider** out, int capacity) const {
    EnsureTree();
    int count = 0;
    QueryTree(q.min, q.max, [&](int p) {
        if (count >= capacity) return;
        Collider* c = proxies_[static_cast<size_t>(p)];
        if (Filter(c, mask) && Overlaps(q, c->shape_)) {
            if (out) out[count] = c;
            ++count;
        }
    });
    return count;
}

int PhysicsWorld::OverlapSphere(Vec3 center, float radius, uint32_t mask, Collider** out, int capacity) const {
    WorldShape q;
    q.kind = ShapeKind::Sphere;
    q.pos = center;
    q.radius = radius;
    // The tree search uses the query's bounds, so they must be computed before the call.
    ComputeBounds(q);
    return OverlapShape(q, mask, out, capacity);
}

int PhysicsWorld::OverlapBox(Vec3 center, Vec3 half, Quat rotation, uint32_t mask, Collider** out, int capacity) const {
    WorldShape q;
    q.kind = ShapeKind::Box;
    q.pos = center;
    q.rot = rotation;
    q.half = half;
    // The axes follow from the rotation and are set before the bounds are worked out.
    SetAxes(q);
    ComputeBounds(q);
    return OverlapShape(q, mask, out, capacity);
}

// With room for one result and no output array, the first overlap settles the answer.
bool PhysicsWorld::CheckSphere(Vec3 center, float radius, uint32_t mask) const {
    return OverlapSphere(center, radius, mask, nullptr, 1) > 0;
}

bool PhysicsWorld::CheckBox(Vec3 center, Vec3 half, Quat rotation, uint32_t mask) const {
    return OverlapBox(center, half, rotation, mask, nullptr, 1) > 0;
}

// Collects solid colliders near a controller by bounds alone, leaving exact tests to the caller.
// It goes by the layer matrix instead of a query mask, and skips other controllers and everything
// on or below self's object.
int PhysicsWorld::GatherSolid(Vec3 lo, Vec3 hi, int layer, const Collider* self, Collider** out, int capacity) {
    EnsureTree();
    int count = 0;
    QueryTree(lo, hi, [&](int p) {
        Collider* c = proxies_[static_cast<size_t>(p)];
        if (count >= capacity || c == self || c->isTrigger || c->isController_) return;
        if (!LayersCollide(layer, c->GetObject()->Layer())) return;
        if (IsUnder(c->GetObject(), self->GetObject())) return;
        out[count++] = c;
    });
    return count;
}

}  // namespace eng
