// A small world for character tests: a flat walkable floor, physics and the crowd stepped each
// fixed step, tweens running, and a helper that places a character built on the real model.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anim/animator.h"
#include "audio/clip_library.h"
#include "characters/hyper_character.h"
#include "characters/register_characters.h"
#include "content/character_model.h"
#include "content/sounds.h"
#include "core/content.h"
#include "core/random.h"
#include "core/world.h"
#include "nav/nav_components.h"
#include "nav/nav_crowd.h"
#include "physics/physics_world.h"
#include "frame/data_controller.h"
#include "time/clock.h"
#include "time/sequencer.h"
#include "tween/tweens.h"

namespace game::testing {

// A flat floor 40 x 40 with its top at y = 0, walkable for agents too.
class CharacterScene : public ::testing::Test {
protected:
    static constexpr int kCharacterLayer = 13;  // "Character", where bodies are struck
    void SetUp() override {
        eng::GameClock().Reset();
        eng::Rng().Seed(11);
        eng::TweenEngine().Init(256);
        world.SetPhysicsStep([](float dt) {
            eng::Physics().Step(dt);
            eng::GameNavCrowd().Step(dt);
        });
        world.SetTweenUpdate([](float scaled, float real) { eng::TweenEngine().Update(scaled, real); });
        eng::Object* floor = world.CreateObject("Floor");
        floor->GetTransform().SetPosition({0, -0.5f, 0});
        floor->GetTransform().SetLocalScale({40, 1, 40});
        floor->AddComponent<eng::BoxCollider>();
        floor->AddComponent<eng::NavWalkable>();
        floor->AddComponent<eng::NavSurfaceBuilder>();
        Frames(1);
    }
    void TearDown() override {
        world.Clear();
        eng::Physics().Clear();
        eng::GameNavCrowd().Clear();
        eng::GameSequencer().Clear();
        eng::TweenEngine().KillAll();
        DataController::SetInstance(nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(1.0f / 60.0f);
    }
    // The game's sounds and character components, and its content folder, so the real character
    // templates load.
    void UseGameContent() {
        BuildGameSounds(gameClips);
        std::vector<std::string> names;
        gameClips.Names(names);
        for (auto& n : names) eng::AssetTable<eng::AudioClip>::Add(n, gameClips.Find(n));
        eng::RegisterPhysicsComponents();
        eng::RegisterAnimComponents();
        RegisterCharacterModelComponents();
        RegisterCharacterComponents();
        eng::Content::SetRoot(RECESS_CONTENT_DIR);
    }
    template <class T = HyperCharacter>
    T* Runner(eng::Vec3 at, MoveMode mode, CharacterType type = CharacterType::AI) {
        eng::Object* o = world.CreateObject("Runner");
        o->GetTransform().SetPosition(at);
        BuildCharacterModel(world, &o->GetTransform());
        auto* mover = o->AddComponent<eng::CharacterController>();
        mover->radius = 0.3f;
        mover->height = 1.8f;
        mover->center = {0, 0.9f, 0};
        if (mode != MoveMode::CharacterMover) mover->SetEnabled(false);
        if (mode == MoveMode::NavigationAgent) o->AddComponent<eng::NavMeshAgent>()->SetEnabled(false);
        // As on the templates: a solid body tagged "Player" and one kinematic body for the ragdoll.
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
        eng::Object* hitPoint = world.CreateObject("HitPoint", &o->GetTransform());
        hitPoint->GetTransform().SetLocalPosition({0, 1.2f, 0});
        T* c = o->AddComponent<T>();
        c->RigidRagdoll = ragdoll;
        c->HitPoint = hitPoint;
        c->Type = type;
        c->MoveMode = mode;
        c->SetUp(true);
        return c;
    }
    eng::World world;
    eng::ClipLibrary gameClips;  // the sounds UseGameContent builds, alive as long as the scene
};


}  // namespace game::testing
