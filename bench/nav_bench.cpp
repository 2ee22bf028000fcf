// Navigation cost: 100 agents crossing a 60 x 60 m arena with pillars and walls, one crowd step at
// a time, beside Detour's crowd on a navmesh built from the same layout; and one long path search
// on the largest level (120 x 120 m). The ratio ours/Detour is printed as a counter.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "alloc_counter.h"
#include "core/world.h"
#include "nav/nav_agent.h"
#include "nav/nav_crowd.h"
#include "nav/nav_query.h"

#ifdef RECESS_HAS_DETOUR
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#endif

namespace {

using eng::NavBox;
using eng::NavObstacle;
using eng::Vec3;

// Times a crowd step, a path search and a bake on the engine's navigation, and the first two on
// Detour when RECESS_HAS_DETOUR is defined. Each benchmark takes its geometry from MakeLayout and
// both crowds take their trips from Ends, so the two sides face the same course. The engine's
// benchmarks leave their mean microseconds in two globals, and the Detour ones, registered after
// them, divide those by their own mean. Detour cannot read the layout directly: MakeSoup turns it
// into triangles and BuildDetourMesh makes a navmesh of them.
constexpr int kAgents = 100;
// Simulated seconds per crowd step, so 50 steps make one second on both sides.
constexpr float kStep = 0.02f;
// Both crowds get these same limits, and the Detour mesh is eroded by the same radius; change them
// here, not on one side.
constexpr float kRadius = 0.5f, kSpeed = 3.5f, kAccel = 8.0f;

// Half the side of the square floor, so coordinates run from -half to half, plus the boxes that
// both navigation builds start from.
struct Layout {
    float half = 30;
    std::vector<NavBox> floor;
    std::vector<NavObstacle> obstacles;
};

// Pillars on a grid with a few turned walls between them; the floor's top is at y = 0.
Layout MakeLayout(float size, float spacing) {
    Layout l;
    l.half = size * 0.5f;
    // Centre, size and yaw. The slab is 1 m thick and centred at y = -0.5, which puts its top at
    // 0, where the 2 m obstacles centred at y = 1 stand.
    l.floor.push_back({{0, -0.5f, 0}, {size, 1, size}, 0});
    // The grid starts 10 m in from the edge. Size 60 with spacing 10 gives n = 4, so 25 pillars
    // from -20 to 20; size 120 with spacing 6 cuts 16.7 to n = 16, so 289 pillars from -50 to 46.
    const int n = static_cast<int>((size - 20) / spacing);
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            const float x = -l.half + 10 + spacing * static_cast<float>(i), z = -l.half + 10 + spacing * static_cast<float>(j);
            // A wall goes half a spacing along x, between two pillars, and turns 35 degrees for
            // each step of i - j: i = 3, j = 0 gives 105 degrees. On the 5 x 5 grid 8 cells get
            // one.
            if ((i + j) % 3 == 0)
                l.obstacles.push_back({NavObstacle::Shape::Box, {x + spacing * 0.5f, 1, z}, {4, 2, 0.6f}, 35.0f * static_cast<float>(i - j)});
            l.obstacles.push_back({NavObstacle::Shape::Cylinder, {x, 1, z}, {1.6f, 2, 1.6f}, 0});
        }
    return l;
}

// Two groups of 50 start on opposite sides and swap sides, then turn back, for as long as it runs.
void Ends(const Layout& l, int i, Vec3& start, Vec3& end) {
    // Odd agents start on the +x side. With half = 30, i = 7 gives side 1 and k = 3, so it starts
    // at (25, 0, -23) and heads for (-25, 0, 11.5). Halving z packs rows 2 m apart into goals 1 m
    // apart, and its flipped sign makes the routes cross.
    const int side = i % 2, k = i / 2;
    const float x = (l.half - 3 - 2.0f * static_cast<float>(k % 2)) * (side ? 1.0f : -1.0f);
    const float z = -l.half + 5 + 2.0f * static_cast<float>(k / 2);
    start = {x, 0, z};
    end = {-x, 0, -z * 0.5f};
}

// Mean microseconds from the engine's crowd and path benchmarks. Zero means that benchmark has not
// run, for example because a filter left it out, and the Detour side then prints no ratio.
double gOursStep = 0, gOursPath = 0;

// The engine's side of the crowd comparison. The vectors run in parallel: index i is the same
// agent in agents, from, to and outbound.
struct Ours {
    eng::World world;
    eng::NavSurface surface;
    eng::NavCrowd crowd;
    std::vector<eng::NavMeshAgent*> agents;
    std::vector<Vec3> from, to;
    std::vector<bool> outbound;
    long arrivals = 0;

