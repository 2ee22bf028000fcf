/*
 * Builds the doll from coloured primitives merged into three meshes (body, head, eye), each made
 * on first use and shared by all dolls. BuildDollModel hangs a body and a separate head under a
 * scaled root, with the eyes as children of the head, so they swing round as it turns. DollModel
 * does this once on waking, keeps references to the parts, and afterwards only repaints the eyes.
 */
#include "minigames/course/doll/doll_model.h"

#include <memory>
#include <string>

#include "frame/procedural_model.h"
#include "render/material.h"
#include "render/mesh_builders.h"

namespace game {

using eng::Color;
using eng::Mesh;
using eng::Vec3;

namespace {

// The figure is drawn 1.7 units tall and scaled to the look's height.
constexpr float kDrawnHeight = 1.7f;
// In drawn units, like all sizes here. At a height of 8.5 the scale is 8.5 / 1.7 = 5, so the neck,
// about which the head turns, sits at 6 m.
constexpr float kNeckHeight = 1.2f;

// Unit shapes that Pieces scales. Sphere and box are 1 across, so a size is a full extent;
// cylinder and capsule are 2 tall, so their y scale is half the height.
struct Shapes {
    Mesh sphere = eng::BuildSphere({0.5f, 16, 10});
    Mesh cylinder = eng::BuildCylinder({0.5f, 2, 16});
    Mesh cone = eng::BuildCone({0.5f, 1, 18});
    Mesh box = eng::BuildBox();
    Mesh capsule = eng::BuildCapsule({0.5f, 2, 12, 3});
};

// Built on first use and kept for the whole run, as each mesh below draws on the same five shapes.
const Shapes& Shape() {
    static const Shapes s;
    return s;
}

// Pieces of one part of the doll, merged into one mesh drawn in one call.
class Pieces : public ModelPieces {
public:
    void Ball(Vec3 pos, Vec3 size, Color c, Vec3 euler = {}) { Add(Shape().sphere, pos, size, c, euler); }
    void Box(Vec3 pos, Vec3 size, Color c, Vec3 euler = {}) { Add(Shape().box, pos, size, c, euler); }
    // A disc or band: radius x, half-height y, radius z.
    void Ring(Vec3 pos, Vec3 size, Color c, Vec3 euler = {}) {
        // The cylinder's radius is 0.5, so a radius is doubled into a scale: a ring of 0.283,
        // 0.018 becomes 0.566 wide and 0.036 tall.
        Add(Shape().cylinder, pos, {size.x * 2, size.y, size.z * 2}, c, euler);
    }
    void Cone(Vec3 base, float radius, float height, Color c) {
        Add(Shape().cone, base, {radius * 2, height, radius * 2}, c, Vec3{});
    }
    // A limb `length` long end to end, `radius` thick, centred on `pos`.
    void Limb(Vec3 pos, float radius, float length, Color c, Vec3 euler = {}) {
        // The capsule is 2 long, hence half the length as scale: a leg 0.28 long gets 0.14. The
        // round ends stretch with it, so they are not exact half spheres.
        Add(Shape().capsule, pos, {radius * 2, length / 2, radius * 2}, c, euler);
    }
};

constexpr Color Rgb(int r, int g, int b) { return Color::Rgb255(r, g, b); }

const Color kSkin = Rgb(255, 214, 182);
const Color kHair = Rgb(48, 34, 38);
const Color kDress = Rgb(255, 140, 40);
const Color kDressDark = Rgb(226, 106, 24);
const Color kShirt = Rgb(255, 222, 90);
const Color kWhite = Rgb(248, 248, 248);
const Color kShoe = Rgb(90, 40, 40);
const Color kCheek = Rgb(255, 150, 160);
const Color kTie = Rgb(235, 60, 80);
const Color kEyeDark = Rgb(26, 22, 30);
const Color kEyeRed = Rgb(255, 30, 20);

std::shared_ptr<const Mesh> BodyMesh() {
    static const auto mesh = [] {
        Pieces p;
        // Draws the left and right halves: s mirrors the x positions and the tilt of the arms, so
        // an edit here changes both sides alike.
        for (float s : {-1.0f, 1.0f}) {
            p.Ball({s * 0.075f, 0.035f, 0.025f}, {0.1f, 0.07f, 0.17f}, kShoe);
            p.Limb({s * 0.075f, 0.13f, 0}, 0.043f, 0.17f, kWhite);
            p.Limb({s * 0.075f, 0.3f, 0}, 0.04f, 0.28f, kSkin);
            // Sleeves, arms hanging a little out from the skirt, hands.
            p.Ball({s * 0.14f, 1.08f, 0}, {0.13f, 0.12f, 0.12f}, kShirt);
            p.Limb({s * 0.165f, 0.91f, 0}, 0.036f, 0.3f, kSkin, {0, 0, s * 8});
            p.Ball({s * 0.185f, 0.75f, 0.005f}, {0.075f, 0.08f, 0.07f}, kSkin);
            // Pinafore straps over the shoulders.
            p.Box({s * 0.07f, 1.06f, 0}, {0.045f, 0.16f, 0.25f}, kDress);
        }
        p.Cone({0, 0.4f, 0}, 0.28f, 0.64f, kDress);
        p.Ring({0, 0.41f, 0}, {0.283f, 0.018f, 0.283f}, kDressDark);
        // The skirt cone has narrowed to about 0.2625 at this height, so a band of radius 0.276
        // stands out from it instead of sinking in.
        p.Ring({0, 0.44f, 0}, {0.276f, 0.008f, 0.276f}, kWhite);
        p.Limb({0, 0.99f, 0}, 0.118f, 0.36f, kShirt, {});
        p.Box({0, 0.95f, 0.1f}, {0.17f, 0.2f, 0.04f}, kDress);
        p.Ball({0, 0.97f, 0.122f}, {0.04f, 0.04f, 0.02f}, kWhite);
        p.Ring({0, 1.15f, 0}, {0.1f, 0.02f, 0.1f}, kWhite);
        // Reaches from 1.14 to 1.22, past the head's pivot at 1.2, so no gap opens between the
        // body and the turning head.
        p.Ring({0, 1.18f, 0}, {0.05f, 0.04f, 0.05f}, kSkin);
        return p.Build("Doll_Body");
    }();
    return mesh;
}

// About the neck; the face looks along +z.
std::shared_ptr<const Mesh> HeadMesh() {
    static const auto mesh = [] {
        Pieces p;
        p.Ball({0, 0.2f, 0}, {0.4f, 0.4f, 0.38f}, kSkin);
        // Larger than the skin ball but set back: its front ends at z 0.16 and the skin's at 0.19,
        // which leaves the face showing. More depth or less offset would cover it.
        p.Ball({0, 0.23f, -0.035f}, {0.43f, 0.42f, 0.39f}, kHair);
        p.Ball({0, 0.34f, 0.05f}, {0.39f, 0.15f, 0.3f}, kHair);
        for (float s : {-1.0f, 1.0f}) {
            p.Ball({s * 0.21f, 0.25f, -0.03f}, {0.1f, 0.1f, 0.1f}, kHair);
            p.Ring({s * 0.215f, 0.22f, -0.03f}, {0.05f, 0.02f, 0.05f}, kTie);
            p.Ball({s * 0.235f, 0.1f, -0.04f}, {0.11f, 0.24f, 0.11f}, kHair, {0, 0, s * 12});
            p.Ball({s * 0.11f, 0.135f, 0.165f}, {0.065f, 0.035f, 0.02f}, kCheek);
            // The glint is shifted the same way on both eyes, not mirrored. It belongs to the head
            // mesh, so repainting the eyes leaves it white.
            p.Ball({s * 0.07f - 0.013f, 0.218f, 0.2f}, {0.018f, 0.018f, 0.01f}, kWhite);
        }
        p.Box({0, 0.1f, 0.186f}, {0.055f, 0.013f, 0.01f}, Rgb(200, 70, 80));
        return p.Build("Doll_Head");
    }();
    return mesh;
}

std::shared_ptr<const Mesh> EyeMesh() {
    static const auto mesh = [] {
        Pieces p;
        // White, so that the material colour set by PaintEye is what shows.
        p.Ball({}, {0.058f, 0.075f, 0.03f}, kWhite);
        return p.Build("Doll_Eye");
    }();
    return mesh;
}

eng::MeshRenderer* AddRenderer(eng::Object* o, std::shared_ptr<const Mesh> mesh) {
    return AddVertexColourRenderer(o, std::move(mesh));
}

void PaintEye(eng::MeshRenderer* r, bool watching) {
    // Changes the renderer's material in place, which relies on each eye having its own; a shared
    // one would recolour its other users too.
    eng::Material* m = r->GetMaterial();
    m->color = watching ? kEyeRed : kEyeDark;
    // Unlit while she watches, so shading does not darken the red.
    m->unlit = watching;
}

}  // namespace

DollParts BuildDollModel(eng::World& world, eng::Transform* parent, const DollLook& look) {
    DollParts parts;
    parts.root = world.CreateObject("DollModel", parent);
    // A height of zero or less falls back to scale 1, which leaves the doll at her drawn size.
    float scale = look.height > 0 ? look.height / kDrawnHeight : 1.0f;
    parts.root->GetTransform().SetLocalScale(Vec3::One() * scale);

    eng::Object* body = world.CreateObject("Body", &parts.root->GetTransform());
    AddRenderer(body, BodyMesh())->blobShadow = true;

    parts.head = world.CreateObject("head", &parts.root->GetTransform());
    parts.head->GetTransform().SetLocalPosition({0, kNeckHeight, 0});
    AddRenderer(parts.head, HeadMesh());
    for (float s : {-1.0f, 1.0f}) {
        // The eye object stays unscaled so what spawns at the muzzle keeps its own size.
        eng::Object* eye = world.CreateObject(s < 0 ? "eyeL" : "eyeR", &parts.head->GetTransform());
        // At scale 5 the eyes end up 7 m above the feet and 0.91 m in front of the neck. That
        // forward offset is what Doll::Faces measures her direction by.
        eye->GetTransform().SetLocalPosition({s * 0.07f, 0.2f, 0.182f});
        eng::Object* ball = world.CreateObject("ball", &eye->GetTransform());
        eng::MeshRenderer* r = AddRenderer(ball, EyeMesh());
        PaintEye(r, false);
        // Left goes in first; Doll takes the first entry as the start of its line of sight, so the
        // order matters.
        parts.eyes.push_back(eye);
        parts.eyeRenderers.push_back(r);
    }
    return parts;
}

void DollModel::Serialize(eng::Archive& a) {
    a("height", look.height);
    a("model", model);
}

void DollModel::Awake() {
    // A model already set means the figure exists, and a second one is not built over it.
    if (model) return;
    DollParts parts = BuildDollModel(GetObject()->GetWorld(), &GetTransform(), look);
    model = parts.root;
    head = parts.head;
    eyes.assign(parts.eyes.begin(), parts.eyes.end());
    eyeRenderers_.assign(parts.eyeRenderers.begin(), parts.eyeRenderers.end());
    SetWatching(false);
}

void DollModel::SetWatching(bool watching) {
    watching_ = watching;
    // Before Awake this list is empty, and Awake ends by setting the state to false, so a call
    // made earlier has no lasting effect.
    for (auto& r : eyeRenderers_)
        if (r) PaintEye(r.Get(), watching);
}

}  // namespace game
