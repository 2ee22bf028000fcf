/*
 * Assembles three props from scaled boxes, balls and cylinders and puts each on its object when
 * the behaviour wakes. Awake passes its size to a mesh function, which goes through Cached, so
 * objects of equal size share one read-only mesh. The bomb and the arrow are handed to DressOnce,
 * while the ring sets up its own renderer and material. The size is read in Awake, so changing the
 * field later does not rebuild the mesh.
 */
#include "minigames/arena/tik_tak_boom/boom_models.h"

#include <cmath>
#include <map>
#include <memory>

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
const Color kShell = Rgb(60, 50, 70), kShellLight = Rgb(96, 84, 110), kBand = Rgb(255, 205, 70),
            kFace = Rgb(255, 255, 255), kHand = Rgb(255, 77, 109), kFuse = Rgb(222, 186, 128),
            kSpark = Rgb(255, 150, 80), kArrow = Rgb(245, 90, 140), kArrowEdge = Rgb(255, 255, 255),
            kHub = Rgb(60, 50, 70);

struct Shapes {
    Mesh box = eng::BuildBox();
    Mesh ball = eng::BuildSphere({0.5f, 16, 11});
    Mesh cylinder = eng::BuildCylinder({0.5f, 1.0f, 18});
};
// Built on the first call and kept, so later models reuse the same source meshes.
const Shapes& Shape() {
    static const Shapes s;
    return s;
}

// The key is matched exactly: only equal floats share a mesh, and make runs only on a miss. The
// caller's static map holds a reference, so a mesh outlives the objects that use it.
template <class Make>
std::shared_ptr<const Mesh> Cached(std::map<float, std::shared_ptr<const Mesh>>& made, float key, Make make) {
    if (auto it = made.find(key); it != made.end()) return it->second;
    return made[key] = make();
}

std::shared_ptr<const Mesh> BombMesh(float r) {
    static std::map<float, std::shared_ptr<const Mesh>> made;
    return Cached(made, r, [r] {
        ModelPieces p;
        // The ball's radius is 0.5, so scales here are diameters: r = 0.3 gives d = 0.6, and 0.5 *
        // 0.6 is 0.3 again.
        const float d = 2 * r;
        p.Add(Shape().ball, {}, Vec3::One() * d, kShell);
        p.Add(Shape().ball, {-r * 0.4f, r * 0.45f, -r * 0.45f}, Vec3::One() * (d * 0.22f), kShellLight);
        // A band round its belly with the clock strapped on at the front.
        p.Add(Shape().cylinder, {}, {d * 1.03f, d * 0.18f, d * 1.03f}, kBand);
        // Turned 90 degrees about x so a flat end looks along -z. Its front lies at -1.04r, just
        // past the band's 1.03r, and the hands reach -1.05r, so neither is buried.
        p.Add(Shape().cylinder, {0, 0, -r * 0.98f}, {d * 0.5f, d * 0.06f, d * 0.5f}, kFace, Vec3{90, 0, 0});
        p.Add(Shape().box, {0, r * 0.1f, -r * 1.03f}, {d * 0.04f, d * 0.2f, d * 0.02f}, kHand);
        p.Add(Shape().box, {r * 0.07f, 0, -r * 1.03f}, {d * 0.14f, d * 0.04f, d * 0.02f}, kHand);
        // The neck, the fuse and its spark.
        p.Add(Shape().cylinder, {0, r * 0.95f, 0}, {d * 0.28f, d * 0.12f, d * 0.28f}, kShellLight);
        // The tilt carries the fuse's top to about (0.24r, 1.50r), where the spark sits; move one
        // and the other must follow.
        p.Add(Shape().cylinder, {r * 0.12f, r * 1.25f, 0}, {d * 0.07f, d * 0.28f, d * 0.07f}, kFuse, Vec3{0, 0, -25});
        p.Add(Shape().ball, {r * 0.25f, r * 1.52f, 0}, Vec3::One() * (d * 0.13f), kSpark);
        return p.Build("TimedBomb");
    });
}

std::shared_ptr<const Mesh> ArrowMesh(float length) {
    static std::map<float, std::shared_ptr<const Mesh>> made;
    return Cached(made, length, [length] {
        ModelPieces p;
        const float w = length * 0.12f, head = length * 0.3f, shaft = length - head;
        // An outline under the arrow's face, then the face.
        p.Add(Shape().box, {0, 0.02f, shaft / 2}, {w + 0.08f, 0.04f, shaft}, kArrowEdge);
        // The face's top is at 0.07 and the outline's at 0.04, so the two never share a plane. The
        // outline is 0.08 wider, which shows as a 0.04 border on either side.
        p.Add(Shape().box, {0, 0.05f, shaft / 2}, {w, 0.04f, shaft - 0.08f}, kArrow);
        // The head: two slabs turned 45 degrees meet in a point.
        const float side = head * 0.75f;
        // The sign flips both the sideways offset and the yaw, so the slabs mirror each other and
        // lean inwards.
        for (float s : {-1.0f, 1.0f}) {
            p.Add(Shape().box, {s * side * 0.25f, 0.02f, shaft + head * 0.3f}, {side * 0.35f + 0.08f, 0.04f, side + 0.08f}, kArrowEdge,
                  Vec3{0, -s * 40, 0});
            p.Add(Shape().box, {s * side * 0.25f, 0.05f, shaft + head * 0.3f}, {side * 0.35f, 0.04f, side}, kArrow, Vec3{0, -s * 40, 0});
        }
        p.Add(Shape().cylinder, {0, 0.06f, 0}, {w * 2.2f, 0.06f, w * 2.2f}, kHub);
        return p.Build("BombArrow");
    });
}

std::shared_ptr<const Mesh> RingMesh(float radius) {
    static std::map<float, std::shared_ptr<const Mesh>> made;
    return Cached(made, radius, [radius] {
        ModelPieces p;
        constexpr int kSegments = 20;
        const float width = radius * 0.22f, mid = radius - width / 2;
        const float seg = 2 * 3.14159265f * mid / kSegments * 1.08f;
        for (int k = 0; k < kSegments; ++k) {
            // Angles run from +z: k = 5 gives a quarter turn, which puts that box on +x. The
            // rotation takes degrees, hence the factor below.
            float a = 2 * 3.14159265f * static_cast<float>(k) / kSegments;
            p.Add(Shape().box, {std::sin(a) * mid, 0, std::cos(a) * mid}, {width, 0.03f, seg}, kBand,
                  Vec3{0, a * 57.29578f, 0});
        }
        return p.Build("ChosenRing");
    });
}

}  // namespace

void BombModel::Awake() { DressOnce(GetObject(), BombMesh(radius)); }

void BombArrowModel::Awake() { DressOnce(GetObject(), ArrowMesh(length)); }

void ChosenRingModel::Awake() {
    auto* r = GetObject()->GetComponent<eng::MeshRenderer>();
    if (!r) r = GetObject()->AddComponent<eng::MeshRenderer>();
    // A renderer that already has a mesh keeps it, along with its material.
    if (r->mesh) return;
    r->mesh = RingMesh(radius);
    // A new material for each ring, although the mesh is shared: fading one ring must not fade the
    // others.
    auto mat = std::make_shared<eng::Material>();
    mat->name = "ChosenRing";
    mat->color = {1, 1, 1, 1};
    mat->unlit = true;
    r->SetSharedMaterial(mat);
}

}  // namespace game
