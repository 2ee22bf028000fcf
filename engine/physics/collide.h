// Shape-against-shape contact generation and ray tests for the physics module (internal).
// Normals point from the first shape towards the second; depths are positive when overlapping.
#pragma once
#include "physics/collider.h"

namespace eng::detail {

struct ContactPoint {
    Vec3 point;   // midway between the two surfaces
    float depth;  // penetration, m
};
struct ContactSet {
    Vec3 normal;
    ContactPoint points[8];
    int count = 0;
};

// Fills `out` (at most 4 points) and returns true when the shapes touch within `margin`.
bool Collide(const WorldShape& a, const WorldShape& b, ContactSet& out, float margin = 0.0f);
bool Overlaps(const WorldShape& a, const WorldShape& b);
// Ray `o + t d` (d unit) against the shape grown by `inflate`; the first entry with 0 <= t <= maxT.
// A ray starting inside the (grown) shape does not hit it.
bool RayShape(const WorldShape& s, Vec3 o, Vec3 d, float maxT, float inflate, float& t, Vec3& normal);
bool RayAabb(Vec3 o, Vec3 invD, Vec3 lo, Vec3 hi, float maxT);
void ComputeBounds(WorldShape& s);
void SetAxes(WorldShape& s);
Vec3 ClosestOnSegment(Vec3 a, Vec3 b, Vec3 p);

}  // namespace eng::detail
