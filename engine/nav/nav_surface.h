// The walkable surface of a level: a fine height grid baked from floor boxes and obstacles, shrunk
// by the agent radius so an agent's centre may stand anywhere marked walkable. The grid is merged
// into convex rects joined by portals (paths are searched over those); Vertices() is their mesh.
// Queries that read it (paths, nearest point, rays) live in nav_query.h.
#pragma once
#include <cstdint>
#include <vector>

#include "core/math.h"

namespace eng {

struct NavBuildSettings {
    float cellSize = 0.25f;     // metres; 0.05..2
    float agentRadius = 0.5f;   // metres; obstacles grow and floor edges shrink by this much
    float agentHeight = 2.0f;   // metres; an obstacle lower than the floor + this blocks it
    float maxClimb = 0.4f;      // metres; taller steps between cells are not crossed
    bool erodeEdges = true;     // keep agents a radius away from floor edges too
    int maxCells = 4000000;     // a larger grid fails the bake (120 x 120 m at 0.25 m is 230 400)
};

// A walkable floor: its top face is the surface. Rotated only about y.
struct NavBox {
    Vec3 center;
    Vec3 size = Vec3::One();  // metres, full extents
    float yawDegrees = 0;
};

// Something agents walk around. A cylinder uses size.x as its diameter and size.y as its height.
struct NavObstacle {
    enum class Shape { Box, Cylinder };
    Shape shape = Shape::Box;
    Vec3 center;
    Vec3 size = Vec3::One();  // metres, full extents
    float yawDegrees = 0;
};

// One convex piece of the surface: cells [x0, x1) by [z0, z1), all at one height. Paths are searched
// over these pieces and the portals (shared edges) between them.
struct NavRect {
    int x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    float height = 0;
    int firstLink = 0, linkCount = 0;
};
// A portal into rect `to`, its ends named as seen by someone walking through it.
struct NavLink {
    int to = 0;
    Vec2 left, right;  // world x, z
};

class NavSurface {
public:
    // Replaces the surface; false (and an empty surface) when there is no floor or the grid is too big.
    bool Bake(const NavBuildSettings& settings, const std::vector<NavBox>& walkable,
              const std::vector<NavObstacle>& obstacles);
    void Clear();
    bool Empty() const { return walkableCount_ == 0; }

    // Walkable area as rectangles of equal height merged from the grid: four corners each,
    // two triangles each in Indices().
    const std::vector<Vec3>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }

    const std::vector<NavRect>& Rects() const { return rects_; }
    const std::vector<NavLink>& Links() const { return links_; }
    int RectOf(int cell) const { return rectOf_[static_cast<size_t>(cell)]; }  // -1 off the surface

    const NavBuildSettings& Settings() const { return settings_; }
    int Width() const { return width_; }    // cells along x
    int Depth() const { return depth_; }    // cells along z
    float CellSize() const { return settings_.cellSize; }
    Vec2 Origin() const { return origin_; }  // world x, z of the grid's minimum corner
    int WalkableCount() const { return walkableCount_; }

    // Cell coordinates of a world point (may be outside the grid).
    int CellX(float x) const { return static_cast<int>(std::floor((x - origin_.x) / settings_.cellSize)); }
    int CellZ(float z) const { return static_cast<int>(std::floor((z - origin_.y) / settings_.cellSize)); }
    bool Inside(int cx, int cz) const { return cx >= 0 && cz >= 0 && cx < width_ && cz < depth_; }
    int Index(int cx, int cz) const { return cz * width_ + cx; }
    bool Walkable(int cx, int cz) const { return Inside(cx, cz) && walkable_[static_cast<size_t>(Index(cx, cz))] != 0; }
    bool WalkableIndex(int i) const { return walkable_[static_cast<size_t>(i)] != 0; }
    float Height(int i) const { return height_[static_cast<size_t>(i)]; }
    // Cells with the same region reach each other; -1 for cells that are not walkable.
    int Region(int i) const { return region_[static_cast<size_t>(i)]; }
    Vec3 CellCenter(int cx, int cz) const;
    // Whether an agent may step from cell a to the neighbouring cell b (both walkable, step low enough).
    bool Connected(int a, int b) const {
        return WalkableIndex(a) && WalkableIndex(b) && std::fabs(Height(a) - Height(b)) <= settings_.maxClimb;
    }

private:
    void BuildMesh();
    void BuildRegions();
    void BuildLinks();

    NavBuildSettings settings_;
    Vec2 origin_;
    int width_ = 0, depth_ = 0, walkableCount_ = 0;
    std::vector<uint8_t> walkable_;
    std::vector<float> height_;
    std::vector<int32_t> region_;
    std::vector<Vec3> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<NavRect> rects_;
    std::vector<NavLink> links_;
    std::vector<int32_t> rectOf_;
};

}  // namespace eng
