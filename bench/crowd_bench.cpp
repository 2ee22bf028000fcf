// A crowd on the move: 100 characters on the real model in a 60 x 60 m arena with pillars, 80
// wandering from point to point and 20 chasing them and swinging when one is in reach (the
// wanderers wear shields, so the fight goes on for as long as it runs). One iteration is one frame
// of 0.02 s: exactly one fixed step (physics, the nav crowd, every character's step with its
// look-ahead cast) plus the frame's update, where the 100 animators pose their models.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "alloc_counter.h"
#include "anim/animator.h"
#include "characters/hyper_character.h"
#include "content/character_model.h"
#include "core/log.h"
#include "core/random.h"
#include "core/world.h"
#include "nav/nav_agent.h"
#include "nav/nav_components.h"
#include "nav/nav_crowd.h"
#include "physics/collider.h"
#include "physics/character_controller.h"
#include "physics/physics_world.h"
#include "time/clock.h"
#include "time/sequencer.h"
#include "tween/tweens.h"

namespace {

using eng::Vec3;

constexpr int kWanderers = 80, kChasers = 20;
constexpr int kCharacterLayer = 13;

// Opens the wander loop so the bench can start it the way a mini-game does.
class Wanderer : public game::HyperCharacter {
public:
    using HyperCharacter::MoveToRandomPos;
};

class Arena {
public:
    Arena() {
        eng::Log::SetConsoleLevel(eng::LogLevel::Error);
        eng::GameClock().Reset();
        eng::Rng().Seed(5);
        eng::TweenEngine().Init(512);
        world.SetPhysicsStep([this](float dt) {
            auto t0 = std::chrono::steady_clock::now();
            eng::Physics().Step(dt);
            eng::GameNavCrowd().Step(dt);
            stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        });
        world.SetTweenUpdate([](float scaled, float real) { eng::TweenEngine().Update(scaled, real); });
        Box({0, -0.5f, 0}, {60, 1, 60}, true);
        for (int i = -2; i <= 2; ++i)
            for (int j = -2; j <= 2; ++j) Box({i * 10.0f + 5, 1, j * 10.0f + 5}, {1.5f, 2, 1.5f}, false);
        world.CreateObject("Surface")->AddComponent<eng::NavSurfaceBuilder>()->wholeScene = true;
        world.Frame(0.02f);

        std::vector<game::HyperCharacter*> prey;
        for (int i = 0; i < kWanderers + kChasers; ++i) {
            bool chaser = i >= kWanderers;
            Vec3 at{eng::Rng().Range(-25.0f, 25.0f), 0, eng::Rng().Range(-25.0f, 25.0f)};
            Wanderer* c = Character(at);
            if (chaser) {
                c->IsAggressive = true;
                c->attackRange = 1.5f;
                c->MoveSpeed = 1.4f;
                c->SetChaseTargets(prey);
            } else {
                c->ShieldOn = true;
                c->MoveToRandomPos();
                prey.push_back(c);
            }
        }
        for (int i = 0; i < 150; ++i) world.Frame(0.02f);  // paths found, the crowd under way
    }
    ~Arena() {
        world.Clear();
        eng::Physics().Clear();
        eng::GameNavCrowd().Clear();
        eng::GameSequencer().Clear();
        eng::TweenEngine().KillAll();
    }

    eng::World world;
    double stepSeconds = 0;  // physics and crowd only

private:
    void Box(Vec3 at, Vec3 size, bool floor) {
        eng::Object* o = world.CreateObject(floor ? "Floor" : "Pillar");
        o->GetTransform().SetPosition(at);
        o->GetTransform().SetLocalScale(size);
        o->AddComponent<eng::BoxCollider>();
        if (floor) o->AddComponent<eng::NavWalkable>();
        else o->AddComponent<eng::NavObstacleMarker>();
    }
    Wanderer* Character(Vec3 at) {
        eng::Object* o = world.CreateObject("Character");
        o->GetTransform().SetPosition(at);
        game::BuildCharacterModel(world, &o->GetTransform());
        auto* ragdoll = o->AddComponent<eng::Rigidbody>();
        ragdoll->mass = 20;
        ragdoll->isKinematic = true;
        eng::Object* body = world.CreateObject("Body", &o->GetTransform());
        body->tag = "Player";
        body->SetLayer(kCharacterLayer);
        auto* capsule = body->AddComponent<eng::CapsuleCollider>();
        capsule->radius = 0.3f;
        capsule->height = 1.8f;
        capsule->center = {0, 0.9f, 0};
        eng::Object* eye = world.CreateObject("Vision", &o->GetTransform());
        eye->GetTransform().SetLocalPosition({0, 1, 0.2f});
        o->AddComponent<eng::NavMeshAgent>()->SetEnabled(false);
        auto* c = o->AddComponent<Wanderer>();
        c->RigidRagdoll = ragdoll;
        c->vision = eye;
        c->rayMask = 1u << kCharacterLayer;
        c->MoveMode = game::MoveMode::NavigationAgent;
        c->moveRadius = 8;
        c->MoveSpeed = 2;
        c->SetUp(true);
        c->Agent()->stoppingDistance = 0.3f;
        return c;
    }
};

void BM_CrowdOfCharactersStep(benchmark::State& state) {
    Arena arena;
    arena.stepSeconds = 0;
    long before = bench::AllocationCount();
    for (auto _ : state) arena.world.Frame(0.02f);
    state.counters["physics+crowd us"] = benchmark::Counter(arena.stepSeconds * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["allocs/step"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CrowdOfCharactersStep)->Unit(benchmark::kMicrosecond);

}  // namespace
