#include "minigames/skill/tug_of_war/tug_models.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "frame/procedural_model.h"
#include "render/mesh_builders.h"

namespace game {

using eng::Color;
using eng::Mesh;
using eng::Vec3;

namespace {

constexpr Color Rgb(int r, int g, int b) { return Color::Rgb255(r, g, b); }

// The house palette (tools/scenes/house.py), with a lighter and a darker shade per team.
const Color kTeal = Rgb(46, 178, 160), kTealLight = Rgb(120, 214, 198), kTealDark = Rgb(30, 140, 126);
const Color kPink = Rgb(245, 90, 140), kPinkLight = Rgb(250, 160, 190), kPinkDark = Rgb(205, 62, 110);
const Color kCream = Rgb(250, 236, 220), kYellow = Rgb(255, 205, 70), kWhite = Rgb(255, 255, 255);
const Color kRed = Rgb(255, 77, 109), kRope = Rgb(222, 178, 112), kRopeDark = Rgb(176, 130, 70);

struct Shapes {
    Mesh box = eng::BuildBox();
    Mesh sphere = eng::BuildSphere({0.5f, 10, 6});
    Mesh prism = eng::BuildCylinder({0.5f, 2, 6});
};

const Shapes& Shape() {
    static const Shapes s;
    return s;
}

// Pieces of one prop, merged into one mesh drawn in one call.
class Pieces : public ModelPieces {
public:
    void Box(Vec3 centre, Vec3 size, Color c, Vec3 euler = {}) { Add(Shape().box, centre, size, c, euler); }
    void Ball(Vec3 centre, float diameter, Color c) { Add(Shape().sphere, centre, Vec3::One() * diameter, c, Vec3{}); }
    // A six-sided bar of `radius` lying along z, `length` long.
    void BarZ(Vec3 centre, float radius, float length, Color c, float twist = 0) {
        Add(Shape().prism, centre, {radius * 2, length / 2, radius * 2}, c, {90, 0, twist});
    }
};

std::shared_ptr<const Mesh> PlatformMesh(Vec3 size, int team, bool lineAtBack) {
    static std::map<std::tuple<float, float, float, int, bool>, std::shared_ptr<const Mesh>> made;
    auto key = std::make_tuple(size.x, size.y, size.z, team, lineAtBack);
    if (auto it = made.find(key); it != made.end()) return it->second;
    const Color body = team ? kPink : kTeal, light = team ? kPinkLight : kTealLight, dark = team ? kPinkDark : kTealDark;
    const float w = size.x, h = size.y, d = size.z;
    Pieces p;
    // A wider foot, the tower, and a cream deck overhanging it a little.
    p.Box({0, 0.25f, 0}, {w + 0.4f, 0.5f, d + 0.4f}, dark);
    // The tower stops under the deck: faces that meet would flicker.
    p.Box({0, (h - 0.3f) / 2, 0}, {w, h - 0.3f, d}, body);
    p.Box({0, h - 0.15f, 0}, {w + 0.3f, 0.3f, d + 0.3f}, kCream);
    p.Box({0, h - 0.36f, 0}, {w + 0.16f, 0.14f, d + 0.16f}, light);
    // Pillars down the long sides and the gap face, so the tower reads as built, not a block.
    const int columns = std::max(2, static_cast<int>(d / 2.2f));
    for (int i = 0; i <= columns; ++i) {
        float z = -d / 2 + d * static_cast<float>(i) / static_cast<float>(columns);
        for (float side : {-1.0f, 1.0f}) p.Box({side * (w / 2 + 0.05f), h / 2, z}, {0.3f, h - 0.8f, 0.45f}, light);
    }
    const float face = lineAtBack ? d / 2 : -d / 2, out = lineAtBack ? 1.0f : -1.0f;
    for (float x : {-w / 2 + 0.4f, 0.0f, w / 2 - 0.4f}) p.Box({x, h / 2, face + out * 0.05f}, {0.45f, h - 0.8f, 0.3f}, light);
    // The line the flag must reach, painted along the gap edge with white borders.
    p.Box({0, h + 0.01f, face - out * 0.35f}, {w + 0.3f, 0.03f, 0.5f}, kYellow);
    for (float edge : {-0.3f, 0.3f}) p.Box({0, h + 0.015f, face - out * (0.35f + edge)}, {w + 0.3f, 0.03f, 0.08f}, kWhite);
    return made[key] = p.Build("TugPlatform");
}

std::shared_ptr<const Mesh> RopeMesh(float length) {
    static std::map<float, std::shared_ptr<const Mesh>> made;
    if (auto it = made.find(length); it != made.end()) return it->second;
    Pieces p;
    p.BarZ({}, 0.055f, length, kRope);
    // Darker bands turned a little each, so a run of pieces reads as one twisted rope.
    const int bands = std::max(1, static_cast<int>(std::round(length / 0.18f)));
    for (int i = 0; i < bands; ++i) {
        float z = -length / 2 + length * (i + 0.5f) / static_cast<float>(bands);
        p.BarZ({0, 0, z}, 0.062f, 0.05f, kRopeDark, 30.0f * static_cast<float>(i % 2));
    }
    return made[length] = p.Build("TugRope");
}

std::shared_ptr<const Mesh> FlagMesh(float ribbon) {
    static std::map<float, std::shared_ptr<const Mesh>> made;
    if (auto it = made.find(ribbon); it != made.end()) return it->second;
    Pieces p;
    p.Ball({}, 0.3f, kRed);
    p.BarZ({0, 0, 0}, 0.1f, 0.44f, kRed);
    // A white tassel, widening as it falls, with red bands: it reads against both teams' colours
    // and from every side.
    const float r = ribbon;
    p.Box({0, -r * 0.45f, 0}, {r * 0.22f, r * 0.9f, r * 0.22f}, kWhite);
    p.Box({0, -r * 0.8f, 0}, {r * 0.36f, r * 0.4f, r * 0.36f}, kWhite);
    p.Box({0, -r * 0.4f, 0}, {r * 0.24f, r * 0.14f, r * 0.24f}, kRed);
    p.Box({0, -r * 0.85f, 0}, {r * 0.38f, r * 0.14f, r * 0.38f}, kRed);
    return made[ribbon] = p.Build("TugFlag");
}

}  // namespace

void TugPlatformModel::Serialize(eng::Archive& a) {
    a("size", size);
    a("team", team);
    a("lineAtBack", lineAtBack);
}

void TugPlatformModel::Awake() { DressOnce(GetObject(), PlatformMesh(size, team, lineAtBack)); }
void TugRopeModel::Awake() { DressOnce(GetObject(), RopeMesh(length)); }
void TugFlagModel::Awake() { DressOnce(GetObject(), FlagMesh(ribbon)); }

}  // namespace game
