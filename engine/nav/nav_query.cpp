/*
 * Answers point, ray and path questions on a grid of walkable cells that is also grouped into
 * rects joined by links. FindPath ties the parts together: NearestCell moves both ends onto the
 * surface, LineOfSight settles the case of a clear straight line, and otherwise Search finds a
 * chain of rects which Funnel pulls into corners. Search leaves its route in parent_ and
 * parentLink_, and FindPath turns that into rects_ before Funnel reads both, so this order
 * matters. Those buffers belong to the query object, which can therefore run one FindPath at a
 * time; the point and ray questions don't touch them.
 */
#include "nav/nav_query.h"

#include <algorithm>
#include <limits>

namespace eng {

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();

// Drops the height: a Vec2 in this code holds world x and z, so its y is the world z.
Vec2 Flat2(Vec3 v) { return {v.x, v.z}; }

bool Better(float fa, float ga, float fb, float gb) {
    // Equal totals prefer the node further along, which keeps straight runs from fanning out.
    return fa < fb || (fa == fb && ga > gb);
}
}  // namespace

// Sums the 3D lengths between neighbouring corners; a path with no corner or just one gives 0.
float NavPath::Length() const {
    float len = 0;
    for (size_t i = 1; i < corners.size(); ++i) len += Distance(corners[i - 1], corners[i]);
    return len;
}

// Emptying g_ makes its size differ from the rect count, so the next Search sizes and resets all
// its per-rect arrays. Without that, a new surface with as many rects as the old one would be
// searched with the old stamps.
void NavQuery::SetSurface(const NavSurface* surface) {
    surface_ = surface;
    // A crowd asks for paths all level long: the search's lists start with room for a long one.
    open_.reserve(64);
    lefts_.reserve(64);
    rights_.reserve(64);
    rects_.reserve(64);
    g_.clear();
    parent_.clear();
    seen_.clear();
    closed_.clear();
    generation_ = 0;
}

// Scans square rings of cells outwards from the point's own cell and keeps the closest point by 3D
// distance, so a cell straight below can lose to one further aside but nearer in height. A
// negative region accepts all regions. On equal distances the first cell met stays.
int NavQuery::NearestCell(Vec3 point, int maxCells, int region, Vec3* nearestPoint) const {
    if (!surface_ || surface_->Empty()) return -1;
    const NavSurface& s = *surface_;
    // Candidate points stay 1% of a cell away from its edges, so turning one back into cell
    // coordinates gives the same cell and not its neighbour.
    const float cs = s.CellSize(), inset = cs * 0.01f;
    const int px = s.CellX(point.x), pz = s.CellZ(point.z);
    // Beyond this many rings every cell of the grid has been seen.
    maxCells = std::min(maxCells, std::max(s.Width(), s.Depth()) + std::abs(px) + std::abs(pz));
    int best = -1;
    float bestSq = kInf;
    Vec3 bestPoint;
    auto consider = [&](int cx, int cz) {
        if (!s.Walkable(cx, cz)) return;
        const int i = s.Index(cx, cz);
        if (region >= 0 && s.Region(i) != region) return;
        const float x0 = s.Origin().x + static_cast<float>(cx) * cs, z0 = s.Origin().y + static_cast<float>(cz) * cs;
        Vec3 q{std::clamp(point.x, x0 + inset, x0 + cs - inset), s.Height(i),
               std::clamp(point.z, z0 + inset, z0 + cs - inset)};
        const float dSq = (q - point).SqrLength();
        if (dSq < bestSq) { bestSq = dSq; best = i; bestPoint = q; }
    };
    // Rings that lie wholly outside the grid are skipped, and each ring is clipped to the grid.
    const int outside = std::max({0, -px, px - (s.Width() - 1), -pz, pz - (s.Depth() - 1)});
    for (int ring = outside; ring <= maxCells; ++ring) {
        if (best >= 0) {
            // No cell of a ring is closer horizontally than (ring - 1) cells, and height can only
            // add to that. With 0.5 m cells ring 3 starts at least 1 m away, so a best of 0.9 m
            // ends the scan there. Ring 1 gives a reach of 0 and is still scanned, as a neighbour
            // may be nearer than the point's own cell.
            const float reach = static_cast<float>(ring - 1) * cs;
            if (reach > 0 && reach * reach > bestSq) break;
        }
        if (ring == 0) { consider(px, pz); continue; }
        const int x0 = std::max(px - ring, 0), x1 = std::min(px + ring, s.Width() - 1);
        // The columns leave out the ring's corners, which the rows already cover: ring 2 is two
        // rows of 5 and two columns of 3, 16 cells in all.
        const int z0 = std::max(pz - ring + 1, 0), z1 = std::min(pz + ring - 1, s.Depth() - 1);
        for (int x = x0; x <= x1; ++x) { consider(x, pz - ring); consider(x, pz + ring); }
        for (int z = z0; z <= z1; ++z) { consider(px - ring, z); consider(px + ring, z); }
    }
    if (best >= 0 && nearestPoint) *nearestPoint = bestPoint;
    return best;
}

