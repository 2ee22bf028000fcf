#include "minigames/skill/duel/duel_models.h"

#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "frame/procedural_model.h"
#include "render/mesh_builders.h"

namespace game {

using eng::Color;
using eng::Mesh;
using eng::Vec3;

namespace {

constexpr Color Rgb(int r, int g, int b) { return Color::Rgb255(r, g, b); }

// The house palette (tools/scenes/house.py), with lighter and darker shades.
const Color kTeal = Rgb(46, 178, 160), kTealLight = Rgb(120, 214, 198), kTealDark = Rgb(30, 140, 126);
const Color kPink = Rgb(245, 90, 140), kPinkLight = Rgb(250, 160, 190), kPinkDark = Rgb(205, 62, 110);
const Color kYellow = Rgb(255, 205, 70), kYellowLight = Rgb(255, 230, 150);
const Color kBlue = Rgb(90, 150, 235), kBlueLight = Rgb(160, 200, 250);
const Color kCream = Rgb(250, 236, 220), kWhite = Rgb(255, 255, 255), kDark = Rgb(60, 50, 70);
const Color kGrey = Rgb(150, 150, 165), kGreyDark = Rgb(110, 110, 125);

struct Shapes {
    Mesh box = eng::BuildBox();
    Mesh ball = eng::BuildSphere({0.5f, 10, 6});
    Mesh disc = eng::BuildCylinder({0.5f, 1, 16});
};

const Shapes& Shape() {
    static const Shapes s;
    return s;
}

class Pieces : public ModelPieces {
public:
    void Box(Vec3 centre, Vec3 size, Color c, Vec3 euler = {}) { Add(Shape().box, centre, size, c, euler); }
    void Ball(Vec3 centre, Vec3 size, Color c, Vec3 euler = {}) { Add(Shape().ball, centre, size, c, euler); }
    // A flat round patch lying in the xz plane, `d` across and `h` thick.
    void Disc(Vec3 centre, float d, float h, Color c) { Add(Shape().disc, centre, {d, h / 2, d}, c, Vec3{}); }
};

struct Colours {
    Color top, topLight, topDark, under, underLight;
};
Colours SideColours(int side) {
    if (side == 1) return {kPink, kPinkLight, kPinkDark, kBlue, kBlueLight};
    return {kTeal, kTealLight, kTealDark, kYellow, kYellowLight};
}

// A tile folded from two sheets: the top shows the flaps of one colour meeting in a diamond with
// its creases, the underside the other colour's.
void PaperTile(Pieces& p, Vec3 s, const Colours& c) {
    const float h = s.y, w = s.x, d = s.z, skin = 0.004f;
    p.Box({0, 0, 0}, {w, h * 0.6f, d}, c.topDark);
    for (float face : {1.0f, -1.0f}) {
        bool top = face > 0;
        const Color flat = top ? c.top : c.under, light = top ? c.topLight : c.underLight;
        float y = face * (h * 0.3f + skin / 2);
        p.Box({0, y, 0}, {w, skin, d}, flat);
        // The diamond where the four flaps meet, a little proud of the face.
        const float k = std::min(w, d) * 0.5f;
        p.Box({0, y + face * skin, 0}, {k, skin, k}, light, {0, 45, 0});
        // Creases from corner to corner.
        const float diag = std::sqrt(w * w + d * d) * 0.96f;
        for (float turn : {45.0f, -45.0f}) p.Box({0, y + face * skin * 1.6f, 0}, {diag, skin * 0.6f, 0.01f}, kDark, {0, turn, 0});
        // Folded edges, one shade lighter, so the tile reads as paper and not as a slab.
        p.Box({0, y, d * 0.47f}, {w * 0.98f, skin * 1.2f, d * 0.05f}, light);
        p.Box({0, y, -d * 0.47f}, {w * 0.98f, skin * 1.2f, d * 0.05f}, light);
    }
}

// A card with a rounded rim: the hand sign on its top face, a star on the back.
void SignCard(Pieces& p, Vec3 s, const Colours& c, int sign) {
    const float h = s.y, w = s.x, d = s.z, skin = 0.004f;
    p.Box({0, 0, 0}, {w, h, d * 0.9f}, c.topDark);
    p.Box({0, 0, 0}, {w * 0.9f, h, d}, c.topDark);
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f}) p.Disc({x * w * 0.45f, 0, z * d * 0.45f}, w * 0.1f, h, c.topDark);
    const float top = h / 2 + skin / 2;
    p.Box({0, top, 0}, {w * 0.86f, skin, d * 0.86f}, kCream);
    const float u = std::min(w, d);
    const float y = top + skin;
    switch (sign) {
        case 0:  // rock: a round fist of stone
            p.Ball({0, y, 0}, {u * 0.5f, skin * 4, u * 0.44f}, kGrey);
            p.Ball({u * 0.1f, y + skin, -u * 0.06f}, {u * 0.2f, skin * 4, u * 0.16f}, kGreyDark);
            p.Ball({-u * 0.12f, y + skin, u * 0.08f}, {u * 0.14f, skin * 4, u * 0.12f}, kWhite);
            break;
        case 1:  // paper: a sheet with lines
            p.Box({0, y, 0}, {u * 0.46f, skin, u * 0.58f}, kWhite, {0, 8, 0});
            for (int i = 0; i < 4; ++i)
                p.Box({0, y + skin, -u * 0.18f + u * 0.12f * i}, {u * 0.34f, skin, u * 0.025f}, kBlue, {0, 8, 0});
            break;
        default:  // scissors: two blades crossed over two rings
            for (float turn : {25.0f, -25.0f}) p.Box({0, y, -u * 0.06f}, {u * 0.07f, skin, u * 0.5f}, kGreyDark, {0, turn, 0});
            for (float x : {-1.0f, 1.0f}) {
                p.Disc({x * u * 0.12f, y, u * 0.26f}, u * 0.17f, skin, kPink);
                p.Disc({x * u * 0.12f, y + skin * 0.5f, u * 0.26f}, u * 0.09f, skin, kCream);
            }
            break;
    }
    // The back: the other colour with a white star.
    const float under = -h / 2 - skin / 2;
    p.Box({0, under, 0}, {w * 0.86f, skin, d * 0.86f}, c.under);
    for (float turn : {0.0f, 72.0f, 144.0f})
        p.Box({0, under - skin, 0}, {u * 0.5f, skin, u * 0.1f}, kWhite, {0, turn, 0});
}