    explicit Ours(const Layout& l) {
        eng::NavBuildSettings s;
        s.agentRadius = kRadius;
        // The surface is baked before the crowd receives it and before an agent asks for a
        // destination, so the first requests already have a surface to search.
        surface.Bake(s, l.floor, l.obstacles);
        crowd.SetSurface(&surface);
        for (int i = 0; i < kAgents; ++i) {
            Vec3 a, b;
            Ends(l, i, a, b);
            from.push_back(a);
            to.push_back(b);
            outbound.push_back(true);
            world.BeginBuild();
            eng::Object* o = world.CreateObject("agent");
            o->GetTransform().SetPosition(a);
            auto* agent = o->AddComponent<eng::NavMeshAgent>();
            agent->SetCrowd(&crowd);
            agent->speed = kSpeed;
            agent->acceleration = kAccel;
            agent->radius = kRadius;
            world.EndBuild(o);
            // The first trip is requested only after EndBuild, once the agent has its crowd,
            // speed, acceleration and radius.
            agent->SetDestination(b);
            agents.push_back(agent);
        }
    }
    // Moves the crowd, then sends each agent within 0.5 m of its goal back the other way, so the
    // load never runs out. An agent whose path is still pending is passed over, and its turn is
    // judged on a later step.
    void Step() {
        crowd.Step(kStep);
        for (size_t i = 0; i < agents.size(); ++i) {
            eng::NavMeshAgent* a = agents[i];
            if (!a->PathPending() && a->RemainingDistance() < 0.5f) {
                outbound[i] = !outbound[i];
                ++arrivals;
                a->SetDestination(outbound[i] ? to[i] : from[i]);
            }
        }
    }
};

void BM_NavCrowdStep_Ours(benchmark::State& state) {
    Ours ours(MakeLayout(60, 10));
    // Two simulated seconds outside the timed loop get the agents off their start rows before
    // measuring.
    for (int i = 0; i < 100; ++i) ours.Step();
    // Trips are counted from here. The shortest route is about 50 m, some 700 steps at 3.5 m/s, so
    // a run of only a few hundred iterations can show no trips at all.
    ours.arrivals = 0;
    const long allocs = bench::AllocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) ours.Step();
    const auto t1 = std::chrono::steady_clock::now();
    // The library may call this function several times while it looks for an iteration count; each
    // call overwrites the value, so the last one is what the Detour benchmark reads.
    gOursStep = std::chrono::duration<double, std::micro>(t1 - t0).count() / static_cast<double>(state.iterations());
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - allocs), benchmark::Counter::kAvgIterations);
    state.counters["agents"] = kAgents;
    // Trips finished per 1000 steps: shows the crowd really crosses rather than idling or jamming.
    state.counters["trips_per_1k"] = 1000.0 * static_cast<double>(ours.arrivals) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NavCrowdStep_Ours)->Unit(benchmark::kMicrosecond);

void BM_NavPath120_Ours(benchmark::State& state) {
    const Layout l = MakeLayout(120, 6);
    eng::NavSurface surface;
    eng::NavBuildSettings s;
    surface.Bake(s, l.floor, l.obstacles);
    eng::NavQuery q(&surface);
    eng::NavPath path;
    // Opposite corners, outside the pillar grid. The straight line between them is about 159 m,
    // the figure to hold length_m against.
    const Vec3 a{-57, 0, -56}, b{57, 0, 55};
    // One search before the clock starts, so first-use costs of the query and the path stay out of
    // the mean.
    q.FindPath(a, b, path);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // The same query and path objects serve each iteration; the counters below describe the
        // last search.
        q.FindPath(a, b, path);
        benchmark::DoNotOptimize(path.corners.data());
    }
    const auto t1 = std::chrono::steady_clock::now();
    gOursPath = std::chrono::duration<double, std::micro>(t1 - t0).count() / static_cast<double>(state.iterations());
    state.counters["corners"] = static_cast<double>(path.corners.size());
    state.counters["expanded"] = q.LastExpanded();
    state.counters["length_m"] = path.Length();
}
BENCHMARK(BM_NavPath120_Ours)->Unit(benchmark::kMicrosecond);

