#include "minigames/skill/candy_carve/candy_models.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "anim/animator_controller.h"
#include "frame/procedural_model.h"
#include "render/components.h"
#include "render/mesh.h"
#include "render/mesh_builders.h"

namespace game {

using eng::Color;
using eng::Mesh;
using eng::Vec2;
using eng::Vec3;

namespace {

constexpr float kPi = 3.14159265f;
// Angles the candy's curves are sampled at, over a full turn.
constexpr int kSamples = 180;

constexpr Color Rgb(int r, int g, int b) { return Color::Rgb255(r, g, b); }

// Honey candy: a warm amber top, a deeper edge, and the pressed groove darker still.
const Color kCandyTop = Rgb(244, 184, 84), kCandySide = Rgb(214, 142, 52), kGroove = Rgb(196, 118, 44);
const Color kGrooveSide = Rgb(166, 96, 36);
// The boxes' prints, in the house palette, with a lighter rim.
const Color kPrints[] = {Rgb(46, 178, 160), Rgb(245, 90, 140), Rgb(255, 205, 70), Rgb(156, 128, 214)};
const Color kTrayInside = Rgb(255, 244, 226), kRibbon = Rgb(255, 255, 255);
const Color kGlove = Rgb(255, 255, 255), kCuff = Rgb(255, 205, 70);

Color Print(int colour) { return kPrints[static_cast<size_t>(std::clamp(colour, 0, 3))]; }
Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

Vec2 Dir(float angle) { return {std::sin(angle), std::cos(angle)}; }

float Cross2(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// A regular polygon of `n` corners, the first straight ahead (+z).
std::vector<Vec2> Regular(int n, float r, float turn = 0) {
    std::vector<Vec2> out;
    for (int k = 0; k < n; ++k) out.push_back(Dir(turn + 2 * kPi * static_cast<float>(k) / static_cast<float>(n)) * r);
    return out;
}

// Triangles with each face's own corners (flat shading), every one facing along its normal.
struct Builder {
    Mesh m;
    void Tri(Vec3 a, Vec3 b, Vec3 c, Vec3 n, Color col) {
        // Wound as the shared builders wind theirs, from the side the face shows.
        Vec3 face = eng::Cross(b - a, c - a);
        if (face.SqrLength() < 1e-14f) return;
        if (eng::Dot(face, n) < 0) std::swap(b, c);
        for (Vec3 p : {a, b, c}) {
            m.positions.push_back(p);
            m.normals.push_back(n);
            m.colors.push_back(col);
            m.indices.push_back(static_cast<uint32_t>(m.indices.size()));
        }
    }
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n, Color col) {
        Tri(a, b, c, n, col);
        Tri(a, c, d, n, col);
    }
    // A wall from a to b along the top edge (both at y = top), down to `bottom`, facing `out`.
    void Wall(Vec2 a, Vec2 b, float top, float bottom, Vec2 out, Color col) {
        Vec2 e = b - a;
        if (e.Length() < 1e-6f) return;
        Vec3 n = Vec3{e.y, 0, -e.x}.Normalized();
        if (n.x * out.x + n.z * out.y < 0) n = n * -1.0f;
        Quad({a.x, top, a.y}, {b.x, top, b.y}, {b.x, bottom, b.y}, {a.x, bottom, a.y}, n, col);
    }
};

std::shared_ptr<const Mesh> Finish(Builder& b, const char* name) {
    auto m = std::make_shared<Mesh>(std::move(b.m));
    m->name = name;
    return m;
}

// An open box of walls `wall` thick round a floor, `size` outside, pivot at the foot's middle.
void Tray(ModelPieces& p, const Mesh& cube, Vec3 size, float wall, Color outside, Color inside) {
    float hx = size.x / 2, hz = size.z / 2;
    p.Add(cube, {0, wall / 2, 0}, {size.x, wall, size.z}, inside);
    p.Add(cube, {0, size.y / 2, hz - wall / 2}, {size.x, size.y, wall}, outside);
    p.Add(cube, {0, size.y / 2, -hz + wall / 2}, {size.x, size.y, wall}, outside);
    p.Add(cube, {hx - wall / 2, size.y / 2, 0}, {wall, size.y, size.z - 2 * wall}, outside);
    p.Add(cube, {-hx + wall / 2, size.y / 2, 0}, {wall, size.y, size.z - 2 * wall}, outside);
}

}  // namespace

std::vector<Vec2> CandyShapeOutline(const std::string& shape, float size) {
    if (shape == "Circle") return Regular(kSamples, size);
    if (shape == "Triangle") {
        // Its middle sits a little low so the three corners share the candy's room.
        std::vector<Vec2> t = Regular(3, size);
        for (Vec2& p : t) p.y -= size * 0.08f;
        return t;
    }
    if (shape == "Star") {
        std::vector<Vec2> s;
        for (int k = 0; k < 10; ++k)
            s.push_back(Dir(kPi * static_cast<float>(k) / 5) * (k % 2 == 0 ? size : size * 0.56f));
        return s;
    }
    if (shape == "Heart") {
        // The classic heart curve, centred on its widest part and scaled to reach `size`.
        std::vector<Vec2> h;
        float most = 0;
        for (int k = 0; k < 72; ++k) {
            float t = 2 * kPi * static_cast<float>(k) / 72;
            float x = 16 * std::pow(std::sin(t), 3.0f);
            float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t) + 2.5f;
            h.push_back({x, y});
            most = std::max(most, std::sqrt(x * x + y * y));
        }
        for (Vec2& p : h) p = p * (size / most);
        return h;
    }
    return {};
}

