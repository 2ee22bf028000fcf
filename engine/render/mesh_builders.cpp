/*
 * Builds the shapes by appending vertices and indices through Out, which keeps positions, normals
 * and uvs the same length and settles the winding of each triangle it adds. Round shapes are
 * outlines listed from bottom to top and spun around y by Revolve, with Cap adding flat lids;
 * boxes and quads come from Rect, and the plane from its own grid. Segment and ring counts are
 * clamped before they are used as divisors. MakeFlatShaded and MergeMeshes work on finished meshes
 * instead, and the merge calls the former for parts whose normals do not match their positions.
 */
#include "render/mesh_builders.h"

#include <cmath>

namespace eng {

namespace {

struct Out {
    Mesh& m;

    uint32_t Vertex(Vec3 p, Vec3 n, Vec2 uv) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.uvs.push_back(uv);
        return static_cast<uint32_t>(m.positions.size() - 1);
    }
    // Winding is settled here from the side the face should show, so no builder gets it wrong.
    void Tri(uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
        // The cross product must point out of the visible side, which is clockwise from the front
        // with x right, y up and z forward. A triangle with no area, such as one at a cone's tip,
        // is dropped, though its vertices stay in the mesh.
        Vec3 pa = m.positions[a], pb = m.positions[b], pc = m.positions[c];
        Vec3 face = Cross(pb - pa, pc - pa);
        if (face.SqrLength() < 1e-14f) return;
        if (Dot(face, outward) < 0) std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    }
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, Vec3 outward) {
        // Splits along the a-c diagonal, so the corners must come in order around the rim. The
        // halves settle their winding separately, and one may be dropped while the other stays.
        Tri(a, b, c, outward);
        Tri(a, c, d, outward);
    }
    // A flat rectangle centred on `c`, spanning ±du and ±dv, with uvs 0..1 along du and dv.
    void Rect(Vec3 c, Vec3 du, Vec3 dv, Vec3 n) {
        uint32_t a = Vertex(c - du - dv, n, {0, 0});
        uint32_t b = Vertex(c + du - dv, n, {1, 0});
        uint32_t cc = Vertex(c + du + dv, n, {1, 1});
        uint32_t d = Vertex(c - du + dv, n, {0, 1});
        Quad(a, b, cc, d, n);
    }
    void FlatTri(Vec3 a, Vec3 b, Vec3 c, Vec2 ua, Vec2 ub, Vec2 uc, Vec3 outward) {
        // Adds three vertices of its own so the facet can carry its true normal. The area test
        // comes before anything is added, so a collapsed triangle leaves no stray vertices.
        Vec3 face = Cross(b - a, c - a);
        if (face.SqrLength() < 1e-14f) return;
        // Corners and uvs swap together to keep the texture in place, and the normal flips with
        // them because it was taken from the old order.
        if (Dot(face, outward) < 0) {
            std::swap(b, c);
            std::swap(ub, uc);
            face = -face;
        }
        Vec3 n = face.Normalized();
        uint32_t i = Vertex(a, n, ua);
        Vertex(b, n, ub);
        Vertex(c, n, uc);
        m.indices.insert(m.indices.end(), {i, i + 1, i + 2});
    }
};

// A point of a shape's outline in the x-y half plane, spun around y to make the surface.
struct ProfilePoint {
    float r, y;
    float nr, ny;  // smooth normal in the outline's plane
    float v;
};

// Angle 0 points along +z and a quarter turn along +x, so u = 0 on a spun shape lies on its +z
// side.
Vec3 Around(float angle) { return {std::sin(angle), 0, std::cos(angle)}; }

