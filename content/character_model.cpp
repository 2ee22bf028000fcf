/*
 * Models people in code from balls, boxes, capsules and cones, together with their clothes, head
 * props, guns and animation clips. Pieces are gathered per joint and merged into one mesh each,
 * and the meshes are cached on first use and shared by later models. A finished model holds one
 * rig for the props plus one body per skin, all laid out from the same joint table, and the asset
 * controller picks which skin and headset to use. Clips address joints by name, and the animator
 * controller turns clips into states and trigger names into transitions. Joint, clip, state and
 * trigger names are plain strings repeated between the tables, so they have to be changed
 * together.
 */
#include "content/character_model.h"

#include <deque>

#include "anim/animator.h"
#include "core/content.h"
#include "render/components.h"
#include "render/mesh_builders.h"
#include "frame/asset_controller.h"
#include "frame/procedural_model.h"
#include "ui/text_mesh.h"

namespace game {

using eng::AnimationClip;
using eng::Color;
using eng::Mesh;
using eng::Vec3;

namespace {

// ---------------------------------------------------------------------------------------------
// Skeleton: every body and the rig share these joints and rest offsets, so a head prop on the
// rig sits on whichever body is shown.

enum Seg { Hips, Spine, Head, ArmL, ForearmL, ArmR, ForearmR, LegL, ShinL, LegR, ShinR, SegCount };

// One row of the skeleton: the name that clips use, the index of the parent row (-1 for the root)
// and the resting offset from that parent.
struct JointDef {
    const char* name;
    int parent;
    Vec3 rest;
};

// Chosen with the leg offsets so the feet meet the floor: 0.80 - 0.05 - 0.37 puts the knee at
// 0.38, and the shoe, centred 0.335 lower with a half-height of 0.05, ends at about -0.005.
constexpr float kHipsHeight = 0.80f;

// Rows follow the order of Seg, because they are looked up by it, and a parent stands before its
// children, because BuildSkeleton needs the parent's transform already made. Offsets add up along
// the chain: the head joint rests at 0.80 + 0.06 + 0.50 = 1.36.
const JointDef kJoints[SegCount] = {
    {"hips", -1, {0, kHipsHeight, 0}},     {"spine", Hips, {0, 0.06f, 0}},
    {"head", Spine, {0, 0.50f, 0}},        {"armL", Spine, {-0.235f, 0.41f, 0}},
    {"forearmL", ArmL, {0, -0.27f, 0}},    {"armR", Spine, {0.235f, 0.41f, 0}},
    {"forearmR", ArmR, {0, -0.27f, 0}},    {"legL", Hips, {-0.1f, -0.05f, 0}},
    {"shinL", LegL, {0, -0.37f, 0}},       {"legR", Hips, {0.1f, -0.05f, 0}},
    {"shinR", LegR, {0, -0.37f, 0}},
};

// ---------------------------------------------------------------------------------------------
// Mesh parts

struct Shapes {
    // With a radius of 0.5, the scale given to a ball is its full size along each axis. The
    // cylinder is 2 high, so its y scale is a half-height, while a cone's y scale is its whole
    // height.
    Mesh sphere = eng::BuildSphere({0.5f, 14, 9});
    Mesh box = eng::BuildBox();
    Mesh cylinder = eng::BuildCylinder({0.5f, 2, 14});
    Mesh cone = eng::BuildCone({0.5f, 1, 12});
    Mesh squareCone = eng::BuildCone({0.5f, 1, 4});
};

// Made on the first call and kept for the run, so the pieces of every skin start from the same few
// primitives.
const Shapes& Shape() {
    static const Shapes s;
    return s;
}

// One joint's pieces, merged into one mesh drawn in one call.
class Parts : public ModelPieces {
public:
    void Ball(Vec3 pos, Vec3 size, Color c, Vec3 euler = {}) { Add(Shape().sphere, pos, size, c, euler); }
    void Box(Vec3 pos, Vec3 size, Color c, Vec3 euler = {}) { Add(Shape().box, pos, size, c, euler); }
    // A disc or band: radius x, half-height y and radius z.
    void Ring(Vec3 pos, Vec3 size, Color c, Vec3 euler = {}) {
        // Doubling turns the radii into scales for a mesh of radius 0.5: a belt of radius 0.185 is
        // scaled by 0.37.
        Add(Shape().cylinder, pos, {size.x * 2, size.y, size.z * 2}, c, euler);
    }
    void Cone(Vec3 pos, float radius, float height, Color c, Vec3 euler = {}, bool square = false) {
        // The square variant has four sides instead of twelve and takes the same measures. The
        // position is the middle of the cone's base, from which it rises along its turned y axis.
        Add(square ? Shape().squareCone : Shape().cone, pos, {radius * 2, height, radius * 2}, c, euler);
    }
    void Capsule(Vec3 pos, float radius, float length, Color c, Vec3 scale = {1, 1, 1}, Vec3 euler = {}) {
        // A capsule is built for its own radius and length, since stretching a shared one would
        // flatten or lengthen its round ends. The mesh is a temporary, so it is handed to Own,
        // unlike the shared shapes above.
        Add(Own(eng::BuildCapsule({radius, length, 12, 3})), pos, scale, c, euler);
    }
};

constexpr Color Rgb(int r, int g, int b) { return Color::Rgb255(r, g, b); }

const Color kSkinTone = Rgb(255, 208, 172);
const Color kEye = Rgb(30, 28, 36);
const Color kWhite = Rgb(246, 246, 246);
const Color kCheek = Rgb(255, 140, 150);
const Color kBlack = Rgb(32, 32, 38);

// The colours of one outfit by body region, plus switches for what the head gets. `hair` is a
// colour and `hair_` says whether there is hair at all; `cheeks` counts only while `face` is on.
// The clothes have no colour set here, so a skin has to give them before BaseBody runs.
struct Style {
    Color top, sleeve, cuff, pants, shin, shoe, hand = kSkinTone, head = kSkinTone, hair = Rgb(70, 45, 30);
    bool hair_ = true;
    bool face = true;
    bool cheeks = true;
};

// The pieces of one skin, indexed by Seg. A joint may stay empty and then gets no mesh.
struct Body {
    Parts p[SegCount];
};

void Eyes(Parts& h, Color eye = kEye, Color shine = kWhite) {
    for (float s : {-1.0f, 1.0f}) {
        h.Ball({s * 0.078f, 0.22f, 0.188f}, {0.058f, 0.078f, 0.045f}, eye);
        // The shift of -0.012 is not mirrored with the eye, so both highlights sit on the same
        // side, as under one light: at x -0.09 and 0.066 for eyes at -0.078 and 0.078.
        h.Ball({s * 0.078f - 0.012f, 0.24f, 0.208f}, {0.02f, 0.02f, 0.01f}, shine);
    }
}

// Puts the common figure on the joints in the colours of `s`; skins add their details on top
// afterwards. Positions are relative to each joint, with +z the front and -x the left, so a piece
// follows its joint when a clip turns it.
void BaseBody(Body& b, const Style& s) {
    b.p[Hips].Ball({0, 0, 0}, {0.36f, 0.22f, 0.27f}, s.pants);
    // The scale flattens the torso to about 0.190 sideways (0.17 x 1.12) and 0.139 front to back
    // (0.17 x 0.82). Chest and belt details in the skins are placed against these figures, so a
    // wider torso would swallow them.
    b.p[Spine].Capsule({0, 0.21f, 0}, 0.17f, 0.52f, s.top, {1.12f, 1, 0.82f});
    b.p[Spine].Ring({0, 0.47f, 0}, {0.055f, 0.04f, 0.055f}, s.head);
    Parts& h = b.p[Head];
    h.Ball({0, 0.2f, 0}, {0.44f, 0.41f, 0.41f}, s.head);
    if (s.face) {
        Eyes(h);
        if (s.cheeks)
            for (float x : {-1.0f, 1.0f}) h.Ball({x * 0.125f, 0.155f, 0.165f}, {0.055f, 0.03f, 0.02f}, kCheek);
        h.Box({0, 0.125f, 0.195f}, {0.05f, 0.014f, 0.01f}, Rgb(150, 70, 70));
    }
    if (s.hair_) {
        // Both hair balls are wider than the head but shifted up or back. The lower one reaches
        // only z 0.09 at the front, against 0.205 for the head, which leaves the face clear.
        h.Ball({0, 0.31f, -0.015f}, {0.46f, 0.28f, 0.44f}, s.hair);
        h.Ball({0, 0.22f, -0.07f}, {0.45f, 0.34f, 0.32f}, s.hair);
    }
    // `side + 1` is the forearm or the shin: Seg lists each lower limb directly after its upper
    // one, and this loop and the next break if that order changes.
    for (int side : {ArmL, ArmR}) {
        // A ball at the shoulder, wider than the sleeve, covers the gap that opens between arm and
        // torso when the arm is raised.
        b.p[side].Ball({0, -0.01f, 0}, {0.15f, 0.15f, 0.15f}, s.sleeve);
        b.p[side].Capsule({0, -0.13f, 0}, 0.062f, 0.3f, s.sleeve);
        b.p[side + 1].Capsule({0, -0.11f, 0}, 0.056f, 0.25f, s.cuff);
        b.p[side + 1].Ball({0, -0.25f, 0}, {0.13f, 0.13f, 0.13f}, s.hand);
    }
    for (int side : {LegL, LegR}) {
        b.p[side].Capsule({0, -0.18f, 0}, 0.085f, 0.4f, s.pants);
        b.p[side + 1].Capsule({0, -0.16f, 0}, 0.074f, 0.34f, s.shin);
        // Moved forward of the shin so the foot points along +z.
        b.p[side + 1].Ball({0, -0.335f, 0.04f}, {0.15f, 0.1f, 0.26f}, s.shoe);
    }
}

// Marks along the outer side of each limb (tracksuit stripes, seams).
void SideStripes(Body& b, Color c, float w = 0.022f) {
    for (int side : {ArmL, ArmR}) {
        // Left is -x, so the sign puts the stripe on the outside of either limb. Its centre lies
        // just under the surface: 0.058 plus half the width of 0.022 reaches 0.069, past the
        // sleeve's radius of 0.062, so a thin edge shows.
        float x = side == ArmL ? -1.0f : 1.0f;
        b.p[side].Box({x * 0.058f, -0.13f, 0}, {w, 0.3f, 0.035f}, c);
        b.p[side + 1].Box({x * 0.052f, -0.1f, 0}, {w, 0.22f, 0.032f}, c);
    }
    for (int side : {LegL, LegR}) {
        float x = side == LegL ? -1.0f : 1.0f;
        b.p[side].Box({x * 0.08f, -0.18f, 0}, {w, 0.4f, 0.04f}, c);
        b.p[side + 1].Box({x * 0.07f, -0.14f, 0}, {w, 0.3f, 0.036f}, c);
    }
}

// A ball flattened along z, so that it lies on the cloth as a patch. `turn` swings the thin side
// around the body: near 0 for the chest or back, 90 for the flanks, where the surface faces along
// x.
void Blotch(Parts& p, Vec3 pos, float size, Color c, float turn) {
    p.Ball(pos, {size * 1.3f, size, size * 0.6f}, c, {0, turn, 25});
}

// Each skin sets its colours, calls BaseBody, which reads them once, and then adds its own pieces;
// a colour changed after that call no longer reaches the base figure. Where a skin covers or
// redraws the head, it turns face and hair off first. The Count value gives a body with no pieces.
Body MakeSkin(CharacterSkin skin) {
    Body b;
    Style s;
    switch (skin) {
        case CharacterSkin::Tracksuit: {
            Color teal = Rgb(18, 160, 148);
            s.top = s.sleeve = s.cuff = s.pants = s.shin = teal;
            s.shoe = kWhite;
            BaseBody(b, s);
            SideStripes(b, kWhite);
            // The zip is centred at z 0.138 and 0.012 thick, so it stands about 0.005 out of the
            // torso's front at 0.139.
            b.p[Spine].Box({0, 0.22f, 0.138f}, {0.016f, 0.42f, 0.012f}, kWhite);
            b.p[Spine].Ring({0, 0.44f, 0}, {0.15f, 0.025f, 0.11f}, kWhite);
            break;
        }
        case CharacterSkin::Guard: {
            Color pink = Rgb(236, 64, 122);
            s.top = s.sleeve = s.cuff = s.pants = s.shin = pink;
            s.shoe = s.hand = kBlack;
            s.head = pink;
            s.face = s.hair_ = false;
            BaseBody(b, s);
            Parts& h = b.p[Head];
            h.Ball({0, 0.2f, -0.01f}, {0.47f, 0.45f, 0.44f}, pink);  // hood
            h.Ball({0, 0.19f, 0.13f}, {0.36f, 0.37f, 0.2f}, kBlack);  // mask
            // A cylinder stands along y, so a quarter turn about x makes the disc face forward.
            // The black disc's front is at 0.244 and the white one's at 0.238, which leaves a
            // white circle 0.075 - 0.052 = 0.023 wide.
            h.Ring({0, 0.2f, 0.232f}, {0.075f, 0.006f, 0.075f}, kWhite, {90, 0, 0});
            h.Ring({0, 0.2f, 0.238f}, {0.052f, 0.006f, 0.052f}, kBlack, {90, 0, 0});
            b.p[Hips].Ring({0, 0.06f, 0}, {0.185f, 0.025f, 0.14f}, kBlack);
            b.p[Spine].Ring({0, 0.01f, 0}, {0.18f, 0.02f, 0.135f}, kBlack);
            break;
        }
        case CharacterSkin::Striped: {
            Color red = Rgb(226, 52, 60);
            s.top = s.sleeve = kWhite;
            s.cuff = kSkinTone;
            s.pants = s.shin = Rgb(40, 60, 120);
            s.shoe = red;
            BaseBody(b, s);
            // Radii of 0.197 and 0.146 are slightly larger than the torso's 0.190 and 0.139, so
            // the bands show all the way around.
            for (float y : {0.13f, 0.21f, 0.29f}) b.p[Spine].Ring({0, y, 0}, {0.197f, 0.022f, 0.146f}, red);
            b.p[Spine].Ring({0, 0.05f, 0}, {0.17f, 0.02f, 0.12f}, red);
            for (int side : {ArmL, ArmR})
                for (float y : {-0.06f, -0.15f}) b.p[side].Ring({0, y, 0}, {0.066f, 0.02f, 0.066f}, red);
            b.p[Head].Ball({0, 0.4f, -0.02f}, {0.2f, 0.12f, 0.2f}, s.hair);  // a tuft
            break;
        }
        case CharacterSkin::Denim: {
            Color jacket = Rgb(74, 118, 190), jeans = Rgb(46, 76, 140), seam = Rgb(150, 185, 235);
            s.top = s.sleeve = s.cuff = jacket;
            s.pants = s.shin = jeans;
            s.shoe = Rgb(120, 72, 40);
            s.hair = Rgb(240, 196, 90);
            BaseBody(b, s);
            b.p[Spine].Box({0, 0.24f, 0.132f}, {0.13f, 0.34f, 0.03f}, kWhite);
            for (float x : {-1.0f, 1.0f}) {
                // A mirrored pair needs the sign on the angle as well as on the position; with the
                // sign on x alone both collar flaps would lean the same way.
                b.p[Spine].Box({x * 0.07f, 0.42f, 0.12f}, {0.09f, 0.07f, 0.03f}, jeans, {0, 0, x * 30});
                b.p[Spine].Box({x * 0.1f, 0.27f, 0.128f}, {0.06f, 0.05f, 0.02f}, seam);
            }
            b.p[Hips].Ring({0, 0.06f, 0}, {0.185f, 0.025f, 0.14f}, Rgb(110, 64, 36));
            for (int side : {LegL, LegR}) {
                b.p[side].Box({0, -0.18f, 0.08f}, {0.012f, 0.38f, 0.02f}, seam);
                b.p[side + 1].Box({0, -0.14f, 0.07f}, {0.012f, 0.28f, 0.02f}, seam);
            }
            break;
        }
        case CharacterSkin::Gold: {
            Color gold = Rgb(255, 196, 40), deep = Rgb(214, 150, 20), shine = Rgb(255, 240, 160);
            s.top = s.sleeve = s.cuff = gold;
            s.pants = s.shin = deep;
            s.shoe = deep;
            s.hand = s.head = gold;
            s.hair_ = false;
            s.cheeks = false;
            BaseBody(b, s);
            b.p[Head].Ball({0, 0.4f, 0}, {0.16f, 0.1f, 0.16f}, deep);
            // The quarter turn about x lays the cone's axis forward, so this is a round medallion
            // 0.02 thick with its point towards the viewer.
            b.p[Spine].Cone({0, 0.2f, 0.13f}, 0.07f, 0.02f, shine, {90, 0, 0});
            b.p[Spine].Ring({0, 0.44f, 0}, {0.15f, 0.025f, 0.11f}, deep);
            b.p[Hips].Ring({0, 0.06f, 0}, {0.185f, 0.03f, 0.14f}, shine);
            break;
        }
        case CharacterSkin::Camo: {
            Color olive = Rgb(110, 128, 62), dark = Rgb(50, 70, 36), brown = Rgb(124, 96, 56);
            s.top = s.sleeve = s.cuff = s.pants = s.shin = olive;
            s.shoe = kBlack;
            BaseBody(b, s);
            Parts& t = b.p[Spine];
            Blotch(t, {-0.08f, 0.3f, 0.12f}, 0.08f, dark, 10);
            Blotch(t, {0.09f, 0.14f, 0.12f}, 0.07f, brown, -20);
            Blotch(t, {0.06f, 0.33f, -0.12f}, 0.08f, brown, 30);
            Blotch(t, {-0.07f, 0.12f, -0.12f}, 0.075f, dark, -10);
            // The two patches on the flanks are turned by 90 so that their flat sides face
            // outwards along x.
            Blotch(t, {0.18f, 0.24f, 0}, 0.06f, dark, 90);
            Blotch(t, {-0.18f, 0.2f, 0.01f}, 0.06f, brown, 90);
            for (int side : {LegL, LegR}) {
                float x = side == LegL ? -1.0f : 1.0f;
                Blotch(b.p[side], {x * 0.02f, -0.1f, 0.07f}, 0.055f, dark, 0);
                Blotch(b.p[side], {x * 0.07f, -0.26f, 0.0f}, 0.05f, brown, 90);
                Blotch(b.p[side + 1], {0, -0.1f, 0.06f}, 0.05f, brown, 0);
            }
            for (int side : {ArmL, ArmR}) Blotch(b.p[side], {0, -0.12f, 0.05f}, 0.045f, dark, 0);
            b.p[Head].Ball({0, 0.33f, 0}, {0.47f, 0.22f, 0.45f}, dark);  // cap
            // The peak of the cap, reaching to z 0.28, well ahead of the face.
            b.p[Head].Ball({0, 0.3f, 0.2f}, {0.22f, 0.04f, 0.16f}, dark);
            break;
        }
        case CharacterSkin::Hoodie: {
            Color orange = Rgb(255, 140, 40), deep = Rgb(220, 100, 20);
            s.top = s.sleeve = s.cuff = orange;
            s.pants = s.shin = Rgb(120, 122, 136);
            s.shoe = kWhite;
            BaseBody(b, s);
            b.p[Spine].Ball({0, 0.45f, -0.1f}, {0.32f, 0.2f, 0.2f}, deep);  // the hood, down
            b.p[Spine].Box({0, 0.1f, 0.128f}, {0.22f, 0.1f, 0.03f}, deep);  // pocket
            for (float x : {-1.0f, 1.0f}) b.p[Spine].Box({x * 0.04f, 0.36f, 0.14f}, {0.014f, 0.1f, 0.014f}, kWhite);
            for (int side : {ForearmL, ForearmR}) b.p[side].Ring({0, -0.2f, 0}, {0.06f, 0.02f, 0.06f}, deep);
            break;
        }
        case CharacterSkin::Panda: {
            s.top = kWhite;
            s.sleeve = s.cuff = s.pants = s.shin = s.hand = s.shoe = kBlack;
            s.head = kWhite;
            s.face = s.hair_ = false;
            BaseBody(b, s);
            Parts& h = b.p[Head];
            for (float x : {-1.0f, 1.0f}) {
                // The dark patches tilt in opposite directions through the sign of x, and the
                // white dots are set further forward so they are not buried in them.
                h.Ball({x * 0.085f, 0.21f, 0.17f}, {0.11f, 0.13f, 0.06f}, kBlack, {0, 0, x * 25});
                h.Ball({x * 0.085f, 0.225f, 0.2f}, {0.035f, 0.035f, 0.02f}, kWhite);
                h.Ball({x * 0.155f, 0.38f, 0}, {0.13f, 0.13f, 0.07f}, kBlack);
            }
            h.Ball({0, 0.14f, 0.2f}, {0.05f, 0.035f, 0.03f}, kBlack);
            b.p[Spine].Ring({0, 0.42f, 0}, {0.18f, 0.05f, 0.13f}, kBlack);
            break;
        }
        case CharacterSkin::Ninja: {
            Color ninja = Rgb(40, 40, 56), red = Rgb(220, 40, 50);
            s.top = s.sleeve = s.cuff = s.pants = s.shin = s.hand = s.shoe = ninja;
            s.head = ninja;
            s.face = s.hair_ = false;
            BaseBody(b, s);
            Parts& h = b.p[Head];
            // A strip of skin in the eye slit: its front at 0.13 + 0.08 = 0.21 just passes the
            // head's 0.205, so it shows through the mask colour. Eyes is called directly because
            // the ordinary face would add a mouth and cheeks.
            h.Ball({0, 0.22f, 0.13f}, {0.34f, 0.1f, 0.16f}, kSkinTone);
            Eyes(h);
            h.Ring({0, 0.31f, 0}, {0.23f, 0.03f, 0.215f}, red);
            h.Box({0.05f, 0.25f, -0.22f}, {0.04f, 0.16f, 0.02f}, red, {0, 0, 25});
            h.Box({-0.02f, 0.24f, -0.22f}, {0.04f, 0.14f, 0.02f}, red, {0, 0, -15});
            b.p[Hips].Ring({0, 0.06f, 0}, {0.185f, 0.035f, 0.14f}, red);
            break;
        }
        case CharacterSkin::Astronaut: {
            Color suit = Rgb(240, 242, 248), grey = Rgb(150, 156, 170), visor = Rgb(40, 70, 130);
            s.top = s.sleeve = s.cuff = s.pants = s.shin = suit;
            s.hand = s.shoe = grey;
            s.head = suit;
            s.face = s.hair_ = false;
            BaseBody(b, s);
            Parts& h = b.p[Head];
            h.Ball({0, 0.2f, 0}, {0.54f, 0.52f, 0.52f}, suit);
            // The visor reaches z 0.28 against the helmet's 0.26, so it bulges out of the shell
            // and leaves a rim of suit colour around it.
            h.Ball({0, 0.21f, 0.16f}, {0.4f, 0.3f, 0.24f}, visor);
            h.Ball({0.08f, 0.27f, 0.265f}, {0.08f, 0.05f, 0.02f}, Rgb(170, 210, 255));
            h.Ring({0, -0.04f, 0}, {0.15f, 0.03f, 0.15f}, grey);
            b.p[Spine].Box({0, 0.22f, 0.13f}, {0.15f, 0.11f, 0.04f}, grey);
            b.p[Spine].Ball({-0.035f, 0.23f, 0.15f}, {0.035f, 0.035f, 0.02f}, Rgb(230, 60, 60));
            b.p[Spine].Ball({0.035f, 0.23f, 0.15f}, {0.035f, 0.035f, 0.02f}, Rgb(60, 140, 240));
            for (int side : {ForearmL, ForearmR}) b.p[side].Ring({0, -0.19f, 0}, {0.065f, 0.025f, 0.065f}, Rgb(255, 130, 40));
            for (int side : {ShinL, ShinR}) b.p[side].Ring({0, -0.27f, 0}, {0.08f, 0.03f, 0.08f}, grey);
            break;
        }
        case CharacterSkin::Robe: {
            Color robe = Rgb(120, 80, 200), trim = Rgb(250, 200, 60);
            s.top = s.sleeve = s.cuff = s.pants = s.shin = robe;
            s.shoe = Rgb(140, 90, 50);
            s.hair = Rgb(230, 230, 236);
            BaseBody(b, s);
            // The skirt hangs from the hips, not the legs: its base is 0.58 below the joint and
            // its tip 0.14 above, so the legs swing inside it.
            b.p[Hips].Cone({0, -0.58f, 0}, 0.3f, 0.72f, robe);
            b.p[Hips].Ring({0, -0.56f, 0}, {0.3f, 0.02f, 0.3f}, trim);
            b.p[Hips].Ring({0, 0.05f, 0}, {0.19f, 0.03f, 0.145f}, trim);
            b.p[Spine].Box({0, 0.22f, 0.135f}, {0.04f, 0.42f, 0.02f}, trim);
            for (int side : {ForearmL, ForearmR}) b.p[side].Cone({0, -0.22f, 0}, 0.1f, 0.22f, robe);
            b.p[Head].Ball({0, 0.06f, 0.15f}, {0.26f, 0.24f, 0.14f}, s.hair);  // beard
            break;
        }
        case CharacterSkin::Skeleton: {
            Color bone = Rgb(245, 242, 228);
            s.top = s.sleeve = s.cuff = s.pants = s.shin = s.shoe = kBlack;
            s.hand = s.head = bone;
            s.face = s.hair_ = false;
            BaseBody(b, s);
            Parts& h = b.p[Head];
            for (float x : {-1.0f, 1.0f}) h.Ball({x * 0.08f, 0.22f, 0.175f}, {0.1f, 0.11f, 0.06f}, kBlack);
            h.Cone({0, 0.14f, 0.2f}, 0.025f, 0.04f, kBlack, {0, 0, 0}, true);
            h.Box({0, 0.08f, 0.18f}, {0.12f, 0.035f, 0.02f}, kBlack);
            // Three pale teeth set ahead of the black mouth; their depth of 0.19 against 0.18
            // keeps them in front.
            for (float x : {-0.04f, 0.0f, 0.04f}) h.Box({x, 0.08f, 0.19f}, {0.025f, 0.028f, 0.01f}, bone);
            Parts& t = b.p[Spine];
            t.Box({0, 0.24f, 0.138f}, {0.03f, 0.26f, 0.02f}, bone);
            for (float y : {0.16f, 0.24f, 0.32f}) t.Box({0, y, 0.135f}, {0.24f, 0.03f, 0.02f}, bone);
            t.Box({0, 0.22f, -0.138f}, {0.03f, 0.4f, 0.02f}, bone);
            b.p[Hips].Ball({0, 0, 0.1f}, {0.2f, 0.1f, 0.08f}, bone);
            // The bones are thin strips on the front of the black limbs. These loops name every
            // limb joint one by one, since upper and lower limbs get the same strip.
            for (int side : {ArmL, ForearmL, ArmR, ForearmR})
                b.p[side].Box({0, -0.12f, 0.05f}, {0.03f, 0.22f, 0.02f}, bone);
            for (int side : {LegL, ShinL, LegR, ShinR})
                b.p[side].Box({0, -0.17f, 0.07f}, {0.035f, 0.3f, 0.02f}, bone);
            break;
        }
        case CharacterSkin::Suit: {
            // A sharp two-piece: a dark jacket over a white shirt and a red tie, black shoes,
            // the hair combed back.
            Color jacket = Rgb(44, 48, 72), lapel = Rgb(30, 32, 50), tie = Rgb(214, 40, 60);
            s.top = s.sleeve = s.pants = s.shin = jacket;
            s.cuff = jacket;
            s.shoe = kBlack;
            s.hair = Rgb(40, 30, 26);
            BaseBody(b, s);
            Parts& t = b.p[Spine];
            t.Box({0, 0.33f, 0.13f}, {0.11f, 0.22f, 0.03f}, kWhite, {0, 0, 0});
            // The front is built in layers of growing depth so that no two faces coincide: the
            // shirt ends at z 0.145, the lapels at 0.15 and the knot of the tie at 0.16.
            for (float x : {-1.0f, 1.0f}) t.Box({x * 0.06f, 0.32f, 0.14f}, {0.05f, 0.24f, 0.02f}, lapel, {0, 0, x * 16});
            t.Box({0, 0.37f, 0.15f}, {0.035f, 0.035f, 0.02f}, tie);
            t.Box({0, 0.27f, 0.15f}, {0.04f, 0.15f, 0.015f}, tie);
            for (float y : {0.16f, 0.08f}) t.Ball({0.0f, y, 0.145f}, {0.02f, 0.02f, 0.01f}, lapel);
            b.p[Spine].Box({-0.1f, 0.33f, 0.135f}, {0.05f, 0.015f, 0.01f}, kWhite);  // pocket square
            for (int side : {ForearmL, ForearmR}) b.p[side].Ring({0, -0.2f, 0}, {0.06f, 0.015f, 0.06f}, kWhite);
            b.p[Head].Ball({0, 0.36f, -0.04f}, {0.44f, 0.12f, 0.4f}, s.hair);
            break;
        }
        case CharacterSkin::Count: break;
    }
    return b;
}

// Head props on the rig's head (its centre 0.2 above the joint, radius about 0.22).
Parts MakeHeadset(CharacterHeadset which) {
    // Positions are relative to the head joint. The None entry returns no pieces, which
    // HeadsetMesh turns into a null mesh.
    Parts p;
    switch (which) {
        case CharacterHeadset::None:
        case CharacterHeadset::Count: break;
        case CharacterHeadset::CatEars:
            for (float x : {-1.0f, 1.0f}) {
                // A negative turn about z tips the cone towards +x, so the sign sends each ear
                // outwards on its own side. The pink inner ear takes the same tilt and lies
                // slightly further forward.
                p.Cone({x * 0.13f, 0.34f, 0}, 0.08f, 0.16f, Rgb(255, 150, 50), {0, 0, -x * 25});
                p.Cone({x * 0.128f, 0.35f, 0.025f}, 0.045f, 0.1f, Rgb(255, 170, 190), {0, 0, -x * 25});
            }
            break;
        case CharacterHeadset::BunnyEars:
            for (float x : {-1.0f, 1.0f}) {
                p.Capsule({x * 0.08f, 0.52f, 0}, 0.05f, 0.32f, kWhite, {1, 1, 0.55f}, {0, 0, -x * 12});
                p.Capsule({x * 0.08f, 0.52f, 0.022f}, 0.028f, 0.24f, Rgb(255, 170, 200), {1, 1, 0.4f}, {0, 0, -x * 12});
            }
            break;
        case CharacterHeadset::PartyHat: {
            Vec3 euler{0, 0, -15};
            eng::Quat q = eng::Quat::Euler(euler);
            Vec3 base{0.04f, 0.37f, 0};
            p.Cone(base, 0.12f, 0.3f, Rgb(240, 60, 160), euler);
            // The offsets run up the hat's tilted axis, so bands and bobble stay on it whatever
            // the tilt. The radii follow the slope: at 0.1 of 0.3 the hat is 0.12 x 2/3 = 0.08
            // wide in radius, and the band's 0.082 lies just outside it.
            p.Cone(base + q * Vec3{0, 0.1f, 0}, 0.082f, 0.03f, Rgb(255, 220, 60), euler);
            p.Cone(base + q * Vec3{0, 0.19f, 0}, 0.046f, 0.03f, Rgb(80, 200, 255), euler);
            p.Ball(base + q * Vec3{0, 0.3f, 0}, {0.08f, 0.08f, 0.08f}, Rgb(255, 220, 60));
            break;
        }
        case CharacterHeadset::Crown: {
            Color gold = Rgb(255, 200, 40);
            p.Ring({0, 0.41f, 0}, {0.15f, 0.045f, 0.15f}, gold);
            for (int i = 0; i < 5; ++i) {
                // Five points 72 degrees apart; the first, at angle 0, stands at the front (+z),
                // above the jewel.
                float a = static_cast<float>(i) / 5 * 2 * eng::kPi;
                p.Cone({0.13f * std::sin(a), 0.45f, 0.13f * std::cos(a)}, 0.04f, 0.09f, gold);
            }
            p.Ball({0, 0.41f, 0.15f}, {0.05f, 0.05f, 0.03f}, Rgb(230, 30, 60));
            break;
        }
        case CharacterHeadset::Headphones: {
            Color band = Rgb(50, 50, 60), cup = Rgb(240, 60, 80);
            for (int i = 0; i <= 6; ++i) {
                // Seven boxes from -75 to 75 degrees, measured from straight up, on a circle
                // around the head's centre at 0.2. Turning each by -a lays it along the arc: the
                // middle one, i = 3, sits flat on top at 0.445.
                float a = (-75 + 25 * static_cast<float>(i)) * eng::kDeg2Rad;
                p.Box({0.245f * std::sin(a), 0.2f + 0.245f * std::cos(a), 0}, {0.07f, 0.035f, 0.06f}, band,
                      {0, 0, -a * eng::kRad2Deg});
            }
            for (float x : {-1.0f, 1.0f}) {
                // Turned a quarter about z, the cylinder's axis runs sideways, so the pads cover
                // the ears.
                p.Ring({x * 0.23f, 0.19f, 0}, {0.085f, 0.035f, 0.085f}, cup, {0, 0, 90});
                p.Ring({x * 0.265f, 0.19f, 0}, {0.05f, 0.01f, 0.05f}, band, {0, 0, 90});
            }
            break;
        }
        case CharacterHeadset::Viking: {
            Color metal = Rgb(160, 166, 180), horn = Rgb(250, 236, 200);
            p.Ball({0, 0.3f, 0}, {0.48f, 0.32f, 0.46f}, metal);
            p.Ring({0, 0.25f, 0}, {0.24f, 0.03f, 0.23f}, Rgb(140, 90, 50));
            p.Box({0, 0.28f, 0.21f}, {0.04f, 0.12f, 0.03f}, metal);
            for (float x : {-1.0f, 1.0f}) p.Cone({x * 0.2f, 0.32f, 0}, 0.055f, 0.22f, horn, {0, 0, -x * 60});
            break;
        }
        case CharacterHeadset::Halo:
            // Tipped towards the viewer a little, so it reads as a ring from the front too.
            for (int i = 0; i < 18; ++i) {
                // Eighteen boxes at steps of 20 degrees. Each turns with its angle so that it
                // keeps the same side towards the centre.
                float a = static_cast<float>(i) / 18 * 2 * eng::kPi;
                eng::Quat tilt = eng::Quat::Euler({-18, 0, 0});
                // The tilt is applied before the ring is raised, so it tips about its own centre
                // and not about the head joint; the front edge goes up by about 0.05.
                Vec3 at = tilt * Vec3{0.16f * std::sin(a), 0, 0.16f * std::cos(a)} + Vec3{0, 0.58f, 0};
                p.Add(Shape().box, at, {0.065f, 0.045f, 0.05f}, Rgb(255, 225, 70),
                      tilt * eng::Quat::Euler({0, a * eng::kRad2Deg + 90, 0}));
            }
            break;
    }
    return p;
}

// The merged meshes of one skin, by joint. A null entry means the joint has nothing to draw.
struct SkinMeshes {
    std::shared_ptr<const Mesh> seg[SegCount];
};

// Built once per run and shared by every character.
const SkinMeshes& SkinMesh(int skin) {
    static std::vector<SkinMeshes> cache;
    // The first call builds every skin, so later characters cost no mesh work. The vector gets its
    // full size before it is filled and is not resized again, which keeps the returned references
    // valid.
    if (cache.empty()) {
        cache.resize(kCharacterSkinCount);
        for (int i = 0; i < kCharacterSkinCount; ++i) {
            Body b = MakeSkin(static_cast<CharacterSkin>(i));
            for (int j = 0; j < SegCount; ++j)
                if (!b.p[j].Empty())
                    cache[static_cast<size_t>(i)].seg[j] =
                        b.p[j].Build(std::string("Character_") + CharacterSkinName(i) + "_" + kJoints[j].name);
        }
    }
    // The index is not checked; it has to be from 0 to kCharacterSkinCount - 1.
    return cache[static_cast<size_t>(skin)];
}

std::shared_ptr<const Mesh> HeadsetMesh(int headset) {
    static std::vector<std::shared_ptr<const Mesh>> cache;
    if (cache.empty())
        for (int i = 0; i < kCharacterHeadsetCount; ++i) {
            Parts p = MakeHeadset(static_cast<CharacterHeadset>(i));
            // An empty prop still takes its place as a null entry, or the headsets after it would
            // move down by one.
            cache.push_back(p.Empty() ? nullptr : p.Build(std::string("Headset_") + CharacterHeadsetName(i)));
        }
    return cache[static_cast<size_t>(headset)];
}

eng::MeshRenderer* AddRenderer(eng::Object* o, std::shared_ptr<const Mesh> mesh) {
    return AddVertexColourRenderer(o, std::move(mesh));
}

// A full skeleton under `parent`; `skin` >= 0 hangs that skin's pieces on its joints.
void BuildSkeleton(eng::World& world, eng::Transform* parent, int skin, eng::Transform* out[SegCount]) {
    // With a negative skin the joints are made without meshes; the rig uses this, as it has to
    // carry props but no body.
    const SkinMeshes* meshes = skin >= 0 ? &SkinMesh(skin) : nullptr;
    for (int j = 0; j < SegCount; ++j) {
        // The parent's entry in `out` was filled by an earlier pass of this loop, which relies on
        // the row order of kJoints.
        eng::Transform* up = kJoints[j].parent < 0 ? parent : out[kJoints[j].parent];
        eng::Object* o = world.CreateObject(kJoints[j].name, up);
        o->GetTransform().SetLocalPosition(kJoints[j].rest);
        out[j] = &o->GetTransform();
        if (meshes && meshes->seg[j]) AddRenderer(o, meshes->seg[j]);
    }
}

// ---------------------------------------------------------------------------------------------
// Guards' guns, modelled with the barrel along +z and the sights up, the grip at the origin.

const Color kGunMetal = Rgb(62, 64, 72);
const Color kGunWood = Rgb(150, 90, 45);

std::shared_ptr<const Mesh> PistolMesh() {
    // Made once and shared by both pistols and by later guards.
    static const auto mesh = [] {
        Parts p;
        p.Box({0, -0.04f, -0.01f}, {0.035f, 0.1f, 0.045f}, kBlack, {-15, 0, 0});  // grip
        p.Box({0, 0.035f, 0.045f}, {0.04f, 0.05f, 0.19f}, kGunMetal);              // slide
        p.Box({0, -0.005f, 0.04f}, {0.01f, 0.035f, 0.05f}, kBlack);                // trigger guard
        p.Box({0, 0.065f, 0.13f}, {0.01f, 0.012f, 0.012f}, kBlack);                // front sight
        return p.Build("Gun_Pistol");
    }();
    return mesh;
}

std::shared_ptr<const Mesh> RifleMesh() {
    static const auto mesh = [] {
        Parts p;
        p.Box({0, -0.01f, -0.25f}, {0.05f, 0.09f, 0.2f}, kGunWood, {6, 0, 0});      // stock
        p.Box({0, 0.04f, 0.0f}, {0.06f, 0.08f, 0.3f}, kGunMetal);                   // receiver
        p.Box({0, -0.05f, -0.03f}, {0.04f, 0.1f, 0.05f}, kBlack, {-15, 0, 0});     // grip
        p.Box({0, -0.07f, 0.1f}, {0.04f, 0.15f, 0.06f}, kBlack, {25, 0, 0});       // magazine
        p.Box({0, 0.035f, 0.24f}, {0.055f, 0.06f, 0.18f}, kGunWood);                // handguard
        // The cylinder is turned to lie along z: with a half-length of 0.12 around 0.43 the barrel
        // runs from 0.31 to 0.55.
        p.Ring({0, 0.045f, 0.43f}, {0.012f, 0.12f, 0.012f}, kGunMetal, {90, 0, 0});  // barrel
        p.Box({0, 0.085f, 0.5f}, {0.01f, 0.04f, 0.012f}, kGunMetal);                // front sight
        return p.Build("Gun_Rifle");
    }();
    return mesh;
}

// In a hand the barrel runs along the forearm (the joint's -y) with the sights on the back of the
// hand (+z), so an arm raised straight ahead aims the gun ahead, sights up.
constexpr Vec3 kGunInHand{90, 0, 0};

// Hangs a gun on a hand and gives it a `muzzle` child, placed in the gun's own space. The child
// follows recoil and aim with the gun, and it is switched off along with a hidden gun.
eng::Object* AddGun(eng::World& world, eng::Transform& hand, const char* name, std::shared_ptr<const Mesh> mesh,
                    Vec3 muzzleAt, bool shown) {
    eng::Object* gun = world.CreateObject(name, &hand);
    gun->GetTransform().SetLocalEuler(kGunInHand);
    AddRenderer(gun, std::move(mesh));
    eng::Object* muzzle = world.CreateObject("muzzle", &gun->GetTransform());
    muzzle->GetTransform().SetLocalPosition(muzzleAt);
    gun->SetActive(shown);
    return gun;
}

void AddGuardGuns(eng::World& world, eng::Transform& rightHand, eng::Transform& leftHand) {
    // The muzzle points lie 0.01 ahead of the metal: the rifle's barrel ends at 0.55 and the
    // pistol's slide at 0.045 + 0.095 = 0.14. The rifle starts shown and both pistols hidden.
    AddGun(world, rightHand, "AK", RifleMesh(), {0, 0.045f, 0.56f}, true);
    AddGun(world, rightHand, "pistolR", PistolMesh(), {0, 0.035f, 0.15f}, false);
    AddGun(world, leftHand, "pistolL", PistolMesh(), {0, 0.035f, 0.15f}, false);
}

// ---------------------------------------------------------------------------------------------
// Animation

Vec3 Mirror(Vec3 e) { return {e.x, -e.y, -e.z}; }

// Both arms (or legs) in one call: the right side as given, the left mirrored.
void Arms(AnimationClip& c, Vec3 upper, Vec3 fore = {}) {
    // A reflection from right to left keeps the turn about x and reverses those about y and z:
    // {-10, 0, 40} on the right becomes {-10, 0, -40} on the left.
    c.Hold("armR", upper).Hold("armL", Mirror(upper));
    // A zero `fore` writes no forearm track at all.
    if (fore.x != 0 || fore.y != 0 || fore.z != 0) c.Hold("forearmR", fore).Hold("forearmL", Mirror(fore));
}

// Starts a clip without tracks; `length` is in seconds. Key and event times in the clips below are
// fractions of that length: the event at 1.0 in the 0.8 second pull falls at its end.
AnimationClip Clip(const std::string& name, float length, bool loop) {
    AnimationClip c;
    c.name = name;
    c.length = length;
    c.loop = loop;
    return c;
}

// A gentle breath so idles never look frozen.
void Breath(AnimationClip& c, float cycles = 1) {
    // The head is a child of the spine, so it turns by the opposite amount to stay level while the
    // chest moves.
    c.Wave("spine", {}, {1.5f, 0, 0}, cycles);
    c.Wave("head", {}, {-1.5f, 0, 0}, cycles);
    c.Move("hips", {}, {0, 0.008f, 0}, cycles);
}

// One stride of both legs, half a cycle apart. `swing` is the reach of the thighs to either side
// of a slight forward lean, and `knee` the average bend. The shins swing by 0.8 of the bend around
// it, so a knee of 45 moves between 9 and 81 degrees and does not bend the wrong way.
void RunLegs(AnimationClip& c, float swing, float knee) {
    c.Wave("legL", {-5, 0, 0}, {swing, 0, 0}, 1, 0);
    c.Wave("legR", {-5, 0, 0}, {swing, 0, 0}, 1, 0.5f);
    c.Wave("shinL", {knee, 0, 0}, {knee * 0.8f, 0, 0}, 1, 0.85f);
    c.Wave("shinR", {knee, 0, 0}, {knee * 0.8f, 0, 0}, 1, 0.35f);
}

void RunArms(AnimationClip& c, float swing, float elbow) {
    // The right arm shares its phase with the left leg, and the left arm with the right leg, as in
    // a natural stride. Elbows stay bent at a fixed angle.
    c.Wave("armR", {0, 0, 8}, {swing, 0, 0}, 1, 0);
    c.Wave("armL", {0, 0, -8}, {swing, 0, 0}, 1, 0.5f);
    c.Hold("forearmR", {-elbow, 0, 0}).Hold("forearmL", {-elbow, 0, 0});
}

// Makes the whole set of clips in code. Each block names its joints by the strings in kJoints, or
// by the two hand props, and angles are in degrees. The clip names are used again by the state
// list, the trigger list and the return table, so a renamed clip has to be renamed there too.
std::vector<AnimationClip> CharacterClips() {
    std::vector<AnimationClip> clips;
    auto add = [&](AnimationClip c) { clips.push_back(std::move(c)); };
    {
        AnimationClip c = Clip("idle00", 2, true);
        Breath(c);
        Arms(c, {0, 0, 7}, {-8, 0, 0});
        add(c);
    }
    {
        AnimationClip c = Clip("idle01", 3, true);
        Breath(c, 2);
        c.Wave("head", {}, {0, 28, 0});
        Arms(c, {0, 0, 7}, {-8, 0, 0});
        add(c);
    }
    {
        AnimationClip c = Clip("idle02", 2.4f, true);
        c.Wave("hips", {}, {0, 0, 4});
        c.Wave("spine", {}, {0, 0, -5});
        // The hips roll by 4 degrees and the legs roll back by the same amount, so the legs stay
        // upright while the weight shifts.
        c.Wave("legL", {}, {0, 0, -4});
        c.Wave("legR", {}, {0, 0, -4});
        c.Wave("armR", {0, 0, 8}, {10, 0, 3}, 1, 0.25f);
        c.Wave("armL", {0, 0, -8}, {-10, 0, 3}, 1, 0.25f);
        add(c);
    }
    {
        AnimationClip c = Clip("idle03", 2, true);  // hands on hips
        Breath(c);
        Arms(c, {-10, 0, 40}, {-20, 0, -95});
        add(c);
    }
    {
        AnimationClip c = Clip("run00", 0.6f, true);
        RunLegs(c, 48, 45);
        RunArms(c, 55, 80);
        c.Hold("spine", {14, 0, 0}).Wave("spine", {}, {0, 7, 0}, 1, 0.5f).Hold("head", {-8, 0, 0});
        // The body bobs twice per cycle, once for each step.
        c.Move("hips", {0, -0.01f, 0}, {0, 0.035f, 0}, 2, 0.25f);
        add(c);
    }
    {
        AnimationClip c = Clip("walk00", 1, true);
        // The run's helpers with smaller angles and a slower cycle.
        RunLegs(c, 26, 18);
        RunArms(c, 26, 18);
        c.Move("hips", {}, {0, 0.015f, 0}, 2, 0.25f);
        add(c);
    }
    {
        AnimationClip c = Clip("win00", 0.8f, true);  // jumping for joy
        // Both waves have the same sign around mirrored centres, so when the right arm is at 170
        // the left is at -140: the arms pump in turn instead of together.
        c.Wave("armR", {0, 0, 155}, {0, 0, 15}, 2).Wave("armL", {0, 0, -155}, {0, 0, 15}, 2);
        // The hop peaks at 30 percent and lands at 55, and the legs below tuck on the same keys.
        // The rest of the loop is spent on the ground.
        c.MoveKeys("hips", {{0, {}}, {0.3f, {0, 0.16f, 0}}, {0.55f, {}}, {1, {}}});
        c.Keys("legL", {{0, {}}, {0.3f, {-25, 0, 0}}, {0.55f, {}}});
        c.Keys("legR", {{0, {}}, {0.3f, {-25, 0, 0}}, {0.55f, {}}});
        c.Keys("shinL", {{0, {}}, {0.3f, {45, 0, 0}}, {0.55f, {}}});
        c.Keys("shinR", {{0, {}}, {0.3f, {45, 0, 0}}, {0.55f, {}}});
        c.Event(0.1f, 5);
        add(c);
    }
    {
        AnimationClip c = Clip("win01", 1.2f, true);  // a little dance
        c.Wave("hips", {}, {0, 25, 0}, 1).Move("hips", {}, {0, 0.03f, 0}, 4, 0.25f);
        // The left arm's swing is the exact mirror of the right's taken half a cycle later, so one
        // arm rises while the other falls.
        c.Wave("armR", {0, 0, 95}, {-30, 0, 25}, 2).Wave("armL", {0, 0, -95}, {30, 0, 25}, 2);
        c.Wave("forearmR", {0, 0, 40}, {0, 0, 20}, 2).Wave("forearmL", {0, 0, -40}, {0, 0, 20}, 2);
        c.Wave("head", {}, {0, 0, 12}, 2);
        c.Event(0.1f, 5);
        add(c);
    }
    {
        AnimationClip c = Clip("win02", 0.7f, true);  // fist pump
        c.Hold("armR", {0, 0, 150}).Wave("forearmR", {0, 0, 40}, {0, 0, 35}, 1);
        c.Hold("armL", {-10, 0, -40}).Hold("forearmL", {-20, 0, 95});
        c.Wave("spine", {}, {-5, 0, 0}, 1).Move("hips", {}, {0, 0.02f, 0}, 1);
        c.Event(0.1f, 5);
        add(c);
    }
    {
        AnimationClip c = Clip("die00", 0.7f, false);  // falls flat on the back
        // Turning the hips tips the whole figure, since all other joints hang from them. It sways
        // forward first, drops to -90, bounces to -84 and settles.
        c.Keys("hips", {{0, {}}, {0.2f, {12, 0, 0}}, {0.75f, {-90, 0, 0}}, {0.85f, {-84, 0, 0}}, {1, {-90, 0, 0}}});
        // The hips sink along with the fall: 0.80 - 0.64 leaves them 0.16 above the floor, about
        // the thickness of a body lying down.
        c.MoveKeys("hips", {{0, {}}, {0.2f, {0, -0.05f, 0}}, {0.75f, {0, -0.64f, 0}}, {1, {0, -0.64f, 0}}});
        c.Keys("armR", {{0, {}}, {0.6f, {0, 0, 100}}, {1, {0, 0, 110}}});
        c.Keys("armL", {{0, {}}, {0.6f, {0, 0, -100}}, {1, {0, 0, -110}}});
        c.Keys("legL", {{0, {}}, {0.6f, {0, 0, -20}}});
        c.Keys("legR", {{0, {}}, {0.6f, {0, 0, 20}}});
        c.Keys("head", {{0, {}}, {0.75f, {-20, 0, 0}}, {1, {-10, 0, 20}}});
        add(c);
    }
    {
        AnimationClip c = Clip("jump00", 0.5f, false);
        c.Keys("legL", {{0, {}}, {0.4f, {-55, 0, 0}}});
        c.Keys("legR", {{0, {}}, {0.4f, {-30, 0, 0}}});
        c.Keys("shinL", {{0, {}}, {0.4f, {85, 0, 0}}});
        c.Keys("shinR", {{0, {}}, {0.4f, {60, 0, 0}}});
        c.Keys("armR", {{0, {}}, {0.4f, {-20, 0, 140}}});
        c.Keys("armL", {{0, {}}, {0.4f, {-20, 0, -140}}});
        add(c);
    }
    {
        AnimationClip c = Clip("attack00", 0.5f, false);  // overhead swipe
        c.Keys("armR", {{0, {}}, {0.35f, {-160, 0, 10}}, {0.6f, {-30, 0, -20}}, {1, {}}});
        c.Keys("spine", {{0, {}}, {0.35f, {-8, 0, 0}}, {0.6f, {15, 0, 0}}, {1, {}}});
        // The first event comes between the raised arm at 0.35 and the end of the swipe at 0.6,
        // that is 0.225 seconds into the clip.
        c.Event(0.45f, 1).Event(0.8f, 2);
        add(c);
    }
    {
        AnimationClip c = Clip("slash", 0.6f, false);  // a sweep from high right across the body
        c.Keys("armR", {{0, {0, 0, 20}}, {0.3f, {-60, -40, 130}}, {0.55f, {-80, 60, 30}}, {1, {0, 0, 10}}});
        c.Keys("spine", {{0, {}}, {0.3f, {0, -25, 0}}, {0.55f, {10, 30, 0}}, {1, {}}});
        c.Hold("armL", {-10, 0, -30});
        c.Event(0.45f, 1).Event(0.85f, 2);
        add(c);
    }
    {
        AnimationClip c = Clip("onhit", 0.45f, false);
        c.Keys("spine", {{0, {}}, {0.25f, {-22, 0, 6}}, {1, {}}});
        c.Keys("head", {{0, {}}, {0.25f, {-20, 0, 0}}, {1, {}}});
        // The arms end 7 degrees out, as idle00 holds them, so the return to that state shows no
        // jump.
        c.Keys("armR", {{0, {}}, {0.25f, {-30, 0, 60}}, {1, {0, 0, 7}}});
        c.Keys("armL", {{0, {}}, {0.25f, {-30, 0, -60}}, {1, {0, 0, -7}}});
        add(c);
    }
    auto carryArms = [](AnimationClip& c) {
        // Both hands overhead, shared by the carrying clips. The throw starts from these same
        // upper arm angles, and a change here has to be made there as well.
        c.Hold("armR", {-172, 0, 20}).Hold("armL", {-172, 0, -20});
        c.Hold("forearmR", {-12, 0, 0}).Hold("forearmL", {-12, 0, 0});
    };
    {
        AnimationClip c = Clip("carry idle", 1.6f, true);
        carryArms(c);
        Breath(c);
        add(c);
    }
    {
        AnimationClip c = Clip("bomb idle", 1.2f, true);
        carryArms(c);
        c.Wave("spine", {}, {0, 0, 4}, 1).Move("hips", {}, {0, 0.01f, 0}, 2);
        add(c);
    }
    {
        AnimationClip c = Clip("bombrun", 0.55f, true);
        RunLegs(c, 45, 45);
        carryArms(c);
        c.Hold("spine", {6, 0, 0}).Move("hips", {0, -0.01f, 0}, {0, 0.035f, 0}, 2, 0.25f);
        add(c);
    }
    {
        AnimationClip c = Clip("throwdown", 0.6f, false);
        // Begins at the carrying pose, winds back to -190 and swings down. The event at 0.5 falls
        // just before the arms reach their lowest forward pose at 0.55.
        c.Keys("armR", {{0, {-172, 0, 20}}, {0.35f, {-190, 0, 20}}, {0.55f, {-50, 0, 5}}, {1, {0, 0, 7}}});
        c.Keys("armL", {{0, {-172, 0, -20}}, {0.35f, {-190, 0, -20}}, {0.55f, {-50, 0, -5}}, {1, {0, 0, -7}}});
        c.Keys("spine", {{0, {}}, {0.35f, {-12, 0, 0}}, {0.55f, {30, 0, 0}}, {1, {}}});
        c.Event(0.5f, 20);
        add(c);
    }
    {
        AnimationClip c = Clip("slap", 0.5f, false);  // open right hand swung flat across
        c.Keys("armR", {{0, {0, 0, 7}}, {0.3f, {-20, -70, 95}}, {0.5f, {-60, 50, 90}}, {1, {0, 0, 7}}});
        c.Keys("spine", {{0, {}}, {0.3f, {0, -20, 0}}, {0.5f, {0, 25, 0}}, {1, {}}});
        c.Event(0.45f, 25);
        add(c);
    }
    {
        AnimationClip c = Clip("idle pistol", 1.6f, true);  // pistol raised by the shoulder
        Breath(c);
        c.Hold("armR", {-25, 0, 10}).Hold("forearmR", {-115, 0, 0});
        c.Hold("armL", {0, 0, -7});
        add(c);
    }
    {
        AnimationClip c = Clip("shoot", 0.4f, false);  // pistol aimed at arm's length
        // At -90 the arm points straight ahead; the kick lifts it by another 15 degrees.
        c.Keys("armR", {{0, {-90, 0, 0}}, {0.15f, {-105, 0, 0}}, {1, {-90, 0, 0}}});
        c.Hold("armL", {0, 0, -7});
        // The gun hangs from `prop`, so turning that joint kicks the weapon in the hand on top of
        // the arm's lift: 15 + 20 = 35 degrees at the peak.
        c.Keys("prop", {{0, {}}, {0.15f, {-20, 0, 0}}, {1, {}}});
        // The event comes 0.02 seconds in, before the recoil peaks at 0.15 of the clip, so the
        // kick follows the shot.
        c.Event(0.05f, 0);
        add(c);
    }
    {
        // The left pistol, side-on: the arm straight out to the left, sights up; the shooter turns
        // its left shoulder to the target.
        AnimationClip c = Clip("shoot left", 0.4f, false);
        c.Keys("armL", {{0, {-90, -90, 0}}, {0.15f, {-105, -90, 0}}, {1, {-90, -90, 0}}});
        c.Hold("armR", {0, 0, 7}).Hold("head", {0, -70, 0});
        // The left gun hangs from `propL`, so its recoil goes there and not on the right hand's
        // joint.
        c.Keys("propL", {{0, {}}, {0.15f, {-20, 0, 0}}, {1, {}}});
        c.Event(0.05f, 0);
        add(c);
    }
    auto gunArms = [](AnimationClip& c) {
        c.Hold("armR", {-35, -10, 20}).Hold("forearmR", {-80, 0, -20});
        c.Hold("armL", {-55, 20, -20}).Hold("forearmL", {-60, 0, 30});
    };
    {
        AnimationClip c = Clip("idle gun", 1.6f, true);  // rifle across the chest
        Breath(c);
        gunArms(c);
        add(c);
    }
    {
        AnimationClip c = Clip("shoot1", 0.4f, false);  // one rifle shot
        c.Hold("armR", {-80, 0, 5}).Hold("forearmR", {-10, 0, 0});
        c.Hold("armL", {-85, 30, -5}).Hold("forearmL", {-20, 0, 0});
        c.Keys("spine", {{0, {}}, {0.15f, {-6, 0, 0}}, {1, {}}});
        c.Keys("prop", {{0, {}}, {0.15f, {-10, 0, 0}}, {1, {}}});
        c.Event(0.05f, 0);
        add(c);
    }
    {
        AnimationClip c = Clip("shooting", 0.2f, true);  // rifle on full auto
        c.Hold("armR", {-80, 0, 5}).Hold("forearmR", {-10, 0, 0});
        c.Hold("armL", {-85, 30, -5}).Hold("forearmL", {-20, 0, 0});
        c.Wave("spine", {-3, 0, 0}, {3, 0, 0});
        c.Wave("prop", {}, {-6, 0, 0});
        // One event per loop: at normal speed a loop of 0.2 seconds gives five a second.
        c.Event(0.1f, 0);
        add(c);
    }
    {
        AnimationClip c = Clip("idle-briefcase", 2, true);
        Breath(c);
        c.Hold("armR", {-5, 0, 6}).Hold("forearmR", {-10, 0, 0});
        c.Hold("armL", {0, 0, -7}).Hold("spine", {-4, 0, 0});
        add(c);
    }
    {
        AnimationClip c = Clip("idle-scare", 0.6f, true);  // cowering, hands over the face
        // The hips drop to match the bent legs below, or the feet would leave the floor.
        c.Move("hips", {0, -0.16f, 0});
        c.Hold("legL", {-35, 0, -5}).Hold("legR", {-35, 0, 5});
        c.Hold("shinL", {55, 0, 0}).Hold("shinR", {55, 0, 0});
        c.Hold("spine", {28, 0, 0}).Hold("head", {20, 0, 0});
        c.Hold("armR", {-125, 0, 30}).Hold("forearmR", {-110, 0, -30});
        c.Hold("armL", {-125, 0, -30}).Hold("forearmL", {-110, 0, 30});
        // Six cycles in 0.6 seconds make a tremble of ten a second.
        c.Wave("spine", {}, {0, 0, 2.5f}, 6);
        add(c);
    }
    {
        AnimationClip c = Clip("idlesad00", 3, true);  // head hung, shoulders slumped
        c.Hold("head", {32, 0, 0}).Hold("spine", {16, 0, 0});
        c.Move("hips", {0, -0.02f, 0});
        Arms(c, {10, 0, 3}, {-6, 0, 0});
        c.Wave("spine", {}, {2, 0, 0}, 1);
        c.Wave("head", {}, {0, 6, 0}, 1);
        add(c);
    }
    {
        AnimationClip c = Clip("surprise00", 0.7f, false);  // a start: arms flung up, leaning back
        // This clip ends with the arms still up and has no entry in the return table, unlike the
        // reactions that lead back to a stance.
        c.Keys("armR", {{0, {0, 0, 7}}, {0.3f, {-20, 0, 150}}, {1, {-15, 0, 140}}});
        c.Keys("armL", {{0, {0, 0, -7}}, {0.3f, {-20, 0, -150}}, {1, {-15, 0, -140}}});
        c.Keys("forearmR", {{0, {}}, {0.3f, {0, 0, 30}}, {1, {0, 0, 25}}});
        c.Keys("forearmL", {{0, {}}, {0.3f, {0, 0, -30}}, {1, {0, 0, -25}}});
        c.Keys("spine", {{0, {}}, {0.3f, {-18, 0, 0}}, {1, {-14, 0, 0}}});
        c.Keys("head", {{0, {}}, {0.3f, {-15, 0, 0}}, {1, {-10, 0, 0}}});
        c.MoveKeys("hips", {{0, {}}, {0.2f, {0, 0.05f, -0.03f}}, {0.45f, {0, 0, -0.03f}}, {1, {0, 0, -0.03f}}});
        add(c);
    }
    auto fightArms = [](AnimationClip& c) {
        c.Hold("armR", {-55, 0, 20}).Hold("forearmR", {-100, 0, -25});
        c.Hold("armL", {-60, 0, -20}).Hold("forearmL", {-100, 0, 25});
    };
    {
        AnimationClip c = Clip("idle fight", 0.8f, true);  // boxing stance, bouncing
        fightArms(c);
        c.Hold("legL", {-15, 0, -6}).Hold("legR", {10, 0, 6}).Hold("shinL", {15, 0, 0});
        c.Move("hips", {0, -0.03f, 0}, {0, 0.02f, 0}, 2);
        c.Hold("spine", {8, 12, 0});
        add(c);
    }
    {
        AnimationClip c = Clip("punch", 0.5f, false);
        c.Hold("armL", {-60, 0, -20}).Hold("forearmL", {-100, 0, 25});
        // Arm, forearm and spine start and end at the angles of `idle fight`, the state it returns
        // to, so a blow begins and ends in the guard without a jump.
        c.Keys("armR", {{0, {-55, 0, 20}}, {0.35f, {-95, 0, 5}}, {1, {-55, 0, 20}}});
        c.Keys("forearmR", {{0, {-100, 0, -25}}, {0.35f, {-5, 0, 0}}, {1, {-100, 0, -25}}});
        c.Keys("spine", {{0, {8, 12, 0}}, {0.35f, {12, -22, 0}}, {1, {8, 12, 0}}});
        c.Event(0.35f, 3).Event(0.9f, 4);
        add(c);
    }
    {
        AnimationClip c = Clip("finish", 1, true);  // through the line, arms in a V
        c.Wave("armR", {0, 0, 135}, {0, 0, 8}, 2).Wave("armL", {0, 0, -135}, {0, 0, 8}, 2);
        c.Hold("head", {-12, 0, 0}).Move("hips", {}, {0, 0.03f, 0}, 2);
        add(c);
    }
    {
        // Tug of war: lean back and heave once, ending in the pose it began with; the event at the
        // end lets a puller go again, and "speed" 0 holds the lean.
        AnimationClip c = Clip("pull", 0.8f, false);
        c.Hold("legL", {-35, 0, 0}).Hold("shinL", {20, 0, 0}).Hold("legR", {20, 0, 0}).Hold("shinR", {25, 0, 0});
        c.Wave("spine", {-22, 0, 0}, {-8, 0, 0}, 1, 0.25f);
        c.Move("hips", {0, -0.08f, -0.05f}, {0, 0, -0.04f}, 1, 0.25f);
        c.Wave("armR", {-75, 0, -8}, {10, 0, 0}, 1, 0.75f).Wave("armL", {-75, 0, 8}, {10, 0, 0}, 1, 0.75f);
        c.Hold("forearmR", {-35, 0, 0}).Hold("forearmL", {-35, 0, 0});
        c.Event(1.0f, 10);
        add(c);
    }
    {
        AnimationClip c = Clip("roll", 0.6f, false);
        // The last key is 360 and not 0: both look the same, but a 0 here would spin the body back
        // the other way at the end.
        c.Keys("hips", {{0, {}}, {0.15f, {20, 0, 0}}, {0.85f, {360, 0, 0}}, {1, {360, 0, 0}}});
        // The hips go down by 0.4 for the middle of the turn, while the legs and spine curl up on
        // nearly the same keys, so the body rolls as a ball near the floor.
        c.MoveKeys("hips", {{0, {}}, {0.2f, {0, -0.4f, 0}}, {0.8f, {0, -0.4f, 0}}, {1, {}}});
        c.Keys("legL", {{0, {}}, {0.2f, {-110, 0, 0}}, {0.8f, {-110, 0, 0}}, {1, {}}});
        c.Keys("legR", {{0, {}}, {0.2f, {-110, 0, 0}}, {0.8f, {-110, 0, 0}}, {1, {}}});
        c.Keys("shinL", {{0, {}}, {0.2f, {130, 0, 0}}, {0.8f, {130, 0, 0}}, {1, {}}});
        c.Keys("shinR", {{0, {}}, {0.2f, {130, 0, 0}}, {0.8f, {130, 0, 0}}, {1, {}}});
        c.Keys("spine", {{0, {}}, {0.2f, {50, 0, 0}}, {0.8f, {50, 0, 0}}, {1, {}}});
        add(c);
    }
    // Freeze poses: held still, each with its own silhouette.
    {
        AnimationClip c = Clip("pause0", 1, true);  // arms straight up
        Arms(c, {0, 0, 168});
        c.Hold("head", {-10, 0, 0});
        add(c);
    }
    {
        AnimationClip c = Clip("pause1", 1, true);  // flamingo: one knee up, arms out
        c.Hold("legL", {-85, 0, 0}).Hold("shinL", {95, 0, 0});
        Arms(c, {0, 0, 85});
        c.Hold("spine", {0, 0, -4});
        add(c);
    }
    {
        AnimationClip c = Clip("pause2", 1, true);  // crouch, hands on knees
        c.Move("hips", {0, -0.3f, 0.02f});
        c.Hold("legL", {-75, 0, -10}).Hold("legR", {-75, 0, 10});
        c.Hold("shinL", {110, 0, 0}).Hold("shinR", {110, 0, 0});
        c.Hold("spine", {30, 0, 0}).Hold("head", {-25, 0, 0});
        Arms(c, {-45, 0, 12}, {-20, 0, 0});
        add(c);
    }
    {
        AnimationClip c = Clip("pause3", 1, true);  // star: arms and legs wide
        Arms(c, {0, 0, 118});
        c.Hold("legL", {0, 0, -30}).Hold("legR", {0, 0, 30});
        // Spread legs reach less far down, so the hips are lowered a little.
        c.Move("hips", {0, -0.04f, 0});
        add(c);
    }
    {
        AnimationClip c = Clip("pause4", 1, true);  // caught mid-stride
        c.Hold("legL", {-50, 0, 0}).Hold("shinL", {25, 0, 0}).Hold("legR", {40, 0, 0}).Hold("shinR", {70, 0, 0});
        c.Hold("armR", {-60, 0, 8}).Hold("forearmR", {-70, 0, 0}).Hold("armL", {45, 0, -8}).Hold("forearmL", {-40, 0, 0});
        c.Hold("spine", {12, 0, 0}).Move("hips", {0, -0.05f, 0});
        add(c);
    }
    {
        AnimationClip c = Clip("pause5", 1, true);  // hands on head, leaning
        Arms(c, {-30, 0, 150}, {0, 0, 115});
        c.Hold("spine", {0, 0, 10}).Hold("legR", {0, 0, 25}).Hold("head", {0, 0, -10});
        add(c);
    }
    {
        AnimationClip c = Clip("pause6", 1, true);  // arabesque: tipped forward, a leg back, arms ahead
        // The left leg turns back by the 30 degrees that the hips tip forward, so the standing leg
        // stays vertical. The right one adds to the tip and ends 75 degrees behind.
        c.Hold("hips", {30, 0, 0}).Hold("legL", {-30, 0, 0}).Hold("legR", {45, 0, 0});
        Arms(c, {-150, 0, 12});
        c.Hold("head", {-25, 0, 0}).Move("hips", {0, -0.05f, 0});
        add(c);
    }
    return clips;
}

}  // namespace

// The names stand in the order of the CharacterSkin values and become part of mesh and object
// names. An index outside the range gives an empty string, never null.
const char* CharacterSkinName(int skin) {
    static const char* const names[] = {"Tracksuit", "Guard", "Striped", "Denim", "Gold", "Camo",
                                        "Hoodie", "Panda", "Ninja", "Astronaut", "Robe", "Skeleton", "Suit"};
    return skin >= 0 && skin < kCharacterSkinCount ? names[skin] : "";
}

// Same scheme as the skin names: enum order, and an empty string outside the range.
const char* CharacterHeadsetName(int headset) {
    static const char* const names[] = {"None", "CatEars", "BunnyEars", "PartyHat",
                                        "Crown", "Headphones", "Viking", "Halo"};
    return headset >= 0 && headset < kCharacterHeadsetCount ? names[headset] : "";
}

const std::vector<std::string>& CharacterJointNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const JointDef& j : kJoints) n.emplace_back(j.name);
        // The hand props are not in the skeleton table, since BuildCharacterModel adds them to the
        // rig alone, but clips move them like joints.
        n.emplace_back("prop");
        n.emplace_back("propL");
        return n;
    }();
    return names;
}

