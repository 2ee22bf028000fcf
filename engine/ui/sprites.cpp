/*
 * Draws the built-in UI pictures into the shared atlas from signed distance functions, and serves
 * them by name beside sprites the game adds. ReserveSpriteRegions gives each definition its place
 * first; the pixels are painted when BuiltIn is first asked for the name. Draw picks the layers,
 * Paint turns distances into colour and alpha, and Bleed fills the padding around the result. One
 * static Library holds both kinds of sprite and the generation counter that tells caches to look
 * again.
 */
#include "ui/sprites.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/log.h"

namespace eng {

namespace {

// ---- signed distances in a unit box (-1..1, y up); negative inside ----

float Len(Vec2 v) { return v.Length(); }
float Dot2(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

float Circle(Vec2 p, float r) { return Len(p) - r; }

// Measures to a box shrunk by r, then takes r off again, which rounds the corners. With half sides
// of 1 and r 0.2, the point (1.5, 0) gives q = (0.7, -0.8), so the distance is 0.7 - 0.2 = 0.5.
// The min term is for points within the shrunk box. Keep r no larger than the shorter half side.
float RoundBox(Vec2 p, Vec2 half, float r) {
    Vec2 q{std::fabs(p.x) - half.x + r, std::fabs(p.y) - half.y + r};
    Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return Len(outside) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// h says how far from a to b the nearest point lies; clamping it gives the stroke round ends. The
// points a and b must differ, or 0 / 0 makes the result NaN.
float Segment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 pa = p - a, ba = b - a;
    float h = std::clamp(Dot2(pa, ba) / Dot2(ba, ba), 0.0f, 1.0f);
    return Len(pa - ba * h);
}

// Keeps the smallest squared distance to an edge and takes one square root at the end. The sign
// flips for each edge that crosses the horizontal line on one side of p, so an odd number of flips
// means inside. Neighbouring points must differ, because the edge length is a divisor.
float Polygon(const Vec2* v, int n, Vec2 p) {
    float d = Dot2(p - v[0], p - v[0]);
    float s = 1;
    for (int i = 0, j = n - 1; i < n; j = i, ++i) {
        Vec2 e = v[j] - v[i], w = p - v[i];
        Vec2 b = w - e * std::clamp(Dot2(w, e) / Dot2(e, e), 0.0f, 1.0f);
        d = std::min(d, Dot2(b, b));
        // One comparison includes equality and the other doesn't, so a corner exactly at p's
        // height isn't counted twice.
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float Union(float a, float b) { return std::min(a, b); }
// Inside the cut its distance is negative, so the negated value is positive and wins, putting the
// point outside.
float Subtract(float a, float cut) { return std::max(a, -cut); }

struct StarShape {
    Vec2 v[10];
    StarShape(float outer, float inner) {
        // Centred on its bounding box so it sits in the middle of a button.
        float lowY = -outer * std::cos(36 * kDeg2Rad);
        float shift = (outer + lowY) * 0.5f;
        for (int i = 0; i < 10; ++i) {
            float a = (90 + 36 * i) * kDeg2Rad;
            float r = i % 2 ? inner : outer;
            v[i] = {r * std::cos(a), r * std::sin(a) - shift};
        }
    }
};

// One set of points serves all sizes: p is divided by k to fit it, and the distance multiplied by
// k to return to the caller's units.
float Star(Vec2 p, float outer) {
    static const StarShape big(0.97f, 0.42f);
    float k = outer / 0.97f;
    return Polygon(big.v, 10, p / k) * k;
}

// Samples a closed curve at 96 points, then centres its height and scales it into the unit box.
struct HeartShape {
    static constexpr int kN = 96;
    Vec2 v[kN];
    HeartShape() {
        float minY = 1e9f, maxY = -1e9f, maxX = 0;
        for (int i = 0; i < kN; ++i) {
            float t = 2 * kPi * i / kN;
            float s = std::sin(t);
            v[i] = {16 * s * s * s, 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t)};
            minY = std::min(minY, v[i].y);
            maxY = std::max(maxY, v[i].y);
            maxX = std::max(maxX, std::fabs(v[i].x));
        }
        // The larger half extent decides the scale, so neither direction passes 0.95 and the
        // proportions stay.
        float scale = 0.95f / std::max(maxX, (maxY - minY) * 0.5f);
        float mid = (maxY + minY) * 0.5f;
        for (auto& p : v) p = {p.x * scale, (p.y - mid) * scale};
    }
};

float Heart(Vec2 p) {
    static const HeartShape h;
    return Polygon(h.v, HeartShape::kN, p);
}

float Arrow(Vec2 p) {
    static const Vec2 head[3] = {{0.02f, 0.72f}, {0.02f, -0.72f}, {0.92f, 0}};
    float shaft = RoundBox(p - Vec2{-0.43f, 0}, {0.5f, 0.22f}, 0.08f);
    // Taking 0.04 off a distance grows the shape by that much and rounds its corners, so the tip
    // reaches 0.96. The shaft ends at 0.07, past the head's back edge at 0.02, which leaves no
    // seam.
    return Union(shaft, Polygon(head, 3, p) - 0.04f);
}

float Play(Vec2 p) {
    static const Vec2 tri[3] = {{-0.55f, 0.72f}, {-0.55f, -0.72f}, {0.70f, 0}};
    return Polygon(tri, 3, p) - 0.12f;
}

float Lock(Vec2 p) {
    float body = RoundBox(p - Vec2{0, -0.33f}, {0.74f, 0.56f}, 0.16f);
    Vec2 c{0, 0.3f};
    float r = 0.42f, arm;
    // Above c.y the shackle is half a ring, below it two straight legs. They run down to -0.1,
    // well into the body, whose top is at 0.23.
    if (p.y >= c.y) arm = std::fabs(Len(p - c) - r);
    else arm = std::min(Segment(p, {-r, c.y}, {-r, -0.1f}), Segment(p, {r, c.y}, {r, -0.1f}));
    float shackle = arm - 0.13f;
    float keyhole = Union(Circle(p - Vec2{0, -0.22f}, 0.15f), RoundBox(p - Vec2{0, -0.45f}, {0.065f, 0.2f}, 0.03f));
    // The keyhole is cut from the body before the shackle joins, so the cut can't reach the
    // shackle.
    return Union(Subtract(body, keyhole), shackle);
}

float Check(Vec2 p) {
    return std::min(Segment(p, {-0.64f, 0.02f}, {-0.2f, -0.46f}), Segment(p, {-0.2f, -0.46f}, {0.68f, 0.52f})) - 0.17f;
}

float Cross(Vec2 p) {
    return std::min(Segment(p, {-0.62f, -0.62f}, {0.62f, 0.62f}), Segment(p, {-0.62f, 0.62f}, {0.62f, -0.62f})) - 0.17f;
}

float Gear(Vec2 p) {
    const int teeth = 8;
    float step = 2 * kPi / teeth;
    float a = std::atan2(p.y, p.x);
    // Turns p back by the angle of the nearest tooth, so one box on the x axis stands for all
    // eight. A point at 50 degrees is nearest to the tooth at 45 and is tested at 5.
    float k = std::round(a / step) * step;
    float cs = std::cos(-k), sn = std::sin(-k);
    Vec2 q{p.x * cs - p.y * sn, p.x * sn + p.y * cs};
    float tooth = RoundBox(q - Vec2{0.76f, 0}, {0.2f, 0.17f}, 0.06f);
    float wheel = Union(Circle(p, 0.68f), tooth);
    return Subtract(wheel, Circle(p, 0.28f));
}

float Video(Vec2 p) {
    static const Vec2 lens[4] = {{0.36f, 0.16f}, {0.36f, -0.16f}, {0.92f, -0.46f}, {0.92f, 0.46f}};
    static const Vec2 play[3] = {{-0.36f, 0.24f}, {-0.36f, -0.24f}, {0.04f, 0}};
    float body = RoundBox(p - Vec2{-0.2f, 0}, {0.62f, 0.5f}, 0.16f);
    float cam = Union(body, Polygon(lens, 4, p) - 0.05f);
    return Subtract(cam, Polygon(play, 3, p) - 0.03f);
}

// ---- rasterizing into the atlas ----

struct Layer {
    // Takes a point in the unit box and returns a distance in the same units; Paint scales it to
    // pixels.
    float (*shape)(Vec2);
    Color color;
};

float CoinEdge(Vec2 p) { return Circle(p, 0.96f); }
float CoinRim(Vec2 p) { return Circle(p, 0.86f); }
float CoinFace(Vec2 p) { return Circle(p, 0.72f); }
float CoinStar(Vec2 p) { return Star(p, 0.44f); }
// The circle that is cut away sits lower and to the right, which leaves a crescent at the upper
// left.
float CoinShine(Vec2 p) { return Subtract(Circle(p, 0.62f), Circle(p - Vec2{0.1f, -0.1f}, 0.62f)); }

struct Def {
    const char* name;
    int width, height;
    float border;
    bool borderFit;
    float (*shape)(Vec2);  // one white layer; nullptr for the special fills below
};

constexpr int kIcon = 184;
constexpr int kPad = 4;

float CircleShape(Vec2 p) { return Circle(p, 0.97f); }
// A band from 0.63 to 0.97, centred on radius 0.8.
float RingShape(Vec2 p) { return std::fabs(Len(p) - 0.8f) - 0.17f; }
float StarShapeFn(Vec2 p) { return Star(p, 0.97f); }

// A row's index also addresses builtIn and drawn in the Library. A row with a shape needs nothing
// more; one with nullptr needs a branch in Draw, or it is filled solid white.
const Def kDefs[] = {
    {"circle", kIcon, kIcon, 0, false, CircleShape},
    {"ring", kIcon, kIcon, 0, false, RingShape},
    {"star", kIcon, kIcon, 0, false, StarShapeFn},
    {"heart", kIcon, kIcon, 0, false, Heart},
    {"coin", kIcon, kIcon, 0, false, nullptr},
    {"arrow", kIcon, kIcon, 0, false, Arrow},
    {"play", kIcon, kIcon, 0, false, Play},
    {"lock", kIcon, kIcon, 0, false, Lock},
    {"check", kIcon, kIcon, 0, false, Check},
    {"cross", kIcon, kIcon, 0, false, Cross},
    {"gear", kIcon, kIcon, 0, false, Gear},
    {"video", kIcon, kIcon, 0, false, Video},
    {"rounded", 128, 128, 48, false, nullptr},
    {"pill", 128, 128, 64, true, nullptr},
    {"gradient_v", 16, 256, 0, false, nullptr},
    {"white", 8, 8, 0, false, nullptr},
};
constexpr int kDefCount = static_cast<int>(sizeof(kDefs) / sizeof(kDefs[0]));

struct Library {
    Sprite builtIn[kDefCount];
    bool drawn[kDefCount] = {};
    // An unordered_map keeps its elements in place as it grows, so pointers returned by Find
    // survive later calls to Add.
    std::unordered_map<std::string, Sprite> added;
    std::unordered_set<std::string> warned;
    uint32_t generation = 1;
};

Library& Lib() {
    static Library lib;
    return lib;
}

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Coverage of a shape whose distance is in pixels: a one-pixel ramp centred on the edge.
float Coverage(float dPixels) { return std::clamp(0.5f - dPixels, 0.0f, 1.0f); }

void Paint(UiAtlas& atlas, const AtlasRect& r, const Layer* layers, int count) {
    // Shapes leave a one-pixel clear margin so stretched edges still fade out.
    float half = (std::min(r.width, r.height) - 2) * 0.5f;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            // Samples pixel centres, and flips y because atlas rows run downwards. For a 184-pixel
            // icon half is 91, so the first column falls at -91.5 / 91, just outside the unit box.
            Vec2 p{(x + 0.5f - r.width * 0.5f) / half, (r.height * 0.5f - (y + 0.5f)) / half};
            Color out = layers[0].color;
            out.a = 0;
            for (int i = 0; i < count; ++i) {
                float cov = Coverage(layers[i].shape(p) * half) * layers[i].color.a;
                Color c = layers[i].color;
                // Clear pixels keep a layer's colour instead of black, so filtering across the
                // edge of a white shape brings in no dark fringe.
                if (out.a <= 0) {
                    out = {c.r, c.g, c.b, cov};
                } else {
                    // Layers are laid over each other from first to last. Dividing by a keeps the
                    // colour free of alpha: coverage 0.5 over alpha 0.5 gives 0.75, with the upper
                    // colour weighing 0.5 / 0.75, or two thirds.
                    float a = cov + out.a * (1 - cov);
                    out = {(c.r * cov + out.r * out.a * (1 - cov)) / a, (c.g * cov + out.g * out.a * (1 - cov)) / a,
                           (c.b * cov + out.b * out.a * (1 - cov)) / a, a};
                }
            }
            uint8_t* px = atlas.Pixel(r.x + x, r.y + y);
            px[0] = ToByte(out.r);
            px[1] = ToByte(out.g);
            px[2] = ToByte(out.b);
            px[3] = ToByte(out.a);
        }
}

// Copies the sprite's edge pixels into its padding, so filtering at the edge of a stretched
// picture reads the picture and not the neighbour.
void Bleed(UiAtlas& atlas, const AtlasRect& r, int pad) {
    for (int y = -pad; y < r.height + pad; ++y)
        for (int x = -pad; x < r.width + pad; ++x) {
            if (x >= 0 && x < r.width && y >= 0 && y < r.height) continue;
            int sx = std::clamp(x, 0, r.width - 1), sy = std::clamp(y, 0, r.height - 1);
            const uint8_t* src = atlas.Pixel(r.x + sx, r.y + sy);
            uint8_t* dst = atlas.Pixel(r.x + x, r.y + y);
            std::copy(src, src + 4, dst);
        }
}

// On 128 pixels half is 63, so the radius is 47 pixels; with the one-pixel margin that makes the
// 48-pixel border in kDefs. Change them together, or the slices cut through the curve.
float RoundedShape(Vec2 p) { return RoundBox(p, {1, 1}, 47.0f / 63.0f); }
float PillShape(Vec2 p) { return Circle(p, 1); }

void Draw(int i) {
    UiAtlas& atlas = UiAtlas::Get();
    const Def& d = kDefs[i];
    const AtlasRect& r = Lib().builtIn[i].rect;
    const Color white{1, 1, 1, 1};
    std::string name = d.name;
    if (d.shape) {
        Layer l{d.shape, white};
        Paint(atlas, r, &l, 1);
    } else if (name == "coin") {
        const Layer layers[] = {{CoinEdge, Color::Rgb255(201, 128, 14)},
                                {CoinRim, Color::Rgb255(242, 178, 51)},
                                {CoinFace, Color::Rgb255(255, 210, 63)},
                                {CoinShine, Color::Rgb255(255, 236, 150, 200)},
                                {CoinStar, Color::Rgb255(238, 166, 36)}};
        Paint(atlas, r, layers, 5);
    } else if (name == "rounded") {
        Layer l{RoundedShape, white};
        Paint(atlas, r, &l, 1);
    } else if (name == "pill") {
        Layer l{PillShape, white};
        Paint(atlas, r, &l, 1);
    } else if (name == "gradient_v") {
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x) {
                uint8_t* px = atlas.Pixel(r.x + x, r.y + y);
                px[0] = px[1] = px[2] = 255;
                // In 256 rows this runs from 255 in the first to 0 in the last.
                px[3] = ToByte(1 - (y + 0.5f) / r.height);
            }
    } else {
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x) {
                uint8_t* px = atlas.Pixel(r.x + x, r.y + y);
                px[0] = px[1] = px[2] = px[3] = 255;
            }
    }
    // Must follow the painting, since it copies finished edge pixels. The pad must match the one
    // given to Allocate, because a larger one would write over a neighbour.
    Bleed(atlas, r, kPad);
    atlas.Touch();
}

// The result points into the static Library, so it stays valid while the program runs.
const Sprite* BuiltIn(const std::string& name) {
    Library& lib = Lib();
    UiAtlas::Get();  // reserves the regions
    for (int i = 0; i < kDefCount; ++i)
        if (name == kDefs[i].name) {
            if (!lib.drawn[i]) {
                lib.drawn[i] = true;
                Draw(i);
            }
            return &lib.builtIn[i];
        }
    return nullptr;
}

}  // namespace

