/*
 * Builds the meshes for the marble, its hole and the glowing frame out of scaled boxes and balls,
 * and puts them on their objects as the components wake. Each builder keeps its finished meshes in
 * a static map keyed by the dimensions, and for marbles the colour too, so equal pieces share one
 * mesh that is never dropped from the map. A shared mesh must therefore not be edited for the sake
 * of one object. The maps have no lock, so the builders must not run on two threads at once.
 */
#include "minigames/skill/marble_play/marble_models.h"

#include <map>
#include <memory>
#include <tuple>
#include <utility>

#include "frame/procedural_model.h"
#include "render/components.h"
#include "render/material.h"
#include "render/mesh_builders.h"

namespace game {

using eng::Color;
using eng::Mesh;
using eng::Vec3;

namespace {

constexpr Color Rgb(int r, int g, int b) { return Color::Rgb255(r, g, b); }

// Each marble: its glass and the twist inside, from the house palette.
struct MarbleColours {
    Color glass, twist;
};
const MarbleColours kMarbles[] = {
    {Rgb(46, 178, 160), Rgb(255, 205, 70)},   // teal, yellow twist
    {Rgb(245, 90, 140), Rgb(255, 255, 255)},  // pink, white
    {Rgb(90, 150, 235), Rgb(255, 150, 80)},   // blue, orange
    {Rgb(255, 205, 70), Rgb(245, 90, 140)},   // yellow, pink
    {Rgb(150, 210, 120), Rgb(90, 150, 235)},  // green, blue
    {Rgb(255, 150, 80), Rgb(255, 255, 255)},  // orange, white
    {Rgb(180, 140, 230), Rgb(255, 205, 70)},  // lilac, yellow
};
// Counted from the table, so a new row joins the palette by itself. It also moves the wrap: index
// 7 now gives the first row, but would give the new one.
constexpr int kPalette = static_cast<int>(sizeof kMarbles / sizeof kMarbles[0]);
const Color kShine = Rgb(255, 255, 255);
const Color kBoard = Rgb(196, 128, 74), kBoardLight = Rgb(226, 160, 100), kPit = Rgb(96, 66, 50), kPitFloor = Rgb(62, 44, 36);

// The ball's radius is 0.5, so the scale given to it is the wanted diameter.
struct Shapes {
    Mesh box = eng::BuildBox();
    Mesh ball = eng::BuildSphere({0.5f, 14, 9});
};
const Shapes& Shape() {
    // Built on the first call and kept, so every later model reuses the same two base shapes.
    static const Shapes s;
    return s;
}

std::shared_ptr<const Mesh> MarbleMesh(float radius, int colour) {
    static std::map<std::pair<float, int>, std::shared_ptr<const Mesh>> made;
    // In C++ the remainder keeps the sign, so a negative index needs the second step: -1 gives -1,
    // then 6. Wrapping before the key is made lets 9 and 2 share one mesh.
    colour = ((colour % kPalette) + kPalette) % kPalette;
    auto key = std::make_pair(radius, colour);
    if (auto it = made.find(key); it != made.end()) return it->second;
    const MarbleColours& c = kMarbles[colour];
    const float d = radius * 2;
    ModelPieces p;
    p.Add(Shape().ball, {}, Vec3::One() * d, c.glass);
    // The twist: two thin blades crossing inside the glass, just breaking its surface, so the
    // marble shows a stripe that turns as it rolls.
    p.Add(Shape().ball, {}, {d * 1.03f, d * 1.03f, d * 0.16f}, c.twist, Vec3{0, 35, 20});
    // Thin along x where the first blade is thin along z, so the two cross. At radius 0.5 their
    // rims reach 0.515, just past the glass.
    p.Add(Shape().ball, {}, {d * 0.16f, d * 1.03f, d * 1.03f}, c.twist, Vec3{25, -20, 0});
    // A glint of the sky on the glass.
    p.Add(Shape().ball, {-radius * 0.42f, radius * 0.6f, -radius * 0.5f}, Vec3::One() * (d * 0.22f), kShine);
    return made[key] = p.Build("Marble");
}

// Ground level is y = 0 and the pit reaches down to -depth. The size must be above 0.02, or the
// floor would have no width left.
std::shared_ptr<const Mesh> HoleMesh(float size, float depth) {
    static std::map<std::pair<float, float>, std::shared_ptr<const Mesh>> made;
    auto key = std::make_pair(size, depth);
    if (auto it = made.find(key); it != made.end()) return it->second;
    ModelPieces p;
    const float h = size / 2, wall = 0.04f;
    // The pit: a floor and four walls facing in.
    p.Add(Shape().box, {0, -depth + 0.03f, 0}, {size - 0.02f, 0.04f, size - 0.02f}, kPitFloor);
    // Their faces stand a little inside the cut, so they never flicker against the sand's.
    const float in = h - 0.006f;
    for (float s : {-1.0f, 1.0f}) {
        p.Add(Shape().box, {s * (in + wall / 2), -depth / 2, 0}, {wall, depth, size}, kPit);
        p.Add(Shape().box, {0, -depth / 2, s * (in + wall / 2)}, {2 * in, depth, wall}, kPit);
    }
    // Boards round the mouth, flush with the ground but for a lip, their ends overlapping.
    const float board = 0.16f;
    // For size 1 the x pair is 1.32 long and fills the corners, and the z pair is 1 long and fits
    // between. Their tops stand at 0.03 and 0.032.
    for (float s : {-1.0f, 1.0f}) {
        p.Add(Shape().box, {s * (h + board / 2), 0.01f, 0}, {board, 0.04f, size + 2 * board}, kBoard);
        p.Add(Shape().box, {0, 0.012f, s * (h + board / 2)}, {size, 0.04f, board}, kBoardLight);
    }
    return made[key] = p.Build("MarbleHole");
}

// The frame lies wholly outside the square: for size 1 and width 0.1 it runs from 0.5 to 0.6. The
// x pair carries the corners and the z pair stops at them, so no two bars cover the same spot.
std::shared_ptr<const Mesh> GlowMesh(float size, float width) {
    static std::map<std::pair<float, float>, std::shared_ptr<const Mesh>> made;
    auto key = std::make_pair(size, width);
    if (auto it = made.find(key); it != made.end()) return it->second;
    ModelPieces p;
    const float h = size / 2, white = 1;
    const Color c{white, white, white, 1};
    for (float s : {-1.0f, 1.0f}) {
        p.Add(Shape().box, {s * (h + width / 2), 0, 0}, {width, 0.005f, size + 2 * width}, c);
        p.Add(Shape().box, {0, 0, s * (h + width / 2)}, {size, 0.005f, width}, c);
    }
    return made[key] = p.Build("MarbleGlow");
}

// One material serves every glow, so a change to it shows on all of them. Its alpha starts at 0.
std::shared_ptr<eng::Material> GlowMaterial() {
    static const auto m = [] {
        auto mat = std::make_shared<eng::Material>();
        mat->name = "MarbleGlow";
        mat->color = {1, 1, 1, 0};
        mat->unlit = true;
        mat->doubleSided = true;
        return mat;
    }();
    return m;
}

}  // namespace

void MarbleModel::Serialize(eng::Archive& a) {
    a("radius", radius);
    a("colour", colour);
}

void MarbleModel::Awake() { DressOnce(GetObject(), MarbleMesh(radius, colour)); }

// The index is stored as given and wrapped only when the mesh is looked up. With a renderer
// present its mesh pointer is swapped, which leaves other marbles sharing the old mesh as they
// were.
void MarbleModel::SetColourIndex(int index) {
    colour = index;
    if (auto* r = GetObject()->GetComponent<eng::MeshRenderer>()) r->mesh = MarbleMesh(radius, colour);
    else DressOnce(GetObject(), MarbleMesh(radius, colour));
}

int MarbleModel::PaletteSize() { return kPalette; }

// Fills the map with all the colours for this radius, so later colour changes only look a mesh up.
// The results can be dropped because the map keeps them; a marble of another radius gains nothing
// from it.
void MarbleModel::PrepareColours() const {
    for (int i = 0; i < kPalette; ++i) MarbleMesh(radius, i);
}

void MarbleHoleModel::Serialize(eng::Archive& a) {
    a("size", size);
    a("depth", depth);
}

void MarbleHoleModel::Awake() { DressOnce(GetObject(), HoleMesh(size, depth)); }

void MarbleGlowModel::Serialize(eng::Archive& a) {
    a("size", size);
    a("width", width);
}

void MarbleGlowModel::Awake() {
    auto* r = GetObject()->GetComponent<eng::MeshRenderer>();
    if (!r) r = GetObject()->AddComponent<eng::MeshRenderer>();
    // An object that already has a mesh keeps it, and its material too.
    if (r->mesh) return;
    r->mesh = GlowMesh(size, width);
    r->SetSharedMaterial(GlowMaterial());
}

}  // namespace game