// Sweeps the outline in `segments` steps. Smooth surfaces share a grid of vertices with the
// outline's normals; flat ones use those normals just to tell which side is out, and FlatTri
// stores the facet's own.
void Revolve(Out& out, const std::vector<ProfilePoint>& profile, int segments, bool smooth) {
    auto at = [&](size_t i, int j) {
        Vec3 d = Around(2 * kPi * static_cast<float>(j) / static_cast<float>(segments));
        const ProfilePoint& p = profile[i];
        return std::pair<Vec3, Vec3>{Vec3{d.x * p.r, p.y, d.z * p.r}, Vec3{d.x * p.nr, p.ny, d.z * p.nr}.Normalized()};
    };
    auto uv = [&](size_t i, int j) { return Vec2{static_cast<float>(j) / static_cast<float>(segments), profile[i].v}; };
    if (smooth) {
        uint32_t base = static_cast<uint32_t>(out.m.positions.size());
        // One column more than there are segments: the last lies on the first but has u = 1,
        // without which the final strip would run the texture backwards from near 1 to 0.
        uint32_t stride = static_cast<uint32_t>(segments + 1);
        for (size_t i = 0; i < profile.size(); ++i)
            for (int j = 0; j <= segments; ++j) {
                auto [p, n] = at(i, j);
                out.Vertex(p, n, uv(i, j));
            }
        for (size_t i = 0; i + 1 < profile.size(); ++i)
            for (int j = 0; j < segments; ++j) {
                // Rows follow the outline, columns the angle. With 16 segments the stride is 17,
                // so row 1, column 2 has a = base + 19, b = base + 20, c = base + 37 and d = base
                // + 36.
                uint32_t a = base + static_cast<uint32_t>(i) * stride + static_cast<uint32_t>(j);
                uint32_t b = a + 1, c = a + stride + 1, d = a + stride;
                // The four normals are summed because one alone could be at right angles to the
                // facet, while their sum leans clearly outward.
                Vec3 hint = out.m.normals[a] + out.m.normals[b] + out.m.normals[c] + out.m.normals[d];
                out.Quad(a, b, c, d, hint);
            }
        return;
    }
    for (size_t i = 0; i + 1 < profile.size(); ++i)
        for (int j = 0; j < segments; ++j) {
            auto [pa, na] = at(i, j);
            auto [pb, nb] = at(i, j + 1);
            auto [pc, nc] = at(i + 1, j + 1);
            auto [pd, nd] = at(i + 1, j);
            Vec3 hint = na + nb + nc + nd;
            out.FlatTri(pa, pb, pc, uv(i, j), uv(i, j + 1), uv(i + 1, j + 1), hint);
            out.FlatTri(pa, pc, pd, uv(i, j), uv(i + 1, j + 1), uv(i + 1, j), hint);
        }
}

// A flat round lid at height y facing `up` (+1) or down (-1).
void Cap(Out& out, float radius, float y, float facing, int segments) {
    // The normal also serves as the winding hint for Tri, so `facing` alone decides from which
    // side the lid is seen. The uvs lay a circle of radius 0.5 around the middle of the texture.
    Vec3 n{0, facing, 0};
    uint32_t centre = out.Vertex({0, y, 0}, n, {0.5f, 0.5f});
    for (int j = 0; j <= segments; ++j) {
        Vec3 d = Around(2 * kPi * static_cast<float>(j) / static_cast<float>(segments));
        out.Vertex(d * radius + Vec3{0, y, 0}, n, {0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f});
    }
    // The rim starts at centre + 1 and holds segments + 1 vertices, so the last triangle reads the
    // closing copy and needs no wrap back to the first.
    for (int j = 0; j < segments; ++j)
        out.Tri(centre, centre + 1 + static_cast<uint32_t>(j), centre + 2 + static_cast<uint32_t>(j), n);
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Appends a quarter circle from bottom to top: the lower one runs from pole to equator, the upper
// one from equator to pole. The v follows height; for a capsule 2 tall with radius 0.5 the lower
// end covers 0 to 0.25 and the upper 0.75 to 1.
void Hemisphere(std::vector<ProfilePoint>& profile, float radius, float centreY, int rings, bool top, float totalHeight) {
    for (int i = 0; i <= rings; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(rings);
        float phi = top ? t * kPi * 0.5f : -kPi * 0.5f + t * kPi * 0.5f;
        float c = std::cos(phi), s = std::sin(phi);
        float y = centreY + s * radius;
        profile.push_back({c * radius, y, c, s, y / totalHeight + 0.5f});
    }
}

}  // namespace

Mesh BuildBox(const BoxSettings& s) {
    Mesh m;
    m.name = "Box";
    Out out{m};
    Vec3 h = s.size * 0.5f;
    // Each face: its normal and the two axes spanning it.
    const Vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& f : faces) {
        Vec3 n = f[0], u = f[1], v = f[2];
        // Scaling the normal by the half size gives the face's centre. For a size of 2, 1, 4 the
        // +x face is centred at x = 1 and spans 2 either way in z and 0.5 in y.
        out.Rect(Scale(n, h), Scale(u, h), Scale(v, h), n);
    }
    return m;
}

