/*
 * Checks the special roles: hunters that hear, see, cage or strike hiders, hiders that are caught
 * and rescued, and guards that shoot. The Roles fixture adds a level to the character scene, and
 * its helpers build hiders, hunters and armed guards from simple parts. Sounds go through
 * level->PlaySound to the subscribed hunters, sight goes through a FOV that looks for the "Victim"
 * layer, and shots are copies of a bullet template. Tests change state directly and then step
 * frames, because walking, clip events and bullet flights need time to play out. The last test
 * loads the real templates and checks that their parts are wired the same way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "anim/animator.h"
#include "audio/clip_library.h"
#include "character_scene.h"
#include "characters/guard.h"
#include "characters/hunting.h"
#include "characters/register_characters.h"
#include "characters/vision.h"
#include "characters/weapons.h"
#include "content/character_model.h"
#include "content/sounds.h"
#include "core/content.h"
#include "core/log.h"
#include "nav/nav_components.h"
#include "physics/physics_world.h"
#include "render/particles.h"
#include "render/render_assets.h"
#include "frame/constants.h"
#include "shell/level_controller.h"
#include "shell/register.h"
#include "frame/single_level_controller.h"
#include "frame/visual_components.h"

namespace game {
namespace {

using eng::Vec2;
using eng::Vec3;

// Distance on the ground plane, ignoring height: {3, 5, 4} lies 5 from the origin, whatever its y.
float Flat(Vec3 a, Vec3 b) { return Vec2{a.x - b.x, a.z - b.z}.Length(); }

// Distance from `p` to the line through `a` and `b`.
float OffLine(Vec3 p, Vec3 a, Vec3 b) {
    // Removes from ap its part along the line and measures what is left. With a at the origin, b =
    // {0, 0, 12} and p = {3, 4, 7}, the part along is 7, the rest {3, 4, 0}, and the distance 5.
    // The points a and b must differ, or the line has no direction.
    Vec3 d = (b - a).Normalized();
    Vec3 ap = p - a;
    return (ap - d * eng::Dot(ap, d)).Length();
}

// The character scene with a level to listen to, hiders seen on the "Victim" layer and hunters
// looking with a real fan ahead.
class Roles : public testing::CharacterScene {
protected:
    void SetUp() override {
        CharacterScene::SetUp();
        // The layer names have to exist before NameToLayer can look one up; the hiders and the
        // hunters' sight mask both use the result.
        Constants::DefineLayers();
        victimLayer = eng::Layers::NameToLayer("Victim");
        level = world.CreateObject("Level")->AddComponent<PlainLevel>();
        level->Bounds = {-6, -6, 6, 6};
        // The level is made known in two places, the LevelController and SingleLevelController's
        // current level, before any character is created, so that characters find it during their
        // set-up.
        world.CreateObject("Levels")->AddComponent<LevelController>()->Level = level;
        SingleLevelController::SetCurrent(level);
    }

    // Makes a character that can be seen, caught and caged. Type decides what follows a rescue: an
    // AI hider walks off again, a player waits for input.
    Human* Hider(Vec3 at, CharacterType type = CharacterType::AI) {
        Human* h = Runner<Human>(at, MoveMode::NavigationAgent, type);
        h->Role = CharacterRole::Hide;
        // Sight gets its own child object, so only this capsule is on the layer the hunters look
        // for while the character's other parts keep theirs.
        eng::Object* sight = world.CreateObject("Sight", &h->GetTransform());
        sight->tag = Constants::Tag::Human;
        sight->SetLayer(victimLayer);
        auto* capsule = sight->AddComponent<eng::CapsuleCollider>();
        capsule->radius = 0.3f;
        capsule->height = 1.8f;
        // Centred at half its height of 1.8, so the capsule reaches from the feet to the top of
        // the head.
        capsule->center = {0, 0.9f, 0};
        // The same capsule the hunters see; being caught switches it off and a rescue switches it
        // on again.
        h->nontriggerCollider = capsule;
        eng::Object* cage = world.CreateObject("Cage", &h->GetTransform());
        // Starts hidden, so an active cage in a test means the hider was caught.
        cage->SetActive(false);
        h->cage = cage;
        return h;
    }

    Huggy* Hunter(Vec3 at, CharacterRole role, bool withEyes) {
        Huggy* g = Runner<Huggy>(at, MoveMode::NavigationAgent);
        g->Role = role;
        // Without eyes fov stays unset, so the hearing tests cannot be disturbed by something the
        // hunter happens to see.
        if (withEyes) {
            eng::Object* eye = world.CreateObject("FOV", &g->GetTransform());
            eye->GetTransform().SetLocalPosition({0, 0.3f, 0});
            auto* fov = eye->AddComponent<FOV>();
            // Limits sight to hiders; other hunters and guards are not on this layer.
            fov->targetLayerMask = eng::Layers::Mask(victimLayer);
            g->fov = fov;
        }
        return g;
    }

    // A guard on the real model with its guns, shooting bullets copied from a small template.
    Guard* ArmedGuard(Vec3 at, bool pistols) {
        eng::Object* o = world.CreateObject("Guard");
        o->GetTransform().SetPosition(at);
        CharacterLook look;
        look.skin = static_cast<int>(CharacterSkin::Guard);
        look.number = -1;
        look.guardWeapons = true;
        BuildCharacterModel(world, &o->GetTransform(), look);
        // Kinematic while the guard lives, so physics does not topple it.
        auto* ragdoll = o->AddComponent<eng::Rigidbody>();
        ragdoll->isKinematic = true;
        eng::Object* body = world.CreateObject("Body", &o->GetTransform());
        body->tag = "Player";
        auto* capsule = body->AddComponent<eng::CapsuleCollider>();
        capsule->radius = 0.3f;
        capsule->height = 1.8f;
        capsule->center = {0, 0.9f, 0};
        auto* g = o->AddComponent<Guard>();
        g->RigidRagdoll = ragdoll;
        // Chosen before SetUp, which shows the right-hand pistol or the rifle accordingly and
        // picks the matching muzzle.
        g->usingPistol = pistols;
        g->bullet = BulletTemplate();
        g->eShoot = FlashTemplate();
        // Comes last: nothing here assigns pistolL, pistolR or AK by hand, so the model with its
        // guns must already be in place when SetUp runs.
        g->SetUp(true);
        return g;
    }
    eng::Object* BulletTemplate() {
        // Made on first use and then shared, so guards in the same test copy the same bullet, and
        // a change to the template reaches later copies.
        if (bulletTemplate) return bulletTemplate;
        bulletTemplate = world.CreateAsset("Bullet");
        auto* rb = bulletTemplate->AddComponent<eng::Rigidbody>();
        rb->useGravity = false;
        auto* sphere = bulletTemplate->AddComponent<eng::SphereCollider>();
        sphere->radius = 0.05f;
        // A trigger reports what it touches without knocking it about.
        sphere->isTrigger = true;
        auto* b = bulletTemplate->AddComponent<Bullet>();
        b->rigid = rb;
        b->col = sphere;
        // At 20 units a second a target 10 units away is reached in about half a second, which the
        // waits in the guard tests rely on.
        b->velocity = 20;
        return bulletTemplate;
    }
    eng::Object* FlashTemplate() {
        if (flashTemplate) return flashTemplate;
        flashTemplate = world.CreateAsset("Flash");
        auto* ps = flashTemplate->AddComponent<eng::ParticleSystem>();
        ps->ApplyPreset(eng::ParticlePreset::Muzzle);
        // Holds the particle system so the flash can be switched off and used again once it has
        // played.
        flashTemplate->AddComponent<ParticleRecycler>()->e = ps;
        return flashTemplate;
    }
    // The bullet that appeared since `before` was taken, or null.
    Bullet* NewBullet(const std::vector<Bullet*>& before) {
        // `before` holds only bullets that were active then, so a spent one that is fired again
        // counts as new even though the object is old.
        for (Bullet* b : Bullets()) {
            bool old = false;
            for (Bullet* o : before) old |= o == b;
            if (!old) return b;
        }
        return nullptr;
    }
    std::vector<Bullet*> Bullets() {
        std::vector<Bullet*> out;
        world.ForEachObject([&](eng::Object* o) {
            // Skips switched-off bullets, which stay in the world after they are spent.
            if (auto* b = o->GetComponent<Bullet>(); b && o->ActiveInHierarchy()) out.push_back(b);
        });
        return out;
    }
    // Rounds and does not truncate, so a product just under a whole number does not lose a frame:
    // 0.3 s gives 18 frames.
    void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 60))); }

    PlainLevel* level = nullptr;
    // -1 until SetUp has looked the layer up.
    int victimLayer = -1;
    eng::Object* bulletTemplate = nullptr;
    eng::Object* flashTemplate = nullptr;
};

// ---- hearing and the leads the hunter follows

TEST_F(Roles, HuntHearingTakesHidersFootstepsWithinRangeOnly) {
    // Off centre, so a hider 21 units away still stands on the 40 x 40 floor.
    Huggy* hunter = Hunter({-10, 0, 0}, CharacterRole::Seek, false);
    struct Case {
        float distance;
        bool heard;
    };
    // One distance on each side of the hearing limit. They are measured from where the hunter
    // stands now, since it has taken a step or two by the second case.
    for (Case c : {Case{19, true}, Case{21, false}}) {
        hunter->lastHeardPos = Huggy::kNowhere;
        hunter->heardSomething = false;
        Vec3 at = hunter->GetTransform().Position() + Vec3{c.distance, 0, 0};
        Human* hider = Hider(at);
        level->PlaySound(nullptr, hider);
        EXPECT_EQ(hunter->heardSomething, c.heard) << c.distance;
        // The distance is noted even for a sound too far away to be heard.
        EXPECT_NEAR(hunter->soundDistance, c.distance, 1e-3f);
        if (c.heard) {
            EXPECT_NEAR(Flat(hunter->lastHeardPos, at), 0, 1e-4f);
            // The next step walks there and forgets it.
            Frames(2);
            // Frames let the hunter act on the lead: it turns the heard position into a
            // destination and clears both the flag and the position, so the same sound is not
            // followed twice.
            EXPECT_FALSE(hunter->heardSomething);
            EXPECT_EQ(hunter->lastHeardPos, Huggy::kNowhere);
            EXPECT_NEAR(Flat(hunter->Agent()->Destination(), at), 0, 0.05f);
            EXPECT_EQ(hunter->CurrentState, CharacterState::Move);
        }
        world.Destroy(hider->GetObject());
        // Destroy takes effect as frames run, so one is stepped before the next case creates its
        // hider.
        Frames(1);
    }
    // Only hiders make noise worth hearing.
    Huggy* other = Hunter({-7, 0, 0}, CharacterRole::Seek, false);
    // Clears the lead, so a flag found set afterwards can only come from the other hunter's noise.
    hunter->lastHeardPos = Huggy::kNowhere;
    level->PlaySound(nullptr, other);
    EXPECT_FALSE(hunter->heardSomething);
    // A hunter gone from the level leaves its subscription harmless.
    world.Destroy(hunter->GetObject());
    Frames(1);
    // Two units from the remaining hunter, well within hearing.
    Human* late = Hider({-5, 0, 0});
    level->PlaySound(nullptr, late);
    EXPECT_TRUE(other->heardSomething);  // while the others still hear
}

TEST_F(Roles, HuntLeadsGoToTheNearerOfWhatWasHeardAndSeen) {
    struct Case {
        float heardAt, seenAt;
        bool goesToHeard;
    };
    // The seen lead is 8 away in both cases. Something heard at 5 is nearer and wins; something
    // heard at 12 is farther and loses to it.
    for (Case c : {Case{5, 8, true}, Case{12, 8, false}}) {
        Huggy* hunter = Hunter({0, 0, 0}, CharacterRole::Seek, false);
        Human* hider = Hider({c.heardAt, 0, 0});
        // The seen lead lies along z and the heard one along x, so the destination shows clearly
        // which was followed.
        hunter->lastSeenPos = {0, 0, c.seenAt};
        hunter->seenSomething = true;
        level->PlaySound(nullptr, hider);
        // Read before any frame runs: the choice is made as the sound arrives, and the losing lead
        // is dropped on the spot.
        EXPECT_EQ(hunter->heardSomething, c.goesToHeard);
        EXPECT_EQ(hunter->seenSomething, !c.goesToHeard);
        Frames(2);
        Vec3 expected = c.goesToHeard ? Vec3{c.heardAt, 0, 0} : Vec3{0, 0, c.seenAt};
        EXPECT_NEAR(Flat(hunter->Agent()->Destination(), expected), 0, 0.05f) << c.heardAt;
        // The winning lead is used up as well once the hunter has set out.
        EXPECT_FALSE(hunter->heardSomething);
        EXPECT_FALSE(hunter->seenSomething);
        world.Destroy(hunter->GetObject());
        world.Destroy(hider->GetObject());
        Frames(1);
    }
}

// ---- seeking: the cage and the rescue

TEST_F(Roles, HuntSeekCagesAnUnshieldedHiderInSightButNotAShieldedOne) {
    for (bool shielded : {false, true}) {
        Huggy* hunter = Hunter({0, 0, 0}, CharacterRole::Seek, true);
        Human* hider = Hider({0, 0, 3});
        // Ten seconds, far longer than the 20 frames watched, so the shield cannot run out during
        // the check.
        if (shielded) hider->ActivateShieldOn(10);
        int caught = 0;
        hider->OnGetCaught = [&](Human* h) {
            EXPECT_EQ(h, hider);
            ++caught;
        };
        Frames(20);
        EXPECT_EQ(caught, shielded ? 0 : 1) << shielded;
        EXPECT_EQ(hider->cage->ActiveSelf(), !shielded);
        EXPECT_EQ(hider->CurrentState == CharacterState::Stunned, !shielded);
        // The capsule is what the fan looks for, so switching it off takes a caged hider out of
        // sight.
        EXPECT_EQ(hider->nontriggerCollider->Enabled(), shielded);
        if (!shielded) {
            EXPECT_EQ(hider->Anim()->CurrentAnim, "scare00");
        }
        // Either way the hunter heads for where it saw someone.
        EXPECT_LT(Flat(hunter->Agent()->Destination(), {0, 0, 3}), 0.6f);
        world.Destroy(hunter->GetObject());
        world.Destroy(hider->GetObject());
        Frames(1);
    }
}

TEST_F(Roles, HuntRescueOpensTheCageAndAnAIHiderRoamsAgain) {
    for (CharacterType type : {CharacterType::AI, CharacterType::Player}) {
        Human* hider = Hider({0, 0, 0}, type);
        hider->hideRadius = {2, 4};
        int rescued = 0;
        hider->OnGetRescued = [&] { ++rescued; };
        // Nobody is named as the catcher; the cage and the rescue have to work without one.
        hider->GetCaught(nullptr);
        Frames(3);
        hider->GetRescued();
        EXPECT_EQ(rescued, 1);
        EXPECT_FALSE(hider->cage->ActiveSelf());
        EXPECT_TRUE(hider->nontriggerCollider->Enabled());
        if (type == CharacterType::Player) {
            EXPECT_EQ(hider->CurrentState, CharacterState::Idle);
        } else {
            // Set within GetRescued itself, as no frame has run since the call.
            EXPECT_EQ(hider->CurrentState, CharacterState::Move);
            // Each axis of the step draws its own reach from hideRadius.
            Vec3 d = hider->Agent()->Destination() - Vec3{0, 0, 0};
            // Dividing each axis by its sine or cosine recovers the reach drawn for it. With a
            // sine of 0.5 and a reach of 3, d.x is 1.5, and 1.5 / 0.5 gives 3 again, inside 2 to
            // 4.
            float s = std::sin(hider->moveAngle), c = std::cos(hider->moveAngle);
            // Near zero the division would blow up small placement errors. At 0.2 an error of 0.01
            // in the destination becomes 0.05, which is the slack allowed below.
            if (std::fabs(s) > 0.2f) {
                EXPECT_GE(d.x / s, 2 - 0.05f);
                EXPECT_LE(d.x / s, 4 + 0.05f);
            }
            if (std::fabs(c) > 0.2f) {
                EXPECT_GE(d.z / c, 2 - 0.05f);
                EXPECT_LE(d.z / c, 4 + 0.05f);
            }
        }
        world.Destroy(hider->GetObject());
        Frames(1);
    }
}

// ---- the killer's swing

TEST_F(Roles, HuntKillerSwingKillsTheHiderOnItsHitEventAndOnDeathFiresOnce) {
    Huggy* hunter = Hunter({0, 0, 0}, CharacterRole::Killer, true);
    hunter->attackRange = 1;
    hunter->hitBoxRadius = 2;
    // At 2.5 the hider stands beyond both attackRange and hitBoxRadius, so the hunter has to come
    // closer before it swings.
    Human* hider = Hider({0, 0, 2.5f});
    int deaths = 0;
    hider->OnDeath = [&](HyperCharacter*) { ++deaths; };
    int swingFrame = -1, deathFrame = -1;
    // Runs until the hider dies or two seconds are up, noting the first frame of the swing and of
    // the death.
    for (int f = 0; f < 120 && deathFrame < 0; ++f) {
        Frames(1);
        if (swingFrame < 0 && hunter->CurrentState == CharacterState::Attack) {
            swingFrame = f;
            EXPECT_EQ(hunter->Anim()->CurrentAnim, "attack00");
        }
        if (hider->CurrentState == CharacterState::Die) deathFrame = f;
    }
    ASSERT_GE(swingFrame, 0);
    ASSERT_GE(deathFrame, 0);
    // The blow lands on the clip's event, not when the swing starts (0.45 of a 0.5 s clip).
    EXPECT_GE(deathFrame - swingFrame, 10);
    // The clip's end (0.8 of it) hands the hunter back to its rounds.
    Seconds(0.3f);
    // The clip's end event comes at 0.8 x 0.5 = 0.4 s. The blow fell at about 0.225 s, and 0.3 s
    // more is past it.
    EXPECT_NE(hunter->CurrentState, CharacterState::Attack);
    // Two more seconds beside the body would bring out a second death report.
    Seconds(2);
    EXPECT_EQ(deaths, 1);
}

// Stopped as the hunt ends, a hunter strikes nobody: not with the swing it had begun, not with a
// new one at a hider in reach, and a seeker cages nobody it sees.
TEST_F(Roles, HuntAStoppedHunterNeitherStrikesNorCatches) {
    for (CharacterRole role : {CharacterRole::Killer, CharacterRole::Seek}) {
        for (bool midSwing : {true, false}) {
            // Only the killer is tested mid-swing, which leaves three cases: killer mid-swing,
            // killer before any swing, and seeker.
            if (role == CharacterRole::Seek && midSwing) continue;
            SCOPED_TRACE(std::string(role == CharacterRole::Killer ? "killer" : "seeker") + (midSwing ? ", mid-swing" : ""));
            Huggy* hunter = Hunter({0, 0, 0}, role, true);
            hunter->attackRange = 1;
            hunter->hitBoxRadius = 2;
            Human* hider = Hider({0, 0, 2.5f});
            int caught = 0;
            hider->OnGetCaught = [&](Human*) { ++caught; };
            if (midSwing) {
                for (int f = 0; f < 120 && hunter->CurrentState != CharacterState::Attack; ++f) Frames(1);
                ASSERT_EQ(hunter->CurrentState, CharacterState::Attack);
            }
            hunter->Stop();
            // Three times the length of the swing clip, so a hit event still pending from the
            // swing would have come by now.
            Seconds(1.5f);
            EXPECT_NE(hider->CurrentState, CharacterState::Die);
            EXPECT_EQ(caught, 0);
            world.Destroy(hunter->GetObject());
            world.Destroy(hider->GetObject());
            Frames(1);
        }
    }
}

// ---- guards

TEST_F(Roles, GuardPistolShotWithTheRightHandAfterALeftOneLeavesTheRightMuzzle) {
    Guard* guard = ArmedGuard({0, 0, 0}, true);
    HyperCharacter* target = Runner({0, 0, 12}, MoveMode::None);
    target->ShieldOn = true;  // only where the shots leave matters here
    ASSERT_TRUE(guard->pistolL && guard->pistolR && guard->AK);
    EXPECT_FALSE(guard->AK->ActiveSelf());
    EXPECT_TRUE(guard->pistolR->ActiveSelf());
    EXPECT_EQ(guard->muzzle.Get(), Guard::MuzzleOf(guard->pistolR.Get()));
    // -1 means no shot yet, so the first shot cannot pass for a right-hand one after a left.
    int previous = -1;
    bool checked = false;
    // The test does not choose the hand, so it keeps shooting until a right-hand shot follows a
    // left-hand one, 40 shots at most.
    for (int shot = 0; shot < 40 && !checked; ++shot) {
        std::vector<Bullet*> before = Bullets();
        guard->ShootTarget(target);
        // The guard shows only the gun it fires with, and does so before the bullet leaves, so the
        // visible pistol tells the hand.
        int hand = guard->pistolL->ActiveSelf() ? 0 : 1;
        EXPECT_NE(guard->pistolL->ActiveSelf(), guard->pistolR->ActiveSelf());
        bool rightAfterLeft = previous == 0 && hand == 1;
        previous = hand;
        eng::Object* rightMuzzle = Guard::MuzzleOf(guard->pistolR.Get());
        eng::Object* leftMuzzle = Guard::MuzzleOf(guard->pistolL.Get());
        if (rightAfterLeft) {
            // The muzzle must already have moved to the new hand; one left over from the previous
            // shot would send the bullet from the wrong gun.
            EXPECT_EQ(guard->muzzle.Get(), rightMuzzle);
        }
        Bullet* fired = nullptr;
        Vec3 right, left;
        for (int f = 0; f < 30 && !fired; ++f) {
            // Sampled before each frame, because the clip moves the hands: when the bullet
            // appears, these hold the muzzles as they were just before.
            right = rightMuzzle->GetTransform().Position();
            left = leftMuzzle->GetTransform().Position();
            Frames(1);
            fired = NewBullet(before);
        }
        ASSERT_NE(fired, nullptr) << "shot " << shot;
        if (rightAfterLeft) {
            checked = true;
            Vec3 aim = target->HitPoint->GetTransform().Position();
            // The bullet may already have flown up to 20 / 60 = 0.33 units, so its distance from
            // the line of fire is compared and not its distance from the muzzle.
            EXPECT_LT(OffLine(fired->GetTransform().Position(), right, aim), 0.1f);
            EXPECT_GT(OffLine(fired->GetTransform().Position(), left, aim), 0.2f);
            // The flash sits on the gun that fired.
            bool flashOnRight = false;
            for (eng::Transform* ch : rightMuzzle->GetTransform().Children())
                flashOnRight |= ch->GetObject()->name == "Flash";
            EXPECT_TRUE(flashOnRight);
            EXPECT_NEAR(guard->Anim()->GetAnimator()->GetObject()->GetTransform().LocalEuler().y, -14, 1e-3f);
        }
        Frames(30);  // the clip hands back to the pistol stance
    }
    EXPECT_TRUE(checked) << "no right-hand shot followed a left-hand one";
}

TEST_F(Roles, GuardShotKillsItsTargetAfterTheFlightTimeAndNeverABystander) {
    Guard* guard = ArmedGuard({0, 0, 0}, false);
    EXPECT_TRUE(guard->AK->ActiveSelf());
    EXPECT_FALSE(guard->pistolR->ActiveSelf());
    // Stands right in the line of fire, halfway to the target, so the bullet has to pass through
    // it.
    HyperCharacter* bystander = Runner({0, 0, 5}, MoveMode::None);
    HyperCharacter* target = Runner({0, 0, 10}, MoveMode::None);
    int targetDeaths = 0, bystanderDeaths = 0;
    target->OnDeath = [&](HyperCharacter*) { ++targetDeaths; };
    bystander->OnDeath = [&](HyperCharacter*) { ++bystanderDeaths; };
    guard->ShootTarget(target);
    for (int f = 0; f < 30 && Bullets().empty(); ++f) Frames(1);
    ASSERT_FALSE(Bullets().empty());
    // The bullet carries the id of its victim, which is how it can ignore the bystander.
    EXPECT_EQ(Bullets().front()->fixedTarget, target->GetInstanceID());
    Seconds(0.2f);  // about 10 m at 20 m/s takes half a second
    EXPECT_NE(target->CurrentState, CharacterState::Die);
    Seconds(1.5f);
    EXPECT_EQ(target->CurrentState, CharacterState::Die);
    EXPECT_EQ(targetDeaths, 1);
    EXPECT_NE(bystander->CurrentState, CharacterState::Die);
    EXPECT_EQ(bystanderDeaths, 0);
    // The burst is short: the rifle goes back to its stance.
    EXPECT_EQ(guard->Anim()->GetAnimator()->CurrentStateName(), "idle gun");
}

// A spent shot and its flash are switched off and fired again: the second shot copies nothing,
// leaves the muzzle afresh (grown in from nothing, at rest until launched) and still kills.
TEST_F(Roles, AGuardFiresItsSpentShotAgainAndItStillKills) {
    Guard* guard = ArmedGuard({0, 0, 0}, false);
    // Set on the template before the first shot, so the copy made from it is spent after one
    // second, within the 1.5 s each volley waits.
    guard->bullet.Get()->GetComponent<Bullet>()->selfDestroyTime = 1;
    auto copies = [&] {
        int n = 0;
        // Unlike Bullets(), this counts switched-off objects too. Templates, if visited, add the
        // same to both counts, so comparing the counts still works.
        world.ForEachObject([&](eng::Object* o) { n += o->GetComponent<Bullet>() != nullptr || o->name == "Flash"; });
        return n;
    };
    int made = 0;
    for (int volley = 0; volley < 2; ++volley) {
        SCOPED_TRACE(volley);
        HyperCharacter* target = Runner({0, 0, 10.0f + volley}, MoveMode::None);
        guard->ShootTarget(target);
        for (int f = 0; f < 30 && Bullets().empty(); ++f) Frames(1);
        ASSERT_EQ(Bullets().size(), 1u);
        Bullet* shot = Bullets().front();
        EXPECT_TRUE(shot->isActive);
        EXPECT_EQ(shot->fixedTarget, target->GetInstanceID());
        // Above half the launch speed of 20: a reused bullet must not keep the rest it was put in
        // when it was switched off.
        EXPECT_GT(shot->rigid->Velocity().z, 10) << "launched towards the target";
        if (volley == 0) made = copies();
        else EXPECT_EQ(copies(), made) << "the second shot reused the first";
        Seconds(1.5f);
        EXPECT_EQ(target->CurrentState, CharacterState::Die);
        EXPECT_TRUE(Bullets().empty()) << "the spent shot is switched off";
    }
}

TEST_F(Roles, GuardShotSparesATargetThatWonBeforeTheBulletArrived) {
    for (bool won : {true, false}) {
        Guard* guard = ArmedGuard({0, 0, 0}, true);
        HyperCharacter* target = Runner({0, 0, 10}, MoveMode::None);
        int deaths = 0;
        target->OnDeath = [&](HyperCharacter*) { ++deaths; };
        guard->ShootTarget(target);
        for (int f = 0; f < 30 && Bullets().empty(); ++f) Frames(1);
        ASSERT_FALSE(Bullets().empty());
        // Off the line of fire before the bullet gets there: only the guard's verdict can kill now.
        target->GetTransform().SetPosition({4, 0, 10});
        // Won after the shot but before the verdict, so the guard has to look at the state when
        // the flight time is up and not when it fires.
        if (won) target->CurrentState = CharacterState::Win;
        Seconds(1.5f);
        EXPECT_EQ(target->CurrentState == CharacterState::Die, !won) << won;
        EXPECT_EQ(deaths, won ? 0 : 1);
        world.Destroy(guard->GetObject());
        world.Destroy(target->GetObject());
        // Bullets still flying must go as well, or the next round's wait for a bullet would end on
        // an old one.
        for (Bullet* b : Bullets()) world.Destroy(b->GetObject());
        Frames(1);
    }
}

// ---- templates

TEST_F(Roles, RolesTemplatesLoadThroughTheContentLoader) {
    std::vector<std::string> errors;
    eng::Log::SetSink([&](eng::LogLevel level, const std::string& line) {
        // Keeps only errors; the lambda's own `level` hides the fixture's member of that name.
        if (level == eng::LogLevel::Error) errors.push_back(line);
    });
    eng::ClipLibrary clips;
    BuildGameSounds(clips);
    std::vector<std::string> names;
    clips.Names(names);
    // Sounds, meshes and component types are registered before the first LoadPrefab, so that the
    // templates can find what they refer to.
    for (auto& n : names) eng::AssetTable<eng::AudioClip>::Add(n, clips.Find(n));
    eng::RegisterPrimitiveMeshes();
    eng::RegisterPhysicsComponents();
    eng::RegisterAnimComponents();
    eng::RegisterRenderComponents();
    eng::RegisterNavComponents();
    RegisterShellComponents();
    RegisterCharacterModelComponents();
    RegisterCharacterComponents();
    eng::Content::SetRoot(RECESS_CONTENT_DIR);
    auto place = [&](const char* path) -> eng::Object* {
        const eng::Prefab* p = eng::Content::LoadPrefab(world, path);
        // EXPECT and not ASSERT, since an ASSERT cannot be used in a function that returns a
        // value; callers check for null themselves.
        EXPECT_NE(p, nullptr) << path;
        return p ? world.Instantiate(*p->root) : nullptr;
    };

    eng::Object* o = place("Characters/Human");
    ASSERT_NE(o, nullptr);
    auto* human = o->GetComponent<Human>();
    ASSERT_NE(human, nullptr);
    human->SetUp(true);
    EXPECT_EQ(human->Role, CharacterRole::Hide);
    ASSERT_TRUE(human->nontriggerCollider);
    // Sight works only if the template agrees with the layer the hunters search.
    EXPECT_EQ(human->nontriggerCollider->GetObject()->Layer(), victimLayer);
    EXPECT_EQ(human->nontriggerCollider->GetObject()->tag, Constants::Tag::Human);
    EXPECT_FALSE(human->nontriggerCollider->isTrigger);
    ASSERT_TRUE(human->cage);
    EXPECT_FALSE(human->cage->ActiveSelf());
    ASSERT_TRUE(human->eFootprint);
    EXPECT_TRUE(human->eFootprint->startRotation3D);
    EXPECT_EQ(human->eFootprint->simulationSpace, eng::SimulationSpace::World);  // placed at the root
    EXPECT_TRUE(human->Agent()->Enabled());

    o = place("Characters/Huggy");
    ASSERT_NE(o, nullptr);
    auto* huggy = o->GetComponent<Huggy>();
    ASSERT_NE(huggy, nullptr);
    huggy->SetUp(true);
    EXPECT_EQ(huggy->Role, CharacterRole::Seek);
    ASSERT_TRUE(huggy->fov && huggy->circleFOV);
    EXPECT_LT(huggy->circleFOV->GetTransform().Position().y, 0.2f);
    EXPECT_EQ(huggy->fov->targetLayerMask, eng::Layers::Mask(victimLayer));
    EXPECT_TRUE(huggy->Agent()->Enabled());
    // One entry means the hunter subscribed once during SetUp and the hider, set up earlier, did
    // not subscribe at all.
    EXPECT_EQ(level->OnSoundPlay.size(), 1u);

    o = place("Characters/Guard");
    ASSERT_NE(o, nullptr);
    auto* guard = o->GetComponent<Guard>();
    ASSERT_NE(guard, nullptr);
    guard->SetUp(true);
    ASSERT_TRUE(guard->AK && guard->pistolR && guard->pistolL);
    EXPECT_TRUE(guard->AK->ActiveSelf());
    EXPECT_EQ(guard->muzzle.Get(), Guard::MuzzleOf(guard->AK.Get()));
    ASSERT_TRUE(guard->bullet);
    EXPECT_NE(guard->bullet->GetComponent<Bullet>(), nullptr);
    // The template itself stays switched off; only its copies fly.
    EXPECT_FALSE(guard->bullet->ActiveSelf());
    EXPECT_TRUE(guard->eShoot);
    EXPECT_TRUE(guard->HitPoint);

    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    // The sink refers to the local `errors`, so it has to be removed before that goes out of
    // scope.
    eng::Log::SetSink(nullptr);
    // Loaded templates and clips are held outside the fixture, so they are cleared here and do not
    // carry over into the next test.
    eng::Content::ClearCache();
    eng::AssetTable<eng::AudioClip>::Clear();
}

}  // namespace
}  // namespace game
