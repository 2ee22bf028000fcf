/*
 * Drives characters through death, tumbling, revival, damage, wandering, chases, trigger volumes
 * and weapons in the small physics world of CharacterScene, then boots the full game to check how
 * a player's death loses the level. The scene tests create characters with Runner, set fields and
 * callbacks by hand, call combat methods or steer with HandleControl, and step time with Frames
 * before reading state, position or velocity. Callbacks have to be assigned before the blow they
 * are meant to count. The last test uses GameFixture instead, because the blood alert and the
 * level's end live in the game's own controllers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "character_scene.h"
#include "characters/hazards.h"
#include "characters/hyper_character.h"
#include "characters/weapons.h"
#include "game_fixture.h"
#include "physics/collider.h"
#include "shell/game_ui_controller.h"
#include "shell/level_controller.h"

namespace game {
namespace {

using eng::Vec3;
using testing::CharacterScene;

// Opens the wander loop's hooks so a test can start and count it.
class Roamer : public HyperCharacter {
public:
    using HyperCharacter::Attack;
    using HyperCharacter::MoveToRandomPos;
    // Counts NextMove calls, including those the base loop makes through virtual dispatch.
    int decisions = 0;
    std::vector<Vec3> destinations;
    // Calls the base first, so the recorded movePos is the destination just chosen and not the one
    // before it.
    void MoveToRandomPos() override {
        HyperCharacter::MoveToRandomPos();
        destinations.push_back(movePos);
    }
    void NextMove() override {
        ++decisions;
        HyperCharacter::NextMove();
    }
};

// Builds a box that reports touches but lets characters pass through. The one string becomes both
// the object's name and its tag.
eng::Object* Volume(eng::World& world, const char* tag, Vec3 at, Vec3 size) {
    eng::Object* o = world.CreateObject(tag);
    o->tag = tag;
    o->GetTransform().SetPosition(at);
    auto* box = o->AddComponent<eng::BoxCollider>();
    box->size = size;
    box->isTrigger = true;
    return o;
}

// Four kill attempts hit the same character, and only the first may report a death.
TEST_F(CharacterScene, DeathCallsOnDeathOnceWhateverKillsFirstAndTheRestFindItDead) {
    auto* c = Runner({0, 0, 0}, MoveMode::CharacterMover);
    int deaths = 0;
    c->OnDeath = [&](HyperCharacter* who) {
        EXPECT_EQ(who, c);
        ++deaths;
    };
    c->GetHit({0, 0, 5}, true);
    c->Die();
    c->GetHit({0, 0, 5}, true);
    c->OnHit(10, true);
    EXPECT_EQ(deaths, 1);
    // The handler slot is emptied by the death, so code that revives a character and wants to hear
    // of its next death has to assign OnDeath again.
    EXPECT_FALSE(c->OnDeath);
    EXPECT_EQ(c->CurrentState, CharacterState::Die);
    EXPECT_FALSE(c->Controller()->Enabled());

    // The same through Die first: the body collapses with no push.
    auto* d = Runner({3, 0, 0}, MoveMode::CharacterMover);
    d->OnDeath = [&](HyperCharacter*) { ++deaths; };
    d->Die();
    d->GetHit({0, 100, 0}, true);
    // The counter is shared: one death from c and one from d. A total of 3 would mean the blow
    // after Die reported again.
    EXPECT_EQ(deaths, 2);
    EXPECT_TRUE(d->isTossed);
}

TEST_F(CharacterScene, AStruckCharacterTumblesAsOneBodyLandsAndAReviveStandsItUp) {
    auto* c = Runner({0, 0, 0}, MoveMode::CharacterMover);
    Frames(5);
    c->GetHit({0, 120, 200}, true);
    // A third of a second in, the body must still be in the air; the 240 frames further down give
    // it four seconds to come to rest.
    Frames(20);
    Vec3 flying = c->GetTransform().Position();
    EXPECT_GT(flying.y, 0.5f);
    EXPECT_GT(flying.z, 1.0f);
    Frames(240);
    Vec3 rest = c->GetTransform().Position();
    EXPECT_GT(rest.z, 3.0f);
    EXPECT_LT(rest.y, 0.6f);  // on the floor, not through it
    EXPECT_GT(rest.y, -0.4f);
    // Up().y is the cosine of the tilt, so below 0.7 means leaning more than about 45 degrees.
    EXPECT_LT(c->GetTransform().Up().y, 0.7f);  // lying, not standing

    // State and animation are set by the caller after Revive; the controller, the toss flag, the
    // kinematic body and the upright posture are left to Revive.
    c->Revive();
    c->CurrentState = CharacterState::Idle;
    c->PlayAnimState(CharacterAnimationState::Idle);
    EXPECT_TRUE(c->Controller()->Enabled());
    EXPECT_FALSE(c->isTossed);
    EXPECT_TRUE(c->RigidRagdoll->isKinematic);
    EXPECT_GT(c->GetTransform().Up().y, 0.99f);
}

TEST_F(CharacterScene, ACharacterThatDiesOnTheSpotCollapsesInEitherMoveMode) {
    for (MoveMode mode : {MoveMode::CharacterMover, MoveMode::NavigationAgent}) {
        auto* c = Runner({mode == MoveMode::CharacterMover ? -4.0f : 4.0f, 0, 0}, mode);
        Frames(5);
        c->Die();
        Frames(180);
        Vec3 at = c->GetTransform().Position();
        EXPECT_LT(c->GetTransform().Up().y, 0.7f) << static_cast<int>(mode);
        EXPECT_LT(at.y, 0.6f);
        EXPECT_GT(at.y, -0.4f);
        // The two start at x = -4 and x = 4, so taking the absolute value lets one bound serve
        // both: ending at x = -4.9 gives 0.9, under the limit of 1.5.
        EXPECT_LT(std::fabs(at.x) - 4.0f, 1.5f);  // fell where it stood
    }
}

TEST_F(CharacterScene, ASecondTossBeforeUnTossDoesNotPushAgain) {
    auto* c = Runner({0, 0, 0}, MoveMode::CharacterMover);
    c->Toss({0, 0, 100}, true, true);
    Frames(3);
    Vec3 v = c->RigidRagdoll->Velocity();
    EXPECT_GT(v.z, 3.0f);
    // Four times the first push and in the opposite direction, so if it were applied the forward
    // velocity would turn negative.
    c->Toss({0, 0, -400}, true, true);
    Frames(3);
    EXPECT_GT(c->RigidRagdoll->Velocity().z, 0.0f);  // never turned round
    // Ends the first toss, after which the same backward push must take effect.
    c->UnToss();
    c->Toss({0, 0, -400}, false, false);
    Frames(3);
    EXPECT_LT(c->RigidRagdoll->Velocity().z, 0.0f);
}

TEST_F(CharacterScene, TheShieldWardsOffEveryKillUntilItsTimeIsUp) {
    auto* c = Runner({0, 0, 0}, MoveMode::CharacterMover);
    eng::Object* shield = world.CreateObject("Shield", &c->GetTransform());
    shield->SetActive(false);
    c->shield = shield;
    c->ActivateShieldOn(1.0f);
    EXPECT_TRUE(shield->ActiveSelf());
    c->GetHit({0, 50, 0}, true);
    c->OnHit(5, true);
    // A bomb and an obstacle touched through the hit box.
    eng::Object* bomb = Volume(world, "Bomb", {5, 0, 0}, {1, 1, 1});
    auto* b = bomb->AddComponent<Bomb>();
    eng::Object* box = world.CreateObject("Box", &c->GetTransform());
    auto* hitBox = box->AddComponent<HitBox>();
    c->Box = hitBox;
    // SetUp runs after Box is assigned, so it works with the new hit box.
    c->SetUp(false);
    // The touch is fed in by hand, so no overlap is needed: the bomb stands five units away.
    hitBox->OnHit(box, bomb);
    EXPECT_NE(c->CurrentState, CharacterState::Die);
    EXPECT_TRUE(c->ShieldOn);
    (void)b;
    // 70 frames are about 1.17 seconds, just past the one-second shield.
    Frames(70);
    EXPECT_FALSE(c->ShieldOn);
    EXPECT_FALSE(shield->ActiveSelf());
    // The same bomb kills now, which also shows that the touch under the shield did not use it up.
    hitBox->OnHit(box, bomb);
    EXPECT_EQ(c->CurrentState, CharacterState::Die);
    EXPECT_FALSE(b->col && b->col->Enabled());
}

TEST_F(CharacterScene, DamageWoundsUntilTheLastPointThenKills) {
    auto* c = Runner({0, 0, 0}, MoveMode::CharacterMover);
    c->CurrentHP = c->TotalHP = 3;
    int hits = 0, deaths = 0;
    c->OnHitEvent = [&] { ++hits; };
    c->OnDeath = [&](HyperCharacter*) { ++deaths; };
    c->OnHit(1, true);
    c->OnHit(1, true);
    // A wound plays its clip but leaves the state at Idle; only the third point lost, 3 - 1 - 1 -
    // 1 = 0, changes it to Die.
    EXPECT_EQ(c->CurrentState, CharacterState::Idle);
    EXPECT_EQ(c->Anim()->GetAnimator()->CurrentStateName(), "onhit");
    c->OnHit(1, true);
    EXPECT_EQ(c->CurrentState, CharacterState::Die);
    // The killing blow raises OnHitEvent too, so three hits are counted and not two.
    EXPECT_EQ(hits, 3);
    EXPECT_EQ(deaths, 1);
    // Any damage kills a character whose points were never set.
    auto* fresh = Runner({3, 0, 0}, MoveMode::CharacterMover);
    fresh->OnHit(0.1f, false);
    EXPECT_EQ(fresh->CurrentState, CharacterState::Die);
}

TEST_F(CharacterScene, TheLookAheadSwingKillsThePlayerAheadOnTheSwingsHitEvent) {
    auto* victim = Runner({0, 0, 1.8f}, MoveMode::CharacterMover, CharacterType::Player);
    auto* attacker = Runner({0, 0, 0}, MoveMode::CharacterMover);
    eng::Object* eye = world.CreateObject("Vision", &attacker->GetTransform());
    // The eye sits 0.2 ahead of the attacker and the victim stands at 1.8, a gap of 1.6 that fits
    // within the attack range of 2.
    eye->GetTransform().SetLocalPosition({0, 1, 0.2f});
    attacker->vision = eye;
    attacker->attackRange = 2;
    attacker->rayMask = 1u << kCharacterLayer;
    bool died = false;
    victim->OnDeath = [&](HyperCharacter*) { died = true; };
    Frames(2);
    EXPECT_EQ(attacker->CurrentState, CharacterState::Attack);
    EXPECT_EQ(attacker->target, victim);
    EXPECT_FALSE(died);  // the blow lands on the clip's hit event, not at once
    // Capped at two seconds, so a swing that never ends fails the checks below and does not hang
    // the test.
    for (int i = 0; i < 120 && attacker->CurrentState == CharacterState::Attack; ++i) Frames(1);
    EXPECT_TRUE(died);
    EXPECT_EQ(attacker->CurrentState, CharacterState::Idle);  // the swing's end event
    Frames(30);
    // The victim started at z = 1.8, so passing 1.85 shows the push went forwards.
    EXPECT_GT(victim->GetTransform().Position().z, 1.85f);  // thrown away from the attacker
}

TEST_F(CharacterScene, TheWanderLoopPausesPicksPointsWithinReachAndStopsOnceStunned) {
    auto* c = Runner<Roamer>({0, 0, 0}, MoveMode::NavigationAgent);
    c->MoveSpeed = 4;
    c->moveRadius = 4;
    c->Agent()->stoppingDistance = 0.2f;
    c->MoveToRandomPos();
    for (int i = 0; i < 60 * 12; ++i) Frames(1);
    ASSERT_GE(c->destinations.size(), 3u);
    // The first destination came from the direct call above, so three destinations need only two
    // decisions.
    EXPECT_GE(c->decisions, 2);
    for (size_t i = 1; i < c->destinations.size(); ++i) {
        Vec3 d = c->destinations[i] - c->destinations[i - 1];
        // 4 is moveRadius; the extra 0.6 allows for a walk that ends short of its goal, as
        // stoppingDistance permits.
        EXPECT_LT(std::hypot(d.x, d.z), 4.0f + 0.6f) << i;  // from roughly where the last walk ended
    }
    c->Stop();
    // Taken after Stop, so a single pick in the next four seconds fails the test.
    size_t picked = c->destinations.size();
    Frames(60 * 4);
    EXPECT_EQ(c->destinations.size(), picked);
}

TEST_F(CharacterScene, AChaseWhoseTargetsAllDieReleasesTheChaser) {
    auto* chaser = Runner({0, 0, 0}, MoveMode::CharacterMover);
    auto* a = Runner({6, 0, 6}, MoveMode::CharacterMover);
    auto* b = Runner({-6, 0, 6}, MoveMode::CharacterMover);
    chaser->ID = 1;
    a->ID = 2;
    b->ID = 3;
    chaser->IsAggressive = true;
    // The chaser is put in its own target list on purpose and has to be left out of it.
    chaser->SetChaseTargets({chaser, a, b});
    EXPECT_EQ(chaser->listFeedTargets.size(), 2u);  // not itself
    Frames(30);
    EXPECT_EQ(chaser->CurrentState, CharacterState::Move);
    // Both targets stand at z = 6, so z grows whichever one it goes after.
    EXPECT_GT(chaser->GetTransform().Position().z, 1.0f);
    a->Die();
    b->Die();
    // A few frames for the chaser to notice the deaths, drop both targets and return to Idle.
    Frames(10);
    EXPECT_TRUE(chaser->listFeedTargets.empty());
    EXPECT_EQ(chaser->CurrentState, CharacterState::Idle);
    Vec3 at = chaser->GetTransform().Position();
    Frames(30);
    EXPECT_LT(eng::Distance(chaser->GetTransform().Position(), at), 0.05f);
}

TEST_F(CharacterScene, TheFinishLineWinsAndTrapsAndSafeZonesKill) {
    Volume(world, "Goal", {0, 1, 3}, {10, 2, 1});
    auto* runner = Runner({0, 0, 0}, MoveMode::CharacterMover);
    runner->HandleControl({0, 1});
    for (int i = 0; i < 120 && runner->CurrentState != CharacterState::Win; ++i) Frames(1);
    ASSERT_EQ(runner->CurrentState, CharacterState::Win);
    float crossedAt = runner->GetTransform().Position().z;
    // A winner keeps running past the line for a limited stretch; two seconds let it finish, and
    // the distance counts from where the state changed.
    Frames(60 * 2);
    float ran = runner->GetTransform().Position().z - crossedAt;
    EXPECT_GE(ran, 4.9f);
    EXPECT_LE(ran, 7.1f);
    EXPECT_EQ(runner->CurrentState, CharacterState::Win);

    // A bomb on the right throws the character up and to the right.
    eng::Object* bomb = Volume(world, "Bomb", {-8 + 0.6f, 0.5f, -8}, {1, 1, 1});
    bomb->AddComponent<Bomb>();
    auto* bombed = Runner({-8, 0, -8}, MoveMode::CharacterMover);
    Frames(3);
    EXPECT_EQ(bombed->CurrentState, CharacterState::Die);
    Frames(10);
    EXPECT_GT(bombed->RigidRagdoll->Velocity().x, 0.0f);
    EXPECT_GT(bombed->GetTransform().Position().y, 0.3f);

    // Leaving the safe zone kills only those that rely on it.
    Volume(world, "SafeZone", {8, 1, -8}, {2, 2, 2});
    auto* safe = Runner({8, 0, -8}, MoveMode::CharacterMover);
    auto* carefree = Runner({8.3f, 0, -8.3f}, MoveMode::CharacterMover);
    safe->RelyingOnSafeZone = true;
    // Both must be registered as inside the zone before they can be seen to leave it.
    Frames(2);
    for (auto* c : {safe, carefree}) c->HandleControl({1, 0});
    Frames(60);
    EXPECT_EQ(safe->CurrentState, CharacterState::Die);
    EXPECT_EQ(carefree->CurrentState, CharacterState::Move);

    // Under a shield the step out is put off, not forgiven: still outside when the shield goes,
    // the character falls then; one back inside by then lives on.
    Volume(world, "SafeZone", {-8, 1, 8}, {2, 2, 6});
    auto* strays = Runner({-8, 0, 8}, MoveMode::CharacterMover);
    auto* returns = Runner({-8.3f, 0, 8.3f}, MoveMode::CharacterMover);
    for (auto* c : {strays, returns}) {
        c->RelyingOnSafeZone = true;
        // Three seconds of shield against the frames below: 62 frames (1.03 s) end outside but
        // covered, 122 (2.03 s) have one back inside, and 192 (3.2 s) are past the shield's end.
        c->ActivateShieldOn(3);
    }
    Frames(2);
    for (auto* c : {strays, returns}) c->HandleControl({1, 0});
    Frames(60);
    EXPECT_EQ(strays->CurrentState, CharacterState::Move) << "the shield holds while it lasts";
    EXPECT_EQ(returns->CurrentState, CharacterState::Move);
    returns->HandleControl({-1, 0});
    Frames(60);
    // Lets go once it is back near its start; running on would carry it out through the far edge
    // at x = -9.
    returns->OnRelease(0);
    Frames(70);
    EXPECT_EQ(strays->CurrentState, CharacterState::Die);
    EXPECT_NE(returns->CurrentState, CharacterState::Die);
}

TEST_F(CharacterScene, AWeaponIsShownAloneWithItsReachHalvedForTheComputer) {
    eng::Object* table = world.CreateObject("Weapons");
    auto* wc = table->AddComponent<WeaponController>();
    wc->ListWeapons = {{0, "Bat", 2}, {1, "Knife", 1.2f}};
    for (CharacterType type : {CharacterType::Player, CharacterType::AI}) {
        auto* c = Runner({0, 0, 0}, MoveMode::CharacterMover, type);
        // Created in the same order as the table, so index 1 means the knife in both lists.
        for (const char* name : {"Bat", "Knife"}) c->weapons.emplace_back(world.CreateObject(name, &c->GetTransform()));
        c->GetWeaponReady(1);
        EXPECT_FALSE(c->weapons[0]->ActiveSelf());
        EXPECT_TRUE(c->weapons[1]->ActiveSelf());
        EXPECT_EQ(c->currentWeapon, c->weapons[1]);
        // The knife's reach is 1.2: the player gets all of it, the AI 1.2 / 2 = 0.6.
        EXPECT_FLOAT_EQ(c->attackRange, type == CharacterType::Player ? 1.2f : 0.6f);
        c->DropWeapon();
        EXPECT_NE(c->weapons[1]->GetTransform().Parent(), &c->GetTransform());
        EXPECT_NE(c->weapons[1]->GetComponent<eng::Rigidbody>(), nullptr);
    }
}

// Needs the booted game, since the bare scene has neither GameUIController nor a stage to lose.
class PlayerDeath : public testing::GameFixture {};

TEST_F(PlayerDeath, APlayerStruckDeadWithoutAHandlerLosesTheLevelAfterTheBloodAlert) {
    Launch();
    ToHomeScreen();
    const eng::Prefab* p = eng::Content::LoadPrefab(eng::GameWorld(), "Characters/Player");
    ASSERT_NE(p, nullptr);
    auto* player = eng::GameWorld().Instantiate(*p->root)->GetComponent<HyperCharacter>();
    player->SetUp(true);
    Frames(2);
    GameUIController* ui = GameUIController::Instance();
    ASSERT_TRUE(ui && ui->bloodAlert);
    float t0 = eng::GameClock().Time();
    // No OnDeath is assigned, so the death takes the default route: the alert shows at once, goes
    // after 0.3 s, and the level is lost one second later, at 1.3 s.
    player->GetHit({0, 0, 10}, true);
    EXPECT_TRUE(ui->bloodAlert->ActiveSelf());
    ASSERT_TRUE(RunUntil([&] { return !ui->bloodAlert->ActiveSelf(); }, 120));
    EXPECT_NEAR(eng::GameClock().Time() - t0, 0.3f, 0.05f);
    ASSERT_TRUE(RunUntil([&] { return Stage()->IsOver; }, 200));
    EXPECT_NEAR(eng::GameClock().Time() - t0, 1.3f, 0.05f);

    // Through Die the level is lost at once.
    Shutdown();
    // The first level is already over, so the second half needs a new launch; pointers from the
    // first one must not be used past Shutdown.
    Launch();
    ToHomeScreen();
    auto* again = eng::GameWorld().Instantiate(*eng::Content::LoadPrefab(eng::GameWorld(), "Characters/Player")->root)->GetComponent<HyperCharacter>();
    again->SetUp(true);
    Frames(1);
    again->Die();
    // Checked without stepping a frame, so Die itself has to end the level.
    EXPECT_TRUE(Stage()->IsOver);
}

}  // namespace
}  // namespace game
