/*
 * Bakes small floors with walls or pillars into walkable surfaces, checks paths, rays and sample
 * points on them, then lets agents walk there. In the fixture the World steps the crowd from its
 * physics hook, the crowd steers agents over the surface it points to, and tests advance time by
 * running frames. A level has to be set before an agent is spawned, because enabling an agent
 * snaps it onto the surface. The last test gets its surface from marked objects in a World instead
 * of from direct calls to Bake.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/world.h"
#include "nav/nav_agent.h"
#include "nav/nav_components.h"
#include "nav/nav_crowd.h"
#include "nav/nav_query.h"
#include "time/clock.h"

using namespace eng;

namespace {

// Walkable ground keeps this far from walls and floor edges. The wall is 0.5 thick, so its half of
// 0.25 plus 0.5 puts the nearest walkable x at 0.75 on either side, the number behind the wall
// checks below.
constexpr float kRadius = 0.5f;

// A 20 x 20 m floor split along x = 0 by a wall, with an optional 2 m gap at z 4..6.
NavSurface WallLevel(bool gap) {
    // A box 1 m thick centred at y = -0.5 has its top at y = 0, the height the tests expect to
    // walk on.
    std::vector<NavBox> floor{{{0, -0.5f, 0}, {20, 1, 20}, 0}};
    std::vector<NavObstacle> walls;
    if (gap) {
        // This piece spans z -10 to 4 (centre -3, length 14) and the next one 6 to 10. The radius
        // narrows the gap to z 4.5 to 5.5 for an agent's centre.
        walls.push_back({NavObstacle::Shape::Box, {0, 1, -3}, {0.5f, 2, 14}, 0});
        walls.push_back({NavObstacle::Shape::Box, {0, 1, 8}, {0.5f, 2, 4}, 0});
    } else {
        walls.push_back({NavObstacle::Shape::Box, {0, 1, 0}, {0.5f, 2, 20}, 0});
    }
    NavSurface s;
    NavBuildSettings settings;
    settings.agentRadius = kRadius;
    EXPECT_TRUE(s.Bake(settings, floor, walls));
    return s;
}

// Where the straight segment a-b crosses x = 0, if it does.
bool CrossesAt(Vec3 a, Vec3 b, float& z) {
    // A point at x = 0 counts as the positive side, so a path with a corner exactly on the line is
    // counted as one crossing, not two. Past this check the two x values differ, so the division
    // below has no zero divisor.
    if ((a.x < 0) == (b.x < 0)) return false;
    // From x = -1, z = 4 to x = 3, z = 6 the share of the way is 1 / 4, which gives z = 4.5.
    z = a.z + (b.z - a.z) * (-a.x / (b.x - a.x));
    return true;
}

TEST(NavQueryTest, PathGoesThroughTheGapAndQueriesRespectTheWall) {
    NavSurface s = WallLevel(true);
    NavQuery q(&s);
    NavPath path;
    ASSERT_EQ(q.FindPath({-5, 0, 0}, {5, 0, 0}, path), NavPathStatus::Complete);
    // The straight line at z = 0 is blocked, so there must be at least one bend between start and
    // end.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_LE(path.corners.size(), 6u) << "the path should be pulled into few corners (two per rounded wall end)";
    int crossings = 0;
    for (size_t i = 1; i < path.corners.size(); ++i) {
        EXPECT_TRUE(q.LineOfSight(path.corners[i - 1], path.corners[i])) << "segment " << i;
        float z;
        if (CrossesAt(path.corners[i - 1], path.corners[i], z)) {
            ++crossings;
            // The bounds come to 4.2 and 5.8: the gap shrunk by the radius, with 0.3 m of slack
            // for the baked outline.
            EXPECT_GT(z, 4.0f + kRadius - 0.3f);
            EXPECT_LT(z, 6.0f - kRadius + 0.3f);
        }
    }
    EXPECT_EQ(crossings, 1);
    EXPECT_NEAR(path.corners.back().x, 5, 0.01f);
    EXPECT_GT(path.Length(), 10.0f);

    NavHit hit;
    EXPECT_TRUE(q.Raycast({-5, 0, 0}, {5, 0, 0}, hit));
    EXPECT_NEAR(hit.position.x, -0.25f - kRadius, 0.3f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-4f);
    EXPECT_FALSE(q.Raycast({-5, 0, 5}, {5, 0, 5}, hit)) << "a ray through the middle of the gap";

    // The point hangs 1 m above the floor and 0.75 m from walkable ground on either side, so the
    // nearest hit is 1.25 m away: inside a reach of 3, outside the 0.5 tried below.
    ASSERT_TRUE(q.SamplePosition({0, 1, -2}, 3, hit)) << "a point inside the wall";
    EXPECT_GE(std::fabs(hit.position.x), 0.25f + kRadius - 0.01f);
    EXPECT_NEAR(hit.position.y, 0, 1e-4f);
    EXPECT_FALSE(q.SamplePosition({0, 1, -2}, 0.5f, hit));
}

// Without a route the path ends at the reachable point nearest the target.
TEST(NavQueryTest, UnreachableTargetGivesPartialPathToNearestPoint) {
    // Both targets end at x = -0.75, the near side of the wall, at the target's own z. The one at
    // x = 60 shows that a target off the surface still gives a partial path, whereas a start off
    // the surface does not.
    struct Case { const char* name; Vec3 target; float endX, endZ; };
    const Case cases[] = {
        {"behind a closed wall", {5, 0, 2}, -0.75f, 2},
        {"far off the floor", {60, 0, 2}, -0.75f, 2},
    };
    NavSurface s = WallLevel(false);
    NavQuery q(&s);
    NavPath path;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(q.FindPath({-5, 0, 2}, c.target, path), NavPathStatus::Partial);
        ASSERT_GE(path.corners.size(), 2u);
        EXPECT_NEAR(path.corners.back().x, c.endX, 0.3f);
        EXPECT_NEAR(path.corners.back().z, c.endZ, 0.3f);
    }
    EXPECT_EQ(q.FindPath({60, 0, 0}, {-5, 0, 0}, path), NavPathStatus::Invalid) << "start far off the surface";
    // The path still held corners from the loop, so this also checks that a failed search empties
    // it.
    EXPECT_TRUE(path.corners.empty());
}

TEST(NavSurfaceTest, VerticesCoverTheFloorShrunkByTheAgentRadius) {
    struct Case { const char* name; float yaw; float halfX, halfZ; };
    const Case cases[] = {{"axis aligned", 0, 15, 10}, {"turned 90 degrees", 90, 10, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavSurface s;
        NavBuildSettings settings;
        // The box is centred at y = 1 and 2 high, so its top lies at y = 2. Turning it by 90
        // degrees swaps the half sizes 15 and 10 between x and z.
        ASSERT_TRUE(s.Bake(settings, {{{2, 1, -3}, {30, 2, 20}, c.yaw}}, {}));
        float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
        for (Vec3 v : s.Vertices()) {
            minX = std::min(minX, v.x); maxX = std::max(maxX, v.x);
            minZ = std::min(minZ, v.z); maxZ = std::max(maxZ, v.z);
            EXPECT_FLOAT_EQ(v.y, 2);
        }
        // The outline may be off by one cell, since the surface is built from cells of this size.
        const float slack = settings.cellSize + 0.01f;
        EXPECT_NEAR(minX, 2 - c.halfX + settings.agentRadius, slack);
        EXPECT_NEAR(maxX, 2 + c.halfX - settings.agentRadius, slack);
        EXPECT_NEAR(minZ, -3 - c.halfZ + settings.agentRadius, slack);
        EXPECT_NEAR(maxZ, -3 + c.halfZ - settings.agentRadius, slack);
        // Two triangles of three indices make one rectangle.
        EXPECT_EQ(s.Indices().size() % 6, 0u);
        EXPECT_LT(s.Vertices().size(), 64u) << "an open floor merges into few rectangles";
    }
}

// Agents in a World stepped the way the game steps them: the crowd runs in the physics hook.
class NavAgentTest : public ::testing::Test {
protected:
    // The clock is shared by the whole process, so it is reset to keep one test's time out of the
    // next.
    void SetUp() override {
        GameClock().Reset();
        world.SetPhysicsStep([this](float dt) { crowd.Step(dt); });
    }
    // Members are destroyed in reverse order, so the surface and the crowd go before the world.
    // Clearing here removes the agents while the crowd they point to still exists.
    void TearDown() override { world.Clear(); }

    void UseLevel(bool gap) {
        surface = WallLevel(gap);
        crowd.SetSurface(&surface);
    }
    // The position and the crowd are set before EndBuild, so the agent has both when it is
    // enabled. Tests rely on it being snapped to the surface as soon as this returns, with no
    // frame run.
    NavMeshAgent* Spawn(Vec3 at) {
        world.BeginBuild();
        Object* o = world.CreateObject("agent");
        o->GetTransform().SetPosition(at);
        auto* a = o->AddComponent<NavMeshAgent>();
        a->SetCrowd(&crowd);
        world.EndBuild(o);
        return a;
    }
    // Runs whole frames until `seconds` of physics steps have passed.
    template <class Fn>
    void Run(float seconds, Fn&& eachFrame) {
        // The frame count is cut to a whole number: 0.05 s gives 3 frames. The callback sees the
        // state after each frame.
        for (int f = 0; f < static_cast<int>(seconds * 60.0f); ++f) {
            world.Frame(1.0f / 60.0f);
            eachFrame();
        }
    }
    void Run(float seconds) { Run(seconds, [] {}); }
    static Vec3 Pos(NavMeshAgent* a) { return a->GetTransform().Position(); }

    World world;
    NavCrowd crowd;
    NavSurface surface;
};

TEST_F(NavAgentTest, WalksThroughTheGapAndStopsWithinStoppingDistance) {
    UseLevel(true);
    for (float stopping : {0.0f, 2.0f}) {
        SCOPED_TRACE(stopping);
        NavMeshAgent* a = Spawn({-5, 3, 0});
        EXPECT_NEAR(Pos(a).y, 0, 1e-4f) << "enabling snaps onto the surface";
        a->stoppingDistance = stopping;
        ASSERT_TRUE(a->SetDestination({5, 0, 0}));
        // SetDestination only files the request; the path exists a few frames later, so the
        // remaining distance is not read before then.
        EXPECT_TRUE(a->PathPending());
        Run(0.05f);
        ASSERT_FALSE(a->PathPending());
        ASSERT_TRUE(a->HasPath());
        float last = a->RemainingDistance();
        EXPECT_GT(last, 10.0f);
        bool increased = false;
        Run(10.0f, [&] {
            const float r = a->RemainingDistance();
            // Steering may lengthen the way by up to 2 cm between frames; more would mean the
            // agent turned back.
            if (r > last + 0.02f) increased = true;
            last = r;
            EXPECT_TRUE(std::fabs(Pos(a).x) + 0.01f > 0.25f + kRadius || (Pos(a).z > 4 && Pos(a).z < 6))
                << "inside the wall at " << Pos(a).x << ", " << Pos(a).z;
        });
        EXPECT_FALSE(increased);
        // For a stopping distance of 2 the agent must halt between 1.7 and 2.05 m from the target,
        // so stopping too early and too late both fail.
        EXPECT_LE(a->RemainingDistance(), stopping + 0.05f);
        EXPECT_GE(a->RemainingDistance(), stopping - 0.3f);
        EXPECT_NEAR(Distance(Pos(a), {5, 0, 0}), a->RemainingDistance(), 0.05f);
        EXPECT_LT(a->Velocity().Length(), 1e-3f);
        // Removed so that the next pass has the crowd to itself.
        world.DestroyImmediate(a->GetObject());
    }
}

TEST_F(NavAgentTest, IsStoppedHaltsAndDisablingFreezesTheObject) {
    UseLevel(false);
    NavMeshAgent* stopped = Spawn({-8, 0, -5});
    NavMeshAgent* disabled = Spawn({-8, 0, 5});
    stopped->SetDestination({-2, 0, -5});
    disabled->SetDestination({-2, 0, 5});
    Run(0.5f);
    const Vec3 stoppedAt = Pos(stopped), disabledAt = Pos(disabled);
    EXPECT_GT(stoppedAt.x, -7.8f) << "both were moving";
    EXPECT_GT(disabledAt.x, -7.8f);

    stopped->isStopped = true;
    disabled->SetEnabled(false);
    EXPECT_EQ(crowd.AgentCount(), 1);
    Run(1.0f);  // braking from full speed takes under half a second
    const Vec3 braked = Pos(stopped);
    EXPECT_LT(braked.x - stoppedAt.x, 1.0f);
    EXPECT_EQ(Pos(disabled), disabledAt);
    // The first second may contain braking; any movement in this second one is drift.
    Run(1.0f);
    EXPECT_EQ(Pos(stopped), braked);
    EXPECT_TRUE(stopped->HasPath());
    EXPECT_EQ(Pos(disabled), disabledAt);

    // No new destination is given: the path kept while stopped has to be enough to carry on to x =
    // -2.
    stopped->isStopped = false;
    disabled->GetTransform().SetPosition({0, 1, 5});  // inside the wall
    disabled->SetEnabled(true);
    EXPECT_GE(std::fabs(Pos(disabled).x), 0.25f + kRadius - 0.01f) << "re-enabling snaps out of the wall";
    Run(3.0f);
    EXPECT_NEAR(Pos(stopped).x, -2, 0.05f);
}

TEST_F(NavAgentTest, HeadOnAgentsPassWithoutOverlapping) {
    surface.Bake({}, {{{0, -0.5f, 0}, {30, 1, 10}, 0}}, {});
    crowd.SetSurface(&surface);
    NavMeshAgent* a = Spawn({-10, 0, 0});
    NavMeshAgent* b = Spawn({10, 0, 0});
    a->SetDestination({10, 0, 0});
    b->SetDestination({-10, 0, 0});
    float closest = 1e9f;
    Run(12.0f, [&] { closest = std::min(closest, Distance(Pos(a), Pos(b))); });
    // The distance is between centres, so touching agents are at the sum of their radii; 5 cm of
    // overlap is tolerated.
    EXPECT_GT(closest, a->radius + b->radius - 0.05f);
    EXPECT_LT(Distance(Pos(a), {10, 0, 0}), 0.1f);
    EXPECT_LT(Distance(Pos(b), {-10, 0, 0}), 0.1f);
}

// Something moved the agent round the far side of a pillar: its next corner is now out of sight.
TEST_F(NavAgentTest, ReplansWhenItsCornerDropsOutOfSight) {
    surface.Bake({}, {{{0, -0.5f, 0}, {20, 1, 20}, 0}}, {{NavObstacle::Shape::Cylinder, {0, 1, 0}, {4, 2, 4}, 0}});
    crowd.SetSurface(&surface);
    NavMeshAgent* a = Spawn({-6, 0, 0.2f});
    a->SetDestination({6, 0, 0.2f});
    Run(0.1f);
    ASSERT_GE(a->Path().corners.size(), 3u);
    // The first bend tells which way round the pillar the agent chose, and the teleport below puts
    // it on the opposite side.
    const float side = a->Path().corners[1].z > 0 ? 1.0f : -1.0f;
    a->GetTransform().SetPosition({-1.2f, 0, -side * 2.6f});
    // The destination is not set again, so arriving depends on the agent finding a new route by
    // itself.
    Run(8.0f);
    EXPECT_LT(Distance(Pos(a), {6, 0, 0.2f}), 0.1f);
}

TEST_F(NavAgentTest, SameInputsGiveTheSameCrowdMotion) {
    UseLevel(true);
    auto runOnce = [&] {
        std::vector<NavMeshAgent*> agents;
        for (int i = 0; i < 12; ++i) {
            // Agent 0 starts at z = -8 bound for 8 and agent 11 at 7.4 bound for -7.4, from
            // alternating sides, so twelve crossing routes share the one gap.
            const float z = -8.0f + 1.4f * static_cast<float>(i);
            agents.push_back(Spawn({i % 2 ? -8.0f : 8.0f, 0, z}));
            agents.back()->SetDestination({i % 2 ? 8.0f : -8.0f, 0, -z});
        }
        Run(6.0f);
        std::vector<Vec3> out;
        for (NavMeshAgent* a : agents) {
            out.push_back(Pos(a));
            // Leaves the crowd empty for the second run, which uses the same world and a clock
            // that has moved on.
            world.DestroyImmediate(a->GetObject());
        }
        return out;
    };
    const std::vector<Vec3> first = runOnce();
    EXPECT_EQ(runOnce(), first);
}

TEST(NavComponentsTest, BuilderBakesMarkedGeometryOnStart) {
    World world;
    NavCrowd crowd;
    world.BeginBuild();
    Object* root = world.CreateObject("Level_1");
    auto* builder = root->AddComponent<NavSurfaceBuilder>();
    builder->SetCrowd(&crowd);
    Object* ground = world.CreateObject("ground", &root->GetTransform());
    ground->GetTransform().SetLocalPosition({0, -0.5f, 0});
    // The marker gets no size of its own; the baked extent of 10 in x checked below comes from
    // this scale.
    ground->GetTransform().SetLocalScale({20, 1, 10});
    ground->AddComponent<NavWalkable>();
    Object* pillar = world.CreateObject("pillar", &root->GetTransform());
    pillar->GetTransform().SetLocalPosition({0, 1, 0});
    auto* marker = pillar->AddComponent<NavObstacleMarker>();
    marker->cylinder = true;
    marker->size = {2, 2, 2};
    world.EndBuild(root);
    // Nothing calls Bake here: one frame has to be enough for the builder to do it and hand its
    // surface to the crowd.
    world.Frame(1.0f / 60.0f);

    const NavSurface& s = builder->Surface();
    ASSERT_FALSE(s.Empty());
    EXPECT_EQ(crowd.Surface(), &s);
    NavQuery q(&s);
    NavHit hit;
    EXPECT_TRUE(q.Raycast({-5, 0, 0}, {5, 0, 0}, hit)) << "the pillar blocks the middle";
    EXPECT_NEAR(hit.position.x, -1.0f - builder->settings.agentRadius, 0.3f);
    float maxX = -1e9f;
    for (Vec3 v : s.Vertices()) maxX = std::max(maxX, v.x);
    EXPECT_NEAR(maxX, 10 - builder->settings.agentRadius, 0.26f);
    // The crowd is declared after the world and so is destroyed first; the builder that points to
    // it has to go before that.
    world.Clear();
}

}  // namespace
