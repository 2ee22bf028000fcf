// Triangle meshes built at run time. Positions, normals, uvs and optional per-vertex colours
// share one index; a mesh that changes (a vision fan) bumps `version` so the renderer re-uploads.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/math.h"

namespace eng {

struct Mesh {
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;  // empty: flat normals are computed on upload
    std::vector<Vec2> uvs;      // empty: all zero
    std::vector<Color> colors;  // empty: white
    std::vector<uint32_t> indices;
    uint32_t version = 1;

    int VertexCount() const { return static_cast<int>(positions.size()); }
    void Touch() { ++version; }
    // Smallest box holding every vertex (local space).
    void Bounds(Vec3& min, Vec3& max) const;
    // Bounds() as of this version: worked out once per change, for the renderer, which asks every
    // frame of every mesh it draws.
    void CachedBounds(Vec3& min, Vec3& max) const;

    mutable uint32_t boundsVersion_ = 0;  // the version boundsMin_/boundsMax_ were taken at (0: never)
    mutable Vec3 boundsMin_, boundsMax_;
};

}  // namespace eng
