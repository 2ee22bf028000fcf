/*
 * Builds the cup and ball props in code and registers the cup's lifting animation. Shapes are made
 * from flat-coloured triangles: bands and lids for the cup, scaled spheres for the balls. A
 * finished mesh is kept under its dimensions (and colour, for a cup), so props with equal settings
 * share one. The models read their fields on waking, which means that sizes and colour must be set
 * before then. The animation moves a part called "Shell" and is registered apart from the meshes.
 */
#include "minigames/table/cups_and_balls/cup_models.h"

#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "anim/animator_controller.h"
#include "frame/procedural_model.h"
#include "render/mesh_builders.h"

namespace game {

using eng::Color;
using eng::Mesh;
using eng::Vec3;

namespace {

constexpr Color Rgb(int r, int g, int b) { return Color::Rgb255(r, g, b); }

struct CupColours {
    Color shell, band;
};
const CupColours kCups[] = {
    {Rgb(255, 77, 109), Rgb(255, 205, 70)},   // red, a yellow band
    {Rgb(46, 178, 160), Rgb(255, 255, 255)},  // teal, white
    {Rgb(255, 205, 70), Rgb(245, 90, 140)},   // yellow, pink
    {Rgb(180, 140, 230), Rgb(255, 255, 255)}, // lilac, white
};
constexpr int kPalette = static_cast<int>(sizeof kCups / sizeof kCups[0]);
const Color kInside = Rgb(60, 50, 70);
const Color kBall = Rgb(245, 90, 140), kBallLight = Rgb(255, 240, 245);

// A factor above 1 lightens, with each channel capped at 1, and alpha is left alone. Red's full
// channel stays at 1 under 1.12, while its green rises from about 0.30 to 0.34.
Color Shade(Color c, float k) { return {std::fmin(1.0f, c.r * k), std::fmin(1.0f, c.g * k), std::fmin(1.0f, c.b * k), c.a}; }

// One triangle whose face points along `outward`.
void Tri(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 outward, Color col) {
    // Callers may give the corners in either order, since a face turned against `outward` has two
    // of them swapped. The normal is computed after the swap so that it agrees with the winding.
    if (eng::Dot(eng::Cross(b - a, c - a), outward) < 0) std::swap(b, c);
    Vec3 n = eng::Cross(b - a, c - a).Normalized();
    // Corners are not shared between triangles. Each carries its own face's normal, which keeps
    // the facets flat.
    for (Vec3 p : {a, b, c}) {
        m.indices.push_back(static_cast<uint32_t>(m.positions.size()));
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.colors.push_back(col);
    }
}

// A tapered band from radius r0 at y0 to r1 at y1, facing out, in flat facets.
void Band(Mesh& m, float r0, float y0, float r1, float y1, int segments, Color col) {
    for (int i = 0; i < segments; ++i) {
        float a0 = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
        float a1 = 6.2831853f * static_cast<float>(i + 1) / static_cast<float>(segments);
        Vec3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
        Vec3 p00 = d0 * r0 + Vec3{0, y0, 0}, p01 = d1 * r0 + Vec3{0, y0, 0};
        Vec3 p10 = d0 * r1 + Vec3{0, y1, 0}, p11 = d1 * r1 + Vec3{0, y1, 0};
        // A band that narrows upwards has an outward direction that leans up by its slope. For the
        // default cup's lower body that is (0.28 - 0.232) / 0.18, about 0.27. The floor on the
        // height avoids a division by zero, and y1 is expected to lie above y0.
        Vec3 out = (d0 + d1).Normalized() + Vec3{0, (r0 - r1) / std::fmax(1e-4f, y1 - y0), 0};
        Tri(m, p00, p01, p11, out, col);
        Tri(m, p00, p11, p10, out, col);
    }
}

// A flat disc at height y, facing up (+1) or down (-1).
void Lid(Mesh& m, float r, float y, float facing, int segments, Color col) {
    for (int i = 0; i < segments; ++i) {
        float a0 = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
        float a1 = 6.2831853f * static_cast<float>(i + 1) / static_cast<float>(segments);
        Tri(m, {0, y, 0}, {std::cos(a0) * r, y, std::sin(a0) * r}, {std::cos(a1) * r, y, std::sin(a1) * r}, {0, facing, 0}, col);
    }
}

std::shared_ptr<const Mesh> CupMesh(float radius, float height, int colour) {
    static std::map<std::tuple<float, float, int>, std::shared_ptr<const Mesh>> made;
    // Wrapping comes before the key is made, so equal colours share a mesh and negative numbers
    // stay in range: 5 becomes 1, and -1 becomes 3.
    colour = ((colour % kPalette) + kPalette) % kPalette;
    auto key = std::make_tuple(radius, height, colour);
    if (auto it = made.find(key); it != made.end()) return it->second;
    const CupColours& c = kCups[colour];
    constexpr int kSides = 18;
    // The default cup (radius 0.28, height 0.5) gets a top of about 0.174, a lip of about 0.297
    // and a lip height of 0.045.
    const float top = radius * 0.62f, rim = radius * 1.06f, rimH = height * 0.09f;
    auto m = std::make_shared<Mesh>();
    m->name = "Cup";
    // The rolled lip at the mouth, the tapered body with a band round it, the flat top and its knob.
    Band(*m, rim, 0, rim, rimH, kSides, Shade(c.shell, 0.85f));
    Lid(*m, rim, 0, -1, kSides, kInside);
    // Gives the body's radius at a fraction of the height, from `radius` at 0 to `top` at 1.
    // Neighbouring bands use the same fraction for both radius and height, so their edges meet.
    auto at = [&](float f) { return radius + (top - radius) * f; };
    Band(*m, radius, rimH, at(0.45f), height * 0.45f, kSides, c.shell);
    Band(*m, at(0.45f), height * 0.45f, at(0.6f), height * 0.6f, kSides, c.band);
    Band(*m, at(0.6f), height * 0.6f, top, height, kSides, c.shell);
    Lid(*m, top, height, 1, kSides, Shade(c.shell, 1.12f));
    Band(*m, top * 0.35f, height, top * 0.3f, height * 1.1f, 10, c.band);
    Lid(*m, top * 0.3f, height * 1.1f, 1, 10, Shade(c.band, 1.1f));
    return made[key] = m;
}

std::shared_ptr<const Mesh> BallsMesh(float radius) {
    static std::map<float, std::shared_ptr<const Mesh>> made;
    if (auto it = made.find(radius); it != made.end()) return it->second;
    // This sphere is one unit across, so scaling it by `d` gives a ball of the requested radius.
    static const Mesh ball = eng::BuildSphere({0.5f, 12, 8});
    ModelPieces p;
    const float d = radius * 2;
    // Three balls rest on the table, their centres one radius up, and a fourth sits on them. The
    // lower centres are about 2.1 radii apart, so those balls do not overlap; the top one is about
    // 1.96 from each and sinks in very slightly.
    const Vec3 spots[] = {{-radius * 1.05f, radius, -radius * 0.6f}, {radius * 1.05f, radius, -radius * 0.6f},
                          {0, radius, radius * 1.2f}, {0, radius * 2.55f, 0}};
    for (const Vec3& s : spots) {
        p.Add(ball, s, Vec3::One() * d, kBall);
        p.Add(ball, s + Vec3{-radius * 0.35f, radius * 0.4f, -radius * 0.35f}, Vec3::One() * (d * 0.3f), kBallLight);
    }
    return made[radius] = p.Build("Balls");
}

}  // namespace

void CupModel::Serialize(eng::Archive& a) {
    a("radius", radius);
    a("height", height);
    a("colour", colour);
}

void CupModel::Awake() { DressOnce(GetObject(), CupMesh(radius, height, colour)); }

void BallsModel::Serialize(eng::Archive& a) { a("radius", radius); }

void BallsModel::Awake() { DressOnce(GetObject(), BallsMesh(radius)); }

void RegisterCupAnimation() {
    // The name doubles as the guard: a repeated call finds the controller and leaves it as it is.
    if (eng::FindAnimatorController("ShellGameCup")) return;
    auto c = std::make_shared<eng::AnimatorController>();
    c->name = "ShellGameCup";
    // With no blending between states, the clips have to join up themselves: reveal starts from
    // the resting pose, and cover starts from the raised, tipped pose in which reveal ends.
    c->blendTime = 0;
    const Vec3 up{0, 0.55f, 0.12f}, tip{-24, 0, 0};
    eng::AnimationClip idle;
    idle.name = "idle";
    idle.length = 1;
    idle.Hold("Shell", {});
    eng::AnimationClip reveal;
    reveal.name = "reveal";
    reveal.length = 0.35f;
    reveal.loop = false;
    // Up off the table and tipped back towards the far side, so the balls show from the front.
    reveal.MoveKeys("Shell", {{0, {}}, {0.6f, up * 1.08f}, {1, up}});
    // The tilt overshoots together with the lift, reaching -26.4 before it settles at -24, so both
    // keep the same key times.
    reveal.Keys("Shell", {{0, {}}, {0.6f, tip * 1.1f}, {1, tip}});
    eng::AnimationClip cover;
    cover.name = "cover";
    cover.length = 0.3f;
    cover.loop = false;
    // The shell dips 0.01 below its resting height and then comes back to it, which gives the
    // landing a little weight. The tilt is gone by the same key, so the cup meets the table
    // upright.
    cover.MoveKeys("Shell", {{0, up}, {0.8f, {0, -0.01f, 0}}, {1, {}}});
    cover.Keys("Shell", {{0, tip}, {0.8f, {}}, {1, {}}});
    c->clips = {idle, reveal, cover};
    c->states = {{.name = "idle", .clip = "idle"}, {.name = "reveal", .clip = "reveal"}, {.name = "cover", .clip = "cover"}};
    c->defaultState = "idle";
    eng::AddAnimatorController(c);
}

}  // namespace game
