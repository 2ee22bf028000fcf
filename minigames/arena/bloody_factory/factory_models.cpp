/*
 * Turns a few numbers set in content into a mesh for a prop or a huggy's face. A waking component
 * passes its fields to PropMesh or FaceMesh, which looks in a static map and, on a miss, gathers
 * scaled, coloured primitives in a ModelPieces and builds them into one mesh. Components with
 * equal fields thus share a mesh, which the map keeps alive for the rest of the program. The maps
 * are plain statics, so components must not wake on several threads at once.
 */
#include "minigames/arena/bloody_factory/factory_models.h"

#include <map>
#include <memory>
#include <tuple>

#include "core/content.h"
#include "frame/procedural_model.h"
#include "render/mesh_builders.h"

namespace game {

using eng::Color;
using eng::Mesh;
using eng::Vec3;

namespace {

constexpr Color Rgb(int r, int g, int b) { return Color::Rgb255(r, g, b); }

const Color kAccents[] = {Rgb(46, 178, 160), Rgb(245, 90, 140), Rgb(255, 205, 70), Rgb(90, 150, 235)};
// Must match the length of kAccents, since PropMesh wraps an accent by it and then indexes the
// array.
constexpr int kAccentCount = 4;
const Color kSteel = Rgb(150, 160, 180), kSteelDark = Rgb(96, 104, 124), kRubber = Rgb(60, 50, 70);
const Color kWood = Rgb(206, 150, 92), kWoodDark = Rgb(170, 116, 70), kStripe = Rgb(255, 205, 70);
const Color kWhite = Rgb(255, 255, 255), kRed = Rgb(230, 60, 70), kBlack = Rgb(40, 30, 50);
const Color kWallPaint = Rgb(120, 128, 160), kWallTop = Rgb(150, 158, 190);

// Unit-sized and centred on their origin, so a piece's scale reads as its size in metres and its
// position as its centre.
struct Shapes {
    Mesh box = eng::BuildBox();
    Mesh ball = eng::BuildSphere({0.5f, 12, 8});
    Mesh tube = eng::BuildCylinder({0.5f, 1, 12});
};
const Shapes& Shape() {
    static const Shapes s;
    return s;
}

void PressPieces(ModelPieces& p, Vec3 s, Color accent) {
    // The body, a darker plinth, the hopper on top, the pipe down its side and a round gauge.
    p.Add(Shape().box, {0, 0.06f, 0}, {s.x, 0.12f, s.z}, kSteelDark);
    p.Add(Shape().box, {0, s.y * 0.42f + 0.1f, 0}, {s.x * 0.92f, s.y * 0.84f - 0.08f, s.z * 0.92f}, accent);
    p.Add(Shape().box, {0, s.y * 0.9f, 0}, {s.x * 0.6f, s.y * 0.2f, s.z * 0.6f}, kSteel);
    p.Add(Shape().box, {0, s.y * 0.56f, -s.z * 0.465f}, {s.x * 0.7f, s.y * 0.08f, 0.04f}, kStripe);
    // The pipe reaches past the footprint: at width 2 its centre is at x 1.04 and its radius is
    // 0.11, so it ends at 1.15 rather than 1.
    p.Add(Shape().tube, {s.x * 0.52f, s.y * 0.5f, s.z * 0.2f}, {0.22f, s.y * 0.9f, 0.22f}, kSteel);
    p.Add(Shape().tube, {s.x * 0.3f, s.y * 0.3f, -s.z * 0.47f}, {0.34f, 0.05f, 0.34f}, kWhite, Vec3{90, 0, 0});
    p.Add(Shape().box, {s.x * 0.3f, s.y * 0.32f, -s.z * 0.5f}, {0.04f, 0.14f, 0.02f}, kRed);
}

void CratePieces(ModelPieces& p, Vec3 s) {
    // Two crates below and one on top, turned a little, with their slats.
    float w = s.x * 0.5f, h = s.y * 0.5f;
    // At size 2, w and h are both 1: the lower crates centre on x -0.5 and 0.5 at y 0.5, the upper
    // one at y 1.5, so the stack fills the height.
    Vec3 spots[] = {{-w * 0.5f, h * 0.5f, 0}, {w * 0.5f, h * 0.5f, 0}, {0, h * 1.5f, 0}};
    float turns[] = {0, 6, -8};
    for (int i = 0; i < 3; ++i) {
        p.Add(Shape().box, spots[i], {w * 0.96f, h * 0.96f, s.z * 0.9f}, i == 2 ? kWoodDark : kWood, Vec3{0, turns[i], 0});
        p.Add(Shape().box, spots[i], {w * 1.0f, h * 0.16f, s.z * 0.94f}, kWoodDark, Vec3{0, turns[i], 0});
    }
}

void ConveyorPieces(ModelPieces& p, Vec3 s, Color accent) {
    // Legs, the belt on its frame, and parcels riding along it.
    for (float x : {-0.42f, 0.42f})
        for (float z : {-0.4f, 0.4f}) p.Add(Shape().box, {x * s.x, s.y * 0.35f, z * s.z}, {0.12f, s.y * 0.7f, 0.12f}, kSteelDark);
    p.Add(Shape().box, {0, s.y * 0.78f, 0}, {s.x, s.y * 0.16f, s.z}, accent);
    p.Add(Shape().box, {0, s.y * 0.87f, 0}, {s.x * 0.98f, 0.04f, s.z * 0.8f}, kRubber);
    for (int i = 0; i < 3; ++i) {
        float x = (-0.3f + 0.3f * static_cast<float>(i)) * s.x;
        // Parcels keep a 0.4 m edge whatever the size and rise above s.y: at height 1 they stand
        // at 0.89 and reach 1.29.
        p.Add(Shape().box, {x, s.y * 0.89f + 0.2f, 0}, {0.4f, 0.4f, 0.4f}, kWood, Vec3{0, 15.0f * static_cast<float>(i), 0});
    }
}

void WallPieces(ModelPieces& p, Vec3 s) {
    // Painted blocks with a lighter cap and the hazard stripe at knee height on both faces.
    p.Add(Shape().box, {0, s.y * 0.5f, 0}, s, kWallPaint);
    p.Add(Shape().box, {0, s.y - 0.05f, 0}, {s.x + 0.04f, 0.1f, s.z + 0.04f}, kWallTop);
    // Set in plain metres, so the stripes of walls of different heights line up; it stands 1 cm
    // out of the faces.
    p.Add(Shape().box, {0, 0.55f, 0}, {s.x + 0.02f, 0.16f, s.z + 0.02f}, kStripe);
}

std::shared_ptr<const Mesh> PropMesh(int kind, Vec3 s, int accent) {
    static std::map<std::tuple<int, float, float, float, int>, std::shared_ptr<const Mesh>> made;
    // % keeps a negative sign, so the second step is needed to land in 0 to 3: -1 becomes 3, and 5
    // becomes 1. Wrapping before the key is made lets accents 1 and 5 share a mesh.
    accent = ((accent % kAccentCount) + kAccentCount) % kAccentCount;
    auto key = std::make_tuple(kind, s.x, s.y, s.z, accent);
    if (auto it = made.find(key); it != made.end()) return it->second;
    ModelPieces p;
    switch (kind) {
    case FactoryPropModel::Crates: CratePieces(p, s); break;
    case FactoryPropModel::Conveyor: ConveyorPieces(p, s, kAccents[accent]); break;
    case FactoryPropModel::Wall: WallPieces(p, s); break;
    default: PressPieces(p, s, kAccents[accent]); break;
    }
    return made[key] = p.Build("FactoryProp");
}

std::shared_ptr<const Mesh> FaceMesh(float height) {
    static std::map<float, std::shared_ptr<const Mesh>> made;
    if (auto it = made.find(height); it != made.end()) return it->second;
    ModelPieces p;
    // The face is laid out for a height of 2.85 and scaled from there: at 5.7, k is 2 and the
    // mouth sits at y 4.76.
    const float k = height / 2.85f;
    // The grin across the face: red lips, a row of white teeth; big round eyes above.
    Vec3 mouth{0, 2.38f * k, 0.27f * k};
    p.Add(Shape().ball, mouth, Vec3{0.5f, 0.16f, 0.12f} * k, kRed);
    for (int i = 0; i < 7; ++i) {
        float x = (-0.18f + 0.06f * static_cast<float>(i)) * k;
        p.Add(Shape().box, mouth + Vec3{x, 0, 0.045f * k}, Vec3{0.045f, 0.09f, 0.03f} * k, kWhite);
    }
    for (float x : {-0.12f, 0.12f}) {
        p.Add(Shape().ball, {x * k, 2.6f * k, 0.24f * k}, Vec3{0.15f, 0.15f, 0.08f} * k, kWhite);
        p.Add(Shape().ball, {x * k, 2.6f * k, 0.28f * k}, Vec3{0.06f, 0.06f, 0.03f} * k, kBlack);
    }
    // Tufts of fur on the shoulders.
    for (float x : {-0.32f, 0.32f}) p.Add(Shape().ball, {x * k, 2.05f * k, 0}, Vec3{0.22f, 0.18f, 0.22f} * k, Rgb(70, 110, 230));
    return made[height] = p.Build("HuggyFace");
}

}  // namespace

void FactoryPropModel::Serialize(eng::Archive& a) {
    a("kind", kind);
    a("size", size);
    a("accent", accent);
}

// The fields are read here, so changing kind, size or accent after waking leaves the mesh as it
// was.
void FactoryPropModel::Awake() { DressOnce(GetObject(), PropMesh(kind, size, accent)); }

void HuggyFaceModel::Serialize(eng::Archive& a) { a("height", height); }

void HuggyFaceModel::Awake() { DressOnce(GetObject(), FaceMesh(height)); }

void RegisterFactoryModels() {
    eng::ComponentRegistry::Add<FactoryPropModel>();
    eng::ComponentRegistry::Add<HuggyFaceModel>();
}

}  // namespace game
