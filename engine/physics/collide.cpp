/*
 * Finds contacts between spheres, boxes and capsules, and casts rays against them. Collide picks a
 * routine for the pair of kinds, and those involving round shapes reduce to nearest points and a
 * sphere test, while two boxes use separating axes and face clipping. In every result the normal
 * points from the first shape to the second, and depth is positive for overlap and negative for a
 * gap within the margin. The routines read the axis vectors rather than the rotation, so SetAxes
 * must have run since the last turn.
 */
#include "physics/collide.h"

#include <cmath>

namespace eng::detail {
namespace {

Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float Comp(Vec3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

// The capsule's core line along its own y axis; the surface lies one radius away from it.
void Segment(const WorldShape& s, Vec3& p0, Vec3& p1) {
    p0 = s.pos - s.axis[1] * s.halfSegment;
    p1 = s.pos + s.axis[1] * s.halfSegment;
}

void Flip(ContactSet& c) { c.normal = -c.normal; }

// Any unit vector perpendicular-ish fallback when two centres coincide.
Vec3 SafeNormal(Vec3 d, float len) { return len > 1e-6f ? d / len : Vec3{0, 1, 0}; }

bool SphereSphere(Vec3 ca, float ra, Vec3 cb, float rb, ContactSet& out, float margin) {
    Vec3 d = cb - ca;
    float len2 = d.SqrLength(), r = ra + rb + margin;
    // Compares squares, so a miss costs no square root.
    if (len2 > r * r) return false;
    float len = std::sqrt(len2);
    out.normal = SafeNormal(d, len);
    // Leaves the margin out, so a near miss gets a negative depth: radii of 0.5, centres 1.05
    // apart and a margin of 0.08 report a contact with depth -0.05.
    float depth = ra + rb - len;
    // Midway between the two surfaces. With radii 0.5 and centres 0.8 apart the depth is 0.2 and
    // the point lies 0.4 from ca.
    out.points[0] = {ca + out.normal * (ra - depth * 0.5f), depth};
    out.count = 1;
    return true;
}

// The axes are perpendicular unit vectors, so three dot products undo the rotation; ToWorld is the
// inverse.
Vec3 ToLocal(const WorldShape& b, Vec3 p) {
    Vec3 d = p - b.pos;
    return {Dot(d, b.axis[0]), Dot(d, b.axis[1]), Dot(d, b.axis[2])};
}
Vec3 ToWorld(const WorldShape& b, Vec3 l) { return b.pos + b.axis[0] * l.x + b.axis[1] * l.y + b.axis[2] * l.z; }

// Sphere (centre c, radius r) first, box second.
bool SphereBox(Vec3 c, float r, const WorldShape& b, ContactSet& out, float margin) {
    Vec3 l = ToLocal(b, c);
    // Clamping gives the box point nearest the centre. If nothing was clamped, the centre is
    // inside and d has no direction, which the second half handles.
    Vec3 q{std::clamp(l.x, -b.half.x, b.half.x), std::clamp(l.y, -b.half.y, b.half.y),
           std::clamp(l.z, -b.half.z, b.half.z)};
    Vec3 d = l - q;
    float len2 = d.SqrLength();
    if (len2 > 1e-12f) {
        if (len2 > (r + margin) * (r + margin)) return false;
        float len = std::sqrt(len2);
        Vec3 nLocal = d / len;  // box towards sphere
        Vec3 n = b.axis[0] * nLocal.x + b.axis[1] * nLocal.y + b.axis[2] * nLocal.z;
        out.normal = -n;
        float depth = r - len;
        out.points[0] = {ToWorld(b, q) + n * (depth * 0.5f), depth};
        out.count = 1;
        return true;
    }
    // Centre inside: push out through the nearest face.
    int axis = 0;
    // Looks for the face with the smallest gap. For half extents of 1 and a centre at (0.2, 0.7,
    // 0) that is +y with gap 0.3, and a sphere of radius 0.5 gets depth 0.8, enough to bring it
    // out completely.
    float best = b.half.x - std::fabs(l.x);
    for (int i = 1; i < 3; ++i) {
        float gap = Comp(b.half, i) - std::fabs(Comp(l, i));
        if (gap < best) { best = gap; axis = i; }
    }
    float s = Comp(l, axis) >= 0 ? 1.0f : -1.0f;
    Vec3 n = b.axis[axis] * s;
    out.normal = -n;
    float depth = r + best;
    out.points[0] = {c - n * (best - depth * 0.5f) , depth};
    out.count = 1;
    return true;
}

// Minimises the distance over s and t, the positions along the two segments, both held to 0..1.
// Either segment may have shrunk to a point, which the small-length branches catch before they
// would divide by zero.
void ClosestSegments(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2) {
    Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
    float s = 0, t = 0;
    if (a <= 1e-9f && e <= 1e-9f) {
        c1 = p1; c2 = p2; return;
    }
    if (a <= 1e-9f) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = Dot(d1, r);
        if (e <= 1e-9f) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = Dot(d1, d2), denom = a * e - b * b;
            // For parallel segments denom vanishes and many pairs are equally near, so s starts at
            // 0.
            s = denom > 1e-9f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // Once t is clamped the earlier s no longer fits, so it is solved again for that fixed
            // end.
            if (t < 0) { t = 0; s = std::clamp(-c / a, 0.0f, 1.0f); }
            else if (t > 1) { t = 1; s = std::clamp((b - c) / a, 0.0f, 1.0f); }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

// Adds `extra` to `out` when its normal agrees, so a capsule lying on a face gets two points.
void Merge(ContactSet& out, const ContactSet& extra) {
    // Stops at four points, the most a ContactSet is given in this code.
    for (int i = 0; i < extra.count && out.count < 4; ++i) {
        // 0.95 allows about 18 degrees between the normals. Only the point is taken over, so it
        // must make sense with the normal out already has.
        if (Dot(extra.normal, out.normal) < 0.95f) continue;
        bool dup = false;
        // Points closer than 0.01 are treated as one.
        for (int k = 0; k < out.count; ++k)
            if ((out.points[k].point - extra.points[i].point).SqrLength() < 1e-4f) dup = true;
        if (!dup) out.points[out.count++] = extra.points[i];
    }
}

bool CapsuleCapsule(const WorldShape& a, const WorldShape& b, ContactSet& out, float margin) {
    Vec3 a0, a1, b0, b1, ca, cb;
    Segment(a, a0, a1);
    Segment(b, b0, b1);
    ClosestSegments(a0, a1, b0, b1, ca, cb);
    if (!SphereSphere(ca, a.radius, cb, b.radius, out, margin)) return false;
    // Within about 11 degrees of parallel, a single point would let one capsule rock on the other,
    // so the four ends are tested as well.
    if (std::fabs(Dot(a.axis[1], b.axis[1])) > 0.98f) {
        // Each pair lists the point on a first, which keeps the normals in the a to b direction
        // that Merge compares.
        Vec3 ends[4][2] = {{a0, ClosestOnSegment(b0, b1, a0)}, {a1, ClosestOnSegment(b0, b1, a1)},
                           {ClosestOnSegment(a0, a1, b0), b0}, {ClosestOnSegment(a0, a1, b1), b1}};
        for (auto& e : ends) {
            ContactSet extra;
            if (SphereSphere(e[0], a.radius, e[1], b.radius, extra, margin)) Merge(out, extra);
        }
    }
    return true;
}

bool CapsuleBox(const WorldShape& a, const WorldShape& b, ContactSet& out, float margin) {
    Vec3 p0, p1;
    Segment(a, p0, p1);
    // Alternating projection finds the segment point nearest the box.
    Vec3 s = a.pos;
    // Each round clamps the segment point to the box, then takes the segment point nearest to
    // that. It starts at the capsule's centre and stays put once the point is inside the box.
    for (int i = 0; i < 4; ++i) {
        Vec3 l = ToLocal(b, s);
        Vec3 q{std::clamp(l.x, -b.half.x, b.half.x), std::clamp(l.y, -b.half.y, b.half.y),
               std::clamp(l.z, -b.half.z, b.half.z)};
        s = ClosestOnSegment(p0, p1, ToWorld(b, q));
    }
    ContactSet sets[3];
    bool hit[3] = {SphereBox(s, a.radius, b, sets[0], margin), SphereBox(p0, a.radius, b, sets[1], margin),
                   SphereBox(p1, a.radius, b, sets[2], margin)};
    int best = -1;
    // The deepest of the middle and end spheres supplies the normal; the others can only add
    // points that agree with it.
    for (int i = 0; i < 3; ++i)
        if (hit[i] && (best < 0 || sets[i].points[0].depth > sets[best].points[0].depth)) best = i;
    if (best < 0) return false;
    out = sets[best];
    for (int i = 0; i < 3; ++i)
        if (i != best && hit[i]) Merge(out, sets[i]);
    return true;
}

// Box-box by separating axes; face contacts are clipped to a manifold, edge contacts give one point.
struct Poly {
    // Room for a quad cut by the four side planes of the reference face; ClipPlane checks the
    // count before each write.
    Vec3 v[8];
    int n = 0;
};

void ClipPlane(const Poly& in, Vec3 n, float d, Poly& out) {  // keeps Dot(p, n) <= d
    // Walks the edges in ring order, keeping corners inside and adding a point where an edge
    // crosses. An empty polygon skips the loop, so the modulo never sees zero.
    out.n = 0;
    for (int i = 0; i < in.n; ++i) {
        Vec3 a = in.v[i], b = in.v[(i + 1) % in.n];
        float da = Dot(a, n) - d, db = Dot(b, n) - d;
        if (da <= 0 && out.n < 8) out.v[out.n++] = a;
        // The share of the edge before the plane: with da -1 and db 3 it is -1 / -4, a quarter of
        // the way from a to b.
        if ((da < 0) != (db < 0) && out.n < 8) out.v[out.n++] = a + (b - a) * (da / (da - db));
    }
}

// `ref` owns the face with outward normal n; points on `inc` below it become contacts.
void FaceContacts(const WorldShape& ref, int refAxis, Vec3 n, const WorldShape& inc, ContactSet& out, float margin) {
    int j = 0;
    float best = -1;
    // The face of inc that takes part is the one most nearly parallel to the reference face; its
    // axis has the largest dot product with n.
    for (int k = 0; k < 3; ++k) {
        float d = std::fabs(Dot(inc.axis[k], n));
        if (d > best) { best = d; j = k; }
    }
    // Picks the side of that axis that faces against n, towards ref.
    Vec3 nf = inc.axis[j] * (Dot(inc.axis[j], n) > 0 ? -1.0f : 1.0f);
    int u = (j + 1) % 3, v = (j + 2) % 3;
    Vec3 fc = inc.pos + nf * Comp(inc.half, j);
    Vec3 eu = inc.axis[u] * Comp(inc.half, u), ev = inc.axis[v] * Comp(inc.half, v);
    Poly poly, tmp;
    poly.n = 4;
    // The corners go round the face in order, which ClipPlane relies on to know the edges.
    poly.v[0] = fc + eu + ev; poly.v[1] = fc - eu + ev; poly.v[2] = fc - eu - ev; poly.v[3] = fc + eu - ev;
    for (int k = 0; k < 3; ++k) {
        if (k == refAxis) continue;
        Vec3 ax = ref.axis[k];
        float h = Comp(ref.half, k), c = Dot(ref.pos, ax);
        // Cuts at both ends of each side axis. The second call writes back into poly, so the next
        // axis goes on from the reduced shape.
        ClipPlane(poly, ax, c + h, tmp);
        ClipPlane(tmp, -ax, -c + h, poly);
    }
    // Since n is plus or minus the reference axis, the half extent is added in both cases.
    float plane = Dot(ref.pos, n) + Comp(ref.half, refAxis);
    ContactPoint pts[8];
    int count = 0;
    for (int i = 0; i < poly.n; ++i) {
        float depth = plane - Dot(poly.v[i], n);
        // Corners above the face by more than the margin are dropped; the rest are moved to
        // halfway between the two surfaces.
        if (depth >= -margin) pts[count++] = {poly.v[i] + n * (depth * 0.5f), depth};
    }
    if (count <= 4) {
        for (int i = 0; i < count; ++i) out.points[i] = pts[i];
        out.count = count;
        return;
    }
    // Keep the deepest point, the one farthest from it, then the two spanning the largest area.
    int i0 = 0;
    for (int i = 1; i < count; ++i) if (pts[i].depth > pts[i0].depth) i0 = i;
    int i1 = -1; float far = -1;
    for (int i = 0; i < count; ++i) {
        float d = (pts[i].point - pts[i0].point).SqrLength();
        if (d > far) { far = d; i1 = i; }
    }
    int i2 = -1; float area = -1;
    Vec3 e = pts[i1].point - pts[i0].point;
    for (int i = 0; i < count; ++i) {
        if (i == i0 || i == i1) continue;
        // Twice the signed area of the triangle formed with the first two points; the sign tells
        // on which side of their line the point lies.
        float a = Dot(Cross(e, pts[i].point - pts[i0].point), n);
        if (std::fabs(a) > area) { area = std::fabs(a); i2 = i; }
    }
    float side = Dot(Cross(e, pts[i2].point - pts[i0].point), n);
    int i3 = -1; area = -1;
    for (int i = 0; i < count; ++i) {
        if (i == i0 || i == i1 || i == i2) continue;
        // Signed so that points across the line from i2 score positive, which makes the four
        // points enclose an area instead of crowding on one side.
        float a = -Dot(Cross(e, pts[i].point - pts[i0].point), n) * (side >= 0 ? 1.0f : -1.0f);
        if (a > area) { area = a; i3 = i; }
    }
    out.points[0] = pts[i0]; out.points[1] = pts[i1]; out.points[2] = pts[i2];
    out.count = 3;
    if (i3 >= 0) out.points[out.count++] = pts[i3];
}

// Looks for the direction of least overlap among 3 + 3 face normals and 9 edge cross products. One
// direction with a gap wider than the margin proves the boxes apart and ends the search.
bool BoxBox(const WorldShape& a, const WorldShape& b, ContactSet& out, float margin) {
    Vec3 t = b.pos - a.pos;
    float bestSep = -1e30f;
    int bestKind = -1, bestI = 0, bestJ = 0;
    Vec3 bestAxis;
    auto test = [&](Vec3 L, int kind, int i, int j) -> bool {
        float len = L.Length();
        // Parallel edges have no usable cross product; the face normals already cover that case.
        if (len < 1e-5f) return true;
        L = L / len;
        float ra = a.half.x * std::fabs(Dot(a.axis[0], L)) + a.half.y * std::fabs(Dot(a.axis[1], L)) +
                   a.half.z * std::fabs(Dot(a.axis[2], L));
        float rb = b.half.x * std::fabs(Dot(b.axis[0], L)) + b.half.y * std::fabs(Dot(b.axis[1], L)) +
                   b.half.z * std::fabs(Dot(b.axis[2], L));
        float dist = Dot(t, L);
        // Negative for overlap, so the largest value marks the shallowest way out.
        float sep = std::fabs(dist) - ra - rb;
        if (sep > margin) return false;
        // Faces win near-ties so resting boxes keep a stable face manifold.
        float bias = kind == 2 ? 0.01f : (kind == 1 ? 0.001f : 0.0f);
        // An edge pair must beat the best so far by 0.01: against a face at -0.050, an edge at
        // -0.045 loses and one at -0.030 wins. This also depends on the faces being tested first.
        if (sep > bestSep + bias) {
            bestSep = sep;
            bestKind = kind; bestI = i; bestJ = j;
            // Turned to point from a to b, whichever way the tested axis ran.
            bestAxis = dist < 0 ? -L : L;
        }
        return true;
    };
    for (int i = 0; i < 3; ++i) if (!test(a.axis[i], 0, i, 0)) return false;
    for (int i = 0; i < 3; ++i) if (!test(b.axis[i], 1, i, 0)) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!test(Cross(a.axis[i], b.axis[j]), 2, i, j)) return false;
    if (bestKind < 0) return false;
    out.normal = bestAxis;
    if (bestKind == 0) {
        FaceContacts(a, bestI, bestAxis, b, out, margin);
    } else if (bestKind == 1) {
        // Here b owns the face, and its outward side looks towards a, hence the minus. out.normal
        // keeps its a to b direction because FaceContacts leaves it alone.
        FaceContacts(b, bestI, -bestAxis, a, out, margin);
    } else {
        Vec3 n = bestAxis;
        Vec3 pa = a.pos, pb = b.pos;
        for (int k = 0; k < 3; ++k) {
            // Moves from each centre to the middle of the edge that reaches farthest towards the
            // other box: along n for a, against n for b. The edge's own axis is skipped because
            // the edge runs along it.
            if (k != bestI) pa += a.axis[k] * (Comp(a.half, k) * (Dot(a.axis[k], n) > 0 ? 1.0f : -1.0f));
            if (k != bestJ) pb += b.axis[k] * (Comp(b.half, k) * (Dot(b.axis[k], n) > 0 ? -1.0f : 1.0f));
        }
        Vec3 ea = a.axis[bestI] * Comp(a.half, bestI), eb = b.axis[bestJ] * Comp(b.half, bestJ);
        Vec3 ca, cb;
        ClosestSegments(pa - ea, pa + ea, pb - eb, pb + eb, ca, cb);
        out.points[0] = {(ca + cb) * 0.5f, -bestSep};
        out.count = 1;
    }
    // Clipping can remove every point even though no axis separated the boxes; that counts as no
    // contact.
    return out.count > 0;
}

}  // namespace

Vec3 ClosestOnSegment(Vec3 a, Vec3 b, Vec3 p) {
    Vec3 ab = b - a;
    float l2 = ab.SqrLength();
    // A segment of almost no length is treated as its first end, which avoids dividing by zero.
    if (l2 < 1e-12f) return a;
    return a + ab * std::clamp(Dot(p - a, ab) / l2, 0.0f, 1.0f);
}

void SetAxes(WorldShape& s) {
    s.axis[0] = s.rot * Vec3{1, 0, 0};
    s.axis[1] = s.rot * Vec3{0, 1, 0};
    s.axis[2] = s.rot * Vec3{0, 0, 1};
}

// Reads axis for boxes and capsules, so call SetAxes first after a turn, and call this again after
// each change of position.
void ComputeBounds(WorldShape& s) {
    Vec3 e;
    switch (s.kind) {
        case ShapeKind::Sphere: e = {s.radius, s.radius, s.radius}; break;
        case ShapeKind::Box:
            // Sums how far each half axis reaches along the world axes. A box with half extents of
            // 1, turned 45 degrees about y, reaches 1.41 along x.
            e = Abs(s.axis[0]) * s.half.x + Abs(s.axis[1]) * s.half.y + Abs(s.axis[2]) * s.half.z;
            break;
        case ShapeKind::Capsule:
            e = Abs(s.axis[1]) * s.halfSegment + Vec3{s.radius, s.radius, s.radius};
            break;
    }
    s.min = s.pos - e;
    s.max = s.pos + e;
}

bool Collide(const WorldShape& a, const WorldShape& b, ContactSet& out, float margin) {
    // Cleared up front, because the set may be reused and some routines fill it only on a hit. Use
    // the rest of out only when the result is true.
    out.count = 0;
    using K = ShapeKind;
    // Handle each unordered kind pair once; the swapped order flips the normal.
    if (a.kind == K::Sphere && b.kind == K::Sphere) return SphereSphere(a.pos, a.radius, b.pos, b.radius, out, margin);
    if (a.kind == K::Sphere && b.kind == K::Box) return SphereBox(a.pos, a.radius, b, out, margin);
    if (a.kind == K::Box && b.kind == K::Sphere) {
        if (!SphereBox(b.pos, b.radius, a, out, margin)) return false;
        Flip(out);
        return true;
    }
    if (a.kind == K::Box && b.kind == K::Box) return BoxBox(a, b, out, margin);
    if (a.kind == K::Capsule && b.kind == K::Capsule) return CapsuleCapsule(a, b, out, margin);
    if (a.kind == K::Capsule && b.kind == K::Box) return CapsuleBox(a, b, out, margin);
    if (a.kind == K::Box && b.kind == K::Capsule) {
        if (!CapsuleBox(b, a, out, margin)) return false;
        Flip(out);
        return true;
    }
    if (a.kind == K::Capsule && b.kind == K::Sphere) {
        // The segment point nearest the sphere stands in for the whole capsule, and one point is
        // enough because a sphere touches it at one place.
        Vec3 p0, p1;
        Segment(a, p0, p1);
        return SphereSphere(ClosestOnSegment(p0, p1, b.pos), a.radius, b.pos, b.radius, out, margin);
    }
    // Reached by elimination, so a new shape kind would also land here unless it is handled above.
    Vec3 p0, p1;  // sphere first, capsule second
    Segment(b, p0, p1);
    return SphereSphere(a.pos, a.radius, ClosestOnSegment(p0, p1, a.pos), b.radius, out, margin);
}

bool Overlaps(const WorldShape& a, const WorldShape& b) {
    ContactSet c;
    return Collide(a, b, c) && c.count > 0;
}

namespace {

bool RaySphere(Vec3 o, Vec3 d, Vec3 c, float r, float maxT, float& t, Vec3& n) {
    Vec3 m = o - c;
    // Solves for the distance with the square term taken as 1, so d must have unit length.
    float b = Dot(m, d), cc = Dot(m, m) - r * r;
    // A ray that starts inside gets no hit; the capsule and box tests follow the same rule.
    if (cc <= 0) return false;  // starts inside
    if (b > 0) return false;
    float disc = b * b - cc;
    if (disc < 0) return false;
    // The smaller root is the entry point.
    float hit = -b - std::sqrt(disc);
    if (hit > maxT) return false;
    t = std::max(hit, 0.0f);
    n = ((o + d * t) - c).Normalized();
    return true;
}

bool RayCapsule(Vec3 o, Vec3 d, Vec3 p0, Vec3 p1, float r, float maxT, float& t, Vec3& n) {
    Vec3 ax = p1 - p0;
    float len = ax.Length();
    bool found = false;
    float best = maxT;
    Vec3 bn;
    if (len > 1e-6f) {
        Vec3 u = ax / len;
        Vec3 m = o - p0;
        // With the part along the axis removed, the cylinder becomes a circle and the wall hit a
        // plain quadratic. Here a is not 1, because dp is shorter than d.
        Vec3 dp = d - u * Dot(d, u), mp = m - u * Dot(m, u);
        float a = Dot(dp, dp), b = Dot(dp, mp), c = Dot(mp, mp) - r * r;
        if (c <= 0) {
            // Inside the endless cylinder but past an end of the segment, the ray may still reach
            // a cap, so only the stretch between the ends is refused.
            float s = Dot(m, u);
            if (s >= 0 && s <= len) return false;  // inside the cylinder part
        }
        // A ray parallel to the axis leaves a near zero and can only hit a cap.
        if (a > 1e-12f && c > 0) {
            float disc = b * b - a * c;
            if (disc >= 0) {
                float hit = (-b - std::sqrt(disc)) / a;
                if (hit >= 0 && hit <= best) {
                    float s = Dot(m + d * hit, u);
                    if (s >= 0 && s <= len) {
                        best = hit; found = true;
                        Vec3 p = o + d * hit;
                        bn = (p - (p0 + u * s)).Normalized();
                    }
                }
            }
        }
    }
    float ts; Vec3 ns;
    if ((o - p0).SqrLength() <= r * r || (o - p1).SqrLength() <= r * r) return false;
    // best, the nearest hit so far, is passed as the limit, so a cap replaces the wall hit only
    // when it is nearer.
    if (RaySphere(o, d, p0, r, best, ts, ns) && (!found || ts < best)) { best = ts; bn = ns; found = true; }
    if (RaySphere(o, d, p1, r, best, ts, ns) && (!found || ts < best)) { best = ts; bn = ns; found = true; }
    if (found) { t = best; n = bn; }
    return found;
}

bool RayBox(const WorldShape& s, Vec3 o, Vec3 d, float maxT, float inflate, float& t, Vec3& n) {
    Vec3 lo = ToLocal(s, o);
    // The direction is rotated without the translation, so distances along the local ray equal
    // those in the world.
    Vec3 ld{Dot(d, s.axis[0]), Dot(d, s.axis[1]), Dot(d, s.axis[2])};
    Vec3 h = s.half + Vec3{inflate, inflate, inflate};
    float tmin = -1e30f, tmax = 1e30f;
    int axis = -1;
    float sign = 1;
    for (int i = 0; i < 3; ++i) {
        float oi = Comp(lo, i), di = Comp(ld, i), hi = Comp(h, i);
        // Parallel to this pair of faces, the ray is either between them all along or misses.
        if (std::fabs(di) < 1e-12f) {
            if (oi < -hi || oi > hi) return false;
            continue;
        }
        float t1 = (-hi - oi) / di, t2 = (hi - oi) / di;
        float sg = -1;
        // Normally the ray enters through the low face and the normal is minus the axis; if the
        // far side is met first, the entry is the high face and the sign turns.
        if (t1 > t2) { std::swap(t1, t2); sg = 1; }
        if (t1 > tmin) { tmin = t1; axis = i; sign = sg; }
        // The ray is in the box from the latest entry to the earliest exit; once these cross, it
        // has missed.
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    if (axis < 0 || tmin < 0 || tmin > maxT) return false;  // inside, or beyond reach
    if (inflate > 0) {
        // In the rounded corners and edges the grown box is too big: test the edge capsules there.
        Vec3 p = lo + ld * tmin;
        // Past the true half extent on one axis means the flat part of a face, where the grown box
        // is exact. On two it is a rounded edge, on three a corner.
        int outside = 0;
        for (int i = 0; i < 3; ++i) if (std::fabs(Comp(p, i)) > Comp(s.half, i)) ++outside;
        if (outside >= 2) {
            bool found = false;
            float best = maxT; Vec3 bn;
            for (int ax = 0; ax < 3; ++ax) {
                int u = (ax + 1) % 3, v = (ax + 2) % 3;
                for (int k = 0; k < 4; ++k) {
                    // The two low bits of k choose the signs on the other two axes, giving 4 edges
                    // per direction and 12 in all. Their round ends also form the corners.
                    Vec3 off = s.axis[u] * (Comp(s.half, u) * ((k & 1) ? 1.0f : -1.0f)) +
                               s.axis[v] * (Comp(s.half, v) * ((k & 2) ? 1.0f : -1.0f));
                    Vec3 e = s.axis[ax] * Comp(s.half, ax);
                    float tt; Vec3 nn;
                    if (RayCapsule(o, d, s.pos + off - e, s.pos + off + e, inflate, best, tt, nn) && (!found || tt < best)) {
                        best = tt; bn = nn; found = true;
                    }
                }
            }
            // The ray clipped only the square corner of the grown box and passed the rounded
            // shape.
            if (!found) return false;
            t = best; n = bn;
            return true;
        }
    }
    t = tmin;
    n = s.axis[axis] * sign;
    return true;
}

}  // namespace

// A positive inflate grows the shape by that distance, so the ray gives the path of a sphere of
// that radius. t and normal are set only on a hit.
bool RayShape(const WorldShape& s, Vec3 o, Vec3 d, float maxT, float inflate, float& t, Vec3& normal) {
    switch (s.kind) {
        case ShapeKind::Sphere: return RaySphere(o, d, s.pos, s.radius + inflate, maxT, t, normal);
        case ShapeKind::Box: return RayBox(s, o, d, maxT, inflate, t, normal);
        case ShapeKind::Capsule: {
            Vec3 p0, p1;
            Segment(s, p0, p1);
            return RayCapsule(o, d, p0, p1, s.radius + inflate, maxT, t, normal);
        }
    }
    return false;
}

// Takes the reciprocal of the direction, so one ray can be tested against many boxes without
// dividing. It gives only yes or no.
bool RayAabb(Vec3 o, Vec3 invD, Vec3 lo, Vec3 hi, float maxT) {
    float t1 = (lo.x - o.x) * invD.x, t2 = (hi.x - o.x) * invD.x;
    float tmin = std::min(t1, t2), tmax = std::max(t1, t2);
    t1 = (lo.y - o.y) * invD.y; t2 = (hi.y - o.y) * invD.y;
    tmin = std::max(tmin, std::min(t1, t2)); tmax = std::min(tmax, std::max(t1, t2));
    t1 = (lo.z - o.z) * invD.z; t2 = (hi.z - o.z) * invD.z;
    tmin = std::max(tmin, std::min(t1, t2)); tmax = std::min(tmax, std::max(t1, t2));
    // An exit behind the start fails, but a start inside the box passes, unlike in RayBox, so
    // shapes around the origin are not ruled out here.
    return tmax >= std::max(tmin, 0.0f) && tmin <= maxT;
}

}  // namespace eng::detail