Mesh BuildSphere(const SphereSettings& s) {
    Mesh m;
    m.name = "Sphere";
    Out out{m};
    int rings = Clamp(s.rings, 2, 64);
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= rings; ++i) {
        // Runs from the south pole to the north in equal angles, so v grows with the angle and not
        // with the height.
        float phi = -kPi * 0.5f + kPi * static_cast<float>(i) / static_cast<float>(rings);
        float c = std::cos(phi), sn = std::sin(phi);
        profile.push_back({c * s.radius, sn * s.radius, c, sn, static_cast<float>(i) / static_cast<float>(rings)});
    }
    Revolve(out, profile, Clamp(s.segments, 3, 128), s.smooth);
    return m;
}

Mesh BuildCapsule(const CapsuleSettings& s) {
    Mesh m;
    m.name = "Capsule";
    Out out{m};
    // A height below two radii is raised to fit both round ends. At exactly that height `half` is
    // 0, the two equators meet and the strip between them has no area, so it is dropped.
    float height = std::max(s.height, 2 * s.radius);
    float half = height * 0.5f - s.radius;
    int rings = Clamp(s.capRings, 1, 32);
    std::vector<ProfilePoint> profile;
    // The lower end must go in first. Revolve joins neighbouring outline points, and the step from
    // the lower equator to the upper one is what makes the straight side.
    Hemisphere(profile, s.radius, -half, rings, false, height);
    Hemisphere(profile, s.radius, half, rings, true, height);
    Revolve(out, profile, Clamp(s.segments, 3, 128), s.smooth);
    return m;
}

Mesh BuildCylinder(const CylinderSettings& s) {
    Mesh m;
    m.name = "Cylinder";
    Out out{m};
    int seg = Clamp(s.segments, 3, 128);
    float h = s.height * 0.5f;
    // Two outline points are enough, both with a level normal. The lids add rim vertices of their
    // own, which keeps the edge hard even when the sides are smooth.
    Revolve(out, {{s.radius, -h, 1, 0, 0}, {s.radius, h, 1, 0, 1}}, seg, s.smooth);
    if (s.caps) {
        Cap(out, s.radius, h, 1, seg);
        Cap(out, s.radius, -h, -1, seg);
    }
    return m;
}

Mesh BuildCone(const ConeSettings& s) {
    Mesh m;
    m.name = "Cone";
    Out out{m};
    int seg = Clamp(s.segments, 3, 128);
    // The side's normal leans up by the slope; both outline points share it.
    Vec2 n = Vec2{s.height, s.radius}.Normalized();
    // The outline runs along (-radius, height), and (height, radius) is at right angles to it; the
    // default cone gets about (0.89, 0.45). The tip is a whole ring of radius 0, so its copies can
    // hold different normals and u values.
    Revolve(out, {{s.radius, 0, n.x, n.y, 0}, {0, s.height, n.x, n.y, 1}}, seg, s.smooth);
    if (s.cap) Cap(out, s.radius, 0, -1, seg);
    return m;
}

Mesh BuildPlane(const PlaneSettings& s) {
    Mesh m;
    m.name = "Plane";
    Out out{m};
    int n = Clamp(s.subdivisions, 1, 256);
    Vec3 up = Vec3::Up();
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            float u = static_cast<float>(j) / static_cast<float>(n), v = static_cast<float>(i) / static_cast<float>(n);
            out.Vertex({(u - 0.5f) * s.size.x, 0, (v - 0.5f) * s.size.y}, up, {u, v});
        }
    // Vertices are stored row by row, n + 1 to a row. At 256 subdivisions that makes 66049 of
    // them, more than 16-bit indices could reach.
    uint32_t stride = static_cast<uint32_t>(n + 1);
    for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i)
        for (uint32_t j = 0; j < static_cast<uint32_t>(n); ++j) {
            uint32_t a = i * stride + j;
            out.Tri(a, a + 1, a + stride + 1, up);
            out.Tri(a, a + stride + 1, a + stride, up);
        }
    return m;
}

Mesh BuildQuad(const QuadSettings& s) {
    Mesh m;
    m.name = "Quad";
    Out out{m};
    // With the face towards -z, u along +x runs to the right for a camera looking along +z.
    out.Rect({}, {s.size.x * 0.5f, 0, 0}, {0, s.size.y * 0.5f, 0}, {0, 0, -1});
    return m;
}

Mesh BuildDisc(const DiscSettings& s) {
    Mesh m;
    m.name = "Disc";
    Out out{m};
    Cap(out, s.radius, 0, 1, Clamp(s.segments, 3, 256));
    return m;
}