// The clip names plus `scare00`, a state that has no clip of its own. The list is kept by hand, so
// a new clip has to be added here as well.
const std::vector<std::string>& CharacterStateNames() {
    static const std::vector<std::string> names = {
        "idle00", "idle01", "idle02", "idle03", "run00", "walk00", "win00", "win01", "win02", "die00",
        "jump00", "attack00", "slash", "onhit", "carry idle", "bomb idle", "bombrun", "throwdown", "slap",
        "shoot", "shoot1", "shooting", "idle-briefcase", "idle-scare", "punch", "idle fight", "finish",
        "pull", "roll", "idle pistol", "idle gun", "pause0", "pause1", "pause2", "pause3", "pause4",
        "pause5", "pause6", "shoot left", "scare00", "idlesad00", "surprise00"};
    return names;
}

// Trigger names from which the controller makes its transitions. Most lead to the state of the
// same name; the exceptions are spelled out where the transitions are made.
const std::vector<std::string>& CharacterTriggerNames() {
    static const std::vector<std::string> names = {
        "win00", "win01", "win02", "pause0", "pause1", "pause2", "pause3", "pause4", "pause5", "pause6",
        "carry idle", "slap", "roll", "idle pistol", "idle gun", "shoot0", "shoot1", "shooting", "pull",
        "scare", "idle fight", "bomb idle"};
    return names;
}