float OutlineRadius(const std::vector<Vec2>& outline, float angle) {
    Vec2 d = Dir(angle);
    float best = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        Vec2 e = b - a;
        float den = Cross2(d, e);
        if (std::fabs(den) < 1e-9f) continue;
        // Where the ray from the centre along d crosses the edge a + s e.
        float t = Cross2(a, e) / den, s = Cross2(a, d) / den;
        if (t > 0 && s >= -1e-5f && s <= 1 + 1e-5f) best = std::max(best, t);
    }
    return best;
}

CandyPieceModel::Strip CandyPieceModel::Build(const std::string& shape, CandyPart part, int index, int count,
                                              float radius, float size, float band) {
    Strip strip;
    std::vector<Vec2> outline = CandyShapeOutline(shape, size);
    if (outline.empty() || count <= 0 || index < 0 || index >= count) return strip;
    // The middle of the groove, sampled all round, with its length so far at each sample.
    std::vector<float> angles, lengths;
    for (int k = 0; k <= kSamples; ++k) angles.push_back(2 * kPi * static_cast<float>(k) / kSamples);
    for (size_t i = 0; i < outline.size() && shape != "Circle"; ++i) {
        float a = std::atan2(outline[i].x, outline[i].y);
        angles.push_back(a < 0 ? a + 2 * kPi : a);  // the corners, exactly
    }
    std::sort(angles.begin(), angles.end());
    float total = 0;
    Vec2 last = Dir(angles[0]) * OutlineRadius(outline, angles[0]);
    for (float a : angles) {
        Vec2 p = Dir(a) * OutlineRadius(outline, a);
        total += (p - last).Length();
        last = p;
        lengths.push_back(total);
    }
    // The piece's span of angles: equal lengths of the groove for its ring, equal turns otherwise.
    float from, to;
    if (part == CandyPart::Outline) {
        auto at = [&](float length) {
            size_t k = static_cast<size_t>(std::lower_bound(lengths.begin(), lengths.end(), length) - lengths.begin());
            if (k == 0) return angles[0];
            if (k >= angles.size()) return angles.back();
            float f = (length - lengths[k - 1]) / std::max(1e-6f, lengths[k] - lengths[k - 1]);
            return angles[k - 1] + (angles[k] - angles[k - 1]) * f;
        };
        from = at(total * static_cast<float>(index) / static_cast<float>(count));
        to = at(total * static_cast<float>(index + 1) / static_cast<float>(count));
    } else {
        // The outer pieces start half a turn-step round, so their cuts fall between the ring's.
        float step = 2 * kPi / static_cast<float>(count);
        from = step * static_cast<float>(index) + (part == CandyPart::Outer ? step * 0.5f : 0);
        to = from + step;
    }
    std::vector<float> span{from};
    for (float a : angles)
        for (float turn : {0.0f, 2 * kPi})
            if (a + turn > from + 1e-4f && a + turn < to - 1e-4f) span.push_back(a + turn);
    span.push_back(to);
    std::sort(span.begin(), span.end());
    for (float a : span) {
        float r = OutlineRadius(outline, a);
        float in = 0, out = radius;
        if (part == CandyPart::Shape) out = std::max(0.0f, r - band / 2);
        if (part == CandyPart::Outline) in = std::max(0.0f, r - band / 2), out = r + band / 2;
        if (part == CandyPart::Outer) in = std::min(radius, r + band / 2);
        strip.inner.push_back(Dir(a) * in);
        strip.outer.push_back(Dir(a) * out);
    }
    float mid = (from + to) / 2, r = OutlineRadius(outline, mid);
    float depth = part == CandyPart::Shape ? std::max(0.0f, r - band / 2) * 0.6f
                  : part == CandyPart::Outline ? r
                                               : (std::min(radius, r + band / 2) + radius) / 2;
    strip.inside = Dir(mid) * depth;
    return strip;
}