bool NavQuery::SamplePosition(Vec3 point, float maxDistance, NavHit& hit) const {
    hit = NavHit{};
    if (!surface_ || maxDistance < 0) return false;
    // The ring count only bounds the scan, for example 1.2 m over 0.5 m cells gives 3 + 1 = 4
    // rings. The exact 3D test further down decides, since a cell within those rings can still be
    // too far away.
    const int rings = static_cast<int>(std::ceil(maxDistance / surface_->CellSize())) + 1;
    Vec3 q;
    if (NearestCell(point, rings, -1, &q) < 0) return false;
    const float d = Distance(q, point);
    if (d > maxDistance) return false;
    hit.position = q;
    hit.distance = d;
    hit.hit = true;
    return true;
}

// Steps from cell to cell along the ray in the xz plane. Each t is a fraction of the whole
// segment: tMaxX and tMaxZ hold the next crossing of a cell border on each axis, and the smaller
// one is taken. With origin 0, 0.5 m cells and x going from 0.2 to 2.2, the x crossings come at
// 0.15, 0.40, 0.65 and 0.90. A missing surface or a start off the walkable cells counts as blocked
// at the start.
bool NavQuery::Raycast(Vec3 start, Vec3 end, NavHit& hit) const {
    hit = NavHit{};
    if (!surface_ || surface_->Empty()) { hit.hit = true; hit.position = start; return true; }
    const NavSurface& s = *surface_;
    const float cs = s.CellSize();
    int cx = s.CellX(start.x), cz = s.CellZ(start.z);
    const int ex = s.CellX(end.x), ez = s.CellZ(end.z);
    if (!s.Walkable(cx, cz)) { hit.hit = true; hit.position = start; return true; }
    const float dx = end.x - start.x, dz = end.z - start.z;
    const int sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0), sz = dz > 0 ? 1 : (dz < 0 ? -1 : 0);
    const float ox = s.Origin().x, oz = s.Origin().y;
    float tMaxX = sx > 0 ? (ox + static_cast<float>(cx + 1) * cs - start.x) / dx
                : sx < 0 ? (ox + static_cast<float>(cx) * cs - start.x) / dx : kInf;
    float tMaxZ = sz > 0 ? (oz + static_cast<float>(cz + 1) * cs - start.z) / dz
                : sz < 0 ? (oz + static_cast<float>(cz) * cs - start.z) / dz : kInf;
    const float tDeltaX = sx ? cs / std::fabs(dx) : kInf, tDeltaZ = sz ? cs / std::fabs(dz) : kInf;
    const float cornerEps = 1e-6f;
    int cur = s.Index(cx, cz);
    // A plain step closes one cell of the distance and a corner step two, so this many steps are
    // enough. The limit ends the loop if rounding leads the walk past the end cell.
    int guard = std::abs(ex - cx) + std::abs(ez - cz) + 2;
    while ((cx != ex || cz != ez) && guard-- > 0) {
        float t;
        int next;
        Vec3 normal;
        if (tMaxX < tMaxZ - cornerEps) {
            t = tMaxX; tMaxX += tDeltaX;
            next = cur + sx;
            normal = {static_cast<float>(-sx), 0, 0};
            cx += sx;
        } else if (tMaxZ < tMaxX - cornerEps) {
            t = tMaxZ; tMaxZ += tDeltaZ;
            next = cur + sz * s.Width();
            normal = {0, 0, static_cast<float>(-sz)};
            cz += sz;
        } else {
            // Through a cell corner: both cells beside it must be open too, or the ray cuts a wall's tip.
            t = tMaxX; tMaxX += tDeltaX; tMaxZ += tDeltaZ;
            const int sideX = cur + sx, sideZ = cur + sz * s.Width();
            next = sideX + sz * s.Width();
            normal = Vec3{static_cast<float>(-sx), 0, static_cast<float>(-sz)}.Normalized();
            cx += sx; cz += sz;
            if (!s.Connected(cur, sideX) || !s.Connected(cur, sideZ) || !s.Connected(sideX, next) ||
                !s.Connected(sideZ, next))
                next = -1;
        }
        // The next border lies beyond the end point, so nothing blocks the ray even if rounding
        // has left the cell numbers unequal.
        if (t > 1.0f) break;
        // Inside is asked as well because an index alone can't show the grid's side: one past the
        // last column is the first cell of the next row.
        if (next < 0 || !s.Inside(cx, cz) || !s.Connected(cur, next)) {
            // Stops just short of the border, by 1 mm on a 10 m ray, so the position stays in the
            // cell whose height it takes.
            const float back = std::max(0.0f, t - 1e-4f);
            hit.hit = true;
            hit.position = {start.x + dx * back, s.Height(cur), start.z + dz * back};
            hit.normal = normal;
            hit.distance = Distance(Vec3{start.x, 0, start.z}, Vec3{hit.position.x, 0, hit.position.z});
            return true;
        }
        cur = next;
    }
    hit.position = {end.x, s.Height(cur), end.z};
    hit.distance = std::sqrt(dx * dx + dz * dz);
    return false;
}

