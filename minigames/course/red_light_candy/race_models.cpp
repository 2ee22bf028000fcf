#include "minigames/course/red_light_candy/race_models.h"

#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "frame/procedural_model.h"
#include "render/components.h"
#include "render/mesh_builders.h"

namespace game {

using eng::Color;
using eng::Mesh;
using eng::Vec3;

namespace {

constexpr Color Rgb(int r, int g, int b) { return Color::Rgb255(r, g, b); }

// Each sweet: its wrapper and its stripes, from the house palette.
struct SweetColours {
    Color body, stripe;
};
const SweetColours kSweets[] = {
    {Rgb(245, 90, 140), Rgb(255, 255, 255)},   // pink, white
    {Rgb(46, 178, 160), Rgb(255, 205, 70)},    // teal, yellow
    {Rgb(255, 205, 70), Rgb(245, 90, 140)},    // yellow, pink
    {Rgb(180, 140, 230), Rgb(255, 255, 255)},  // lilac, white
    {Rgb(255, 150, 80), Rgb(255, 240, 200)},   // orange, cream
};
constexpr int kPalette = static_cast<int>(sizeof kSweets / sizeof kSweets[0]);
const Color kShine = Rgb(255, 255, 255), kStick = Rgb(250, 246, 236);

int Wrap(int colour) { return ((colour % kPalette) + kPalette) % kPalette; }

struct Shapes {
    Mesh ball = eng::BuildSphere({0.5f, 16, 10});
    Mesh cone = eng::BuildCone({0.5f, 1, 12});
    Mesh stick = eng::BuildCylinder({0.5f, 1, 10});
};
const Shapes& Shape() {
    static const Shapes s;
    return s;
}

std::shared_ptr<const Mesh> SweetMesh(int colour) {
    static std::map<int, std::shared_ptr<const Mesh>> made;
    colour = Wrap(colour);
    if (auto it = made.find(colour); it != made.end()) return it->second;
    const SweetColours& c = kSweets[colour];
    ModelPieces p;
    // The body takes the middle half of the width; the ends the quarters either side.
    p.Add(Shape().ball, {}, {0.56f, 1.0f, 1.0f}, c.body);
    // Stripes wound round it: flat discs just proud of the body, leaning like a twist.
    for (float x : {-0.15f, 0.0f, 0.15f}) p.Add(Shape().ball, {x, 0, 0}, {0.06f, 1.02f, 1.02f}, c.stripe, Vec3{20, 0, 18});
    for (float s : {-1.0f, 1.0f}) {
        // The twist where the wrapper is pinched, then the fan of the wrapper's end, tip inward.
        p.Add(Shape().ball, {s * 0.29f, 0, 0}, {0.08f, 0.26f, 0.26f}, c.stripe);
        p.Add(Shape().cone, {s * 0.5f, 0, 0}, {0.9f, 0.22f, 0.9f}, c.body, Vec3{0, 0, s * 90.0f});
    }
    p.Add(Shape().ball, {-0.1f, 0.3f, -0.3f}, {0.12f, 0.14f, 0.12f}, kShine);
    return made[colour] = p.Build("WrappedCandy");
}

std::shared_ptr<const Mesh> LollipopMesh(float height, int colour) {
    static std::map<std::pair<float, int>, std::shared_ptr<const Mesh>> made;
    colour = Wrap(colour);
    auto key = std::make_pair(height, colour);
    if (auto it = made.find(key); it != made.end()) return it->second;
    const SweetColours& c = kSweets[colour];
    const float disc = height * 0.38f, stickLength = height - disc * 0.5f;
    ModelPieces p;
    p.Add(Shape().stick, {0, stickLength / 2, 0}, {height * 0.04f, stickLength, height * 0.04f}, kStick);
    const Vec3 centre{0, height - disc / 2, 0};
    p.Add(Shape().ball, centre, {disc, disc, disc * 0.3f}, c.body);
    // The swirl: rings of the other colour, each a little smaller, standing proud of the face.
    for (int ring = 1; ring <= 3; ++ring) {
        float d = disc * (1 - 0.22f * static_cast<float>(ring));
        Color col = ring % 2 ? c.stripe : c.body;
        for (float side : {-1.0f, 1.0f})
            p.Add(Shape().ball, centre + Vec3{0, 0, side * disc * 0.02f * static_cast<float>(ring)}, {d, d, disc * 0.3f}, col);
    }
    p.Add(Shape().ball, centre + Vec3{-disc * 0.22f, disc * 0.22f, -disc * 0.17f}, Vec3::One() * (disc * 0.12f), kShine);
    return made[key] = p.Build("Lollipop");
}

}  // namespace

void WrappedCandyModel::Serialize(eng::Archive& a) { a("colour", colour); }

void WrappedCandyModel::Awake() {
    if (eng::MeshRenderer* r = DressOnce(GetObject(), SweetMesh(colour))) r->blobShadow = true;
}

void LollipopModel::Serialize(eng::Archive& a) {
    a("height", height);
    a("colour", colour);
}

void LollipopModel::Awake() {
    if (eng::MeshRenderer* r = DressOnce(GetObject(), LollipopMesh(height, colour))) r->blobShadow = true;
}

}  // namespace game
