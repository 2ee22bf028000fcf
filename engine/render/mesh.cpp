/*
 * Finds a mesh's box in one pass over its positions and keeps the last result, so a change to the
 * positions reaches CachedBounds() only after Touch() has moved the version on.
 */
#include "render/mesh.h"

namespace eng {

void Mesh::Bounds(Vec3& min, Vec3& max) const {
    if (positions.empty()) {
        min = max = Vec3{};
        return;
    }
    min = max = positions[0];
    for (const Vec3& p : positions) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
}

void Mesh::CachedBounds(Vec3& min, Vec3& max) const {
    if (boundsVersion_ == 0 || boundsVersion_ != version) {
        Bounds(boundsMin_, boundsMax_);
        boundsVersion_ = version;
    }
    min = boundsMin_;
    max = boundsMax_;
}

}  // namespace eng