void BM_NavBake120_Ours(benchmark::State& state) {
    const Layout l = MakeLayout(120, 6);
    eng::NavSurface surface;
    // Bakes into the same surface each time, with default settings, so the counters after the loop
    // describe the last bake.
    for (auto _ : state) surface.Bake({}, l.floor, l.obstacles);
    state.counters["cells"] = surface.Width() * surface.Depth();
    state.counters["vertices"] = static_cast<double>(surface.Vertices().size());
}
BENCHMARK(BM_NavBake120_Ours)->Unit(benchmark::kMillisecond);

#ifdef RECESS_HAS_DETOUR

// The same layout as triangles: the floor's top face and each obstacle as a closed prism.
struct Soup {
    // Flat arrays in the form Recast takes: three floats per vertex and three vertex indices per
    // triangle.
    std::vector<float> verts;
    std::vector<int> tris;
    // Splits the quad along a-c and keeps the corner order in both triangles, so the caller's
    // order decides which way the face points.
    void Quad(int a, int b, int c, int d) { tris.insert(tris.end(), {a, b, c, a, c, d}); }
    // Returns the index of the vertex just added: after the first call verts holds 3 floats, and 3
    // / 3 - 1 = 0.
    int Vert(float x, float y, float z) {
        verts.insert(verts.end(), {x, y, z});
        return static_cast<int>(verts.size() / 3) - 1;
    }
    // The bottom ring takes indices base to base + n - 1 and the top ring the next n, so base + n
    // + i lies straight above base + i. The modulo closes the side wall from the last corner back
    // to the first.
    void Prism(const std::vector<std::pair<float, float>>& ring, float y0, float y1) {
        const int n = static_cast<int>(ring.size());
        const int base = static_cast<int>(verts.size() / 3);
        for (auto& p : ring) Vert(p.first, y0, p.second);
        for (auto& p : ring) Vert(p.first, y1, p.second);
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            Quad(base + i, base + n + i, base + n + j, base + j);
        }
        // The fan runs against the ring's order. With the rings MakeSoup builds, its normals point
        // down, so Recast's slope test leaves the obstacle tops unwalkable; the other order would
        // offer them as ground.
        for (int i = 1; i + 1 < n; ++i) tris.insert(tris.end(), {base + n, base + n + i + 1, base + n + i});
    }
};

Soup MakeSoup(const Layout& l) {
    Soup s;
    const float h = l.half;
    // This corner order makes the floor's normal point up, which the slope test needs to call it
    // walkable. The compiler may evaluate the Vert calls in any order, but each index still
    // belongs to its own corner.
    s.Quad(s.Vert(-h, 0, -h), s.Vert(-h, 0, h), s.Vert(h, 0, h), s.Vert(h, 0, -h));
    for (const NavObstacle& o : l.obstacles) {
        std::vector<std::pair<float, float>> ring;
        const float yaw = o.yawDegrees * eng::kDeg2Rad, c = std::cos(yaw), sn = std::sin(yaw);
        if (o.shape == NavObstacle::Shape::Cylinder) {
            for (int k = 0; k < 16; ++k) {
                // Sixteen corners on the circle stand in for the cylinder. The negative angle
                // makes the ring wind the same way as the box corners below, so Prism treats both
                // alike.
                const float a = -static_cast<float>(k) * 2 * eng::kPi / 16;
                ring.push_back({o.center.x + std::cos(a) * o.size.x * 0.5f, o.center.z + std::sin(a) * o.size.x * 0.5f});
            }
        } else {
            const float hx = o.size.x * 0.5f, hz = o.size.z * 0.5f;
            // Half extents around the origin, then turned about y by the yaw and moved to the
            // centre. At 90 degrees the corner (-2, -0.3) lands at (-0.3, 2).
            const float corners[4][2] = {{-hx, -hz}, {-hx, hz}, {hx, hz}, {hx, -hz}};
            for (auto& p : corners)
                ring.push_back({o.center.x + p[0] * c + p[1] * sn, o.center.z - p[0] * sn + p[1] * c});
        }
        s.Prism(ring, o.center.y - o.size.y * 0.5f, o.center.y + o.size.y * 0.5f);
    }
    return s;
}

