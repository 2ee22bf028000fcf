/*
 * Builds the bomb's look from scaled spheres and cylinders and dresses the object with it as it
 * wakes. Offsets and sizes are all multiples of the radius, so a bomb of another radius keeps its
 * proportions. One mesh is built per radius and shared by the bombs that ask for it.
 */
#include "characters/hazard_models.h"

#include <map>
#include <memory>

#include "frame/procedural_model.h"
#include "render/mesh_builders.h"

namespace game {

using eng::Color;
using eng::Mesh;
using eng::Vec3;

namespace {

constexpr Color Rgb(int r, int g, int b) { return Color::Rgb255(r, g, b); }
const Color kShell = Rgb(58, 52, 72), kShellLight = Rgb(96, 88, 116), kBrass = Rgb(255, 190, 70),
            kFuse = Rgb(196, 128, 74), kLight = Rgb(240, 60, 70), kShine = Rgb(255, 255, 255);

struct Shapes {
    Mesh ball = eng::BuildSphere({0.5f, 14, 9});
    Mesh cylinder = eng::BuildCylinder({0.5f, 1, 14});
};
const Shapes& Shape() {
    static const Shapes s;
    return s;
}

std::shared_ptr<const Mesh> BombMesh(float r) {
    // Keyed by the exact float, so radii that differ even slightly get a mesh each.
    static std::map<float, std::shared_ptr<const Mesh>> made;
    if (auto it = made.find(r); it != made.end()) return it->second;
    ModelPieces p;
    const float d = r * 2;
    // Squashed to 0.92 and raised by its half height, the ball rests on y = 0: for r = 0.3 it
    // spans 0 to 0.552.
    p.Add(Shape().ball, {0, r * 0.92f, 0}, {d, d * 0.92f, d}, kShell);
    // A lighter band round the middle, so the ball reads as round from the high camera.
    p.Add(Shape().cylinder, {0, r * 0.92f, 0}, {d * 1.02f, r * 0.16f, d * 1.02f}, kShellLight);
    p.Add(Shape().cylinder, {0, r * 1.78f, 0}, {r * 0.7f, r * 0.28f, r * 0.7f}, kBrass);
    p.Add(Shape().cylinder, {r * 0.12f, r * 2.05f, 0}, {r * 0.12f, r * 0.5f, r * 0.12f}, kFuse, Vec3{0, 0, -25});
    p.Add(Shape().ball, {r * 0.26f, r * 2.3f, 0}, Vec3::One() * (r * 0.26f), kLight);
    p.Add(Shape().ball, {-r * 0.38f, r * 1.3f, -r * 0.42f}, Vec3::One() * (r * 0.3f), kShine);
    return made[r] = p.Build("Bomb");
}

}  // namespace

void GroundBombModel::Awake() { DressOnce(GetObject(), BombMesh(radius)); }

}  // namespace game
