// Bodies on the real character templates: whatever kills a character, it ends lying on the floor
// in its death pose, and a revived one stands up and runs again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/audio_clip.h"
#include "character_scene.h"
#include "characters/register_characters.h"
#include "characters/weapons.h"
#include "content/character_model.h"
#include "content/sounds.h"
#include "core/content.h"
#include "frame/constants.h"
#include "physics/collider.h"

namespace game {
namespace {

using eng::Vec3;
using testing::CharacterScene;

enum class Kill { Bullet, Strike, Toss };

class Falls : public CharacterScene {
protected:
    void SetUp() override {
        CharacterScene::SetUp();
        Constants::DefineLayers();
        UseGameContent();
        if (eng::Object* floor = world.Find("Floor")) floor->tag = Constants::Tag::Ground;
    }
    void TearDown() override {
        eng::Content::ClearCache();
        eng::AssetTable<eng::AudioClip>::Clear();
        CharacterScene::TearDown();
    }
    // A character from its template, running along +z for half a second.
    HyperCharacter* Running(const std::string& path, Vec3 at) {
        const eng::Prefab* p = eng::Content::LoadPrefab(world, path);
        EXPECT_NE(p, nullptr) << path;
        if (!p) return nullptr;
        eng::Object* o = world.Instantiate(*p->root);
        o->GetTransform().SetPosition(at);
        auto* c = o->GetComponent<HyperCharacter>();
        c->SetUp(true);
        c->StartMoving();
        c->PlayAnimState(CharacterAnimationState::Run);
        c->HandleControl({0, 1});
        Frames(30);
        return c;
    }
    // As the doll fires: a straight shot from ahead and above, locked on its victim.
    void Shoot(HyperCharacter& victim) {
        eng::Object* o = world.CreateObject("Bullet");
        o->GetTransform().SetPosition(victim.GetTransform().Position() + Vec3{0, 3, 8});
        auto* rb = o->AddComponent<eng::Rigidbody>();
        rb->useGravity = false;
        auto* sc = o->AddComponent<eng::SphereCollider>();
        sc->radius = 0.15f;
        sc->isTrigger = true;
        auto* b = o->AddComponent<Bullet>();
        b->rigid = rb;
        b->col = sc;
        b->velocity = 45;
        Frames(1);
        b->Activate(victim.HitPoint->GetTransform().Position(), nullptr, victim.GetInstanceID());
    }
    static float TiltDegrees(const HyperCharacter& c) {
        return std::acos(std::clamp(c.GetTransform().Up().y, -1.0f, 1.0f)) * eng::kRad2Deg;
    }
    // The lowest point of the body's solid capsule.
    static float Underside(const HyperCharacter& c) {
        auto* body = c.GetTransform().Find("Body")->GetObject()->GetComponent<eng::CapsuleCollider>();
        eng::detail::WorldShape shape;
        body->BuildShape(shape);
        return shape.min.y;
    }
};

TEST_F(Falls, EveryKillLeavesTheRealTemplatesLyingOnTheFloorInTheDeathPose) {
    struct Case {
        const char* path;
        Kill kill;
        CharacterType type;
    };
    const Case cases[] = {
        {"Characters/Player", Kill::Bullet, CharacterType::Player},
        {"Characters/Player", Kill::Strike, CharacterType::Player},
        {"Characters/Player", Kill::Toss, CharacterType::Player},
        {"Characters/Contestant", Kill::Bullet, CharacterType::AI},
        {"Characters/Contestant", Kill::Strike, CharacterType::AI},
        {"Characters/Contestant", Kill::Toss, CharacterType::AI},
    };
    for (uint64_t seed : {1, 2, 3, 5, 8}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.path) + " kill " + std::to_string(static_cast<int>(k.kill)) + " seed " +
                         std::to_string(seed));
            eng::Rng().Seed(seed);
            HyperCharacter* c = Running(k.path, {0, 0, 0});
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->Type, k.type);
            Vec3 feet = c->GetTransform().Position();
            switch (k.kill) {
                case Kill::Bullet: Shoot(*c); break;
                case Kill::Strike: c->GetHit({}, true); break;  // the doll's strike when the flight is up
                case Kill::Toss:  // thrown as tug of war throws whoever is dragged over an edge
                    c->CurrentState = CharacterState::Die;
                    c->Toss({0, 0, 110}, false, true);
                    break;
            }
            Frames(180);
            EXPECT_EQ(c->CurrentState, CharacterState::Die);
            EXPECT_GT(TiltDegrees(*c), 75.0f);
            EXPECT_GT(Underside(*c), -0.05f);  // on the floor, not in it
            EXPECT_LT(Underside(*c), 0.05f);
            EXPECT_LT(c->RigidRagdoll->Velocity().Length(), 0.1f);  // at rest
            Vec3 at = c->GetTransform().Position();
            float travelled = Distance(Vec3{at.x, 0, at.z}, Vec3{feet.x, 0, feet.z});
            if (k.kill == Kill::Toss) {
                EXPECT_GT(at.z - feet.z, 2.5f);  // thrown, not dropped
            } else {
                EXPECT_LT(travelled, 1.5f);                        // went down where it stood
                EXPECT_GT(c->GetTransform().Forward().y, 0.7f);  // on its back, as the pose lies
            }
            eng::Animator* animator = c->Anim()->GetAnimator();
            EXPECT_FALSE(animator->Enabled());
            EXPECT_EQ(animator->CurrentStateName(), "die00");
            world.DestroyImmediate(c->GetObject());
        }
    }
}

TEST_F(Falls, ARevivedPlayerStandsUpOnItsFeetAndRunsAgain) {
    HyperCharacter* c = Running("Characters/Player", {0, 0, 0});
    ASSERT_NE(c, nullptr);
    // The ring the levels put at the player's feet would stand on edge beside the body.
    c->groundMark = eng::GameWorld().CreateObject("Ring", &c->GetTransform());
    float standing = c->GetTransform().Position().y;
    Shoot(*c);
    Frames(180);
    ASSERT_GT(TiltDegrees(*c), 75.0f);
    EXPECT_FALSE(c->groundMark->ActiveSelf()) << "no ring beside the dead";
    Vec3 lying = c->GetTransform().Position();

    // As red light revives its player.
    c->Revive();
    c->CurrentState = CharacterState::Idle;
    c->CurrentVelocity = {};
    c->PlayAnimState(CharacterAnimationState::Idle);
    Frames(30);
    EXPECT_TRUE(c->groundMark->ActiveSelf());
    EXPECT_LT(TiltDegrees(*c), 1.0f);
    EXPECT_TRUE(c->RigidRagdoll->isKinematic);
    EXPECT_NEAR(c->GetTransform().Position().y, standing, 0.02f);  // on its feet as before
    Vec3 stood = c->GetTransform().Position();
    EXPECT_LT(Distance(Vec3{stood.x, 0, stood.z}, Vec3{lying.x, 0, lying.z}), 1.5f);  // up where it lay

    c->StartMoving();
    c->PlayAnimState(CharacterAnimationState::Run);
    c->HandleControl({0, 1});
    Vec3 from = c->GetTransform().Position();
    Frames(60);
    EXPECT_GT(c->GetTransform().Position().z - from.z, 2.0f);
    EXPECT_LT(TiltDegrees(*c), 1.0f);
    EXPECT_NEAR(c->GetTransform().Position().y, standing, 0.02f);
    EXPECT_EQ(c->Anim()->GetAnimator()->CurrentStateName(), "run00");
}

}  // namespace
}  // namespace game
