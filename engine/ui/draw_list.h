// The screen's 2D layer as the UI system hands it to the renderer: textured, coloured triangles
// in pixels (origin top left), drawn in order over the 3D scene.
//
// What a renderer must honour: draw the commands in order, each as indexCount indices from
// firstIndex, with the texture's colour (straight, not premultiplied alpha) times the vertex
// colour, blended src-alpha / one-minus-src-alpha, no depth test, no culling (winding is mixed).
// A command without a texture is plain vertex colour. Clipping is optional for a renderer: the
// UI system has already cut every triangle to the command's clip rect on the CPU, so a renderer
// may set a scissor from it (GL: y = screenHeight - (clip.y + clip.height)) or ignore it.
#pragma once
#include <cstdint>
#include <vector>

#include "core/math.h"
#include "render/texture.h"

namespace eng {

struct UiVertex {
    Vec2 pos;  // pixels
    Vec2 uv;
    Color color;
};

// Axis-aligned rectangle in pixels, origin top left.
struct UiClipRect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const UiClipRect&) const = default;
};

struct UiDrawCmd {
    const Texture* texture = nullptr;  // nullptr: plain colour
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    bool hasClip = false;  // the command's geometry lies inside `clip` (scroll views, masks)
    UiClipRect clip;
};

struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiDrawCmd> commands;
    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};

}  // namespace eng