void CandyPieceModel::Serialize(eng::Archive& a) {
    a("shape", shape);
    a("part", part);
    a("index", index);
    a("count", count);
    a("radius", radius);
    a("size", size);
    a("band", band);
    a("thickness", thickness);
}

void CandyPieceModel::Awake() {
    auto which = static_cast<CandyPart>(std::clamp(part, 0, 2));
    Strip s = Build(shape, which, index, count, radius, size, band);
    if (s.inner.size() < 2) return;
    // The piece's middle becomes its pivot.
    Vec2 mid;
    for (size_t i = 0; i < s.inner.size(); ++i) mid = mid + s.inner[i] + s.outer[i];
    mid = mid / static_cast<float>(2 * s.inner.size());
    for (size_t i = 0; i < s.inner.size(); ++i) {
        s.inner[i] = s.inner[i] - mid;
        s.outer[i] = s.outer[i] - mid;
    }
    // The groove is pressed a little into the candy.
    bool groove = which == CandyPart::Outline;
    float top = groove ? -0.02f : 0, bottom = -thickness;
    Color face = groove ? kGroove : kCandyTop, side = groove ? kGrooveSide : kCandySide;
    Builder b;
    for (size_t i = 0; i + 1 < s.inner.size(); ++i) {
        Vec2 a0 = s.inner[i], a1 = s.inner[i + 1], b0 = s.outer[i], b1 = s.outer[i + 1];
        b.Quad({a0.x, top, a0.y}, {b0.x, top, b0.y}, {b1.x, top, b1.y}, {a1.x, top, a1.y}, Vec3::Up(), face);
        b.Quad({a0.x, bottom, a0.y}, {b0.x, bottom, b0.y}, {b1.x, bottom, b1.y}, {a1.x, bottom, a1.y}, Vec3::Up() * -1.0f,
               Shade(side, 0.8f));
        b.Wall(b0, b1, top, bottom, (b0 + b1) / 2 + mid, side);
        b.Wall(a0, a1, top, bottom, ((a0 + a1) / 2 + mid) * -1.0f, side);
    }
    auto endWall = [&](size_t i, float sign) {
        Vec2 e = s.outer[i] - s.inner[i];
        b.Wall(s.inner[i], s.outer[i], top, bottom, Vec2{e.y, -e.x} * sign, side);
    };
    Vec2 along = s.inner.back() + s.outer.back() - s.inner.front() - s.outer.front();
    Vec2 e0 = s.outer.front() - s.inner.front();
    float sign = (e0.y * along.x - e0.x * along.y) > 0 ? -1.0f : 1.0f;
    endWall(0, sign);
    endWall(s.inner.size() - 1, -sign);
    GetTransform().SetLocalPosition({mid.x, 0, mid.y});
    inside = {s.inside.x - mid.x, top, s.inside.y - mid.y};
    DressOnce(GetObject(), Finish(b, "CandyPiece"));
}

void CandyTrayModel::Serialize(eng::Archive& a) {
    a("size", size);
    a("colour", colour);
}

void CandyTrayModel::Awake() {
    static const Mesh cube = eng::BuildBox();
    ModelPieces p;
    Color print = Print(colour);
    Tray(p, cube, size, 0.12f, print, kTrayInside);
    // A light rim round the top edge and a band of the print's lighter tone along the sides.
    Color rim = Shade(print, 1.25f);
    p.Add(cube, {0, size.y + 0.01f, size.z / 2 - 0.06f}, {size.x + 0.02f, 0.03f, 0.14f}, rim);
    p.Add(cube, {0, size.y + 0.01f, -size.z / 2 + 0.06f}, {size.x + 0.02f, 0.03f, 0.14f}, rim);
    p.Add(cube, {size.x / 2 - 0.06f, size.y + 0.01f, 0}, {0.14f, 0.03f, size.z}, rim);
    p.Add(cube, {-size.x / 2 + 0.06f, size.y + 0.01f, 0}, {0.14f, 0.03f, size.z}, rim);
    DressOnce(GetObject(), p.Build("CandyTray"));
}

