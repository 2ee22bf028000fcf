/*
 * Builds small scenes in a World and steps the shared physics world by hand, checking how bodies,
 * triggers, queries, layers and the character controller behave. The fixture empties both worlds
 * around each test; its helpers create named objects, and Run and RunUntil advance time by calling
 * Step, so no World frame is run here. Settings such as mass, size and bounciness are assigned
 * after a component is added but before the next step. Recorder turns callbacks into text, so a
 * test can compare the whole sequence of events at once. Tests that loop over cases clear both
 * worlds and rebuild the scene for each case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/content.h"
#include "core/random.h"
#include "core/world.h"
#include "physics/physics_world.h"

using namespace eng;

namespace {

// 50 steps make one second.
constexpr float kStep = 0.02f;

// Writes every contact callback it hears as "<event> <other object's name>".
class Recorder : public Behaviour<Recorder>, public PhysicsEvents {
public:
    static constexpr const char* kTypeName = "Recorder";
    std::vector<std::string> log;
    // Gets one entry for each "hit" line, in the same order. The log holds copies of names, but a
    // stored Collision still points at the other collider, so it should be read while that object
    // exists.
    std::vector<Collision> hits;
    void OnTriggerEnter(Collider& c) override { log.push_back("enter " + c.GetObject()->name); }
    void OnTriggerExit(Collider& c) override { log.push_back("exit " + c.GetObject()->name); }
    void OnCollisionEnter(const Collision& c) override {
        log.push_back("hit " + c.collider->GetObject()->name);
        hits.push_back(c);
    }
};

class PhysicsScene : public ::testing::Test {
protected:
    // The physics world outlives a single test, so bodies left by an earlier one would otherwise
    // take part in this one.
    void SetUp() override { Physics().Clear(); }
    void TearDown() override {
        world.Clear();
        Physics().Clear();
    }

    // The object is in place before a helper adds a collider or body, so nothing has to be
    // teleported after joining the physics world.
    Object* Make(const std::string& name, Vec3 pos, Quat rot = {}) {
        Object* o = world.CreateObject(name);
        o->GetTransform().SetPosition(pos);
        o->GetTransform().SetRotation(rot);
        return o;
    }
    BoxCollider* Box(const std::string& name, Vec3 pos, Vec3 size, Quat rot = {}) {
        auto* c = Make(name, pos, rot)->AddComponent<BoxCollider>();
        c->size = size;
        return c;
    }
    // The collider is added first and the body second, on the same object. Without the body, Box
    // alone gives a static obstacle.
    Rigidbody* DynamicBox(const std::string& name, Vec3 pos, Vec3 size, Quat rot = {}, float mass = 1) {
        BoxCollider* c = Box(name, pos, size, rot);
        auto* b = c->GetObject()->AddComponent<Rigidbody>();
        b->mass = mass;
        return b;
    }
    Rigidbody* Ball(const std::string& name, Vec3 pos, float radius) {
        Object* o = Make(name, pos);
        o->AddComponent<SphereCollider>()->radius = radius;
        return o->AddComponent<Rigidbody>();
    }
    // The top face lies at y = 0, so a resting body's height equals its half size or radius.
    BoxCollider* Floor() { return Box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }

    void Run(float seconds) {
        // Rounding keeps a quotient that falls just short of a whole number from losing its last
        // step; 0.5 s gives 25 steps.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kStep)); i < n; ++i) Physics().Step(kStep);
    }
    // Steps until `done` holds or the time runs out; returns the seconds taken.
    template <class Pred>
    float RunUntil(float limit, Pred done) {
        // The condition is tested before each step, so a condition that already holds costs no
        // step and returns 0. Running out of time returns about the limit or a little more, which
        // is why callers check that the result is below it.
        float t = 0;
        while (t < limit && !done()) {
            Physics().Step(kStep);
            t += kStep;
        }
        return t;
    }

    World world;
};

// A thin tile knocked up with a spin: a strong flip lands it face down, a weak one does not.
TEST_F(PhysicsScene, TileFlipEndsFlatAtRestAndReportsWhichFaceIsUp) {
    struct Case {
        const char* what;
        Vec3 lift;           // velocity change
        Vec3 angularImpulse; // kg m^2/s, capped by maxAngularVelocity
        bool flipped;
    } cases[] = {
        {"strong flip about z", {0, 3.0f, 0}, {0, 0, 3000}, true},
        {"strong flip about -z", {0, 3.0f, 0}, {0, 0, -3000}, true},
        {"weak nudge", {0, 1.0f, 0}, {0, 0, 0.02f}, false},
        {"spin in place", {0, 0.2f, 0}, {0, 3000, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Physics().Clear();
        world.Clear();
        Floor();
        // Half the thickness is 0.02, so the tile starts 1 cm above the floor and settles before
        // it is struck.
        Rigidbody* tile = DynamicBox("Tile", {0, 0.03f, 0}, {0.6f, 0.04f, 0.6f});
        Run(0.5f);
        // The strike must hit a sleeping tile, so the test also covers forces waking a body.
        ASSERT_TRUE(tile->IsSleeping());
        tile->AddForce(c.lift, ForceMode::VelocityChange);
        tile->AddTorque(c.angularImpulse, ForceMode::Impulse);
        RunUntil(10, [&] { return tile->IsSleeping(); });
        Transform& t = tile->GetTransform();
        EXPECT_LT(tile->Velocity().Length(), 0.1f);
        EXPECT_LT(tile->AngularVelocity().Length(), 0.01f);
        EXPECT_LT(t.LocalPosition().y, 0.35f);
        // A tile lying flat has its centre at half its thickness, whichever face is up.
        EXPECT_NEAR(t.LocalPosition().y, 0.02f, 0.01f);
        EXPECT_GT(std::fabs(t.Up().y), 0.999f) << "not lying flat";
        float z = t.LocalEuler().z;
        EXPECT_EQ(t.Up().y < 0, c.flipped);
        if (c.flipped) {
            // The z angle alone has to tell the faces apart: about 180 when face down, near 0 or
            // 360 when face up.
            EXPECT_GT(z, 90.0f);
            EXPECT_LT(z, 270.0f);
        } else {
            EXPECT_TRUE(z < 90.0f || z > 270.0f) << z;
        }
    }
}

// The game's strike: an upward impulse and an angular impulse far above the spin cap. Wherever it
// lands, it must come to rest lying flat, and the z angle must tell the faces apart.
TEST_F(PhysicsScene, StruckTileTumblesAndRestsFlatEitherWayUp) {
    int flipped = 0, upright = 0;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        Physics().Clear();
        world.Clear();
        Floor();
        Rigidbody* tile = DynamicBox("Tile", {0, 0.02f, 0}, {0.6f, 0.04f, 0.6f});
        // Eight directions 0.8 rad apart reach 5.6 rad, so they go most of the way round the
        // circle, and the upward impulse grows from 6 to 7.75 to vary the landing.
        Vec3 d = Vec3{std::cos(i * 0.8f), 0, std::sin(i * 0.8f)};
        tile->AddForce({d.x, 6.0f + i * 0.25f, d.z}, ForceMode::Impulse);
        tile->AddTorque({3000, 3000, 3000}, ForceMode::Impulse);
        // Checked before any step, so the cap must be applied as the torque is added, and to the
        // length of the spin rather than to each axis.
        EXPECT_NEAR(tile->AngularVelocity().Length(), tile->maxAngularVelocity, 1e-3f);
        float t = RunUntil(20, [&] { return tile->IsSleeping(); });
        EXPECT_LT(t, 20.0f);
        Transform& tr = tile->GetTransform();
        EXPECT_LT(tile->Velocity().Length(), 0.1f);
        EXPECT_LT(tile->AngularVelocity().Length(), 0.01f);
        EXPECT_LT(tr.LocalPosition().y, 0.35f);
        EXPECT_GT(std::fabs(tr.Up().y), 0.999f);
        float z = tr.LocalEuler().z;
        bool down = tr.Up().y < 0;
        // Compares two ways of reading the same face, the up vector and the z angle; a tile may
        // land either way, but they must agree.
        EXPECT_EQ(down, z > 90.0f && z < 270.0f) << z;
        (down ? flipped : upright) += 1;
    }
    // Both outcomes have to occur among the eight strikes, or the comparison above would have been
    // tried for one face only.
    EXPECT_GT(flipped, 0);
    EXPECT_GT(upright, 0);
}

// A tile lying over the edge of a bench is catapulted by a weight falling on its overhang.
TEST_F(PhysicsScene, TileStruckByAFallingWeightFlipsOverAndSettles) {
    Floor();
    Box("Bench", {-1.0f, 0.25f, 0}, {2, 0.5f, 2});  // top at 0.5, edge at x = 0
    // The tile spans x -0.4 to 0.2. Its centre is over the bench, so it stays put with 0.2 m
    // sticking out.
    Rigidbody* tile = DynamicBox("Tile", {-0.1f, 0.52f, 0}, {0.6f, 0.04f, 0.6f});
    Run(0.6f);
    ASSERT_TRUE(tile->IsSleeping());
    // At x = 0.1 the ball comes down on the middle of the overhang, with eight times the tile's
    // mass.
    Rigidbody* weight = Ball("Weight", {0.1f, 2.0f, 0}, 0.1f);
    weight->mass = 8;
    // The returned time is ignored, so the assertion below is what catches a timeout.
    RunUntil(15, [&] { return tile->IsSleeping() && weight->IsSleeping(); });
    ASSERT_TRUE(tile->IsSleeping());
    Transform& t = tile->GetTransform();
    EXPECT_LT(t.Up().y, -0.999f) << "not flipped flat";
    // Half the thickness above y = 0 means it lies on the floor; on the bench it would be at 0.52.
    EXPECT_NEAR(t.Position().y, 0.02f, 0.005f) << "not on the floor";
    EXPECT_GT(t.Position().x, 0.3f) << "thrown off the bench";
    EXPECT_NEAR(t.LocalEuler().z, 180.0f, 1.0f);
}

TEST_F(PhysicsScene, MarbleRollsAndStops) {
    Floor();
    Rigidbody* marble = Ball("Marble", {0, 0.1f, 0}, 0.1f);
    // The marble starts without spin, so friction has to supply it. Rolling at 2 m/s with a radius
    // of 0.1 would be 20 rad/s; the check below asks for more than 5.
    marble->SetVelocity({2, 0, 0});
    Run(0.2f);
    EXPECT_GT(marble->AngularVelocity().Length(), 5.0f) << "slides instead of rolling";
    float t = RunUntil(30, [&] { return marble->Velocity().Length() < 0.02f; });
    EXPECT_LT(t, 30.0f);
    Vec3 p = marble->GetTransform().Position();
    EXPECT_GT(p.x, 1.0f);
    EXPECT_NEAR(p.y, 0.1f, 0.01f);
    // One more second shows that the marble stays at rest and did not just pass through a slow
    // moment.
    Run(1);
    EXPECT_LT(marble->Velocity().Length(), 0.02f);
    EXPECT_LT(std::fabs(marble->GetTransform().Position().z), 0.01f);
}

// A pair bounces with the larger of its two bouncinesses, whichever body carries it: a ball of 0.8
// dropped 2 m rebounds 0.8^2 of the drop, on a floor of 0 as on a floor of 0.8 under a dead ball.
TEST_F(PhysicsScene, DroppedBallReboundsWithTheLargerBounciness) {
    struct Case {
        const char* what;
        float ball, floor;
        float rebound;  // share of the drop height
    } cases[] = {
        {"lively ball, dead floor", 0.8f, 0.0f, 0.64f},
        {"dead ball, lively floor", 0.0f, 0.8f, 0.64f},
        {"both lively", 0.8f, 0.8f, 0.64f},
        {"lively ball, half floor", 0.8f, 0.5f, 0.64f},
        {"both dead", 0.0f, 0.0f, 0.0f},
    };
    constexpr float kRadius = 0.2f, kDrop = 2.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Physics().Clear();
        world.Clear();
        Floor()->material.bounciness = c.floor;
        Rigidbody* ball = Ball("Ball", {0, kRadius + kDrop, 0}, kRadius);
        ball->GetObject()->GetComponent<SphereCollider>()->material.bounciness = c.ball;
        // Down to the floor, then the highest point it reaches in the next second and a half.
        float landed = RunUntil(3, [&] { return ball->GetTransform().Position().y < kRadius + 0.05f; });
        ASSERT_LT(landed, 3.0f) << "never reached the floor";
        float top = 0;
        // The condition is never met on purpose: it runs before each step and serves to sample the
        // height for the full 1.5 s.
        RunUntil(1.5f, [&] {
            top = std::max(top, ball->GetTransform().Position().y);
            return false;
        });
        // Taking off the radius turns the centre's height into the height of the underside. A
        // share of 0.64 is 1.28 m of the 2 m drop. A dead ball still scores up to 0.025, because
        // sampling may begin 5 cm up, and that fits the tolerance.
        EXPECT_NEAR((top - kRadius) / kDrop, c.rebound, 0.06f);
    }
}

// Banknotes thrown out in a heap: every one sleeps, none sinks, and the same throw lands the same way.
TEST_F(PhysicsScene, BanknotePileSettlesAndRepeats) {
    auto pile = [&](std::vector<Vec3>& out) {
        Physics().Clear();
        world.Clear();
        Floor();
        // Seeding inside the lambda gives both runs the same throws.
        Random rng(42);
        std::vector<Rigidbody*> notes;
        for (int i = 0; i < 36; ++i) {
            // Values in braces are evaluated from left to right, so the random numbers go to the
            // same fields in each run. The heights rise by 4 cm a note, from 0.3 to 1.7.
            Vec3 p{rng.Range(-0.3f, 0.3f), 0.3f + i * 0.04f, rng.Range(-0.3f, 0.3f)};
            Quat q = Quat::Euler({rng.Range(-20.0f, 20.0f), rng.Range(0.0f, 360.0f), rng.Range(-20.0f, 20.0f)});
            Rigidbody* b = DynamicBox("Note" + std::to_string(i), p, {0.16f, 0.01f, 0.07f}, q, 0.01f);
            b->SetVelocity({rng.Range(-1.0f, 1.0f), 0, rng.Range(-1.0f, 1.0f)});
            notes.push_back(b);
        }
        // Ends once the whole pile is asleep at the same moment; a note woken by a neighbour keeps
        // it running.
        float t = RunUntil(8, [&] {
            for (Rigidbody* b : notes)
                if (!b->IsSleeping()) return false;
            return true;
        });
        EXPECT_LT(t, 8.0f) << "the pile never went to sleep";
        for (Rigidbody* b : notes) {
            EXPECT_GT(b->GetTransform().Position().y, 0.0f) << b->GetObject()->name;
            out.push_back(b->GetTransform().Position());
        }
    };
    std::vector<Vec3> first, second;
    pile(first);
    pile(second);
    ASSERT_EQ(first.size(), second.size());
    // No tolerance is given. The second run follows a Clear in the same process, so state left
    // behind by the first would show up here as a difference.
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << i;
}

TEST_F(PhysicsScene, BoxStackStandsStill) {
    Floor();
    std::vector<Rigidbody*> stack;
    // Cubes of 1 m with centres at 0.5, 1.5 and so on start exactly touching, so there is no drop
    // to settle, only the load of the stack to carry.
    for (int i = 0; i < 6; ++i) stack.push_back(DynamicBox("Box" + std::to_string(i), {0, 0.5f + i * 1.0f, 0}, {1, 1, 1}));
    Run(4);
    for (int i = 0; i < 6; ++i) {
        Vec3 p = stack[static_cast<size_t>(i)]->GetTransform().Position();
        EXPECT_NEAR(p.x, 0, 0.02f) << i;
        EXPECT_NEAR(p.z, 0, 0.02f) << i;
        // Allows 5 cm of sinking under load, while sideways drift is held to 2 cm.
        EXPECT_NEAR(p.y, 0.5f + i, 0.05f) << i;
        EXPECT_TRUE(stack[static_cast<size_t>(i)]->IsSleeping()) << i;
    }
}

TEST_F(PhysicsScene, TriggerEnterAndExitWithABodyAndWithAController) {
    BoxCollider* zone = Box("Zone", {0, 1, 0}, {1, 2, 1});
    zone->isTrigger = true;
    auto* zoneLog = zone->GetObject()->AddComponent<Recorder>();

    Rigidbody* ball = Ball("Ball", {-2, 1, 0}, 0.2f);
    // Without gravity the ball flies straight: 4 m/s for 1.5 s takes it from x = -2 to about 4,
    // through a zone that ends at 0.5.
    ball->useGravity = false;
    ball->SetVelocity({4, 0, 0});
    auto* ballLog = ball->GetObject()->AddComponent<Recorder>();
    Run(1.5f);
    // Comparing the whole log also rules out repeated enters and collision events; both objects
    // hear about the other.
    EXPECT_EQ(zoneLog->log, (std::vector<std::string>{"enter Ball", "exit Ball"}));
    EXPECT_EQ(ballLog->log, (std::vector<std::string>{"enter Zone", "exit Zone"}));
    EXPECT_GT(ball->GetTransform().Position().x, 3.0f) << "a trigger must not stop a body";

    zoneLog->log.clear();
    // Its top touches the zone's underside at y = 0, and the log checked below must not mention
    // it.
    Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    Object* hero = Make("Hero", {-2, 1.0f, 0});
    auto* cc = hero->AddComponent<CharacterController>();
    cc->radius = 0.3f;
    cc->height = 2;
    Physics().Step(kStep);
    // 100 moves of 0.05 m take the hero from x = -2 towards 3 and so right through the zone. The
    // downward part keeps it pressed to the ground.
    for (int i = 0; i < 100; ++i) {
        cc->Move({0.05f, -0.1f, 0});
        Physics().Step(kStep);
    }
    EXPECT_EQ(zoneLog->log, (std::vector<std::string>{"enter Hero", "exit Hero"}));
}

TEST_F(PhysicsScene, KinematicHitBoxMovedByCodeTriggersAndDisabledColliderSendsNoExit) {
    BoxCollider* zone = Box("Zone", {0, 0, 0}, {1, 1, 1});
    zone->isTrigger = true;
    auto* log = zone->GetObject()->AddComponent<Recorder>();
    Object* arm = Make("HitBox", {-3, 0, 0});
    auto* hitBox = arm->AddComponent<SphereCollider>();
    hitBox->isTrigger = true;
    arm->AddComponent<Rigidbody>()->isKinematic = true;
    Run(0.1f);
    // A jump of 3 m in one go: the overlap has to be noticed from the new position, not from a
    // velocity.
    arm->GetTransform().SetPosition({0, 0, 0});
    Run(0.1f);
    hitBox->SetEnabled(false);
    Run(0.1f);
    hitBox->SetEnabled(true);
    Run(0.1f);
    // The first enter comes from the jump and the second from enabling the collider again inside
    // the zone. Disabling it in between ends the overlap without an exit, so code that counts
    // enters against exits has to allow for that.
    EXPECT_EQ(log->log, (std::vector<std::string>{"enter HitBox", "enter HitBox"}));
}

TEST_F(PhysicsScene, CollisionEnterOncePerTouch) {
    BoxCollider* floor = Floor();
    auto* floorLog = floor->GetObject()->AddComponent<Recorder>();
    Rigidbody* box = DynamicBox("Box", {0, 2, 0}, {0.5f, 0.5f, 0.5f});
    auto* boxLog = box->GetObject()->AddComponent<Recorder>();
    // Long enough for the box to land and lie there, so a resting contact that reported itself
    // again would lengthen the log.
    Run(3);
    EXPECT_EQ(boxLog->log, (std::vector<std::string>{"hit Floor"}));
    EXPECT_EQ(floorLog->log, (std::vector<std::string>{"hit Box"}));
    ASSERT_EQ(boxLog->hits.size(), 1u);
    const Collision& c = boxLog->hits[0];
    EXPECT_GT(c.normal.y, 0.99f) << "normal points from the floor to the box";
    // The box falls 1.75 m, which gives about 5.9 m/s. The event has to carry the speed from
    // before the impact, not what is left after it.
    EXPECT_LT(c.relativeVelocity.y, -5.0f);
    EXPECT_NEAR(c.point.y, 0.0f, 0.05f);
    // The floor gets the same contact with the normal turned round: each receiver sees it pointing
    // towards itself.
    EXPECT_LT(floorLog->hits[0].normal.y, -0.99f);
}

TEST_F(PhysicsScene, LayerMatrixLetsBodiesPassAndRuntimeBodiesFall) {
    BoxCollider* floor = Floor();
    floor->GetObject()->SetLayer(9);
    Rigidbody* ghost = DynamicBox("Ghost", {0, 1, 0}, {0.5f, 0.5f, 0.5f});
    ghost->GetObject()->SetLayer(8);
    Rigidbody* solid = DynamicBox("Solid", {3, 1, 0}, {0.5f, 0.5f, 0.5f});
    // A weapon lying as a static collider until it is dropped.
    BoxCollider* weapon = Box("Weapon", {-3, 1, 0}, {0.2f, 0.2f, 0.8f});
    Physics().SetLayerCollision(8, 9, false);
    Run(1);
    // A second of free fall is about 4.9 m, so the ghost, starting at y = 1, is far below the
    // floor by now.
    EXPECT_LT(ghost->GetTransform().Position().y, -2.0f);
    EXPECT_NEAR(solid->GetTransform().Position().y, 0.25f, 0.02f);
    EXPECT_FLOAT_EQ(weapon->GetTransform().Position().y, 1.0f);
    // The collider already exists and has been static for a second; adding a body must be enough
    // to make it fall 0.9 m and land.
    weapon->GetObject()->AddComponent<Rigidbody>();
    Run(1);
    EXPECT_NEAR(weapon->GetTransform().Position().y, 0.1f, 0.02f);
    EXPECT_TRUE(Physics().LayersCollide(8, 8));
    // The pair was switched off as (8, 9) and is asked for as (9, 8), so the matrix has to be
    // symmetric.
    EXPECT_FALSE(Physics().LayersCollide(9, 8));
}

// Along the z axis stand the pickup (1.5 to 2.5), the trigger zone (3.25 to 3.75) and the wall
// (4.5 to 5.5); the post is off to the side at x = 1.5. The expected distances follow from these
// faces.
TEST_F(PhysicsScene, QueriesSeeSolidCollidersOnly) {
    Floor();
    Box("Wall", {0, 1, 5}, {4, 2, 1});  // near face at z = 4.5
    Make("Post", {1.5f, 1, 8})->AddComponent<CapsuleCollider>()->radius = 0.5f;
    Object* pickup = Make("Pickup", {0, 1, 2});
    pickup->AddComponent<SphereCollider>()->radius = 0.5f;
    pickup->SetLayer(3);
    BoxCollider* zone = Box("Zone", {0, 1, 3.5f}, {2, 2, 0.5f});
    zone->isTrigger = true;

    // The direction need not have unit length: the floor case passes (0, -2, 0) and still expects
    // 3 m. A ray that starts inside a collider does not hit it.
    struct RayCase {
        const char* what;
        Vec3 origin, dir;
        float maxDistance;
        uint32_t mask;
        const char* expect;  // nullptr: no hit
        float distance;
        Vec3 normal;
    } rays[] = {
        {"nearest of many", {0, 1, 0}, {0, 0, 1}, 100, kAllLayers, "Pickup", 1.5f, {0, 0, -1}},
        {"mask skips the pickup", {0, 1, 0}, {0, 0, 1}, 100, ~Layers::Mask(3), "Wall", 4.5f, {0, 0, -1}},
        {"trigger is not seen", {0, 1, 3}, {0, 0, 1}, 100, kAllLayers, "Wall", 1.5f, {0, 0, -1}},
        {"too short", {0, 1, 3}, {0, 0, 1}, 1.4f, kAllLayers, nullptr, 0, {}},
        {"down to the floor", {4, 3, 0}, {0, -2, 0}, 10, kAllLayers, "Floor", 3, {0, 1, 0}},
        {"capsule side", {-3, 1, 8}, {1, 0, 0}, 10, kAllLayers, "Post", 4, {-1, 0, 0}},
        {"starts inside the wall", {0, 1, 5}, {0, 0, 1}, 10, kAllLayers, nullptr, 0, {}},
    };
    for (const RayCase& r : rays) {
        SCOPED_TRACE(r.what);
        RaycastHit hit;
        bool found = Physics().Raycast(r.origin, r.dir, r.maxDistance, r.mask, hit);
        ASSERT_EQ(found, r.expect != nullptr);
        if (!found) continue;
        EXPECT_EQ(hit.collider->GetObject()->name, r.expect);
        EXPECT_NEAR(hit.distance, r.distance, 1e-3f);
        // The dot product reaches 1 only if the normal has unit length and points the expected
        // way.
        EXPECT_NEAR(Dot(hit.normal, r.normal), 1.0f, 1e-3f);
        EXPECT_NEAR(Distance(hit.point, r.origin + r.dir.Normalized() * r.distance), 0, 1e-3f);
    }

    RaycastHit all[2];
    // Hits come back nearest first, without the trigger between them. The post is missed, since it
    // begins at x = 1.
    EXPECT_EQ(Physics().RaycastAll({0, 1, 0}, {0, 0, 1}, 100, kAllLayers, all, 2), 2);
    EXPECT_EQ(all[0].collider->GetObject()->name, "Pickup");
    EXPECT_EQ(all[1].collider->GetObject()->name, "Wall");

    RaycastHit hit;
    // The wall's near face is at z = 4.5, so a line ending at 6 meets it and one ending at 4.4
    // stops just short. Both cross the zone without a hit.
    EXPECT_TRUE(Physics().Linecast({0, 1, 3}, {0, 1, 6}, kAllLayers, hit));
    EXPECT_FALSE(Physics().Linecast({0, 1, 3}, {0, 1, 4.4f}, kAllLayers, hit));
    // A sphere of radius 0.3 passing 0.2 beside the pickup still grazes it.
    ASSERT_TRUE(Physics().SphereCast({0.7f, 1, 0}, 0.3f, {0, 0, 1}, 10, kAllLayers, hit));
    EXPECT_EQ(hit.collider->GetObject()->name, "Pickup");
    // The distance is how far the sphere's centre travels. The radii add up to 0.8 and the centres
    // pass 0.7 apart, so they touch 0.39 before the pickup's centre, at about 1.61.
    EXPECT_LT(hit.distance, 2.0f);
    // The reported point lies on the surface of what was hit, not at the centre of the moving
    // sphere.
    EXPECT_NEAR(Distance(hit.point, {0, 1, 2}), 0.5f, 1e-3f);

    Collider* found[8];
    // The pickup's surface is 0.91 m from the centre of this sphere and the wall's face 1.5 m, so
    // a radius of 1.2 finds one and 1.6 finds both.
    EXPECT_EQ(Physics().OverlapSphere({0, 2, 3}, 1.2f, kAllLayers, found, 8), 1);  // the pickup, not the zone
    EXPECT_EQ(found[0]->GetObject()->name, "Pickup");
    EXPECT_EQ(Physics().OverlapSphere({0, 2, 3}, 1.6f, kAllLayers, found, 8), 2);  // and the wall
    EXPECT_EQ(Physics().OverlapSphere({0, 2, 3}, 1.6f, kAllLayers, found, 1), 1);  // capped by the buffer
    // The box is given by half sizes: it reaches z = 10 and so takes in the post at 8, while its
    // top at y = 0.3 stays under the pickup, which begins at 0.5.
    EXPECT_EQ(Physics().OverlapBox({0, 0.1f, 0}, {10, 0.2f, 10}, {}, kAllLayers, found, 8), 3);  // floor, wall, post
    // The small box lies wholly inside the wall and still counts as overlapping, unlike a ray that
    // starts there.
    EXPECT_EQ(Physics().OverlapBox({0, 1, 5}, {0.1f, 0.1f, 0.1f}, Quat::Euler({0, 45, 0}), kAllLayers, found, 8), 1);
    EXPECT_FALSE(Physics().CheckSphere({0, 1, 3.5f}, 0.3f));  // only the trigger is there
    EXPECT_TRUE(Physics().CheckBox({1.5f, 1, 8}, {0.1f, 0.1f, 0.1f}));
    EXPECT_FALSE(Physics().CheckSphere({0, 1, 2}, 0.2f, ~Layers::Mask(3)));
}

// The physics world is not stepped in this test: Move resolves walls, steps and the ground by
// itself, and position and grounded state are read right after it.
TEST_F(PhysicsScene, ControllerSlidesAlongAWallClimbsAStepAndLands) {
    Floor();
    BoxCollider* wall = Box("Wall", {0, 1, 2}, {10, 2, 0.4f}, Quat::Euler({0, 20, 0}));
    Box("Step", {0, 0.1f, -3}, {4, 0.2f, 4});  // top at 0.2, below the step offset
    Box("Ledge", {6, 0.5f, -3}, {2, 1, 2});    // top at 1.0, too high
    Object* hero = Make("Hero", {0, 1.5f, 0});
    auto* cc = hero->AddComponent<CharacterController>();
    cc->radius = 0.4f;
    cc->height = 2;
    // With a height of 2 and the centre at 1 the feet are at the object's origin, so the
    // position's y is the height of the feet.
    cc->center = {0, 1, 0};
    // Asks for 5 m downwards where 1.5 m are free; the floor has to stop the rest.
    for (int i = 0; i < 50; ++i) cc->Move({0, -0.1f, 0});
    EXPECT_TRUE(cc->IsGrounded());
    EXPECT_NEAR(hero->GetTransform().Position().y, 0.0f, 0.02f);

    // Pushing into a wall turned 20 degrees: the mover slides along it instead of stopping.
    for (int i = 0; i < 40; ++i) cc->Move({0, -0.05f, 0.1f});
    Vec3 p = hero->GetTransform().Position();
    Vec3 facing = wall->GetTransform().Rotation() * Vec3{0, 0, -1};
    // Measures how far the hero's axis is from the wall's front face: facing points out of the
    // wall, and 0.2 is half its thickness. It must be at least the radius of 0.4, less 2 cm.
    EXPECT_GT(Dot(p - (wall->GetTransform().Position() + facing * 0.2f), facing), 0.4f - 0.02f) << "went into the wall";
    EXPECT_GT(std::fabs(p.x), 0.3f) << "stuck instead of sliding";
    EXPECT_TRUE(cc->IsGrounded());

    hero->GetTransform().SetPosition({0, 0, 0});
    // 4 m towards -z. The step's front is at z = -1, so z below -2 means the hero has walked well
    // onto it.
    for (int i = 0; i < 40; ++i) cc->Move({0, -0.05f, -0.1f});
    p = hero->GetTransform().Position();
    EXPECT_NEAR(p.y, 0.2f, 0.02f) << "did not climb onto the step";
    EXPECT_LT(p.z, -2.0f);
    EXPECT_TRUE(cc->IsGrounded());

    hero->GetTransform().SetPosition({6, 0, 0});
    for (int i = 0; i < 40; ++i) cc->Move({0, -0.05f, -0.1f});
    p = hero->GetTransform().Position();
    EXPECT_NEAR(p.y, 0.0f, 0.02f) << "climbed a ledge higher than the step offset";
    // The ledge's front is at z = -2, so a capsule of radius 0.4 has to stop at about -2.4.
    EXPECT_GT(p.z, -2.0f - 0.4f - 0.05f);

    // A single upward move must clear the grounded state at once, without waiting for a step.
    cc->Move({0, 0.5f, 0});
    EXPECT_FALSE(cc->IsGrounded());
}

}  // namespace

namespace {

TEST_F(PhysicsScene, ComponentsComeFromContentAndSurviveCloning) {
    // The component types have to be registered before Build can turn the "type" names in the JSON
    // into components.
    RegisterPhysicsComponents();
    Json node = Json::parse(R"({"name": "Crate", "position": [0, 3, 0], "components": [
        {"type": "BoxCollider", "size": [1, 2, 1], "isTrigger": false, "material": {"friction": 0.2, "bounciness": 0.5}},
        {"type": "Rigidbody", "mass": 2, "drag": 10, "useGravity": true},
        {"type": "CapsuleCollider", "radius": 0.2, "height": 1, "direction": 2, "isTrigger": true}]})");
    Object* crate = Content::Build(world, node, "crate.json");
    ASSERT_NE(crate, nullptr);
    auto* box = crate->GetComponent<BoxCollider>();
    auto* body = crate->GetComponent<Rigidbody>();
    ASSERT_TRUE(box && body);
    EXPECT_EQ(box->size, (Vec3{1, 2, 1}));
    EXPECT_FLOAT_EQ(box->material.bounciness, 0.5f);
    EXPECT_FLOAT_EQ(body->mass, 2);
    EXPECT_EQ(crate->GetComponent<CapsuleCollider>()->direction, 2);

    Object* copy = world.Instantiate(*crate);
    // Moved 5 m aside so that the two crates fall without touching each other.
    copy->GetTransform().SetPosition({5, 3, 0});
    EXPECT_FLOAT_EQ(copy->GetComponent<Rigidbody>()->drag, 10);
    EXPECT_EQ(copy->GetComponent<BoxCollider>()->size, (Vec3{1, 2, 1}));
    EXPECT_EQ(Physics().BodyCount(), 2);
    // A box and a capsule on each of the two crates. The floor is added later, so it does not
    // count yet.
    EXPECT_EQ(Physics().ColliderCount(), 4);
    Run(0.5f);
    // Drag 10 holds the fall to about g / 10 per second.
    EXPECT_LT(body->Velocity().y, -0.5f);
    EXPECT_GT(body->Velocity().y, -1.2f);
    // The copy was moved sideways only, so equal heights show that it falls with the same mass,
    // drag and gravity as its source.
    EXPECT_NEAR(copy->GetTransform().Position().y, crate->GetTransform().Position().y, 1e-5f);

    // A character copied from a template keeps its own capsule and stands on the floor with it.
    Floor();
    // The centre at 0.9 is half the height of 1.8, which puts the feet at the origin.
    Object* hero = Content::Build(world, Json::parse(R"({"name": "Hero", "position": [0, 0.5, 8], "components": [
        {"type": "CharacterController", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0], "stepOffset": 0.2}]})"), "hero.json");
    Object* twin = world.Instantiate(*hero);
    auto* cc = twin->GetComponent<CharacterController>();
    EXPECT_FLOAT_EQ(cc->radius, 0.3f);
    EXPECT_FLOAT_EQ(cc->height, 1.8f);
    EXPECT_FLOAT_EQ(cc->stepOffset, 0.2f);
    for (int i = 0; i < 20; ++i) cc->Move({0, -0.1f, 0});
    EXPECT_TRUE(cc->IsGrounded());
    // The centre is not compared directly; standing at y = 0 covers it, because another centre
    // would leave the origin at another height.
    EXPECT_NEAR(twin->GetTransform().Position().y, 0.0f, 0.02f) << "sank into the floor";
}

}  // namespace

namespace {

TEST_F(PhysicsScene, KinematicPusherMovesBodiesAndCodeTeleportsThem) {
    Floor();
    Rigidbody* crate = DynamicBox("Crate", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
    // Placed 1 cm clear of the floor so that it does not rub on it; 0.5 m lies between its front
    // and the crate.
    Rigidbody* pusher = DynamicBox("Pusher", {-1, 0.26f, 0}, {0.5f, 0.5f, 0.5f});
    pusher->isKinematic = true;
    Run(0.6f);
    EXPECT_TRUE(crate->IsSleeping());
    // 75 moves of 0.02 m bring the pusher's centre from -1 to 0.5. The crate was asleep and has to
    // be woken by the contact.
    for (int i = 0; i < 75; ++i) {
        Transform& t = pusher->GetTransform();
        t.SetPosition(t.Position() + Vec3{0.02f, 0, 0});
        Physics().Step(kStep);
    }
    // No velocity was set: 0.02 m in a step of 0.02 s gives 1 m/s, worked out from how the
    // transform moved.
    EXPECT_NEAR(pusher->Velocity().x, 1.0f, 1e-3f);
    // Two half sizes of 0.25 keep the centres 0.5 apart, so the crate should be near x = 1; the
    // check allows 5 cm of overlap.
    EXPECT_GT(crate->GetTransform().Position().x, 0.5f + 0.45f) << "the pusher went through";
    EXPECT_LT(std::fabs(crate->GetTransform().Position().z), 0.05f);

    // A teleport keeps the velocity; code that wants a still drop zeroes it, as here.
    crate->GetTransform().SetPosition({5, 2, 0});
    crate->SetVelocity({});
    crate->SetAngularVelocity({});
    Run(0.1f);
    Vec3 p = crate->GetTransform().Position();
    EXPECT_NEAR(p.x, 5, 1e-3f);
    // In 0.1 s gravity takes the crate down by about 5 cm. A body that stayed asleep after the
    // teleport would still be at exactly 2.
    EXPECT_LT(p.y, 2.0f);
    EXPECT_GT(p.y, 1.8f);
}

}  // namespace