bool NavQuery::LineOfSight(Vec3 a, Vec3 b) const {
    NavHit h;
    return !Raycast(a, b, h);
}

// A* over rects, where a rect's cost is the length of the line through the portal points chosen so
// far. Returns goalRect, or -1 when the open list runs out; the route is then read backwards from
// the goal through parent_.
int NavQuery::Search(int startRect, int goalRect, Vec2 from, Vec2 to) {
    const NavSurface& s = *surface_;
    const size_t count = s.Rects().size();
    if (g_.size() != count) {
        g_.assign(count, 0);
        entry_.assign(count, Vec2{});
        parent_.assign(count, -1);
        parentLink_.assign(count, -1);
        seen_.assign(count, 0);
        closed_.assign(count, 0);
        generation_ = 0;
    }
    // A rect counts as seen or closed only if its stamp equals the current generation, which
    // spares clearing the arrays for each search. When the counter wraps to 0, old stamps could
    // match again, so they are wiped and counting restarts at 1.
    if (++generation_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0u);
        std::fill(closed_.begin(), closed_.end(), 0u);
        generation_ = 1;
    }
    const uint32_t gen = generation_;
    auto dist = [](Vec2 a, Vec2 b) { return (a - b).Length(); };
    // The standard heap keeps its largest element on top, so the arguments are swapped to bring
    // the lowest total up first.
    auto heapLess = [](const Open& a, const Open& b) { return Better(b.f, b.g, a.f, a.g); };
    const std::vector<NavRect>& rects = s.Rects();
    const std::vector<NavLink>& links = s.Links();
    open_.clear();
    const size_t s0 = static_cast<size_t>(startRect);
    g_[s0] = 0;
    entry_[s0] = from;
    parent_[s0] = -1;
    parentLink_[s0] = -1;
    seen_[s0] = gen;
    open_.push_back({dist(from, to), 0, startRect});
    lastExpanded_ = 0;
    while (!open_.empty()) {
        std::pop_heap(open_.begin(), open_.end(), heapLess);
        const Open top = open_.back();
        open_.pop_back();
        const size_t c = static_cast<size_t>(top.node);
        // Finding a cheaper way into a rect pushes a second entry and leaves the old one in the
        // heap; such leftovers are dropped here.
        if (closed_[c] == gen || top.g > g_[c]) continue;
        closed_[c] = gen;
        ++lastExpanded_;
        if (top.node == goalRect) return goalRect;
        const Vec2 at = entry_[c];
        const NavRect& r = rects[c];
        for (int li = r.firstLink; li < r.firstLink + r.linkCount; ++li) {
            const NavLink& link = links[static_cast<size_t>(li)];
            const size_t n = static_cast<size_t>(link.to);
            if (closed_[n] == gen) continue;
            // Cross the portal where the straight line towards the goal meets it (else its nearer
            // end): long portals make their midpoints a poor guess of the real route.
            const Vec2 e = link.right - link.left, d = to - at;
            // Solves at + u * d = link.left + t * e for t. From (0, 0) towards (4, 0) with a
            // portal from (2, -1) to (2, 3), denom is 16 and t is 4 / 16 = 0.25, which gives the
            // crossing (2, 0).
            const float denom = d.x * e.y - d.y * e.x;
            float t;
            if (std::fabs(denom) > 1e-9f) {
                const Vec2 w = link.left - at;
                t = (w.x * d.y - w.y * d.x) / denom;
            } else {
                // The line runs along the portal, or the goal is at this very point: take the
                // portal's point nearest to where the search stands.
                const float len2 = e.x * e.x + e.y * e.y;
                t = len2 > 0 ? ((at.x - link.left.x) * e.x + (at.y - link.left.y) * e.y) / len2 : 0.5f;
            }
            const Vec2 p = link.left + e * std::clamp(t, 0.0f, 1.0f);
            const float ng = top.g + dist(at, p);
            if (seen_[n] == gen && ng >= g_[n]) continue;
            seen_[n] = gen;
            g_[n] = ng;
            entry_[n] = p;
            parent_[n] = top.node;
            parentLink_[n] = li;
            open_.push_back({ng + dist(p, to), ng, link.to});
            std::push_heap(open_.begin(), open_.end(), heapLess);
        }
    }
    return -1;
}

