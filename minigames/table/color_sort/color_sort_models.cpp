#include "minigames/table/color_sort/color_sort_models.h"

#include <array>
#include <map>
#include <tuple>
#include <utility>

#include "core/world.h"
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

// Green, pink, red, yellow, blue, cyan: bright and far apart, so a glance tells every pair apart.
const std::array<Color, 6> kBalls = {Rgb(86, 206, 96), Rgb(250, 120, 200), Rgb(232, 52, 58),
                                     Rgb(255, 206, 50), Rgb(58, 104, 230), Rgb(70, 214, 236)};
// The house colours the tubes' feet and rims and the stand's trim take.
const std::array<Color, 5> kAccents = {Rgb(46, 178, 160), Rgb(245, 90, 140), Rgb(255, 205, 70), Rgb(90, 150, 235),
                                       Rgb(255, 150, 80)};
const Color kShine = Rgb(255, 255, 255);
const Color kGlove = Rgb(255, 255, 255), kCuff = Rgb(245, 90, 140);
const Color kStand = Rgb(250, 236, 220), kStandSide = Rgb(232, 214, 196);

Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

template <size_t N>
Color Pick(const std::array<Color, N>& list, int i) {
    int n = static_cast<int>(N);
    return list[static_cast<size_t>(((i % n) + n) % n)];
}

struct Shapes {
    Mesh box = eng::BuildBox();
    Mesh ball = eng::BuildSphere({.radius = 0.5f, .segments = 16, .rings = 10});
    Mesh glint = eng::BuildSphere({.radius = 0.5f, .segments = 8, .rings = 5});
    Mesh disc = eng::BuildCylinder({.radius = 0.5f, .height = 1, .segments = 20});
    Mesh glass = eng::BuildCylinder({.radius = 0.5f, .height = 1, .segments = 20, .smooth = true, .caps = false});
    Mesh finger = eng::BuildCapsule({.radius = 0.5f, .height = 2, .segments = 10, .capRings = 3});
};
const Shapes& Shape() {
    static const Shapes s;
    return s;
}

std::shared_ptr<eng::Material> GlassMaterial() {
    static const auto m = [] {
        auto mat = std::make_shared<eng::Material>();
        mat->name = "ColorSortGlass";
        mat->color = {0.86f, 0.95f, 1.0f, 0.26f};
        mat->doubleSided = true;
        return mat;
    }();
    return m;
}

}  // namespace

Color ColorSortBallColour(int colour) { return Pick(kBalls, colour); }

std::shared_ptr<const Mesh> ColorSortBallMesh(int colour, float radius) {
    static std::map<std::pair<int, float>, std::shared_ptr<const Mesh>> made;
    colour = ((colour % 6) + 6) % 6;
    auto key = std::make_pair(colour, radius);
    if (auto it = made.find(key); it != made.end()) return it->second;
    const float d = radius * 2;
    ModelPieces p;
    p.Add(Shape().ball, {}, Vec3::One() * d, kBalls[static_cast<size_t>(colour)]);
    // The sky's glint, high on the side that faces the viewer.
    p.Add(Shape().glint, {-radius * 0.38f, radius * 0.5f, -radius * 0.62f}, Vec3::One() * (d * 0.24f), kShine);
    return made[key] = p.Build("ColorSortBall");
}

void ColorSortTubeModel::Serialize(eng::Archive& a) {
    a("radius", radius);
    a("height", height);
    a("accent", accent);
}