void CandyLidModel::Serialize(eng::Archive& a) {
    a("size", size);
    a("colour", colour);
}

void CandyLidModel::Awake() {
    static const Mesh cube = eng::BuildBox();
    static const Mesh knot = eng::BuildSphere({.radius = 0.5f, .segments = 10, .rings = 6});
    static const Mesh loop = eng::BuildCylinder({.radius = 0.5f, .height = 2, .segments = 10});
    ModelPieces p;
    Color print = Print(colour);
    p.Add(cube, {0, size.y / 2, 0}, size, print);
    p.Add(cube, {0, size.y + 0.005f, 0}, {size.x * 0.86f, 0.01f, size.z * 0.86f}, Shade(print, 1.15f));
    // A ribbon both ways across the lid and down its sides, tied in a bow in the middle.
    p.Add(cube, {0, size.y / 2 + 0.01f, 0}, {0.3f, size.y + 0.04f, size.z + 0.02f}, kRibbon);
    p.Add(cube, {0, size.y / 2 + 0.01f, 0}, {size.x + 0.02f, size.y + 0.04f, 0.3f}, kRibbon);
    p.Add(knot, {0, size.y + 0.1f, 0}, {0.32f, 0.24f, 0.32f}, kRibbon);
    for (float s : {-1.0f, 1.0f})
        p.Add(loop, {s * 0.3f, size.y + 0.12f, 0}, {0.38f, 0.09f, 0.22f}, kRibbon, Vec3{0, 0, 90 + s * 20});
    DressOnce(GetObject(), p.Build("CandyLid"));
}

void CandyHandModel::Awake() {
    static const Mesh cube = eng::BuildBox();
    static const Mesh round = eng::BuildSphere({.radius = 0.5f, .segments = 12, .rings = 8});
    static const Mesh finger = eng::BuildCapsule({.radius = 0.5f, .height = 2, .segments = 10, .capRings = 3});
    ModelPieces p;
    float k = scale;
    // The index finger points straight down; the fist and the cuff sit above it.
    p.Add(finger, {0, 0.22f * k, 0}, Vec3{0.11f, 0.22f, 0.11f} * k, kGlove);
    p.Add(round, {0.04f * k, 0.55f * k, 0}, Vec3{0.36f, 0.34f, 0.26f} * k, kGlove);
    p.Add(finger, {-0.17f * k, 0.5f * k, 0.04f * k}, Vec3{0.08f, 0.12f, 0.08f} * k, Shade(kGlove, 0.92f), Vec3{0, 0, -35});
    p.Add(round, {0.05f * k, 0.8f * k, 0}, Vec3{0.28f, 0.2f, 0.22f} * k, kCuff);
    DressOnce(GetObject(), p.Build("CandyHand"));
}

void RegisterCandyBoxAnimation() {
    if (eng::FindAnimatorController("CandyBox")) return;
    auto c = std::make_shared<eng::AnimatorController>();
    c->name = "CandyBox";
    c->blendTime = 0;
    eng::AnimationClip closed;
    closed.name = "Closed";
    closed.length = 1;
    closed.Hold("Top", {});
    eng::AnimationClip open;
    open.name = "Open";
    open.length = 0.7f;
    open.loop = false;
    // The lid pops up, tips back and flies off over the far edge; it is gone as event 0 comes.
    open.Keys("Top", {{0, {}}, {0.3f, {-12, 0, 0}}, {1, {-110, 0, 0}}});
    open.MoveKeys("Top", {{0, {}}, {0.3f, {0, 0.5f, 0}}, {1, {0, 1.6f, 2.4f}}});
    open.Event(0.9f, 0);
    c->clips = {closed, open};
    c->states = {{.name = "Closed", .clip = "Closed"}, {.name = "Open", .clip = "Open"}};
    c->defaultState = "Closed";
    eng::AddAnimatorController(c);
}

}  // namespace game
