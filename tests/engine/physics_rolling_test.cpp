// Rolling resistance acts on a ball's roll as a whole: a ball rolled slantwise keeps its heading
// and stops as soon as one rolled along a world axis at the same speed. A ball that grows after it
// joined the world (a marble popping in) rolls with the inertia of its new size.
#include <gtest/gtest.h>

#include <cmath>

#include "core/world.h"
#include "physics/physics_world.h"

using namespace eng;

namespace {

class RollingBalls : public ::testing::Test {
protected:
    void SetUp() override {
        Physics().Clear();
        Object* g = world.CreateObject("Ground");
        g->GetTransform().SetPosition({0, -0.5f, 0});
        g->AddComponent<BoxCollider>()->size = {60, 1, 60};
    }
    void TearDown() override {
        world.Clear();
        Physics().Clear();
    }
    // A marble 24 cm across rolling at `velocity` from the middle, until it stops.
    Vec3 RollToRest(Vec3 velocity) {
        Object* o = world.CreateObject("Ball");
        o->GetTransform().SetPosition({0, 0.12f, 0});
        auto* ball = o->AddComponent<SphereCollider>();
        ball->radius = 0.12f;
        ball->material.rollingFriction = 0.12f;
        auto* body = o->AddComponent<Rigidbody>();
        body->maxAngularVelocity = 100;
        body->SetVelocity(velocity);
        body->SetAngularVelocity(Vec3{velocity.z, 0, -velocity.x} / 0.12f);  // rolling from the start
        for (int step = 0; step < 1000 && body->Velocity().Length() > 0.01f; ++step) Physics().Step(0.02f);
        Vec3 at = o->GetTransform().Position();
        world.Destroy(o);
        world.Frame(0);
        return at;
    }
    World world;
};

TEST_F(RollingBalls, ASlantwiseRollKeepsItsHeadingAndItsReach) {
    Vec3 straight = RollToRest({0, 0, 3});
    ASSERT_GT(straight.z, 1.0f);
    for (float degrees : {10.0f, 30.0f, 45.0f}) {
        SCOPED_TRACE(degrees);
        float a = degrees * 3.14159265f / 180;
        Vec3 end = RollToRest({3 * std::sin(a), 0, 3 * std::cos(a)});
        EXPECT_NEAR(std::atan2(end.x, end.z) * 180 / 3.14159265f, degrees, 1.0f);
        EXPECT_NEAR(std::hypot(end.x, end.z), straight.z, straight.z * 0.03f);
    }
}

// A solid ball thrown sliding along the ground, without spin, ends up rolling at 5/7 of its speed;
// with the inertia of a speck it would keep nearly all of it.
TEST_F(RollingBalls, ABallThatGrewRollsWithTheInertiaOfItsNewSize) {
    Object* o = world.CreateObject("Ball");
    o->GetTransform().SetPosition({0, 0.12f, 0});
    o->GetTransform().SetLocalScale(Vec3::One() * 0.01f);
    auto* ball = o->AddComponent<SphereCollider>();
    ball->radius = 0.12f;
    ball->material.rollingFriction = 0;
    auto* body = o->AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->maxAngularVelocity = 100;
    for (int step = 0; step < 5; ++step) Physics().Step(0.02f);
    o->GetTransform().SetLocalScale(Vec3::One());
    body->isKinematic = false;
    body->AddForce({0, 0, 3}, ForceMode::VelocityChange);
    for (int step = 0; step < 50; ++step) Physics().Step(0.02f);
    EXPECT_NEAR(body->Velocity().z, 3 * 5.0f / 7, 0.1f);
    EXPECT_NEAR(body->AngularVelocity().x * 0.12f, body->Velocity().z, 0.05f) << "rolling, not sliding";
}

}  // namespace
