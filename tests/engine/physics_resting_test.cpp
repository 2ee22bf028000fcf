// Thin plates that come to rest: a tile dropped across another leans on its edge and the ground,
// and both must settle and sleep, however they land; a fresh impact still bounces.
#include <gtest/gtest.h>

#include "core/random.h"
#include "core/world.h"
#include "physics/physics_world.h"

using namespace eng;

namespace {

class RestingPlates : public ::testing::Test {
protected:
    void SetUp() override {
        Physics().Clear();
        Object* g = world.CreateObject("Ground");
        g->GetTransform().SetPosition({0, -0.5f, 0});
        g->AddComponent<BoxCollider>()->size = {20, 1, 20};
    }
    void TearDown() override {
        world.Clear();
        Physics().Clear();
    }
    // A folded paper tile: 36 cm square, 4 cm thick, 2 kg, a little bouncy.
    Rigidbody* Tile(Vec3 at, Quat rotation) {
        Object* o = world.CreateObject("Tile");
        o->GetTransform().SetPosition(at);
        o->GetTransform().SetRotation(rotation);
        auto* box = o->AddComponent<BoxCollider>();
        box->size = {0.36f, 0.04f, 0.36f};
        box->material.bounciness = 0.05f;
        auto* body = o->AddComponent<Rigidbody>();
        body->mass = 2;
        return body;
    }
    World world;
};

TEST_F(RestingPlates, ATileDroppedAcrossAnotherSettlesHoweverItLands) {
    Random rng;
    rng.Seed(7);
    for (int drop = 0; drop < 30; ++drop) {
        SCOPED_TRACE(drop);
        Rigidbody* under = Tile({0, 0.02f, 0}, {});
        Rigidbody* over = Tile({rng.Range(0.1f, 0.3f), 0.25f, rng.Range(-0.2f, 0.2f)},
                               Quat::Euler({rng.Range(-20.0f, 20.0f), rng.Range(0.0f, 90.0f), rng.Range(-20.0f, 20.0f)}));
        for (int step = 0; step < 500; ++step) Physics().Step(0.02f);  // 10 s
        EXPECT_TRUE(over->IsSleeping());
        EXPECT_TRUE(under->IsSleeping());
        world.Destroy(under->GetObject());
        world.Destroy(over->GetObject());
        world.Frame(0);
    }
}

TEST_F(RestingPlates, AFreshImpactStillBounces) {
    Rigidbody* tile = Tile({0, 1.5f, 0}, {});
    tile->GetObject()->GetComponent<BoxCollider>()->material.bounciness = 0.6f;
    float highest = 0;
    bool landed = false;
    for (int step = 0; step < 100; ++step) {
        Physics().Step(0.02f);
        if (tile->Velocity().y > 0.5f) landed = true;
        if (landed) highest = std::max(highest, tile->Position().y);
    }
    EXPECT_GT(highest, 0.3f) << "it leaves the ground again after the first impact";
}

}  // namespace
