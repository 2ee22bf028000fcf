// Questions asked of a NavSurface: a path between two points smoothed into few corners, the
// nearest walkable point, and a ray along the surface. A query keeps its own search buffers, so
// once warm no call allocates; results go into storage the caller owns.
#pragma once
#include <cstdint>
#include <vector>

#include "nav/nav_surface.h"

namespace eng {

struct NavHit {
    Vec3 position;     // the point found (ray: where it stopped, on the surface)
    Vec3 normal;       // ray only: the blocking edge's outward normal, in the xz plane
    float distance = 0;  // metres from the query point
    bool hit = false;
};

enum class NavPathStatus {
    Complete,  // ends at the destination (moved onto the surface when it was just off it)
    Partial,   // the destination cannot be reached: ends at the reachable point nearest to it
    Invalid,   // no surface, or the start is not on or near it
};

struct NavPath {
    std::vector<Vec3> corners;  // start first, destination (or nearest reachable point) last
    NavPathStatus status = NavPathStatus::Invalid;
    float Length() const;
};

class NavQuery {
public:
    explicit NavQuery(const NavSurface* surface = nullptr) { SetSurface(surface); }
    void SetSurface(const NavSurface* surface);
    const NavSurface* Surface() const { return surface_; }

    // Nearest walkable point within maxDistance metres (3D distance); false when there is none.
    bool SamplePosition(Vec3 point, float maxDistance, NavHit& hit) const;
    // Walks the surface from start towards end; true (with hit filled) when an edge stops it.
    bool Raycast(Vec3 start, Vec3 end, NavHit& hit) const;
    // A* over the surface's rects and portals, then pulled taut through the portals. Start and end are first moved onto the surface when
    // they are within snapDistance of it. Fills `path` and returns its status.
    NavPathStatus FindPath(Vec3 start, Vec3 end, NavPath& path, float snapDistance = 4.0f);

    // Rects the last FindPath expanded (for tuning and benchmarks).
    int LastExpanded() const { return lastExpanded_; }

    // Nearest walkable cell to a point within maxCells rings, optionally in one region; -1 if none.
    int NearestCell(Vec3 point, int maxCells, int region, Vec3* nearestPoint) const;
    bool LineOfSight(Vec3 a, Vec3 b) const;

private:
    int Search(int startRect, int goalRect, Vec2 from, Vec2 to);
    void Funnel(Vec3 from, Vec3 to, NavPath& path);

    struct Open {
        float f, g;
        int32_t node;  // rect index
    };
    const NavSurface* surface_ = nullptr;
    std::vector<float> g_;
    std::vector<Vec2> entry_;    // where the search entered each rect
    std::vector<int32_t> parent_, parentLink_;
    std::vector<Vec2> lefts_, rights_;
    std::vector<uint32_t> seen_, closed_;
    uint32_t generation_ = 0;
    std::vector<Open> open_;
    std::vector<int32_t> rects_;
    int lastExpanded_ = 0;
};

}  // namespace eng