std::shared_ptr<const Mesh> PieceMesh(Vec3 size, int style, int side, int sign) {
    static std::map<std::tuple<float, float, float, int, int, int>, std::shared_ptr<const Mesh>> made;
    auto key = std::make_tuple(size.x, size.y, size.z, style, side, sign);
    if (auto it = made.find(key); it != made.end()) return it->second;
    Pieces p;
    if (style == 1) SignCard(p, size, SideColours(side), sign);
    else PaperTile(p, size, SideColours(side));
    return made[key] = p.Build(style == 1 ? "DuelCard" : "DuelTile");
}

std::shared_ptr<const Mesh> AimMesh(float radius, float drop) {
    static std::map<std::pair<float, float>, std::shared_ptr<const Mesh>> made;
    auto key = std::make_pair(radius, drop);
    if (auto it = made.find(key); it != made.end()) return it->second;
    Pieces p;
    const float y = -drop + 0.012f;
    // A ring of short dashes with four inward notches and a dot in the middle.
    const int dashes = 20;
    for (int i = 0; i < dashes; ++i) {
        float a = static_cast<float>(i) / dashes * 360.0f;
        float r = a * eng::kDeg2Rad;
        p.Box({radius * std::sin(r), y, radius * std::cos(r)}, {radius * 0.22f, 0.012f, 0.035f}, kYellow, {0, a + 90, 0});
    }
    for (int i = 0; i < 4; ++i) {
        float r = (45.0f + 90.0f * static_cast<float>(i)) * eng::kDeg2Rad;
        p.Box({radius * 0.72f * std::sin(r), y, radius * 0.72f * std::cos(r)}, {0.06f, 0.012f, 0.06f}, kWhite,
              {0, 45.0f + 90.0f * static_cast<float>(i) + 45, 0});
    }
    p.Disc({0, y - 0.004f, 0}, radius * 1.9f, 0.004f, Rgb(255, 235, 160));
    p.Disc({0, y + 0.002f, 0}, 0.07f, 0.012f, kPink);
    return made[key] = p.Build("DuelAim");
}

}  // namespace

void DuelPieceModel::Serialize(eng::Archive& a) {
    a("size", size);
    a("style", style);
    a("side", side);
    a("sign", sign);
}

void DuelPieceModel::Awake() { DressOnce(GetObject(), PieceMesh(size, style, side, sign)); }

void DuelAimModel::Serialize(eng::Archive& a) {
    a("radius", radius);
    a("drop", drop);
}

void DuelAimModel::Awake() { DressOnce(GetObject(), AimMesh(radius, drop)); }

}  // namespace game