std::shared_ptr<const eng::AnimatorController> CharacterAnimatorController() {
    // A controller already registered under this name is returned as it is, so the clips are built
    // once and repeated calls are cheap.
    if (auto c = eng::FindAnimatorController("Characters")) return c;
    auto c = std::make_shared<eng::AnimatorController>();
    c->name = "Characters";
    c->clips = CharacterClips();
    // Starts at 1, so the states tied to this parameter run at normal rate until a caller changes
    // it.
    c->floats["speed"] = 1;
    c->defaultState = "idle00";
    c->blendTime = 0.15f;
    // One-shots hand back to the stance they were played from.
    const std::pair<const char*, const char*> returns[] = {
        {"attack00", "idle00"}, {"slash", "idle00"}, {"onhit", "idle00"}, {"throwdown", "idle00"},
        {"slap", "idle00"},     {"shoot", "idle pistol"}, {"shoot1", "idle gun"}, {"punch", "idle fight"},
        {"roll", "run00"},      {"shoot left", "idle pistol"}};
    for (const eng::AnimationClip& clip : c->clips) {
        eng::AnimatorState s;
        s.name = s.clip = clip.name;
        // Clips missing from the table get no return state; that covers the loops as well as
        // one-shots such as die00.
        for (auto& [from, to] : returns)
            if (clip.name == from) s.returnTo = to;
        if (clip.name == "run00" || clip.name == "walk00" || clip.name == "bombrun" || clip.name == "pull")
            s.speedParameter = "speed";
        c->states.push_back(std::move(s));
    }
    // Play-by-state families that share a clip with a state played by name.
    eng::AnimatorState scare;
    scare.name = "scare00";
    // Shares the cowering clip, so the pose can be played under either state name.
    scare.clip = "idle-scare";
    c->states.push_back(std::move(scare));
    // A pistol guard's shots by hand: 0 the left, 1 the right.
    for (const std::string& t : CharacterTriggerNames()) {
        std::string target = t;
        if (t == "shoot0") target = "shoot left";
        // The trigger `shoot1` leads to the pistol state `shoot`, not to the rifle state that is
        // also called `shoot1`. No trigger leads to that rifle state, so it has to be played by
        // its state name.
        if (t == "shoot1") target = "shoot";
        if (t == "scare") target = "idle-scare";
        c->transitions.push_back({t, target});
    }
    eng::AddAnimatorController(c);
    return eng::FindAnimatorController("Characters");
}

