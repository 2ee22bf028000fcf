// Contact bookkeeping of PhysicsWorld (internal): manifolds kept between steps for warm starting,
// broad-phase pairs, solver bodies and tree nodes.
#pragma once
#include <cstdint>

#include "core/math.h"

namespace eng {

class Collider;

namespace detail {
struct Contact {
    Vec3 point;
    float depth = 0;
    Vec3 localA;  // point in A's shape frame, to match contacts between steps
    Vec3 rA, rB;
    float normalMass = 0, tangentMass[2] = {0, 0};
    float normalImpulse = 0, tangentImpulse[2] = {0, 0};
    float bias = 0, bounce = 0;
};
struct Manifold {
    uint64_t key = 0;  // (lower serial << 32) | higher serial
    Collider* a = nullptr;  // the normal points from a to b
    Collider* b = nullptr;
    int ia = 0, ib = 0;     // solver bodies; 0 is the immovable world
    Vec3 normal, tangent[2];
    Contact contacts[4];
    int count = 0;
    float friction = 0, restitution = 0, rolling = 0, rollRadius = 0;
    float rollImpulse[3] = {0, 0, 0};
    bool touching = false;
};
struct Pair {
    uint64_t key;
    int a, b;  // proxy indices
    bool trigger;
};
struct SolverBody {
    Vec3 v, w;
    float invMass = 0;
    float invI[9] = {};
};
struct Node {
    Vec3 min, max;
    int left = -1, right = -1;  // children, or -1 for a leaf
    int first = 0, count = 0;   // leaf range in the sorted proxy order
};
}  // namespace detail

}  // namespace eng