// Pulls the route taut: a wedge from the apex through the portals narrows until one side crosses
// the other, and the crossed side's point becomes a corner and the new apex. Needs rects_ in order
// from start to goal, with parentLink_ still from the same search. The start and goal act as
// portals of zero width.
void NavQuery::Funnel(Vec3 from, Vec3 to, NavPath& path) {
    const NavSurface& s = *surface_;
    const std::vector<NavLink>& links = s.Links();
    // Portal ends pulled in a little, so corners sit inside walkable cells, not on their edges.
    const float inset = s.CellSize() * 0.1f;
    lefts_.clear();
    rights_.clear();
    lefts_.push_back({from.x, from.z});
    rights_.push_back({from.x, from.z});
    for (size_t i = 1; i < rects_.size(); ++i) {
        const NavLink& link = links[static_cast<size_t>(parentLink_[static_cast<size_t>(rects_[i])])];
        const Vec2 e = link.right - link.left;
        // The 45% limit keeps the two ends of a short portal from passing each other: at an inset
        // of 0.05, a portal 0.08 long is cut by 0.036 on each side and 0.008 remains.
        const float len = e.Length(), cut = std::min(inset, len * 0.45f);
        const Vec2 dir = len > 0 ? e / len : Vec2{};
        lefts_.push_back(link.left + dir * cut);
        rights_.push_back(link.right - dir * cut);
    }
    lefts_.push_back({to.x, to.z});
    rights_.push_back({to.x, to.z});

    // Only the sign matters: looking from a to b along +z, it is positive when c lies on the +x
    // side and 0 when the three are in line.
    auto area = [](Vec2 a, Vec2 b, Vec2 c) { return (c.x - a.x) * (b.y - a.y) - (b.x - a.x) * (c.y - a.y); };
    auto corner = [&](Vec2 p, size_t portal) {
        const int cx = s.CellX(p.x), cz = s.CellZ(p.y);
        const float h = s.Walkable(cx, cz) ? s.Height(s.Index(cx, cz))
                                           : s.Rects()[static_cast<size_t>(rects_[std::min(portal, rects_.size() - 1)])].height;
        path.corners.push_back({p.x, h, p.y});
    };
    const size_t n = lefts_.size();
    Vec2 apex = lefts_[0], left = lefts_[0], right = rights_[0];
    size_t apexAt = 0, leftAt = 0, rightAt = 0;
    for (size_t i = 1; i < n; ++i) {
        const Vec2 l = lefts_[i], r = rights_[i];
        if (area(apex, right, r) <= 0) {
            // The right side may move inwards while it stays right of the left side, or freely
            // when the wedge has collapsed onto the apex. Otherwise the route must bend round the
            // left point.
            if (apex == right || area(apex, left, r) > 0) {
                right = r;
                rightAt = i;
            } else {
                apex = left;
                apexAt = leftAt;
                corner(apex, apexAt);
                right = left = apex;
                rightAt = leftAt = apexAt;
                // Goes back to the corner's portal, and the loop's increment moves on to the one
                // after it. Portals already passed are looked at again, because they were judged
                // from the old apex.
                i = apexAt;
                continue;
            }
        }
        if (area(apex, left, l) >= 0) {
            if (apex == left || area(apex, right, l) < 0) {
                left = l;
                leftAt = i;
            } else {
                apex = right;
                apexAt = rightAt;
                corner(apex, apexAt);
                right = left = apex;
                rightAt = leftAt = apexAt;
                i = apexAt;
                continue;
            }
        }
    }
    // The destination always ends the path with its own height, and replaces a last corner at the
    // same x and z so that it doesn't appear twice.
    if (path.corners.empty() || Flat2(path.corners.back()) != Vec2{to.x, to.z}) path.corners.push_back(to);
    else path.corners.back() = to;
}