void ColorSortTubeModel::Awake() {
    static std::map<std::tuple<float, float, int>, std::pair<std::shared_ptr<const Mesh>, std::shared_ptr<const Mesh>>> made;
    auto key = std::make_tuple(radius, height, accent);
    auto it = made.find(key);
    if (it == made.end()) {
        const Color accentColour = Pick(kAccents, accent);
        const float outer = radius + 0.03f, foot = 0.09f;
        ModelPieces solid;
        // The foot: a wide puck with a darker band, the floor of the tube inside it.
        solid.Add(Shape().disc, {0, foot / 2, 0}, {outer * 2 + 0.12f, foot, outer * 2 + 0.12f}, accentColour);
        solid.Add(Shape().disc, {0, foot + 0.01f, 0}, {outer * 2, 0.02f, outer * 2}, Shade(accentColour, 0.8f));
        // The rim round the mouth.
        solid.Add(Shape().disc, {0, height - 0.03f, 0}, {outer * 2 + 0.05f, 0.06f, outer * 2 + 0.05f}, accentColour);
        ModelPieces glass;
        glass.Add(Shape().glass, {0, (foot + height) / 2, 0}, {outer * 2, height - foot, outer * 2}, {1, 1, 1, 1});
        it = made.emplace(key, std::make_pair(solid.Build("ColorSortTube"), glass.Build("ColorSortGlass"))).first;
    }
    DressOnce(GetObject(), it->second.first);
    // The glass draws with its own see-through material, so it sits on a child of its own; a copy
    // of a dressed tube already has it.
    eng::Transform* glass = GetTransform().Find("Glass");
    if (!glass) {
        eng::Object* o = GetObject()->GetWorld().CreateObject("Glass", &GetTransform());
        o->GetTransform().SetLocalPosition({});
        glass = &o->GetTransform();
    }
    auto* r = glass->GetObject()->GetComponent<eng::MeshRenderer>();
    if (!r) r = glass->GetObject()->AddComponent<eng::MeshRenderer>();
    if (!r->mesh) {
        r->mesh = it->second.second;
        r->SetSharedMaterial(GlassMaterial());
    }
}

void ColorSortStandModel::Serialize(eng::Archive& a) {
    a("rows", rows);
    a("width", width);
    a("step", step);
    a("depth", depth);
    a("base", base);
    a("accent", accent);
}

void ColorSortStandModel::Awake() {
    ModelPieces p;
    const Color trim = Pick(kAccents, accent);
    const float hw = width / 2, plank = 0.12f, post = 0.14f;
    // The first row stands on a low bench, a step deep; each row behind it on a shelf a step higher,
    // a plank on two posts, so the rows in front never hide the balls behind.
    p.Add(Shape().box, {0, base / 2, 0}, {width, base, depth}, kStand);
    p.Add(Shape().box, {0, base - 0.04f, -depth / 2 - 0.005f}, {width + 0.02f, 0.08f, 0.04f}, trim);
    for (int r = 1; r < rows; ++r) {
        float top = base + static_cast<float>(r) * step, z = static_cast<float>(r) * depth;
        p.Add(Shape().box, {0, top - plank / 2, z}, {width, plank, depth * 0.9f}, kStand);
        p.Add(Shape().box, {0, top - plank / 2, z - depth * 0.45f - 0.005f}, {width + 0.02f, plank, 0.04f}, trim);
        for (float s : {-1.0f, 1.0f})
            p.Add(Shape().box, {s * (hw - post / 2), (top - plank) / 2, z}, {post, top - plank, depth * 0.8f}, kStandSide);
    }
    DressOnce(GetObject(), p.Build("ColorSortStand"));
}

void ColorSortHandModel::Awake() {
    ModelPieces p;
    const float k = scale;
    // The index finger points straight down at the tube; the fist, the thumb and the cuff above it.
    p.Add(Shape().finger, {0, 0.22f * k, 0}, Vec3{0.11f, 0.22f, 0.11f} * k, kGlove);
    p.Add(Shape().ball, {0.04f * k, 0.55f * k, 0}, Vec3{0.36f, 0.34f, 0.26f} * k, kGlove);
    p.Add(Shape().finger, {-0.17f * k, 0.5f * k, -0.04f * k}, Vec3{0.08f, 0.12f, 0.08f} * k, Shade(kGlove, 0.92f), Vec3{0, 0, -35});
    p.Add(Shape().ball, {0.05f * k, 0.8f * k, 0}, Vec3{0.28f, 0.2f, 0.22f} * k, kCuff);
    DressOnce(GetObject(), p.Build("ColorSortHand"));
}

}  // namespace game
