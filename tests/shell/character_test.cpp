/*
 * Puts characters built on the real model into a small world and checks how they walk, turn, fall,
 * jump, follow and animate. A test places a character, mostly with Runner, which also calls SetUp,
 * then gives it an order such as HandleControl or MoveToPos and steps frames of 1/60 second, since
 * movement and some state changes show only after frames have run. The move mode decides the path
 * an order takes: a character controller, a navigation agent, or neither. Distance bounds are
 * loose, to leave time for turning and speeding up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "anim/animator.h"
#include "audio/audio_clip.h"
#include "characters/hyper_character.h"
#include "character_scene.h"
#include "characters/register_characters.h"
#include "content/character_model.h"
#include "content/sounds.h"
#include "frame/constants.h"
#include "core/content.h"
#include "core/random.h"
#include "core/log.h"
#include "core/world.h"
#include "ui/text_mesh.h"
#include "nav/nav_components.h"
#include "nav/nav_crowd.h"
#include "physics/physics_world.h"
#include "frame/asset_controller.h"
#include "frame/data_controller.h"
#include "time/clock.h"
#include "time/sequencer.h"
#include "tween/tweens.h"

namespace game {
namespace {

using eng::Vec2;
using eng::Vec3;

// Opens the agent's hook and walking to a point so a test can watch the wander loop's arrival.
class WanderProbe : public HyperCharacter {
public:
    using HyperCharacter::MoveToPos;
    int arrivals = 0;
    // Counts without calling the base, so no new walk starts after an arrival and the character
    // stays where it stopped. The count then shows whether one arrival is reported more than once.
    void NextMove() override { ++arrivals; }
};

float Horizontal(Vec3 a, Vec3 b) { return Vec2{a.x - b.x, a.z - b.z}.Length(); }

using testing::CharacterScene;

TEST_F(CharacterScene, StickTurnsAndWalksTheMoverCharacterAndReleaseStopsIt) {
    HyperCharacter* c = Runner({0, 0, 0}, MoveMode::CharacterMover);
    c->HandleControl({1, 0});
    EXPECT_EQ(c->CurrentState, CharacterState::Move);
    EXPECT_EQ(c->Anim()->CurrentAnim, "run00");
    Frames(60);
    eng::Transform& t = c->GetTransform();
    EXPECT_GT(t.Forward().x, 0.95f);                   // turned to the stick's world +x
    EXPECT_GT(t.Position().x, 1.5f);                    // 3 units/s, less the turn
    EXPECT_NEAR(t.Position().y, 0, 0.15f);
    EXPECT_FLOAT_EQ(c->CurrentVelocity.y, 0.5f * -9.81f);  // walking overwrites the fall every step

    c->OnRelease(0);
    EXPECT_EQ(c->CurrentState, CharacterState::Move);  // takes effect a frame later
    Frames(2);
    EXPECT_EQ(c->CurrentState, CharacterState::Idle);
    EXPECT_EQ(c->MoveDirection(), Vec3{});
    Vec3 stopped = t.Position();
    Frames(30);
    EXPECT_LT(Horizontal(t.Position(), stopped), 1e-3f);

    // A stun inside the release's frame wins over the release.
    c->HandleControl({0, 1});
    c->OnRelease(0);
    c->OnStunned();
    // Three frames are enough for the waiting release to act. If it set Idle without regard to the
    // stun, the character would be awake again by now.
    Frames(3);
    EXPECT_EQ(c->CurrentState, CharacterState::Stunned);
    c->HandleControl({1, 0});  // stunned characters ignore the stick
    EXPECT_EQ(c->CurrentState, CharacterState::Stunned);
}

TEST_F(CharacterScene, OnlyMoveForwardTurnsABackwardPushIntoFacingWalk) {
    HyperCharacter* c = Runner({0, 0, 0}, MoveMode::CharacterMover);
    c->OnlyMoveForward = true;
    c->HandleControl({0, -1});
    EXPECT_EQ(c->CurrentState, CharacterState::Move);
    // A push straight back leaves no direction to turn to, yet the state is Move, so the walk
    // falls back on the facing. Half a second at 3 units/s gives 1.5, which is why passing 1.0
    // proves it walked.
    EXPECT_EQ(c->MoveDirection(), Vec3{});
    Frames(30);
    EXPECT_GT(c->GetTransform().Position().z, 1.0f);  // kept walking along its facing (+z)
}

TEST_F(CharacterScene, MoveSpeedScaleZeroFreezesBothPathsAndActivationRestoresIt) {
    HyperCharacter* mover = Runner({0, 0, 0}, MoveMode::CharacterMover);
    HyperCharacter* free = Runner({5, 0, 0}, MoveMode::None);
    for (HyperCharacter* c : {mover, free}) {
        c->MoveSpeedScale = 0;
        c->HandleControl({0, 1});
    }
    Vec3 a = mover->GetTransform().Position(), b = free->GetTransform().Position();
    Frames(30);
    EXPECT_LT(Horizontal(mover->GetTransform().Position(), a), 1e-4f);
    EXPECT_LT(Horizontal(free->GetTransform().Position(), b), 1e-4f);

    // Switching the object off and on resets the scale to 3 even from 0, so a freeze does not
    // outlast a deactivation. RevertMoveSpeedScale gives the same value without touching the
    // object.
    mover->GetObject()->SetActive(false);
    mover->GetObject()->SetActive(true);
    EXPECT_FLOAT_EQ(mover->MoveSpeedScale, 3);
    free->MoveSpeedScale = 1.5f;
    free->RevertMoveSpeedScale();
    EXPECT_FLOAT_EQ(free->MoveSpeedScale, 3);
}

TEST_F(CharacterScene, WithoutAMoverAStickBehindTurnsOnTheSpotBeforeWalking) {
    HyperCharacter* c = Runner({0, 0, 0}, MoveMode::None);
    c->HandleControl({0, -1});
    Frames(1);
    Vec3 start{0, 0, 0};
    EXPECT_LT(Horizontal(c->GetTransform().Position(), start), 1e-4f);  // 180 degrees off: no walking yet
    Frames(90);
    EXPECT_LT(c->GetTransform().Position().z, -2.0f);
    EXPECT_LT(c->GetTransform().Forward().z, -0.99f);
}

TEST_F(CharacterScene, GravityBringsAFallingCharacterToTheFloorAndJumpLaunchesIt) {
    HyperCharacter* c = Runner({0, 3, 0}, MoveMode::CharacterMover);
    Frames(120);
    EXPECT_TRUE(c->IsOnGround());
    EXPECT_NEAR(c->GetTransform().Position().y, 0, 0.1f);

    // The floor clears the fall each step before gravity adds its half g again.
    c->CurrentVelocity = {};
    c->Jump(2);
    EXPECT_NEAR(c->CurrentVelocity.y, std::sqrt(2 * 3 * 9.81f), 1e-3f);  // about 7.67
    // Gravity is added per step, not per second: the launch is spent within two steps.
    float rest = c->GetTransform().Position().y;
    Frames(2);
    // The bound is small because the rise is: half g, 4.905, taken off 7.67 leaves about 2.77
    // after one step and a negative speed after the second.
    EXPECT_GT(c->GetTransform().Position().y, rest + 0.005f);
    Frames(120);
    EXPECT_NEAR(c->GetTransform().Position().y, 0, 0.1f);
}

TEST_F(CharacterScene, AgentCharacterReachesItsDestinationAndAsksForTheNextMove) {
    auto* c = Runner<WanderProbe>({0, 0, 0}, MoveMode::NavigationAgent);
    // Runner adds both movers, with both switched off in this mode. SetUp has to turn on the agent
    // and leave the controller off, or two movers would drive one transform.
    ASSERT_TRUE(c->Agent()->Enabled());
    EXPECT_FALSE(c->Controller()->Enabled());
    c->MoveSpeed = 3;
    c->Agent()->stoppingDistance = 0.3f;
    c->MoveToPos({6, 0, 4});
    EXPECT_EQ(c->CurrentState, CharacterState::Move);
    // The way is about 7.2 units, or 2.4 seconds at speed 3, so 600 frames (10 seconds) are a wide
    // limit. The loop ends at the first arrival, which leaves the frames after it to show up a
    // second one.
    ASSERT_TRUE([&] {
        for (int i = 0; i < 600 && c->arrivals == 0; ++i) Frames(1);
        return c->arrivals == 1;
    }());
    EXPECT_LT(Horizontal(c->GetTransform().Position(), {6, 0, 4}), 0.5f);
    Frames(30);
    EXPECT_EQ(c->arrivals, 1);  // one arrival, one request
}

// Set-up logs which mover its mode lacks and goes no further: the preset look is never put on.
TEST_F(CharacterScene, AMissingMoverForTheModeStopsSetUpWithAnError) {
    struct Case {
        MoveMode mode;
        bool withMover;
        const char* missing;  // what the error names; null: set-up goes through
    } cases[] = {
        {MoveMode::NavigationAgent, false, "agent"},
        {MoveMode::CharacterMover, false, "controller"},
        {MoveMode::NavigationAgent, true, nullptr},
        {MoveMode::CharacterMover, true, nullptr},
    };
    std::vector<std::string> errors;
    // The log's sink is shared, and the lambda holds a reference to errors. Being declared after
    // errors, capture is destroyed before it, so the sink is taken out first, even when an ASSERT
    // leaves the test early.
    struct Capture {
        explicit Capture(std::vector<std::string>& to) {
            eng::Log::SetSink([&to](eng::LogLevel level, const std::string& line) {
                if (level == eng::LogLevel::Error) to.push_back(line);
            });
        }
        ~Capture() { eng::Log::SetSink(nullptr); }
    } capture(errors);
    for (const Case& c : cases) {
        std::string mode = MoveModeName(c.mode);
        SCOPED_TRACE(mode + (c.withMover ? " with its mover" : " without its mover"));
        errors.clear();
        eng::Object* o = world.CreateObject("Contestant");
        BuildCharacterModel(world, &o->GetTransform());
        if (c.withMover && c.mode == MoveMode::NavigationAgent) o->AddComponent<eng::NavMeshAgent>();
        if (c.withMover && c.mode == MoveMode::CharacterMover) o->AddComponent<eng::CharacterController>();
        auto* h = o->AddComponent<HyperCharacter>();
        h->MoveMode = c.mode;
        // With a single preset the choice is certain, so skin 4 on show works as a marker that
        // set-up ran through to the look.
        h->presetSkins = {4};
        h->SetUp(false);
        EXPECT_EQ(h->CurrentState, CharacterState::Idle);
        auto* look = o->GetComponentInChildren<CharacterLiveAssetController>();
        ASSERT_NE(look, nullptr);
        if (!c.missing) {
            EXPECT_TRUE(errors.empty()) << errors.front();
            EXPECT_EQ(look->activeSkinID, 4);
            continue;
        }
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("MoveMode is set to " + mode), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(std::string(c.missing) + " is null"), std::string::npos) << errors[0];
        EXPECT_NE(look->activeSkinID, 4) << "set-up went on past the missing mover";
    }
}

// The family name is lower-cased as a whole, so IdleSad gives "idlesad", and the variant is padded
// to two digits: 2 becomes "02" while 11 stays "11". The clips and states are looked up by these
// strings.
TEST(CharacterAnimNames, FollowTheFamilyAndTwoDigitVariantScheme) {
    struct Case { CharacterAnimationState state; int variant; const char* name; };
    const Case cases[] = {
        {CharacterAnimationState::Idle, 0, "idle00"},     {CharacterAnimationState::Run, 2, "run02"},
        {CharacterAnimationState::IdleSad, 0, "idlesad00"}, {CharacterAnimationState::Surprise, 11, "surprise11"},
        {CharacterAnimationState::Jump, 0, "jump00"},     {CharacterAnimationState::Attack, 0, "attack00"},
        {CharacterAnimationState::Win, 1, "win01"},       {CharacterAnimationState::Die, 0, "die00"},
    };
    for (const Case& c : cases) EXPECT_EQ(CharacterAnimStateName(c.state, c.variant), c.name);
}

TEST_F(CharacterScene, PlayByStateDrawsVariantsWithinTheRowAndTriggersAreNotReArmed) {
    HyperCharacter* c = Runner({0, 0, 0}, MoveMode::CharacterMover);
    CharAnimController* front = c->Anim();
    ASSERT_NE(front, nullptr);
    ASSERT_EQ(front->characterAnims.size(), 10u);
    EXPECT_EQ(front->characterAnims[4].Name, "State IdleSad");
    eng::Animator* animator = front->GetAnimator();

    std::set<std::string> seen;
    for (int i = 0; i < 40; ++i) {
        front->PlayAnim(CharacterAnimationState::Run);
        seen.insert(front->CurrentAnim);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"run00"}));
    front->characterAnims[0].NumAnims = 4;
    seen.clear();
    // Eighty draws make a missed variant very unlikely: with four equal chances, a given one stays
    // out with probability 0.75 to the 80th power, about 1 in 10 billion. The scene seeds the
    // random numbers before each test.
    for (int i = 0; i < 80; ++i) {
        front->PlayAnim(CharacterAnimationState::Idle, 1.5f);
        seen.insert(front->CurrentAnim);
        EXPECT_EQ(animator->CurrentStateName(), front->CurrentAnim);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"idle00", "idle01", "idle02", "idle03"}));
    EXPECT_FLOAT_EQ(animator->speed, 1.5f);

    // Set on the animator directly, so CurrentTrigger knows nothing of it. TriggerAnim then finds
    // it pending and changes just the speed, which is why the name stays empty while the speed
    // becomes 2. No frames run in between, so the animator has no chance to use the trigger up.
    animator->SetTrigger("pause3");  // still pending: it must not be armed again nor recorded
    front->TriggerAnim("pause3", 2);
    EXPECT_EQ(front->CurrentTrigger, "");
    EXPECT_FLOAT_EQ(animator->speed, 2);
    front->TriggerAnim("win01", 1);
    EXPECT_EQ(front->CurrentTrigger, "win01");
    EXPECT_TRUE(animator->GetBool("win01"));
    // Playing by state clears the pending trigger.
    front->PlayAnim(CharacterAnimationState::Idle);
    EXPECT_EQ(front->CurrentTrigger, "win01");  // the name stays; the trigger is gone
    EXPECT_FALSE(animator->GetBool("win01"));

    c->Celebrate();
    EXPECT_EQ(c->CurrentState, CharacterState::Win);
    EXPECT_EQ(front->CurrentTrigger.substr(0, 4), "win0");
}

TEST_F(CharacterScene, RagdollSwitchTogglesTriggersAndKinematicBodies) {
    HyperCharacter* c = Runner({0, 0, 0}, MoveMode::CharacterMover);
    CharAnimController* front = c->Anim();
    eng::Object* bone = world.CreateObject("bone", &front->GetTransform());
    auto* col = bone->AddComponent<eng::SphereCollider>();
    auto* body = bone->AddComponent<eng::Rigidbody>();
    // The bone was added after set-up, so its parts have to be gathered again: refresh asks for
    // that once, and Validate clears it. While animation is in charge the collider is a trigger
    // and the body kinematic, so physics does not move the bone.
    front->refresh = true;
    front->Validate();
    EXPECT_FALSE(front->refresh);
    EXPECT_TRUE(col->isTrigger);
    EXPECT_TRUE(body->isKinematic);
    front->DisableAnimator(true);
    EXPECT_FALSE(front->GetAnimator()->Enabled());
    EXPECT_FALSE(col->isTrigger);
    EXPECT_FALSE(body->isKinematic);
    front->TriggerAnim("slap", 1);  // any animation puts the ragdoll away
    EXPECT_TRUE(body->isKinematic);
}

TEST_F(CharacterScene, SetUpShowsTheSavedLookForThePlayerAndTheNumberForEveryone) {
    eng::Object* data = world.CreateObject("Data");
    // The saved data has to be in place before Runner is called, because Runner runs SetUp, which
    // puts the saved look on the player.
    auto* dc = data->AddComponent<DataController>();
    dc->Data.SkinID = 5;
    dc->Data.HeadsetID = 2;
    HyperCharacter* player = Runner({0, 0, 0}, MoveMode::CharacterMover, CharacterType::Player);
    auto* look = player->GetObject()->GetComponentInChildren<CharacterLiveAssetController>();
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->activeSkinID, 5);
    EXPECT_EQ(look->lastActiveHeadsetID, 2);
    EXPECT_EQ(player->Number, 123);
    ASSERT_TRUE(player->txtNumber);
    EXPECT_EQ(player->txtNumber->text, "123");
    EXPECT_EQ(HyperCharacter::NumberText(7), "007");
    EXPECT_EQ(HyperCharacter::NumberText(123), "123");

    // Re-activation puts the saved look back even after a mini-game changed it.
    player->SetSkin(1);
    player->GetObject()->SetActive(false);
    player->GetObject()->SetActive(true);
    EXPECT_EQ(look->activeSkinID, 5);

    for (int i = 0; i < 30; ++i) {
        eng::Object* o = world.CreateObject("AI");
        BuildCharacterModel(world, &o->GetTransform());
        auto* ai = o->AddComponent<HyperCharacter>();
        // Has to be set before SetUp, which gives out the number. The draw runs from 10 to 999 and
        // leaves out playerNumber, so that the player's number stays unique.
        ai->randomNumber = true;
        ai->SetUp(true);
        EXPECT_GE(ai->Number, 10);
        EXPECT_LE(ai->Number, 999);
        EXPECT_NE(ai->Number, ai->playerNumber);
    }
}

TEST_F(CharacterScene, TemplatesPlaceARegisteredCharacterWithABodyTaggedPlayer) {
    Constants::DefineLayers();
    UseGameContent();
    for (const char* path : {"Characters/Contestant", "Characters/Player"}) {
        const eng::Prefab* p = eng::Content::LoadPrefab(world, path);
        ASSERT_NE(p, nullptr) << path;
        eng::Object* o = world.Instantiate(*p->root);
        auto* c = o->GetComponent<HyperCharacter>();
        ASSERT_NE(c, nullptr);
        c->SetUp(true);
        EXPECT_EQ(c->MoveMode, MoveMode::CharacterMover);
        EXPECT_TRUE(c->Controller()->Enabled());
        EXPECT_NE(c->Anim(), nullptr);
        eng::Transform* body = o->GetTransform().Find("Body");
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->GetObject()->tag, "Player");
        EXPECT_FALSE(body->GetObject()->GetComponent<eng::CapsuleCollider>()->isTrigger);
        EXPECT_TRUE(c->HitPoint);
    }
    // The prefab cache and the clip table are static and outlast this test, while the clips belong
    // to the scene's gameClips, which ends with it. Clearing both keeps later tests from finding
    // entries of a scene that is gone.
    eng::Content::ClearCache();
    eng::AssetTable<eng::AudioClip>::Clear();
}

TEST_F(CharacterScene, JumpToFollowsTheCurveAndPeaksAtNineSixteenthsOfTheHeight) {
    HyperCharacter* c = Runner({0, 0, 0}, MoveMode::None);
    c->jumpHeight = 2;
    int landed = 0;
    c->JumpTo({4, 0, 0}, [&] { ++landed; });
    EXPECT_EQ(c->Anim()->CurrentAnim, "jump00");
    float top = 0;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        // The height is sampled once a frame, so the true peak can fall between two samples and
        // top may read slightly low. The tolerance of 0.05 around 9/16 of 2, which is 1.125,
        // covers that.
        top = std::max(top, c->GetTransform().Position().y);
    }
    EXPECT_EQ(landed, 1);
    EXPECT_NEAR(top, 9.0f / 16.0f * 2, 0.05f);
    EXPECT_LT(Horizontal(c->GetTransform().Position(), {4, 0, 0}), 1e-3f);
}

TEST_F(CharacterScene, FollowTargetWalksToThePointAndReportsArrivalOnce) {
    HyperCharacter* c = Runner({0, 0, 0}, MoveMode::CharacterMover);
    eng::Object* spot = world.CreateObject("Spot");
    spot->GetTransform().SetPosition({-3, 0, 3});
    int arrived = 0;
    c->FollowTarget(*spot, [&] { ++arrived; });
    // About 4.2 units to walk, or 1.4 seconds at 3 units/s; 300 frames allow 5 seconds. The target
    // must also be dropped on arrival, so that the character no longer follows it.
    for (int i = 0; i < 300 && arrived == 0; ++i) Frames(1);
    EXPECT_EQ(arrived, 1);
    EXPECT_LT(Horizontal(c->GetTransform().Position(), {-3, 0, 3}), 0.3f);
    EXPECT_FALSE(c->followTarget);
}

TEST_F(CharacterScene, TheStickSteersAnAgentOneLookAheadInFrontOfThePlayer) {
    HyperCharacter* c = Runner({0, 0, 0}, MoveMode::NavigationAgent, CharacterType::Player);
    c->MoveSpeed = 2;
    c->HandleControl({1, 0});
    EXPECT_FLOAT_EQ(c->Agent()->speed, 2);
    Frames(120);
    Vec3 p = c->GetTransform().Position();
    EXPECT_GT(p.x, 2.0f);
    EXPECT_LT(std::fabs(p.z), 0.5f);  // the first steps arc while the facing swings round
    // The point steered for moves along with the player, one unit ahead in the stick's direction,
    // so the agent keeps walking for as long as the stick is held.
    EXPECT_LT(Horizontal(c->nextPos, p + Vec3{1, 0, 0}), 0.1f);
    c->OnRelease(0);
    Frames(2);
    EXPECT_TRUE(c->Agent()->isStopped);
    EXPECT_FLOAT_EQ(c->Agent()->speed, 0);
}

TEST_F(CharacterScene, MoveDelayStartsRandomForwardWalkingUntilReleased) {
    HyperCharacter* c = Runner({0, 0, 0}, MoveMode::CharacterMover);
    c->MoveDelay(0.5f, {0, 1});
    // The delay of 0.5 seconds is 30 frames. After 24 (0.4 seconds) nothing may have started, and
    // after 12 more (0.6 seconds) the walk must be on; six frames either side keep small timing
    // differences from mattering.
    Frames(24);
    EXPECT_EQ(c->CurrentState, CharacterState::Idle);
    Frames(12);
    EXPECT_EQ(c->CurrentState, CharacterState::Move);
    EXPECT_TRUE(c->IsCoroutineRunning("CoRandomMove"));
    Frames(150);  // a few wobbles: still straight ahead
    EXPECT_GT(c->GetTransform().Position().z, 5.0f);
    EXPECT_LT(std::fabs(c->GetTransform().Position().x), 0.3f);
    c->OnRelease(0);
    // The coroutine stops inside OnRelease, while the change to Idle is checked after two more
    // frames. A walk loop left running could set the character moving again.
    EXPECT_FALSE(c->IsCoroutineRunning("CoRandomMove"));
    Frames(2);
    EXPECT_EQ(c->CurrentState, CharacterState::Idle);
}

}  // namespace
}  // namespace game