// Single-tile Recast build with the usual settings for a 0.5 m agent at 0.25 m cells.
dtNavMesh* BuildDetourMesh(const Layout& l) {
    const Soup soup = MakeSoup(l);
    rcContext ctx(false);
    rcConfig cfg{};
    cfg.cs = 0.25f;
    cfg.ch = 0.2f;
    cfg.walkableSlopeAngle = 45;
    // Recast wants cells, not metres: 2 m of height is 10 cells, 0.4 m of climb 2 and the 0.5 m
    // radius 2. Height and radius round up and climb rounds down, so rounding never lets an agent
    // through where it would not fit.
    cfg.walkableHeight = static_cast<int>(std::ceil(2.0f / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(0.4f / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(kRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas are in cells of 0.0625 square metres: regions under 64 cells (4 square metres) may be
    // dropped, and those under 400 (25 square metres) are merged where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    const int nv = static_cast<int>(soup.verts.size() / 3), nt = static_cast<int>(soup.tris.size() / 3);
    rcCalcBounds(soup.verts.data(), nv, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcHeightfield* hf = rcAllocHeightfield();
    rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
    // Zero is Recast's null area; the next call marks only the triangles within the slope limit as
    // walkable.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, soup.verts.data(), nv, soup.tris.data(), nt, areas.data());
    rcRasterizeTriangles(&ctx, soup.verts.data(), nv, soup.tris.data(), areas.data(), nt, *hf, cfg.walkableClimb);
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf);
    rcFreeHeightField(hf);
    // Pulls the walkable area back by the agent's radius, so an agent's centre can follow the mesh
    // edge without its body entering a wall. It has to come before the regions are built.
    rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
    // The watershed partition in rcBuildRegions reads this distance field, so the order is fixed.
    rcBuildDistanceField(&ctx, *chf);
    rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
    rcContourSet* cset = rcAllocContourSet();
    rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
    rcPolyMesh* pmesh = rcAllocPolyMesh();
    rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh);
    rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
    rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    // The default dtQueryFilter accepts a polygon only if it has at least one flag set; left at 0,
    // every polygon would be invisible to the queries.
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    // These three are in metres, unlike their namesakes in cfg.
    p.walkableHeight = 2.0f;
    p.walkableRadius = kRadius;
    p.walkableClimb = 0.4f;
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    dtNavMesh* nav = nullptr;
    if (dtCreateNavMeshData(&p, &data, &size)) {
        nav = dtAllocNavMesh();
        // With DT_TILE_FREE_DATA the mesh takes over the data buffer and frees it with itself. The
        // result belongs to the caller, and null means the build failed.
        if (dtStatusFailed(nav->init(data, size, DT_TILE_FREE_DATA))) {
            dtFreeNavMesh(nav);
            nav = nullptr;
        }
    }
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
    return nav;
}

// Detour's side of the comparison, with the same trips, arrival radius and turning back as Ours.
struct Theirs {
    dtNavMesh* nav = nullptr;
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    dtCrowd* crowd = dtAllocCrowd();
    dtQueryFilter filter;
    std::vector<Vec3> from, to;
    std::vector<bool> outbound;
    long arrivals = 0;
    // Half extents of the box searched around a point for the nearest polygon.
    const float ext[3] = {2, 4, 2};

    explicit Theirs(const Layout& l) {
        nav = BuildDetourMesh(l);
        query->init(nav, 2048);
        crowd->init(kAgents, kRadius + 0.1f, nav);
        dtObstacleAvoidanceParams oa{};
        // Detour's "medium" quality, the one its crowd demo starts with.
        oa.velBias = 0.5f;
        oa.weightDesVel = 2.0f;
        oa.weightCurVel = 0.75f;
        oa.weightSide = 0.75f;
        oa.weightToi = 2.5f;
        oa.horizTime = 2.5f;
        oa.gridSize = 33;
        oa.adaptiveDivs = 5;
        oa.adaptiveRings = 2;
        oa.adaptiveDepth = 1;
        crowd->setObstacleAvoidanceParams(0, &oa);
        dtCrowdAgentParams ap{};
        ap.radius = kRadius;
        ap.height = 2;
        ap.maxAcceleration = kAccel;
        ap.maxSpeed = kSpeed;
        ap.collisionQueryRange = kRadius * 12;
        ap.pathOptimizationRange = kRadius * 30;
        ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        // Selects the avoidance settings stored in slot 0 above.
        ap.obstacleAvoidanceType = 0;
        ap.separationWeight = 2;
        for (int i = 0; i < kAgents; ++i) {
            Vec3 a, b;
            Ends(l, i, a, b);
            from.push_back(a);
            to.push_back(b);
            outbound.push_back(true);
            // A fresh crowd hands out its slots in order, so idx equals i. Step depends on this
            // when it uses i for both the crowd's agents and the vectors here.
            const int idx = crowd->addAgent(&a.x, &ap);
            Request(idx, b);
        }
    }
    // The crowd and the query both refer to the mesh, so the mesh goes last.
    ~Theirs() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(nav);
    }
    // Detour steers to a point on a polygon, so the target is first snapped to the mesh. If
    // nothing lies within ext, ref stays 0 and the agent keeps its former target.
    void Request(int idx, Vec3 target) {
        dtPolyRef ref = 0;
        float nearest[3];
        query->findNearestPoly(&target.x, ext, &filter, &ref, nearest);
        if (ref) crowd->requestMoveTarget(idx, ref, nearest);
    }
    void Step() {
        crowd->update(kStep, nullptr);
        for (int i = 0; i < kAgents; ++i) {
            const dtCrowdAgent* a = crowd->getAgent(i);
            const Vec3 p{a->npos[0], a->npos[1], a->npos[2]};
            const Vec3 goal = outbound[static_cast<size_t>(i)] ? to[static_cast<size_t>(i)] : from[static_cast<size_t>(i)];
            // Distance is taken flat, since the agent's height on the mesh need not be exactly 0.
            if (eng::Distance(Vec3{p.x, 0, p.z}, Vec3{goal.x, 0, goal.z}) < 0.5f) {
                outbound[static_cast<size_t>(i)] = !outbound[static_cast<size_t>(i)];
                ++arrivals;
                Request(i, outbound[static_cast<size_t>(i)] ? to[static_cast<size_t>(i)] : from[static_cast<size_t>(i)]);
            }
        }
    }
};

void BM_NavCrowdStep_Detour(benchmark::State& state) {
    Theirs theirs(MakeLayout(60, 10));
    if (!theirs.nav) {
        state.SkipWithError("navmesh build failed");
        return;
    }
    for (int i = 0; i < 100; ++i) theirs.Step();
    theirs.arrivals = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) theirs.Step();
    const auto t1 = std::chrono::steady_clock::now();
    const double us = std::chrono::duration<double, std::micro>(t1 - t0).count() / static_cast<double>(state.iterations());
    state.counters["agents"] = kAgents;
    state.counters["trips_per_1k"] = 1000.0 * static_cast<double>(theirs.arrivals) / static_cast<double>(state.iterations());
    // Below 1 the engine is faster: 50 us against Detour's 100 prints 0.5.
    if (gOursStep > 0) state.counters["ours/detour"] = gOursStep / us;
}
BENCHMARK(BM_NavCrowdStep_Detour)->Unit(benchmark::kMicrosecond);

void BM_NavPath120_Detour(benchmark::State& state) {
    const Layout l = MakeLayout(120, 6);
    dtNavMesh* nav = BuildDetourMesh(l);
    if (!nav) {
        state.SkipWithError("navmesh build failed");
        return;
    }
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    query->init(nav, 65535);
    dtQueryFilter filter;
    const float ext[3] = {2, 4, 2};
    const Vec3 a{-57, 0, -56}, b{57, 0, 55};
    dtPolyRef startRef = 0, endRef = 0;
    float sp[3], ep[3];
    // Both ends are snapped to polygons once, before the clock starts, so the timed loop holds
    // only the search and the corner extraction.
    query->findNearestPoly(&a.x, ext, &filter, &startRef, sp);
    query->findNearestPoly(&b.x, ext, &filter, &endRef, ep);
    std::vector<dtPolyRef> polys(4096);
    // Room for 256 corners of three floats, matching the limit passed to findStraightPath.
    std::vector<float> straight(3 * 256);
    int npolys = 0, nstraight = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        query->findPath(startRef, endRef, sp, ep, &filter, polys.data(), &npolys, static_cast<int>(polys.size()));
        // findPath yields only a corridor of polygons; this turns it into corners, the form the
        // engine's path already has, so both steps are timed.
        query->findStraightPath(sp, ep, polys.data(), npolys, straight.data(), nullptr, nullptr, &nstraight, 256);
        benchmark::DoNotOptimize(straight.data());
    }
    const auto t1 = std::chrono::steady_clock::now();
    const double us = std::chrono::duration<double, std::micro>(t1 - t0).count() / static_cast<double>(state.iterations());
    state.counters["corners"] = nstraight;
    state.counters["polys"] = npolys;
    if (gOursPath > 0) state.counters["ours/detour"] = gOursPath / us;
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(nav);
}
BENCHMARK(BM_NavPath120_Detour)->Unit(benchmark::kMicrosecond);

#endif

}  // namespace
