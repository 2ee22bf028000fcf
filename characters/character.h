// What every person on a level shares: the behavioural state mini-games test, per-step walking,
// turning, gravity and jumps, skin and headset, and the animation front. HyperCharacter builds the
// steering and behaviours on top; Ground is the floor behaviour that refreshes its items.
#pragma once
#include <string>
#include <vector>

#include "characters/character_anim.h"
#include "core/archive.h"
#include "core/object.h"
#include "core/ref.h"
#include "nav/nav_agent.h"
#include "physics/character_controller.h"
#include "physics/rigidbody.h"

namespace eng { class ParticleSystem; }

namespace game {

class CharacterLiveAssetController;

enum class CharacterState { Idle = 0, Move, FreeFall, Win, Lose, Attack, Stunned, Jump, Die };
enum class CharacterType { Player = 0, AI = 1 };

class Character : public eng::Component {
public:
    eng::Ref<eng::Object> HitPoint;      // where shooters aim and sight lines end
    eng::Ref<eng::Collider> HitBox;      // kept for the template; not read here
    eng::Ref<eng::Object> CenterHitBox;
    CharacterState CurrentState = CharacterState::Idle;
    float MoveSpeed = 1;                 // units per second before the scales
    eng::Vec3 CurrentVelocity;           // units per second, mover path
    eng::Ref<eng::Rigidbody> RigidRagdoll;
    // Empty: the sibling component, found on first use.
    eng::Ref<eng::CharacterController> controller;
    eng::Ref<eng::NavMeshAgent> agent;
    // Empty: the one on the model (added next to its Animator when the model has none).
    eng::Ref<CharAnimController> anim;
    CharacterType Type = CharacterType::AI;
    float MoveSpeedScale = 3;            // current multiplier; 0 freezes the character

    void Serialize(eng::Archive& a) override;
    void OnEnable() override;
    void FixedUpdate() override { PhysicsStep(); }

    virtual void SetUp(bool withSkin);
    virtual void OnAnimCallback(int /*state*/) {}
    virtual void StartMoving() { CurrentState = CharacterState::Move; }
    virtual void OnHit(float /*damage*/, bool /*withSfx*/) {}
    // One physics step of walking, turning and falling.
    virtual void PhysicsStep();
    virtual void Celebrate();
    virtual void Die();

    void SetSkin(int id);     // -1: random
    void SetHeadset(int id);  // -1: random
    void PlayAnimState(CharacterAnimationState state, float speed = 1, float normalizedTime = 0, int layer = 0);
    void LookAt(const eng::Object& target);
    void LookAt(eng::Vec3 targetPos);
    void RevertMoveSpeedScale() { MoveSpeedScale = moveSpeedScale; }
    // Adds the launch speed that reaches `height` under the world's gravity (with this game's factor 3).
    void Jump(float height);

    CharAnimController* Anim();
    eng::CharacterController* Controller();
    eng::NavMeshAgent* Agent();
    eng::Vec3 MoveDirection() const { return moveDirection; }
    bool IsOnGround() const { return isOnGround; }
    float SpeedUpRatio() const { return speedUpRatio; }

protected:
    CharacterLiveAssetController* FindSkinSwitcher();

    eng::Ref<eng::Object> ragdoll;
    eng::Vec3 moveDirection;  // world space; zero: keep facing
    eng::Ref<eng::Object> dialog;
    std::vector<eng::Ref<AnimationEventController>> animEvents;  // empty: every one on the model
    eng::Ref<eng::ParticleSystem> eHit, ePunchHit, eCollideHit;
    eng::Ref<CharacterLiveAssetController> clac;
    float moveSpeedScale = 3;
    bool isOnGround = false;
    float speedUpRatio = 1;

private:
    void MoverStep(eng::CharacterController& mover, float dt);
    void PositionStep(float dt);

    float rotationSpeed = 9;
    eng::Vec3 joystickVector;
    float angle = 0, deltaAngle = 0, moveSpeed = 0;
};

// Base of the things placed on a floor (bombs, pickups) that re-arrange themselves on a refresh:
// a size of 0.5 to 1.5, a whole-degree heading, and a spot on the strip ahead of the start
// (x -20..20, z 5..100, the height kept).
class GroundItem : public eng::Component {
public:
    bool refresh = false;  // an editing toggle
    void Serialize(eng::Archive& a) override { a("refresh", refresh); }
    virtual void Refresh();
};

// A floor that keeps its items in order: refreshes them when first switched on and on request.
class Ground : public eng::Behaviour<Ground> {
public:
    static constexpr const char* kTypeName = "Ground";
    bool refresh = false;
    std::vector<eng::Ref<GroundItem>> groundItems;

    void Serialize(eng::Archive& a) override { a("refresh", refresh); }
    void Awake() override { Refresh(); }
    void Refresh();
};

}  // namespace game