void MakeFlatShaded(Mesh& mesh) {
    Mesh flat;
    flat.name = mesh.name;
    // The new mesh replaces the old one whole, so it must carry a later version for the change to
    // be noticed. Its bounds version starts at 0, which makes CachedBounds() measure again.
    flat.version = mesh.version + 1;
    // Optional data is copied when it matches the positions one to one; otherwise it is left
    // empty, which stands for the default.
    bool uvs = mesh.uvs.size() == mesh.positions.size();
    bool colors = mesh.colors.size() == mesh.positions.size();
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        uint32_t idx[3] = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
        // A triangle pointing past the positions is left out, as are one or two spare indices at
        // the end.
        if (idx[0] >= mesh.positions.size() || idx[1] >= mesh.positions.size() || idx[2] >= mesh.positions.size()) continue;
        Vec3 a = mesh.positions[idx[0]], b = mesh.positions[idx[1]], c = mesh.positions[idx[2]];
        Vec3 n = Cross(b - a, c - a).Normalized();
        for (uint32_t i : idx) {
            flat.indices.push_back(static_cast<uint32_t>(flat.positions.size()));
            flat.positions.push_back(mesh.positions[i]);
            flat.normals.push_back(n);
            if (uvs) flat.uvs.push_back(mesh.uvs[i]);
            if (colors) flat.colors.push_back(mesh.colors[i]);
        }
    }
    mesh = std::move(flat);
}

Mesh MergeMeshes(const std::vector<MeshPart>& parts) {
    Mesh out;
    out.name = "Merged";
    bool anyColor = false;
    // Settled before any vertex is added, because colours must cover the whole merged mesh or be
    // absent: one tinted part means colours for its plain neighbours too.
    for (const MeshPart& p : parts)
        if (p.mesh && (!p.mesh->colors.empty() || !(p.color == Color{1, 1, 1, 1}))) anyColor = true;
    for (const MeshPart& p : parts) {
        if (!p.mesh) continue;
        Mesh flat;
        const Mesh* src = p.mesh;
        if (src->normals.size() != src->positions.size()) {
            // The flat copy keeps the caller's mesh unchanged. It is declared outside this block
            // because `src` points to it for the rest of the pass.
            flat = *src;
            MakeFlatShaded(flat);
            src = &flat;
        }
        // Normals move by the inverse transpose, so squashed parts still light right.
        Mat4 inv = p.transform.Inverse();
        auto normalOf = [&](Vec3 n) {
            // Row and column are exchanged here, which is the transpose. For a part stretched by 2
            // in x, a normal along (1, 1, 0) becomes (0.5, 1, 0) before it is normalized, leaning
            // away from the stretch.
            return Vec3{inv.At(0, 0) * n.x + inv.At(1, 0) * n.y + inv.At(2, 0) * n.z,
                        inv.At(0, 1) * n.x + inv.At(1, 1) * n.y + inv.At(2, 1) * n.z,
                        inv.At(0, 2) * n.x + inv.At(1, 2) * n.y + inv.At(2, 2) * n.z}
                .Normalized();
        };
        const Mat4& t = p.transform;
        // The sign tells whether the transform mirrors: a scale of (-1, 1, 1) gives -1. A mirror
        // turns clockwise triangles the other way, so two corners are swapped below to turn them
        // back.
        float det = t.At(0, 0) * (t.At(1, 1) * t.At(2, 2) - t.At(1, 2) * t.At(2, 1)) -
                    t.At(0, 1) * (t.At(1, 0) * t.At(2, 2) - t.At(1, 2) * t.At(2, 0)) +
                    t.At(0, 2) * (t.At(1, 0) * t.At(2, 1) - t.At(1, 1) * t.At(2, 0));
        // Taken before this part's vertices are added, since it shifts the part's own indices to
        // where they land in the merged mesh.
        uint32_t base = static_cast<uint32_t>(out.positions.size());
        for (size_t i = 0; i < src->positions.size(); ++i) {
            out.positions.push_back(t.MultiplyPoint(src->positions[i]));
            out.normals.push_back(normalOf(src->normals[i]));
            out.uvs.push_back(i < src->uvs.size() ? src->uvs[i] : Vec2{});
            if (anyColor) {
                Color c = i < src->colors.size() ? src->colors[i] : Color{};
                out.colors.push_back({c.r * p.color.r, c.g * p.color.g, c.b * p.color.b, c.a * p.color.a});
            }
        }
        for (size_t i = 0; i + 2 < src->indices.size(); i += 3) {
            uint32_t a = src->indices[i], b = src->indices[i + 1], c = src->indices[i + 2];
            if (det < 0) std::swap(b, c);
            out.indices.insert(out.indices.end(), {base + a, base + b, base + c});
        }
    }
    return out;
}

}  // namespace eng
