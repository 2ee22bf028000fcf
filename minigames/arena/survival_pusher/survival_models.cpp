/*
 * Builds the rock and the three hand weapons out of scaled, coloured balls, boxes and cylinders,
 * with no model files. The mesh functions keep what they have built, so objects of the same kind
 * share one mesh. The components put on their mesh in Awake, and AttachWeaponModel places a weapon
 * in a character's hand.
 */
#include "minigames/arena/survival_pusher/survival_models.h"

#include <algorithm>
#include <memory>

#include "characters/hyper_character.h"
#include "core/world.h"
#include "frame/procedural_model.h"
#include "render/mesh_builders.h"

namespace game {

using eng::Color;
using eng::Mesh;
using eng::Vec3;

namespace {

constexpr Color Rgb(int r, int g, int b) { return Color::Rgb255(r, g, b); }
const Color kStone = Rgb(150, 140, 150), kStoneDark = Rgb(112, 104, 118), kStoneLight = Rgb(186, 178, 184);
const Color kWood = Rgb(226, 160, 100), kWoodDark = Rgb(196, 128, 74), kGrip = Rgb(60, 50, 70),
            kRed = Rgb(245, 90, 140), kSteel = Rgb(150, 160, 180);

// The ball and cylinder have a radius of 0.5 and the cylinder a height of 1, so the scale given to
// a piece is its full size.
struct Shapes {
    Mesh ball = eng::BuildSphere({0.5f, 8, 6});
    Mesh box = eng::BuildBox();
    Mesh cylinder = eng::BuildCylinder({0.5f, 1, 10});
};
const Shapes& Shape() {
    static const Shapes s;
    return s;
}

std::shared_ptr<const Mesh> RockMesh(float r) {
    static std::shared_ptr<const Mesh> made;
    static float madeFor = -1;
    // Only the latest radius is kept: asking for 1, 2 and 1 again builds three times. A rock
    // already dressed holds its own share of the older mesh.
    if (made && madeFor == r) return made;
    ModelPieces p;
    const float d = r * 2;
    p.Add(Shape().ball, {}, {d, d * 0.8f, d * 0.9f}, kStone, Vec3{10, 20, 5});
    p.Add(Shape().ball, {r * 0.35f, r * 0.25f, -r * 0.1f}, {d * 0.6f, d * 0.5f, d * 0.6f}, kStoneLight, Vec3{0, 40, 15});
    p.Add(Shape().ball, {-r * 0.4f, -r * 0.15f, r * 0.25f}, {d * 0.55f, d * 0.5f, d * 0.5f}, kStoneDark, Vec3{20, -30, 0});
    madeFor = r;
    return made = p.Build("Rock");
}

// Along the hand's -y, the grip at the hand.
std::shared_ptr<const Mesh> WeaponMesh(int id) {
    static std::shared_ptr<const Mesh> made[3];
    // Ids out of range take the nearest weapon: -1 gives the plank, 7 the mallet. This also keeps
    // the index inside made.
    id = std::clamp(id, 0, 2);
    if (made[id]) return made[id];
    ModelPieces p;
    switch (id) {
    case 0:  // a plank with a nail or two
        p.Add(Shape().box, {0, -0.35f, 0}, {0.09f, 0.8f, 0.03f}, kWood);
        p.Add(Shape().box, {0, -0.05f, 0}, {0.1f, 0.16f, 0.04f}, kGrip);
        p.Add(Shape().box, {0, -0.62f, 0.03f}, {0.02f, 0.02f, 0.06f}, kSteel);
        break;
    case 1:  // a baseball bat, thickening to its end
        // The bat's parts overlap by 0.02 so no gap shows: the grip ends at -0.27 and the next
        // part begins at -0.25.
        p.Add(Shape().cylinder, {0, -0.12f, 0}, {0.045f, 0.3f, 0.045f}, kGrip);
        p.Add(Shape().cylinder, {0, -0.45f, 0}, {0.07f, 0.4f, 0.07f}, kWoodDark);
        p.Add(Shape().cylinder, {0, -0.78f, 0}, {0.1f, 0.3f, 0.1f}, kWoodDark);
        p.Add(Shape().ball, {0, -0.93f, 0}, {0.1f, 0.06f, 0.1f}, kWoodDark);
        break;
    default:  // a big mallet
        p.Add(Shape().cylinder, {0, -0.4f, 0}, {0.05f, 0.85f, 0.05f}, kWood);
        // A quarter turn about z lays the head across the handle, so its 0.42 length runs along x.
        p.Add(Shape().cylinder, {0, -0.85f, 0}, {0.3f, 0.42f, 0.3f}, kRed, Vec3{0, 0, 90});
        p.Add(Shape().cylinder, {0, -0.85f, 0}, {0.32f, 0.06f, 0.32f}, kSteel, Vec3{0, 0, 90});
        break;
    }
    return made[id] = p.Build("Weapon");
}

}  // namespace

void RockModel::Awake() { DressOnce(GetObject(), RockMesh(radius)); }

void WeaponModel::Awake() { DressOnce(GetObject(), WeaponMesh(weapon)); }

void AttachWeaponModel(HyperCharacter& c, int id) {
    eng::Transform* hand = c.GetTransform().FindInDescendants("prop");
    // Without a "prop" bone nothing changes, and currentWeapon keeps its value.
    if (!hand) return;
    // The weapon held before is found by its name, so the new object must carry the same one to be
    // replaced next time.
    if (eng::Transform* old = hand->FindInDescendants("HeldWeapon")) old->GetObject()->GetWorld().Destroy(old->GetObject());
    eng::Object* o = c.GetObject()->GetWorld().CreateObject("HeldWeapon", hand);
    auto* model = o->AddComponent<WeaponModel>();
    // The id is stored as given; WeaponMesh does the clamping.
    model->weapon = id;
    DressOnce(o, WeaponMesh(id));
    c.currentWeapon = o;
}

}  // namespace game