// Clears the path first, so each Invalid result comes with no corners.
NavPathStatus NavQuery::FindPath(Vec3 start, Vec3 end, NavPath& path, float snapDistance) {
    path.corners.clear();
    path.status = NavPathStatus::Invalid;
    if (!surface_ || surface_->Empty()) return path.status;
    const NavSurface& s = *surface_;
    const int rings = static_cast<int>(std::ceil(snapDistance / s.CellSize())) + 1;
    Vec3 from;
    const int startCell = NearestCell(start, rings, -1, &from);
    if (startCell < 0 || Distance(from, start) > snapDistance) return path.status;

    Vec3 to;
    int goalCell = NearestCell(end, rings, -1, &to);
    NavPathStatus status = NavPathStatus::Complete;
    if (goalCell < 0 || Distance(to, end) > snapDistance || s.Region(goalCell) != s.Region(startCell)) {
        // Out of reach: head for the closest point of the start's own region instead.
        goalCell = NearestCell(end, std::numeric_limits<int>::max() / 4, s.Region(startCell), &to);
        status = NavPathStatus::Partial;
    }
    if (goalCell < 0) return path.status;

    path.corners.push_back(from);
    lastExpanded_ = 0;
    if (LineOfSight(from, to)) {
        path.corners.push_back(to);
        path.status = status;
        return status;
    }
    const int goalRect = s.RectOf(goalCell);
    // The start corner was already added above, so a failed search has to take it out again.
    if (Search(s.RectOf(startCell), goalRect, {from.x, from.z}, {to.x, to.z}) < 0) {
        path.corners.clear();
        return path.status;
    }
    rects_.clear();
    for (int r = goalRect; r >= 0; r = parent_[static_cast<size_t>(r)]) rects_.push_back(r);
    std::reverse(rects_.begin(), rects_.end());
    Funnel(from, to, path);
    path.status = status;
    return status;
}

}  // namespace eng
