// How a surface is drawn: a colour (alpha < 1 blends), an optional main texture with offset and
// scale, and whether light affects it. Renderers share one material until code asks for its own
// copy, which is then tinted without touching the others.
#pragma once
#include <memory>
#include <string>

#include "core/math.h"
#include "render/texture.h"

namespace eng {

struct Material {
    std::string name;
    Color color;                      // "_Color"
    const Texture* mainTexture = nullptr;  // "_MainTex"
    Vec2 mainTextureOffset;
    Vec2 mainTextureScale{1, 1};
    bool unlit = false;               // ignores lights (sky, UI in 3D, effects)
    bool additive = false;            // glows: added to what is behind (muzzle flash, sparks)
    bool doubleSided = false;
    bool Transparent() const { return color.a < 0.999f || additive; }
};

}  // namespace eng