// Assembles a complete character under `parent` and returns its root. The rig comes first because
// hand props, number and headsets hang from its joints; then come the bodies, the choice of skin
// and headset, and the animator. Bodies for all skins are made at once, so a change of skin needs
// no building later.
eng::Object* BuildCharacterModel(eng::World& world, eng::Transform* parent, const CharacterLook& look) {
    eng::Object* root = world.CreateObject("CharacterModel", parent);
    root->GetTransform().SetLocalScale(Vec3::One() * look.scale);

    // The rig carries what every skin shares: head props, the hand prop, the number and the shadow.
    eng::Object* rig = world.CreateObject("Rig", &root->GetTransform());
    eng::Transform* rigJoints[SegCount];
    BuildSkeleton(world, &rig->GetTransform(), -1, rigJoints);
    eng::Object* prop = world.CreateObject("prop", rigJoints[ForearmR]);
    // The offset is the centre of the hand ball that BaseBody puts on the forearm, so a held thing
    // sits in the palm.
    prop->GetTransform().SetLocalPosition({0, -0.25f, 0});
    eng::Object* propL = world.CreateObject("propL", rigJoints[ForearmL]);
    propL->GetTransform().SetLocalPosition({0, -0.25f, 0});
    if (look.guardWeapons) AddGuardGuns(world, prop->GetTransform(), propL->GetTransform());

    // On the rig root, not the hips: a fall or a roll must not swing the shadow off the feet.
    eng::Object* shadow = world.CreateObject("Shadow", &rig->GetTransform());
    {
        static const auto disc = std::make_shared<const Mesh>(eng::BuildDisc({0.32f, 12}));
        static const auto clear = [] {
            auto m = std::make_shared<eng::Material>();
            m->name = "CharacterShadowCaster";
            // Fully transparent, so the disc itself is not seen; it is there to carry the blob
            // shadow flag set below.
            m->color = {0, 0, 0, 0};
            return m;
        }();
        auto* r = shadow->AddComponent<eng::MeshRenderer>();
        r->mesh = disc;
        r->SetSharedMaterial(clear);
        r->blobShadow = true;
    }

    // A negative number means no plate.
    if (look.number >= 0) {
        static const auto plate = [] {
            Parts p;
            p.Box({0, 0, 0}, {0.25f, 0.15f, 0.02f}, kWhite);
            return p.Build("Character_NumberPlate");
        }();
        eng::Object* bib = world.CreateObject("NumberPlate", rigJoints[Spine]);
        // Just behind the torso, whose back is at about -0.139.
        bib->GetTransform().SetLocalPosition({0, 0.25f, -0.142f});
        AddRenderer(bib, plate);
        eng::Object* num = world.CreateObject("Number", &bib->GetTransform());
        // The plate is 0.02 thick, so its outer face is 0.01 from its centre; the text floats
        // 0.002 beyond that and does not flicker against it.
        num->GetTransform().SetLocalPosition({0, 0, -0.012f});
        auto* text = num->AddComponent<eng::TextMesh>();
        // Keeps at most three digits so the text fits the plate: 1456 shows 456, and 1007 shows 7,
        // without leading zeros.
        text->text = std::to_string(look.number % 1000);
        text->color = kBlack;
        text->characterSize = 0.11f;
    }

    auto* assets = root->AddComponent<CharacterLiveAssetController>();
    for (int i = 0; i < kCharacterHeadsetCount; ++i) {
        eng::Object* h = world.CreateObject(std::string("Headset_") + CharacterHeadsetName(i), rigJoints[Head]);
        // A headset without a mesh still gets its object, so positions in the list match the enum
        // values.
        if (auto mesh = HeadsetMesh(i)) AddRenderer(h, mesh);
        assets->headsets.emplace_back(h);
    }
    for (int i = 0; i < kCharacterSkinCount; ++i) {
        eng::Object* body = world.CreateObject(std::string("Body_") + CharacterSkinName(i), &root->GetTransform());
        eng::Transform* joints[SegCount];
        // Each body has its own full set of joints under the same names and offsets as the rig.
        BuildSkeleton(world, &body->GetTransform(), i, joints);
        assets->skinMeshes.emplace_back(body);
    }
    assets->skinsWithHeadset = {static_cast<int>(CharacterSkin::Ninja), static_cast<int>(CharacterSkin::Astronaut)};
    // These calls come after both lists are filled, since they choose from them.
    assets->ChangeHeadset(look.headset);
    assets->ChangeSkin(look.skin);

    // Last, so its first pose finds every joint.
    auto* animator = root->AddComponent<eng::Animator>();
    animator->SetController(CharacterAnimatorController());
    // A step of zero time puts the model into its starting pose at once instead of leaving it in
    // the rest pose until the first update.
    animator->Advance(0);
    return root;
}

// Stores the link to the built model along with the look, which is what lets Awake tell whether a
// model exists.
void CharacterModel::Serialize(eng::Archive& a) {
    a("skin", look.skin);
    a("headset", look.headset);
    a("number", look.number);
    a("scale", look.scale);
    a("guardWeapons", look.guardWeapons);
    a("model", model);
}

void CharacterModel::Awake() {
    // A model that came with the component is kept; building again would put a second figure
    // inside the first. The look is read here once, so later changes to it do not rebuild
    // anything.
    if (!model) model = BuildCharacterModel(GetObject()->GetWorld(), &GetTransform(), look);
}

void RegisterCharacterModelComponents() {
    eng::ComponentRegistry::Add<CharacterModel>();
    // Registers the controller in advance, so it can be found by name before any character has
    // been built.
    CharacterAnimatorController();
}

}  // namespace game
