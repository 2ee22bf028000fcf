/*
 * Fires a bullet through a small physics world and checks the weapon table's lookup. The fixture
 * supplies a floor, people who count their hits and a bullet wired by hand, with physics and
 * tweens both driven by the world's frames. A shot is built first, given a few frames, then
 * activated with a target point, a landing callback and the id of its victim.
 */
#include <gtest/gtest.h>

#include "characters/character.h"
#include "characters/weapons.h"
#include "core/world.h"
#include "physics/physics_world.h"
#include "time/clock.h"
#include "time/sequencer.h"
#include "tween/tweens.h"

namespace game {
namespace {

struct Target : eng::Behaviour<Target, Character> {
    static constexpr const char* kTypeName = "Target";
    int hits = 0;
    void OnHit(float, bool) override { ++hits; }
};

class WeaponsTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::GameClock().Reset();
        eng::TweenEngine().Init(64);
        world.SetPhysicsStep([](float dt) { eng::Physics().Step(dt); });
        world.SetTweenUpdate([](float s, float r) { eng::TweenEngine().Update(s, r); });
        eng::Object* floor = world.CreateObject("floor");
        floor->tag = "Ground";
        floor->GetTransform().SetPosition({0, -0.5f, 0});
        // Scaled to a height of 1 and centred at -0.5, a unit box has its top at y = 0, where the
        // people stand.
        floor->GetTransform().SetLocalScale({40, 1, 40});
        floor->AddComponent<eng::BoxCollider>();
    }
    void TearDown() override {
        world.Clear();
        eng::Physics().Clear();
        eng::GameSequencer().Clear();
    }
    // A character standing at `pos` with a solid body tagged "Player".
    Target* Person(eng::Vec3 pos) {
        eng::Object* o = world.CreateObject("person");
        o->GetTransform().SetPosition(pos);
        auto* t = o->AddComponent<Target>();
        // The collider sits on a child while the hit counter is on the parent, so a hit has to
        // find its way up from the body.
        eng::Object* body = world.CreateObject("body", &o->GetTransform());
        body->tag = "Player";
        body->GetTransform().SetLocalPosition({0, 1, 0});
        auto* cap = body->AddComponent<eng::CapsuleCollider>();
        cap->radius = 0.4f;
        cap->height = 2;
        return t;
    }
    Bullet* Shot(eng::Vec3 from) {
        eng::Object* o = world.CreateObject("bullet");
        o->GetTransform().SetPosition(from);
        // Starts at zero size; the locked shot test later expects a scale of 1, so the bullet must
        // grow after activation.
        o->GetTransform().SetLocalScale(eng::Vec3::Zero());
        auto* rb = o->AddComponent<eng::Rigidbody>();
        rb->useGravity = false;
        auto* sc = o->AddComponent<eng::SphereCollider>();
        sc->radius = 0.1f;
        sc->isTrigger = true;
        auto* b = o->AddComponent<Bullet>();
        b->rigid = rb;
        b->col = sc;
        b->velocity = 20;
        return b;
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 1 / 60.f) world.Frame(1 / 60.f);
    }
    eng::World world;
};

TEST_F(WeaponsTest, ALockedShotPassesOthersHitsItsVictimAndStopsAtTheGround) {
    Target* bystander = Person({0, 0, 4});
    Target* victim = Person({0, 0, 8});
    Bullet* b = Shot({0, 1, 0});
    Run(0.05f);
    int landed = 0;
    // The path falls from y = 1 to 0.2 over 12 units, passing the bystander at about 0.73 and the
    // victim at about 0.47. Both heights are inside the bodies, so only the id can spare the
    // bystander.
    b->Activate({0, 0.2f, 12}, [&] { ++landed; }, victim->GetInstanceID());
    // Measured before another frame moves the bullet: 20 units at speed 20 take 1 s.
    EXPECT_NEAR(b->GetArriveTime({0, 1, 20}), 1.0f, 1e-4f);  // distance over launch speed
    Run(1.5f);
    EXPECT_EQ(bystander->hits, 0);
    EXPECT_EQ(victim->hits, 1);
    EXPECT_EQ(landed, 1);
    EXPECT_FALSE(b->isActive);
    EXPECT_NEAR(b->GetTransform().LocalScale().x, 1, 1e-4f);
}

TEST_F(WeaponsTest, WeaponTableGuardsItsIndex) {
    auto* wc = world.CreateObject("weapons")->AddComponent<WeaponController>();
    wc->ListWeapons = {{1, "bat", 2}, {2, "pan", 1.5f}};
    // The argument is a position in the list, not an ID: position 1 holds the record with ID 2.
    EXPECT_EQ(wc->GetWeapon(1).ID, 2);
    EXPECT_EQ(wc->GetWeapon(2).ID, 0);  // one past the end: the empty record
    EXPECT_EQ(wc->GetWeapon(-1).Range, 0);
}

}  // namespace
}  // namespace game
