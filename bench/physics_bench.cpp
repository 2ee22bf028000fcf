// Rigid-body step: 300 mixed bodies (boxes, spheres, capsules) dropped on a floor until they settle,
// with 100 raycasts and 50 sphere overlaps per step, timed per step over the whole settle. Bullet
// runs the same scene beside ours; the ratio ours/Bullet is printed as a counter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "core/random.h"
#include "core/world.h"
#include "physics/physics_world.h"

#ifdef RECESS_HAS_BULLET
#include <bullet/btBulletDynamicsCommon.h>
#endif

namespace {

// Drops one seeded pile of bodies in the engine and, when RECESS_HAS_BULLET is defined, in Bullet,
// and times the steps together with their queries. MakeScene and Probes use fixed seeds, so both
// benchmarks get identical spawns and probe points. One benchmark iteration is a whole settle from
// a newly built scene, with building and teardown kept off the clock. The engine's mean step time
// is left in a global for the Bullet benchmark, registered after it, to form the ratio.
constexpr float kStep = 0.02f;
constexpr int kBodies = 300;
constexpr int kSettleSteps = 250;  // 5 s: everything is down and mostly asleep by then
constexpr int kRays = 100;
constexpr int kOverlaps = 50;

struct Spawn {
    int kind;  // 0 box, 1 sphere, 2 capsule
    eng::Vec3 pos;
    eng::Quat rot;
};

// Three layers of 10 x 10 cells. Body 123 is in layer 1, cell 23: x near -1.65, z near -2.75, y
// between 2.3 and 2.5, kind 0. Neighbours in a layer stay at least 0.9 m apart after the jitter,
// more than the 0.87 m diagonal of a box, so nothing overlaps at the start.
std::vector<Spawn> MakeScene() {
    eng::Random rng(7);
    std::vector<Spawn> out;
    for (int i = 0; i < kBodies; ++i) {
        int layer = i / 100, cell = i % 100;
        eng::Vec3 p{(cell % 10 - 4.5f) * 1.1f + rng.Range(-0.1f, 0.1f), 1.0f + layer * 1.3f + rng.Range(0.0f, 0.2f),
                    (cell / 10 - 4.5f) * 1.1f + rng.Range(-0.1f, 0.1f)};
        eng::Quat q = eng::Quat::Euler({rng.Range(0.0f, 360.0f), rng.Range(0.0f, 360.0f), rng.Range(0.0f, 360.0f)});
        out.push_back({i % 3, p, q});
    }
    return out;
}

// Start points for the downward rays, 10 m up, and centres for the overlap spheres, whose 0.5 m
// radius just reaches the floor. The rays draw from the generator first, so changing kRays also
// moves the spheres.
struct Probes {
    std::vector<eng::Vec3> rays, spheres;
    Probes() {
        eng::Random rng(11);
        for (int i = 0; i < kRays; ++i) rays.push_back({rng.Range(-6.0f, 6.0f), 10, rng.Range(-6.0f, 6.0f)});
        for (int i = 0; i < kOverlaps; ++i) spheres.push_back({rng.Range(-6.0f, 6.0f), 0.5f, rng.Range(-6.0f, 6.0f)});
    }
};

// Zero until the engine's benchmark has run; the Bullet one then prints no ratio.
double gOursStepUs = 0;

void BM_PhysicsSettle_Ours(benchmark::State& state) {
    const std::vector<Spawn> scene = MakeScene();
    const Probes probes;
    double total = 0;
    long steps = 0, hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        eng::World world;
        // The physics world is shared through eng::Physics(), so it is emptied before each settle
        // as well as after it.
        eng::Physics().Clear();
        // One metre thick and centred at y = -0.5, so the top is at 0.
        world.CreateObject("Floor")->AddComponent<eng::BoxCollider>()->size = {100, 1, 100};
        world.Find("Floor")->GetTransform().SetPosition({0, -0.5f, 0});
        for (const Spawn& s : scene) {
            eng::Object* o = world.CreateObject("Body");
            o->GetTransform().SetPosition(s.pos);
            o->GetTransform().SetRotation(s.rot);
            if (s.kind == 0) o->AddComponent<eng::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
            if (s.kind == 1) o->AddComponent<eng::SphereCollider>()->radius = 0.25f;
            if (s.kind == 2) {
                auto* c = o->AddComponent<eng::CapsuleCollider>();
                c->radius = 0.2f;
                c->height = 0.8f;
            }
            o->AddComponent<eng::Rigidbody>();
        }
        state.ResumeTiming();
        // A separate clock around the steps alone gives the time per step; the library's own
        // figure covers a whole settle.
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kSettleSteps; ++i) {
            eng::Physics().Step(kStep);
            eng::RaycastHit hit;
            // A hit adds 1. The sum matters only as a result the compiler must keep, through
            // DoNotOptimize below.
            for (const eng::Vec3& o : probes.rays) hits += eng::Physics().Raycast(o, {0, -1, 0}, 20, hit);
            eng::Collider* found[16];
            for (const eng::Vec3& c : probes.spheres) hits += eng::Physics().OverlapSphere(c, 0.5f, eng::kAllLayers, found, 16);
        }
        total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        steps += kSettleSteps;
        state.PauseTiming();
        int asleep = 0;
        float lowest = 1e9f;
        world.ForEachObject([&](eng::Object* o) {
            // The floor has no Rigidbody, so it is left out of both figures.
            if (auto* b = o->GetComponent<eng::Rigidbody>()) {
                asleep += b->IsSleeping();
                lowest = std::min(lowest, o->GetTransform().Position().y);
            }
        });
        state.counters["asleep_at_end"] = asleep;
        // Height of the lowest body centre. A capsule lying on the floor has its centre at about
        // 0.2, so a value well below that means bodies sank or fell through.
        state.counters["lowest_y"] = lowest;
        // Emptied while timing is paused, because the world's destructor runs at the end of the
        // iteration, after ResumeTiming.
        world.Clear();
        eng::Physics().Clear();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(hits);
    gOursStepUs = total / static_cast<double>(steps);
    state.counters["us_per_step"] = gOursStepUs;
    state.counters["bodies"] = kBodies;
}
BENCHMARK(BM_PhysicsSettle_Ours)->Unit(benchmark::kMillisecond);

