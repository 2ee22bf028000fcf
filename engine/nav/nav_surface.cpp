/*
 * Bake rasterises yaw-rotated floor boxes into a grid of cell heights, drops cells that are too
 * close to a floor edge or an obstacle, and hands the result to three builders. BuildRegions
 * labels connected cells, BuildMesh merges equal-height cells into rects, and BuildLinks joins
 * neighbouring rects by portals. They share row-major per-cell arrays addressed through Index(),
 * and BuildLinks must run after BuildMesh because it reads rectOf_ and rects_. Clear runs first,
 * so a bake that stops early leaves no data from the previous one.
 */
#include "nav/nav_surface.h"

#include <algorithm>
#include <limits>

#include "core/log.h"

namespace eng {

namespace {


// Minus infinity loses against every real height in std::max, so the first box over a cell sets
// its height, and a cell still holding it afterwards has no floor.
constexpr float kNoFloor = -std::numeric_limits<float>::infinity();

// A box or obstacle seen from above: centre, half extents, and the cosine and sine of its yaw,
// computed once because Local runs for each candidate cell.
struct Footprint {
    float cx, cz, hx, hz, cosYaw, sinYaw;
    // World x, z to the shape's own axes.
    void Local(float wx, float wz, float& lx, float& lz) const {
        // Undoes the yaw, so the caller can test against plain half extents. At 90 degrees (cos 0,
        // sin 1) a point 1 m along world +x comes out at lx 0, lz 1.
        float dx = wx - cx, dz = wz - cz;
        lx = dx * cosYaw - dz * sinYaw;
        lz = dx * sinYaw + dz * cosYaw;
    }
    void Bounds(float grow, float& minX, float& minZ, float& maxX, float& maxZ) const {
        // Half extents of the axis-aligned box around the turned rectangle. A 4 x 2 footprint at
        // 45 degrees gives 0.707 * 2 + 0.707 * 1 = 2.12 on both axes, and grow is added on every
        // side.
        float ex = std::fabs(cosYaw) * hx + std::fabs(sinYaw) * hz + grow;
        float ez = std::fabs(sinYaw) * hx + std::fabs(cosYaw) * hz + grow;
        minX = cx - ex; maxX = cx + ex; minZ = cz - ez; maxZ = cz + ez;
    }
};

Footprint MakeFootprint(Vec3 center, Vec3 size, float yawDegrees) {
    float a = yawDegrees * kDeg2Rad;
    // The absolute values make a negative size cover the same ground as a positive one; a negative
    // half extent would fail every inside test.
    return {center.x, center.z, std::fabs(size.x) * 0.5f, std::fabs(size.z) * 0.5f, std::cos(a), std::sin(a)};
}

}  // namespace

Vec3 NavSurface::CellCenter(int cx, int cz) const {
    // Outside the grid the height reads 0. Inside it, a cell without floor yields minus infinity
    // as its y, so check that the cell has floor before using y.
    float h = Inside(cx, cz) ? height_[static_cast<size_t>(Index(cx, cz))] : 0.0f;
    return {origin_.x + (static_cast<float>(cx) + 0.5f) * settings_.cellSize, h,
            origin_.y + (static_cast<float>(cz) + 0.5f) * settings_.cellSize};
}

void NavSurface::Clear() {
    // Leaves settings_ and origin_ as they are; with the width at 0, Inside() rejects every cell.
    width_ = depth_ = walkableCount_ = 0;
    walkable_.clear();
    height_.clear();
    region_.clear();
    rects_.clear();
    links_.clear();
    rectOf_.clear();
    vertices_.clear();
    indices_.clear();
}

bool NavSurface::Bake(const NavBuildSettings& settings, const std::vector<NavBox>& walkable,
                      const std::vector<NavObstacle>& obstacles) {
    Clear();
    settings_ = settings;
    // Everything below divides by the cell size, so it is clamped above zero before use.
    // Settings() then reports the clamped values, not the ones passed in.
    settings_.cellSize = std::clamp(settings_.cellSize, 0.05f, 2.0f);
    settings_.agentRadius = std::max(0.0f, settings_.agentRadius);
    const float cs = settings_.cellSize;
    if (walkable.empty()) return false;

    // The limits start inverted, so the first box replaces all four.
    float minX = std::numeric_limits<float>::max(), minZ = minX, maxX = -minX, maxZ = -minX;
    for (const NavBox& b : walkable) {
        float x0, z0, x1, z1;
        MakeFootprint(b.center, b.size, b.yawDegrees).Bounds(0, x0, z0, x1, z1);
        minX = std::min(minX, x0); minZ = std::min(minZ, z0);
        maxX = std::max(maxX, x1); maxZ = std::max(maxZ, z1);
    }
    // One spare cell on each side keeps every floor cell's neighbours inside the grid.
    origin_ = {minX - cs, minZ - cs};
    // Counted in doubles so a huge level cannot overflow an int before the maxCells test. A 10 m
    // floor at 0.25 m gives 40 + 2 = 42 cells along that axis.
    double w = std::ceil((maxX - minX) / cs) + 2, d = std::ceil((maxZ - minZ) / cs) + 2;
    if (w * d > static_cast<double>(settings_.maxCells)) {
        Log::Error("nav: a %.0f x %.0f grid is more than maxCells (%d); raise cellSize", w, d, settings_.maxCells);
        return false;
    }
    width_ = static_cast<int>(w);
    depth_ = static_cast<int>(d);
    const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(depth_);
    height_.assign(count, kNoFloor);
    walkable_.assign(count, 0);

    // Turns world bounds into an inclusive cell range cut to the grid. Bounds wholly off the grid
    // give a start past the end, so the loops over them do nothing; obstacles may lie out there.
    auto cellRange = [&](float x0, float z0, float x1, float z1, int& cx0, int& cz0, int& cx1, int& cz1) {
        cx0 = std::max(0, CellX(x0)); cz0 = std::max(0, CellZ(z0));
        cx1 = std::min(width_ - 1, CellX(x1)); cz1 = std::min(depth_ - 1, CellZ(z1));
    };

    for (const NavBox& b : walkable) {
        Footprint f = MakeFootprint(b.center, b.size, b.yawDegrees);
        float top = b.center.y + std::fabs(b.size.y) * 0.5f;
        float x0, z0, x1, z1;
        f.Bounds(0, x0, z0, x1, z1);
        int cx0, cz0, cx1, cz1;
        cellRange(x0, z0, x1, z1, cx0, cz0, cx1, cz1);
        for (int cz = cz0; cz <= cz1; ++cz)
            for (int cx = cx0; cx <= cx1; ++cx) {
                Vec3 c = CellCenter(cx, cz);
                float lx, lz;
                f.Local(c.x, c.z, lx, lz);
                // A cell counts as floor when its centre lies in the rotated rectangle. A strip
                // narrower than a cell can therefore pass between centres and leave no floor.
                if (std::fabs(lx) > f.hx || std::fabs(lz) > f.hz) continue;
                float& h = height_[static_cast<size_t>(Index(cx, cz))];
                // One height is kept per cell, so where boxes overlap the higher top wins whatever
                // their order in the list.
                h = std::max(h, top);
            }
    }

    for (size_t i = 0; i < count; ++i) walkable_[i] = height_[i] != kNoFloor ? 1 : 0;

    if (settings_.erodeEdges && settings_.agentRadius > 0) {
        // Chamfer distance (in cells) from each floor cell to the nearest cell without floor.
        std::vector<float> dist(count);
        // Cells without floor are the sources at distance 0, and 1e9 stands for not reached yet. A
        // height step between two floor cells is no source, so ledges do not erode here.
        for (size_t i = 0; i < count; ++i) dist[i] = walkable_[i] ? 1e9f : 0.0f;
        const float diag = 1.41421356f;
        // Offers a cell the route through one neighbour. A neighbour off the grid counts as having
        // no floor.
        auto relax = [&](int cx, int cz, int nx, int nz, float step) {
            float nd = Inside(nx, nz) ? dist[static_cast<size_t>(Index(nx, nz))] : 0.0f;
            float& cd = dist[static_cast<size_t>(Index(cx, cz))];
            cd = std::min(cd, nd + step);
        };
        // This pass uses the neighbours already visited in scan order, at smaller x or z. The pass
        // below runs backwards for the other four; both are needed, since each alone sees edges
        // from one side only.
        for (int cz = 0; cz < depth_; ++cz)
            for (int cx = 0; cx < width_; ++cx) {
                if (!walkable_[static_cast<size_t>(Index(cx, cz))]) continue;
                relax(cx, cz, cx - 1, cz, 1); relax(cx, cz, cx, cz - 1, 1);
                relax(cx, cz, cx - 1, cz - 1, diag); relax(cx, cz, cx + 1, cz - 1, diag);
            }
        for (int cz = depth_ - 1; cz >= 0; --cz)
            for (int cx = width_ - 1; cx >= 0; --cx) {
                if (!walkable_[static_cast<size_t>(Index(cx, cz))]) continue;
                relax(cx, cz, cx + 1, cz, 1); relax(cx, cz, cx, cz + 1, 1);
                relax(cx, cz, cx + 1, cz + 1, diag); relax(cx, cz, cx - 1, cz + 1, diag);
            }
        // A centre half a cell inside its cell: the floor edge is (dist - 0.5) cells away.
        const float need = settings_.agentRadius / cs + 0.5f - 1e-4f;
        // With radius 0.5 and cells of 0.25, need is just under 2.5: distances 1 and 2 go, while 3
        // stays, 0.625 m from the edge. The small tolerance keeps a centre exactly one radius
        // away. The distances are final by now, so clearing a cell does not affect the next.
        for (size_t i = 0; i < count; ++i)
            if (walkable_[i] && dist[i] < need) walkable_[i] = 0;
    }

    // Obstacles are cut after the erosion because they are grown by the radius themselves. Cut
    // earlier, their holes would count as floor edges and be widened a second time.
    const float r = settings_.agentRadius;
    for (const NavObstacle& o : obstacles) {
        Footprint f = MakeFootprint(o.center, o.size, o.yawDegrees);
        float bottom = o.center.y - std::fabs(o.size.y) * 0.5f, top = o.center.y + std::fabs(o.size.y) * 0.5f;
        float x0, z0, x1, z1;
        f.Bounds(r, x0, z0, x1, z1);
        int cx0, cz0, cx1, cz1;
        cellRange(x0, z0, x1, z1, cx0, cz0, cx1, cz1);
        const bool cylinder = o.shape == NavObstacle::Shape::Cylinder;
        // For a cylinder the distance below is measured from its axis, so reach includes its own
        // radius; for a box it is measured from the rectangle, so only the agent's radius remains.
        const float reach = cylinder ? f.hx + r : r;
        for (int cz = cz0; cz <= cz1; ++cz)
            for (int cx = cx0; cx <= cx1; ++cx) {
                const size_t i = static_cast<size_t>(Index(cx, cz));
                if (!walkable_[i]) continue;
                const float floorY = height_[i];
                // Judged against this cell's own floor. With the default settings and a floor at
                // 0, an obstacle whose top is at 0.4 or lower is stepped over, and one whose
                // bottom is at 2.0 or higher is walked under.
                if (top <= floorY + settings_.maxClimb || bottom >= floorY + settings_.agentHeight) continue;
                Vec3 c = CellCenter(cx, cz);
                float dSq;
                if (cylinder) {
                    float dx = c.x - f.cx, dz = c.z - f.cz;
                    dSq = dx * dx + dz * dz;
                } else {
                    float lx, lz;
                    f.Local(c.x, c.z, lx, lz);
                    // Zero on an axis where the centre is within the box, so the sum is the
                    // squared distance to the rectangle and the grown shape has rounded corners.
                    float dx = std::max(std::fabs(lx) - f.hx, 0.0f), dz = std::max(std::fabs(lz) - f.hz, 0.0f);
                    dSq = dx * dx + dz * dz;
                }
                // With a zero radius the strict comparison can't hold for a box, even inside it;
                // the second condition still blocks the cells the box covers.
                if (dSq < reach * reach || (reach <= 0 && dSq <= 0)) walkable_[i] = 0;
            }
    }

    // The flags are 0 or 1, so their sum is the count. If nothing is left, the grid keeps its size
    // but Empty() holds and Bake returns false.
    for (size_t i = 0; i < count; ++i) walkableCount_ += walkable_[i];
    BuildRegions();
    BuildMesh();
    BuildLinks();
    return walkableCount_ > 0;
}

void NavSurface::BuildLinks() {
    const float cs = settings_.cellSize;
    auto wx = [&](int x) { return origin_.x + static_cast<float>(x) * cs; };
    auto wz = [&](int z) { return origin_.y + static_cast<float>(z) * cs; };
    for (size_t id = 0; id < rects_.size(); ++id) {
        NavRect& r = rects_[id];
        // A rect's links are appended in one unbroken run, so firstLink and linkCount are enough
        // to find them. The neighbour adds its own link for the opposite direction when its turn
        // comes.
        r.firstLink = static_cast<int>(links_.size());
        // Walks one side of the rect, cutting it into runs that face the same neighbour.
        auto side = [&](bool alongX, int fixed, int from, int to, int dirSign) {
            int runStart = from, runRect = -1;
            for (int k = from; k <= to; ++k) {
                // At k == to there is no cell to read, and the -1 closes the run that is still
                // open.
                int other = -1;
                if (k < to) {
                    const int cell = alongX ? Index(k, fixed) : Index(fixed, k);
                    const int o = rectOf_[static_cast<size_t>(cell)];
                    // Touching rects with a taller step between them get no portal. The spare
                    // border around the floor keeps the cell read here inside the grid.
                    if (o >= 0 && std::fabs(rects_[static_cast<size_t>(o)].height - r.height) <= settings_.maxClimb) other = o;
                }
                if (other == runRect) continue;
                if (runRect >= 0) {
                    // The edge between the two rects: on the line x (or z) = the rect's side.
                    const int line = dirSign > 0 ? fixed : fixed + 1;
                    // The strip examined lies just outside the rect: on the + side its index
                    // already is the border line, on the - side the line is one further. End a has
                    // the smaller coordinate and b the larger.
                    Vec2 a = alongX ? Vec2{wx(runStart), wz(line)} : Vec2{wx(line), wz(runStart)};
                    Vec2 b = alongX ? Vec2{wx(k), wz(line)} : Vec2{wx(line), wz(k)};
                    // Walking +x, right is -z; walking +z, right is +x (x right, z forward, y up).
                    NavLink link;
                    link.to = runRect;
                    const bool aIsRight = alongX ? dirSign < 0 : dirSign > 0;
                    link.right = aIsRight ? a : b;
                    link.left = aIsRight ? b : a;
                    links_.push_back(link);
                }
                runRect = other;
                runStart = k;
            }
        };
        side(false, r.x1, r.z0, r.z1, +1);     // +x side, walking +x
        side(false, r.x0 - 1, r.z0, r.z1, -1); // -x side
        side(true, r.z1, r.x0, r.x1, +1);      // +z side
        side(true, r.z0 - 1, r.x0, r.x1, -1);  // -z side
        r.linkCount = static_cast<int>(links_.size()) - r.firstLink;
    }
}

// Flood fill from each unlabelled walkable cell. The height limit applies per step, so one region
// can climb a long stair of 0.3 m steps under a 0.4 m maxClimb.
void NavSurface::BuildRegions() {
    region_.assign(walkable_.size(), -1);
    std::vector<int> queue;
    queue.reserve(walkable_.size() / 4 + 16);
    int next = 0;
    // Offsets in the flat array for the four side neighbours; cells that meet only at a corner do
    // not join.
    const int steps[4] = {1, -1, width_, -width_};
    for (int seed = 0; seed < static_cast<int>(walkable_.size()); ++seed) {
        if (!walkable_[static_cast<size_t>(seed)] || region_[static_cast<size_t>(seed)] >= 0) continue;
        queue.clear();
        queue.push_back(seed);
        region_[static_cast<size_t>(seed)] = next;
        for (size_t head = 0; head < queue.size(); ++head) {
            const int c = queue[head];
            for (int s : steps) {
                const int n = c + s;  // floor cells never touch the grid's border, so n is inside
                if (region_[static_cast<size_t>(n)] < 0 && Connected(c, n)) {
                    // Labelled when queued rather than when taken out, so no cell enters the queue
                    // twice.
                    region_[static_cast<size_t>(n)] = next;
                    queue.push_back(n);
                }
            }
        }
        ++next;
    }
}

void NavSurface::BuildMesh() {
    std::vector<uint8_t> used(walkable_.size(), 0);
    rectOf_.assign(walkable_.size(), -1);
    const float cs = settings_.cellSize;
    for (int cz = 0; cz < depth_; ++cz)
        for (int cx = 0; cx < width_; ++cx) {
            const int start = Index(cx, cz);
            if (!walkable_[static_cast<size_t>(start)] || used[static_cast<size_t>(start)]) continue;
            const float h = height_[static_cast<size_t>(start)];
            // Exact comparison works because heights are copied from box tops, not accumulated.
            // Tops that differ even slightly end up in separate rects.
            auto fits = [&](int x, int z) {
                const size_t i = static_cast<size_t>(Index(x, z));
                return walkable_[i] && !used[i] && height_[i] == h;
            };
            // Grows along x first, then adds whole rows of that width. A row of 4 cells followed
            // by a row of 2 becomes a 4 x 1 and a 2 x 1 rect.
            int w = 1;
            while (cx + w < width_ && fits(cx + w, cz)) ++w;
            int d = 1;
            for (; cz + d < depth_; ++d) {
                bool row = true;
                for (int x = cx; x < cx + w && row; ++x) row = fits(x, cz + d);
                if (!row) break;
            }
            // The id is the position this rect is about to take in rects_, so the push_back must
            // stay in step with it.
            const int id = static_cast<int>(rects_.size());
            for (int z = cz; z < cz + d; ++z)
                for (int x = cx; x < cx + w; ++x) {
                    used[static_cast<size_t>(Index(x, z))] = 1;
                    rectOf_[static_cast<size_t>(Index(x, z))] = id;
                }
            NavRect rect;
            rect.x0 = cx; rect.z0 = cz; rect.x1 = cx + w; rect.z1 = cz + d;
            rect.height = h;
            rects_.push_back(rect);
            const float x0 = origin_.x + static_cast<float>(cx) * cs, x1 = x0 + static_cast<float>(w) * cs;
            const float z0 = origin_.y + static_cast<float>(cz) * cs, z1 = z0 + static_cast<float>(d) * cs;
            // Corners are not shared between rects; the six indices split these four into two
            // triangles whose edge cross product points up.
            const uint32_t base = static_cast<uint32_t>(vertices_.size());
            vertices_.push_back({x0, h, z0});
            vertices_.push_back({x0, h, z1});
            vertices_.push_back({x1, h, z1});
            vertices_.push_back({x1, h, z0});
            for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + k);
        }
}

}  // namespace eng
