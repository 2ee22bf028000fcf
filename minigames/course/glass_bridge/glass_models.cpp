#include "minigames/course/glass_bridge/glass_models.h"

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

#include "frame/procedural_model.h"
#include "render/components.h"
#include "render/material.h"
#include "render/mesh_builders.h"

namespace game {

using eng::Color;
using eng::Mesh;
using eng::Vec2;
using eng::Vec3;

namespace {

constexpr Color Rgb(int r, int g, int b, float a = 1) {
    Color c = Color::Rgb255(r, g, b);
    c.a = a;
    return c;
}

// The glass is tinted a pale aqua and lets the pit show through; the steel is the house's dark
// plum with a lighter top edge, so the rails read against both the sky and the pit.
const Color kGlass = Rgb(196, 238, 250), kGlassEdge = Rgb(150, 214, 236), kShine = Rgb(255, 255, 255);
const Color kSteel = Rgb(72, 62, 92), kSteelTop = Rgb(120, 108, 142), kBolt = Rgb(255, 205, 70);

const Mesh& UnitBox() {
    static const Mesh box = eng::BuildBox();
    return box;
}

eng::MeshRenderer* Fill(eng::Object* o, std::shared_ptr<const Mesh> mesh, std::shared_ptr<eng::Material> material) {
    auto* r = o->GetComponent<eng::MeshRenderer>();
    if (!r) r = o->AddComponent<eng::MeshRenderer>();
    if (r->mesh) return r;  // a copy keeps what its original was given
    r->mesh = std::move(mesh);
    r->SetSharedMaterial(std::move(material));
    return r;
}

std::shared_ptr<eng::Material> SteelMaterial() {
    static const auto m = [] {
        auto mat = std::make_shared<eng::Material>();
        mat->name = "BridgeSteel";
        mat->color = {1, 1, 1, 1};
        return mat;
    }();
    return m;
}

std::shared_ptr<eng::Material> GlowMaterial() {
    static const auto m = [] {
        auto mat = std::make_shared<eng::Material>();
        mat->name = "GlassGlow";
        mat->color = {1, 1, 1, 0};
        mat->unlit = true;
        mat->doubleSided = true;
        return mat;
    }();
    return m;
}

std::shared_ptr<const Mesh> PaneMesh(Vec3 size) {
    static std::map<std::tuple<float, float, float>, std::shared_ptr<const Mesh>> made;
    auto key = std::make_tuple(size.x, size.y, size.z);
    if (auto it = made.find(key); it != made.end()) return it->second;
    ModelPieces p;
    // The slab hangs below its pivot; a darker rim and two streaks of shine make it read as glass.
    p.Add(UnitBox(), {0, -size.y / 2, 0}, {size.x - 0.08f, size.y, size.z - 0.08f}, kGlass);
    p.Add(UnitBox(), {0, -size.y / 2 - 0.005f, 0}, {size.x, size.y * 0.8f, size.z}, kGlassEdge);
    p.Add(UnitBox(), {-size.x * 0.12f, 0.004f, size.z * 0.08f}, {size.x * 0.1f, 0.006f, size.z * 0.7f}, kShine, Vec3{0, 28, 0});
    p.Add(UnitBox(), {size.x * 0.08f, 0.004f, -size.z * 0.05f}, {size.x * 0.04f, 0.006f, size.z * 0.45f}, kShine, Vec3{0, 28, 0});
    return made[key] = p.Build("GlassPane");
}

std::shared_ptr<const Mesh> GlowMesh(Vec2 size) {
    static std::map<std::pair<float, float>, std::shared_ptr<const Mesh>> made;
    auto key = std::make_pair(size.x, size.y);
    if (auto it = made.find(key); it != made.end()) return it->second;
    ModelPieces p;
    // A bright core with a deeper rim round it.
    p.Add(UnitBox(), {0, 0.012f, 0}, {size.x - 0.2f, 0.02f, size.y - 0.2f}, Rgb(150, 255, 140));
    p.Add(UnitBox(), {0, 0.006f, 0}, {size.x, 0.01f, size.y}, Rgb(60, 210, 90));
    return made[key] = p.Build("GlassGlow");
}

// A triangular prism through the corners, its faces flat and wound outwards.
std::shared_ptr<const Mesh> ShardMesh(const std::vector<Vec2>& corners, float thickness) {
    // Every pair of a bridge is cut the same way: its shards share their meshes.
    static std::map<std::vector<float>, std::shared_ptr<const Mesh>> made;
    // Looked up on every pane that breaks: the key is written into room kept between calls.
    static thread_local std::vector<float> key;
    key.assign(1, thickness);
    for (const Vec2& c : corners) key.insert(key.end(), {c.x, c.y});
    if (auto it = made.find(key); it != made.end()) return it->second;
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "GlassShard";
    if (corners.size() < 3) return mesh;
    Vec3 top[3], bottom[3];
    Vec3 middle;
    for (int i = 0; i < 3; ++i) {
        top[i] = {corners[static_cast<size_t>(i)].x, 0, corners[static_cast<size_t>(i)].y};
        bottom[i] = top[i] + Vec3{0, -thickness, 0};
        middle += top[i] * (1.0f / 3);
    }
    middle.y = -thickness / 2;
    auto face = [&](std::initializer_list<Vec3> points, Color c) {
        std::vector<Vec3> v(points);
        Vec3 centre;
        for (const Vec3& q : v) centre += q * (1.0f / static_cast<float>(v.size()));
        Vec3 n = eng::Cross(v[1] - v[0], v[2] - v[0]);
        if (n.SqrLength() < 1e-14f) return;
        if (eng::Dot(n, centre - middle) < 0) {
            std::reverse(v.begin(), v.end());
            n = -n;
        }
        n = n.Normalized();
        auto first = static_cast<uint32_t>(mesh->positions.size());
        for (const Vec3& q : v) {
            mesh->positions.push_back(q);
            mesh->normals.push_back(n);
            mesh->colors.push_back(c);
        }
        for (uint32_t k = 1; k + 1 < v.size(); ++k) mesh->indices.insert(mesh->indices.end(), {first, first + k, first + k + 1});
    };
    face({top[0], top[1], top[2]}, kGlass);
    face({bottom[0], bottom[1], bottom[2]}, kGlass);
    for (int i = 0; i < 3; ++i) {
        int j = (i + 1) % 3;
        face({top[i], top[j], bottom[j], bottom[i]}, kGlassEdge);
    }
    return made[key] = mesh;
}

std::shared_ptr<const Mesh> SteelMesh(float length, float paneWidth, float spread, float depth) {
    static std::map<std::tuple<float, float, float, float>, std::shared_ptr<const Mesh>> made;
    auto key = std::make_tuple(length, paneWidth, spread, depth);
    if (auto it = made.find(key); it != made.end()) return it->second;
    ModelPieces p;
    const float rail = 0.16f, inner = spread / 2 - paneWidth / 2, outer = spread / 2 + paneWidth / 2;
    // Rails just under the panes' edges, so the glass rests on them.
    for (float side : {-1.0f, 1.0f}) {
        for (float x : {inner - rail / 2 + 0.05f, outer + rail / 2 - 0.05f}) {
            p.Add(UnitBox(), {side * x, -0.08f - depth / 2, 0}, {rail, depth, length}, kSteel);
            p.Add(UnitBox(), {side * x, -0.085f, 0}, {rail + 0.02f, 0.03f, length}, kSteelTop);
        }
    }
    // The cross beam under the gap to the next pair, bolted at each rail.
    const float span = 2 * outer + rail;
    p.Add(UnitBox(), {0, -0.1f - depth / 2, length / 2}, {span, depth * 0.8f, 0.22f}, kSteel);
    for (float x : {-outer, -inner, inner, outer}) p.Add(UnitBox(), {x, -0.05f, length / 2}, {0.1f, 0.06f, 0.1f}, kBolt);
    return made[key] = p.Build("BridgeSteel");
}

}  // namespace

std::shared_ptr<eng::Material> GlassMaterial() {
    static const auto m = [] {
        auto mat = std::make_shared<eng::Material>();
        mat->name = "Glass";
        mat->color = {1, 1, 1, 0.62f};
        mat->doubleSided = true;
        return mat;
    }();
    return m;
}

void GlassPaneModel::Awake() { Fill(GetObject(), PaneMesh(size), GlassMaterial()); }

void GlassShardModel::Serialize(eng::Archive& a) {
    a("corners", corners);
    a("thickness", thickness);
    // Cut when the bridge is built rather than when the pane breaks under a runner.
    if (corners.size() >= 3) (void)ShardMesh(corners, thickness);
}

void GlassShardModel::Awake() { Fill(GetObject(), ShardMesh(corners, thickness), GlassMaterial()); }

void GlassGlowModel::Awake() { Fill(GetObject(), GlowMesh(size), GlowMaterial()); }

void BridgeSteelModel::Serialize(eng::Archive& a) {
    a("length", length);
    a("paneWidth", paneWidth);
    a("spread", spread);
    a("depth", depth);
}

void BridgeSteelModel::Awake() { Fill(GetObject(), SteelMesh(length, paneWidth, spread, depth), SteelMaterial()); }

}  // namespace game
