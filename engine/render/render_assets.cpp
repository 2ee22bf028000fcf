/*
 * Keeps meshes and materials by name in one registry and mirrors each as a raw pointer in the
 * asset table. The add functions fill both; the find functions compare the two, and wrap an asset
 * only the table knows in a handle that never deletes it. Stock meshes take the same add path,
 * while the effect pictures are shaded pixel by pixel at first request and then cached.
 * Registering the render components also names those pictures in the texture table.
 */
#include "render/render_assets.h"

#include <cmath>
#include <map>

#include "core/asset.h"
#include "core/content.h"
#include "render/components.h"
#include "render/mesh_builders.h"
#include "render/particles.h"

namespace eng {

namespace {

struct Registry {
    std::map<std::string, std::shared_ptr<const Mesh>> meshes;
    std::map<std::string, std::shared_ptr<Material>> materials;
    // Handles for assets someone else owns, made once so every renderer shares one handle.
    std::map<const Mesh*, std::shared_ptr<const Mesh>> foreignMeshes;
    // Keyed by address, not name, so two names for one material share a handle.
    std::map<const Material*, std::shared_ptr<Material>> foreignMaterials;
    std::unique_ptr<Texture> builtins[4];
};

Registry& R() {
    static Registry r;
    return r;
}

// Clamps first, so out-of-range values cannot wrap; 0.5 becomes 127.5 and rounds to 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

std::unique_ptr<Texture> MakeTexture(const char* name, int w, int h, Color (*shade)(float u, float v, int w, int h)) {
    auto t = std::make_unique<Texture>();
    t->name = name;
    t->width = w;
    t->height = h;
    t->rgba.resize(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Samples at pixel centres, which keeps the picture symmetric: with w = 64, x = 0
            // gives u = 0.5 / 64.
            Color c = shade((static_cast<float>(x) + 0.5f) / static_cast<float>(w), (static_cast<float>(y) + 0.5f) / static_cast<float>(h), w, h);
            uint8_t* p = &t->rgba[static_cast<size_t>((y * w + x) * 4)];
            p[0] = Byte(c.r), p[1] = Byte(c.g), p[2] = Byte(c.b), p[3] = Byte(c.a);
        }
    return t;
}

// 0 at the centre, 1 at the middle of each side, about 1.41 in the corners.
float Radius(float u, float v) { return std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 2; }
float Smooth(float e0, float e1, float x) {
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

Color SoftShade(float u, float v, int, int) {
    float r = Radius(u, v);
    // Without the cut at 1 the square would rise again: in a corner r * r nears 2, giving alpha
    // near 1.
    float a = r >= 1 ? 0 : (1 - r * r) * (1 - r * r);
    return {1, 1, 1, a};
}

Color DotShade(float u, float v, int w, int) {
    // A crisp disc with a one-pixel soft rim, so drops stay round when small.
    float r = Radius(u, v);
    // r grows by 2 / w per pixel along an axis, so at w = 32 the rim is 0.0625 wide.
    float edge = 2.0f / static_cast<float>(w);
    return {1, 1, 1, Clamp01((1 - r) / edge)};
}

Color ShadowShade(float u, float v, int, int) {
    float r = Radius(u, v);
    return {1, 1, 1, 1 - Smooth(0.25f, 1.0f, r)};
}

Color BanknoteShade(float u, float v, int w, int h) {
    Color paper = Color::Rgb255(130, 205, 120), ink = Color::Rgb255(50, 130, 60), light = Color::Rgb255(190, 235, 175);
    // Distances to the nearest side in pixels, so the border is equally thick on both axes: at
    // 64x32, two pixels of ink, then two of light.
    float bx = std::min(u, 1 - u) * static_cast<float>(w), by = std::min(v, 1 - v) * static_cast<float>(h);
    if (std::min(bx, by) < 2.5f) return ink;
    if (std::min(bx, by) < 4.0f) return light;
    // Scaling dy by h / w measures both axes in half widths, so the ring is round on a note that
    // isn't square.
    float dx = (u - 0.5f) * 2.0f, dy = (v - 0.5f) * 2.0f * static_cast<float>(h) / static_cast<float>(w);
    float r = std::sqrt(dx * dx + dy * dy);
    if (r < 0.28f) return r > 0.2f ? ink : light;
    return paper;
}

template <class T>
std::shared_ptr<T> Borrowed(T* p) {
    // Owned elsewhere for the whole run: the handle must never delete it.
    return std::shared_ptr<T>(p, [](T*) {});
}

}  // namespace

void AddMesh(const std::string& name, std::shared_ptr<const Mesh> mesh) {
    // The table takes the raw pointer before the move below empties `mesh`; the registry's handle
    // then keeps that pointer valid.
    AssetTable<Mesh>::Add(name, mesh.get());
    R().meshes[name] = std::move(mesh);
}

void AddMaterial(const std::string& name, std::shared_ptr<Material> material) {
    AssetTable<Material>::Add(name, material.get());
    R().materials[name] = std::move(material);
}

std::shared_ptr<const Mesh> FindMesh(const std::string& name) {
    Registry& r = R();
    const Mesh* raw = AssetTable<Mesh>::Find(name);
    auto it = r.meshes.find(name);
    // The registry's handle wins only if the table agrees or lacks the name. If the table holds
    // another pointer, that asset is returned instead.
    if (it != r.meshes.end() && (!raw || raw == it->second.get())) return it->second;
    if (!raw) return nullptr;
    auto& h = r.foreignMeshes[raw];
    if (!h) h = Borrowed(raw);
    return h;
}

std::shared_ptr<Material> FindMaterial(const std::string& name) {
    Registry& r = R();
    const Material* raw = AssetTable<Material>::Find(name);
    auto it = r.materials.find(name);
    if (it != r.materials.end() && (!raw || raw == it->second.get())) return it->second;
    if (!raw) return nullptr;
    auto& h = r.foreignMaterials[raw];
    // Shared materials are meant to be edited for everyone who uses them (a level's floor
    // colour); the table only stores them const.
    if (!h) h = Borrowed(const_cast<Material*>(raw));
    return h;
}

void RegisterPrimitiveMeshes() {
    Registry& r = R();
    // On a repeat call the kept meshes are named again, not rebuilt, so handles already given out
    // still match the table.
    if (r.meshes.count("Cube")) {
        for (const char* n : {"Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad", "Cone", "Disc"})
            AssetTable<Mesh>::Add(n, r.meshes[n].get());
        return;
    }
    auto add = [](const char* name, Mesh m) {
        m.name = name;
        AddMesh(name, std::make_shared<Mesh>(std::move(m)));
    };
    add("Cube", BuildBox());
    add("Sphere", BuildSphere());
    add("Capsule", BuildCapsule());
    add("Cylinder", BuildCylinder());
    add("Plane", BuildPlane());
    add("Quad", BuildQuad());
    add("Cone", BuildCone());
    add("Disc", BuildDisc());
}

const Texture* GetBuiltinTexture(BuiltinTexture which) {
    // The enum value is the index, so `builtins` needs a slot for each enumerator.
    auto& slot = R().builtins[static_cast<int>(which)];
    if (!slot) {
        switch (which) {
        case BuiltinTexture::Soft: slot = MakeTexture("ParticleSoft", 64, 64, SoftShade); break;
        case BuiltinTexture::Dot: slot = MakeTexture("ParticleDot", 32, 32, DotShade); break;
        case BuiltinTexture::Banknote: slot = MakeTexture("ParticleBanknote", 64, 32, BanknoteShade); break;
        case BuiltinTexture::BlobShadow: slot = MakeTexture("BlobShadow", 64, 64, ShadowShade); break;
        }
    }
    return slot.get();
}

void RegisterRenderComponents() {
    ComponentRegistry::Add<MeshRenderer>();
    ComponentRegistry::Add<Camera>();
    ComponentRegistry::Add<ParticleSystem>();
    ComponentRegistry::Add<TrailRenderer>();
    for (auto which : {BuiltinTexture::Soft, BuiltinTexture::Dot, BuiltinTexture::Banknote, BuiltinTexture::BlobShadow}) {
        // Fetching creates the picture if needed; the registry keeps ownership, and the table gets
        // only the pointer.
        const Texture* t = GetBuiltinTexture(which);
        AssetTable<Texture>::Add(t->name, t);
    }
}

}  // namespace eng
