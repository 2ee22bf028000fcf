// Rays against non-convex mesh colliders: two flat halves of a square, cut along its diagonal, share
// one bounds box, and a ray from above picks the half it really crosses; a convex one stays a box.
#include <gtest/gtest.h>

#include <memory>

#include "core/world.h"
#include "physics/collider.h"
#include "physics/physics_world.h"
#include "render/components.h"
#include "render/mesh.h"

namespace eng {
namespace {

class MeshRayScene : public ::testing::Test {
protected:
    void SetUp() override { Physics().Clear(); }
    void TearDown() override {
        world.Clear();
        Physics().Clear();
    }
    // A triangle (x, z corners) 0.1 thick whose top face lies at y = 0 of its object.
    MeshCollider* Half(const char* name, Vec2 a, Vec2 b, Vec2 c, Vec3 at) {
        auto mesh = std::make_shared<Mesh>();
        for (float y : {0.0f, -0.1f})
            for (Vec2 p : {a, b, c}) mesh->positions.push_back({p.x, y, p.y});
        mesh->indices = {0, 1, 2, 3, 5, 4};
        Object* o = world.CreateObject(name);
        o->GetTransform().SetPosition(at);
        o->AddComponent<MeshRenderer>()->mesh = mesh;
        return o->AddComponent<MeshCollider>();
    }
    World world;
};

TEST_F(MeshRayScene, ARayFromAbovePicksTheTriangleItCrossesNotTheFirstBox) {
    const Vec3 at{2, 1, 3};
    MeshCollider* lower = Half("Lower", {0, 0}, {1, 0}, {0, 1}, at);
    MeshCollider* upper = Half("Upper", {1, 0}, {1, 1}, {0, 1}, at);
    struct Case { float x, z; MeshCollider* hit; } cases[] = {
        {0.2f, 0.2f, lower}, {0.8f, 0.8f, upper}, {0.45f, 0.1f, lower}, {0.9f, 0.3f, upper}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.z);
        Vec3 from = at + Vec3{c.x, 5, c.z};
        RaycastHit hit;
        ASSERT_TRUE(Physics().Raycast(from, {0, -1, 0}, 10, hit));
        EXPECT_EQ(hit.collider, c.hit);
        EXPECT_NEAR(hit.distance, 5, 1e-4f);
        EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
        RaycastHit all[4];
        ASSERT_EQ(Physics().RaycastAll(from, {0, -1, 0}, 10, kAllLayers, all, 4), 1);
        EXPECT_EQ(all[0].collider, c.hit);
    }
    // Off the square's top face but inside both boxes (through a side): no triangle, no hit.
    RaycastHit miss;
    EXPECT_FALSE(Physics().Raycast(at + Vec3{-1, -0.05f, 0.5f}, {1, 0, 0}, 0.5f, miss));
    // A convex collider is its box: the ray down the upper half now also strikes the lower one.
    lower->convex = true;
    RaycastHit all[4];
    EXPECT_EQ(Physics().RaycastAll(at + Vec3{0.8f, 5, 0.8f}, {0, -1, 0}, 10, kAllLayers, all, 4), 2);
}

}  // namespace
}  // namespace eng
