// Triangles of one widget in its own local units (y up), before the UI system maps them to
// screen pixels, fades them by their canvas groups and clips them to masks.
#pragma once
#include <cstdint>
#include <vector>

#include "ui/draw_list.h"

namespace eng {

struct UiMesh {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    uint32_t AddVertex(Vec2 pos, Vec2 uv, Color color) {
        vertices.push_back({pos, uv, color});
        return static_cast<uint32_t>(vertices.size() - 1);
    }
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
    }
    // An upright quad from its lower-left to its upper-right corner; uvTopLeft belongs to the
    // upper-left corner (texture rows run from the top).
    void AddQuad(Vec2 lowerLeft, Vec2 upperRight, Vec2 uvTopLeft, Vec2 uvBottomRight, Color color) {
        uint32_t a = AddVertex(lowerLeft, {uvTopLeft.x, uvBottomRight.y}, color);
        uint32_t b = AddVertex({lowerLeft.x, upperRight.y}, uvTopLeft, color);
        uint32_t c = AddVertex(upperRight, {uvBottomRight.x, uvTopLeft.y}, color);
        uint32_t d = AddVertex({upperRight.x, lowerLeft.y}, uvBottomRight, color);
        AddTriangle(a, b, c);
        AddTriangle(a, c, d);
    }
};

}  // namespace eng
