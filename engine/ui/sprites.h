// Pictures that images name: a library of shapes drawn in code at start (so the game needs no
// picture files), antialiased, in the UI atlas: "white", "rounded" and "pill" (9-slice),
// "circle", "ring", "star", "heart", "coin", "arrow" (points right), "play", "lock", "check",
// "cross", "gear", "video", "gradient_v" (white at the top fading to clear at the bottom).
// Shapes are white so an image's colour tints them; the coin carries its own gold.
#pragma once
#include <cstdint>
#include <string>

#include "core/math.h"
#include "render/texture.h"
#include "ui/atlas.h"

namespace eng {

struct Sprite {
    std::string name;
    const Texture* texture = nullptr;  // nullptr: the UI atlas
    AtlasRect rect;                    // pixels in the texture
    // 9-slice borders in pixels; all zero draws the picture stretched.
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;
    // The borders grow or shrink to fill the rect's short side (a pill stays round at any height).
    bool borderFit = false;
    bool HasBorder() const { return borderLeft > 0 || borderRight > 0 || borderTop > 0 || borderBottom > 0; }
    Vec2 Size() const { return {static_cast<float>(rect.width), static_cast<float>(rect.height)}; }
    const Texture& GetTexture() const;
    // Texture coordinates of a point given in pixels from the sprite's top left.
    Vec2 Uv(float px, float py) const;
};

namespace Sprites {
// nullptr when no sprite has that name.
const Sprite* Find(const std::string& name);
// The named sprite, or "white" for an empty name; an unknown name is logged once, then "white".
const Sprite& Resolve(const std::string& name);
const Sprite& White();
// Pictures the game makes itself (an avatar drawn into its own texture); replaces a same name.
void Add(const Sprite& sprite);
// Changes with every Add, so images that cached a lookup look again.
uint32_t Generation();
}  // namespace Sprites

}  // namespace eng