// Sets places, names and borders without painting. Draw reads the rect set here, so this has to
// run before it.
void ReserveSpriteRegions(UiAtlas& atlas) {
    Library& lib = Lib();
    for (int i = 0; i < kDefCount; ++i) {
        const Def& d = kDefs[i];
        Sprite& s = lib.builtIn[i];
        s.name = d.name;
        atlas.Allocate(d.width, d.height, kPad, s.rect);
        s.borderLeft = s.borderRight = s.borderTop = s.borderBottom = d.border;
        s.borderFit = d.borderFit;
    }
}

const Texture& Sprite::GetTexture() const { return texture ? *texture : UiAtlas::Get().GetTexture(); }

Vec2 Sprite::Uv(float px, float py) const {
    const Texture& t = GetTexture();
    // A texture without a size yet counts as 1 wide, which avoids dividing by zero.
    float w = t.width > 0 ? static_cast<float>(t.width) : 1.0f;
    float h = t.height > 0 ? static_cast<float>(t.height) : 1.0f;
    return {(rect.x + px) / w, (rect.y + py) / h};
}

// Added sprites are searched first, so the game can replace a built-in picture by adding one under
// its name. White() goes straight to the built-in and isn't affected.
const Sprite* Sprites::Find(const std::string& name) {
    Library& lib = Lib();
    if (!lib.added.empty()) {
        auto it = lib.added.find(name);
        if (it != lib.added.end()) return &it->second;
    }
    return BuiltIn(name);
}

const Sprite& Sprites::White() {
    // The table must keep its "white" row, as the pointer is used without a check.
    static const Sprite* white = BuiltIn("white");
    return *white;
}

const Sprite& Sprites::Resolve(const std::string& name) {
    if (name.empty()) return White();
    if (const Sprite* s = Find(name)) return *s;
    Library& lib = Lib();
    if (lib.warned.insert(name).second) Log::Error("ui: no sprite named \"%s\"; drawing it plain", name.c_str());
    return White();
}

void Sprites::Add(const Sprite& sprite) {
    Library& lib = Lib();
    // Replaces an added sprite in place, so pointers to it show the new picture at once. Holders
    // of a built-in with the same name keep the old one until the new generation makes them look
    // again.
    lib.added[sprite.name] = sprite;
    lib.warned.erase(sprite.name);
    ++lib.generation;
}

uint32_t Sprites::Generation() { return Lib().generation; }

}  // namespace eng
