/*
 * Fills the engine's asset tables with the sky gradients, the floor texture and the materials that
 * content looks up by name. Skies and textures stay owned by one static palette here and the
 * tables receive raw pointers to them, while materials are handed over as shared pointers. A
 * second registration destroys the earlier skies and textures before adding new ones, so a raw
 * pointer to one of them must not be kept across that call.
 */
#include "content/looks.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "core/asset.h"
#include "render/material.h"
#include "render/render_assets.h"
#include "render/render_settings.h"

namespace game {

namespace {
// Held by unique_ptr so that a growing vector moves only the pointers and the addresses given to
// the tables stay put.
struct Palette {
    std::vector<std::unique_ptr<eng::SkyGradient>> skies;
    std::vector<std::unique_ptr<eng::Texture>> textures;
};


Palette& P() {
    static Palette p;
    return p;
}

// A soft two-tone checker for floors, `cells` squares a side.
const eng::Texture* Checker(const char* name, eng::Color a, eng::Color b, int cells) {
    auto t = std::make_unique<eng::Texture>();
    t->name = name;
    t->width = t->height = 256;
    t->repeat = true;
    t->rgba.resize(256 * 256 * 4);
    // Needs `cells` in 1..256: zero divides by zero here, and more than 256 makes `cell` zero. An
    // even divisor of 256 lets the pattern repeat without a seam. With 4, `cell` is 64, so pixel
    // (70, 10) falls in square 1 + 0, odd, and takes `a`.
    int cell = 256 / cells;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            eng::Color c = ((x / cell + y / cell) % 2) ? a : b;
            uint8_t* p = &t->rgba[static_cast<size_t>((y * 256 + x) * 4)];
            p[0] = static_cast<uint8_t>(c.r * 255);
            p[1] = static_cast<uint8_t>(c.g * 255);
            p[2] = static_cast<uint8_t>(c.b * 255);
            p[3] = 255;
        }
    eng::AssetTable<eng::Texture>::Add(name, t.get());
    // Taken before the move below, which leaves `t` null.
    const eng::Texture* raw = t.get();
    P().textures.push_back(std::move(t));
    return raw;
}

void Sky(const char* name, eng::Color top, eng::Color horizon, eng::Color bottom) {
    auto s = std::make_unique<eng::SkyGradient>();
    s->name = name;
    s->top = top;
    s->horizon = horizon;
    s->bottom = bottom;
    eng::AssetTable<eng::SkyGradient>::Add(name, s.get());
    P().skies.push_back(std::move(s));
}

void Mat(const char* name, eng::Color color, bool unlit = false) {
    auto m = std::make_shared<eng::Material>();
    m->name = name;
    m->color = color;
    m->unlit = unlit;
    eng::AddMaterial(name, std::move(m));
}
}  // namespace

void RegisterLooks() {
    // A new run starts from the palette as authored, whatever the last run tinted.
    P().skies.clear();
    P().textures.clear();
    using C = eng::Color;
    Sky("sky_day", C::Rgb255(120, 190, 240), C::Rgb255(255, 222, 190), C::Rgb255(250, 210, 170));
    Sky("sky_noon", C::Rgb255(90, 170, 235), C::Rgb255(210, 235, 250), C::Rgb255(240, 230, 210));
    Sky("sky_dusk", C::Rgb255(120, 100, 190), C::Rgb255(255, 170, 140), C::Rgb255(250, 190, 150));
    Sky("sky_reward", C::Rgb255(60, 40, 110), C::Rgb255(250, 140, 170), C::Rgb255(120, 70, 140));

    Mat("Sand", C::Rgb255(240, 214, 164));
    Mat("SandDark", C::Rgb255(222, 186, 128));
    Mat("Grass", C::Rgb255(150, 210, 120));
    Mat("Wall", C::Rgb255(250, 236, 220));
    Mat("Teal", C::Rgb255(46, 178, 160));
    Mat("Pink", C::Rgb255(245, 90, 140));
    Mat("Yellow", C::Rgb255(255, 205, 70));
    Mat("Orange", C::Rgb255(255, 150, 80));
    Mat("Blue", C::Rgb255(90, 150, 235));
    Mat("White", C::Rgb255(255, 255, 255));
    Mat("Dark", C::Rgb255(60, 50, 70));
    Mat("FinishLine", C::Rgb255(255, 80, 100));
    Mat("Money", C::Rgb255(120, 200, 110));
    Mat("Floor", C::Rgb255(110, 90, 130));
    auto floor = std::make_shared<eng::Material>();
    floor->name = "DeathFloor";
    floor->mainTexture = Checker("tiles_dark", C::Rgb255(70, 58, 84), C::Rgb255(86, 72, 102), 4);
    // Four squares per texture, repeated 8 times, give 32 squares along each side of the surface's
    // 0..1 texture range.
    floor->mainTextureScale = {8, 8};
    eng::AddMaterial("DeathFloor", std::move(floor));
}

}  // namespace game