#ifdef RECESS_HAS_BULLET
// Bullet calls this once per contact point, so count is points rather than bodies and need not
// match the engine's overlap count.
struct CountOverlaps : btCollisionWorld::ContactResultCallback {
    int count = 0;
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        ++count;
        return 0;
    }
};

void BM_PhysicsSettle_Bullet(benchmark::State& state) {
    const std::vector<Spawn> scene = MakeScene();
    const Probes probes;
    double total = 0;
    long steps = 0, hits = 0;
    // Bullet takes half extents, so 0.25 is the engine's 0.5 m box. Its capsule height leaves out
    // the caps: 0.4 + 2 x 0.2 gives the same 0.8 m. The shapes live outside the loop because the
    // bodies only point to them.
    btBoxShape box(btVector3(0.25f, 0.25f, 0.25f));
    btSphereShape sphere(0.25f);
    btCapsuleShape capsule(0.2f, 0.4f);
    btBoxShape floorShape(btVector3(50, 0.5f, 50));
    btSphereShape probeShape(0.5f);
    for (auto _ : state) {
        state.PauseTiming();
        // Each object here is used by the world declared last, so reverse destruction removes the
        // world first.
        btDefaultCollisionConfiguration config;
        btCollisionDispatcher dispatcher(&config);
        btDbvtBroadphase broadphase;
        btSequentialImpulseConstraintSolver solver;
        btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
        world.setGravity(btVector3(0, -9.81f, 0));
        std::vector<btDefaultMotionState*> motions;
        std::vector<btRigidBody*> bodies;
        // A mass of 0 makes the body static and leaves its inertia at zero. The shape comes from
        // the argument; s.kind is not read.
        auto add = [&](btCollisionShape* shape, float mass, const Spawn& s) {
            btVector3 inertia(0, 0, 0);
            if (mass > 0) shape->calculateLocalInertia(mass, inertia);
            auto* ms = new btDefaultMotionState(
                btTransform(btQuaternion(s.rot.x, s.rot.y, s.rot.z, s.rot.w), btVector3(s.pos.x, s.pos.y, s.pos.z)));
            btRigidBody::btRigidBodyConstructionInfo info(mass, ms, shape, inertia);
            info.m_friction = 0.6f;
            auto* b = new btRigidBody(info);
            world.addRigidBody(b);
            motions.push_back(ms);
            bodies.push_back(b);
        };
        add(&floorShape, 0, {0, {0, -0.5f, 0}, {}});
        for (const Spawn& s : scene) add(s.kind == 0 ? static_cast<btCollisionShape*>(&box) : s.kind == 1 ? static_cast<btCollisionShape*>(&sphere) : &capsule, 1, s);
        btCollisionObject probe;
        probe.setCollisionShape(&probeShape);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kSettleSteps; ++i) {
            // At most one substep, with the fixed step set to kStep; the default of 1/60 s would
            // not match the engine's steps.
            world.stepSimulation(kStep, 1, kStep);
            for (const eng::Vec3& o : probes.rays) {
                btVector3 from(o.x, o.y, o.z), to(o.x, o.y - 20, o.z);
                btCollisionWorld::ClosestRayResultCallback cb(from, to);
                world.rayTest(from, to, cb);
                hits += cb.hasHit();
            }
            for (const eng::Vec3& c : probes.spheres) {
                probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z)));
                CountOverlaps cb;
                // The probe is never added to the world, so it tests for contacts without pushing
                // the bodies.
                world.contactTest(&probe, cb);
                hits += cb.count;
            }
        }
        total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        steps += kSettleSteps;
        state.PauseTiming();
        for (btRigidBody* b : bodies) {
            // The world keeps pointers to its bodies, so each is removed before it is deleted.
            // Bodies do not own their motion states, which are deleted separately.
            world.removeRigidBody(b);
            delete b;
        }
        for (btDefaultMotionState* m : motions) delete m;
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(hits);
    const double us = total / static_cast<double>(steps);
    state.counters["us_per_step"] = us;
    // Below 1 the engine's step, queries included, is the faster one.
    if (gOursStepUs > 0) state.counters["ours/bullet"] = gOursStepUs / us;
}
BENCHMARK(BM_PhysicsSettle_Bullet)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
