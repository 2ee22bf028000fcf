/*
 * Moves, turns and dresses a character, and passes its animation on to a CharAnimController. SetUp
 * puts it in Idle, routes the clips' events to OnAnimCallback and readies the ragdoll and skin.
 * LookAt leaves a direction in moveDirection for the physics step: MoverStep drives an enabled
 * character controller through CurrentVelocity, while PositionStep shifts the transform itself
 * when there is none and the state is Move. Component references are cached on first use, and the
 * lookups can still return null. The ground code at the end scatters a floor's items anew.
 */
#include "characters/character.h"

#include <algorithm>
#include <cmath>

#include "core/math.h"
#include "core/random.h"
#include "physics/physics_world.h"
#include "render/particles.h"
#include "frame/asset_controller.h"
#include "frame/data_controller.h"
#include "time/clock.h"

namespace game {

void Character::Serialize(eng::Archive& a) {
    a("HitPoint", HitPoint);
    a("HitBox", HitBox);
    a("CenterHitBox", CenterHitBox);
    a("CurrentState", CurrentState);
    a("MoveSpeed", MoveSpeed);
    a("RigidRagdoll", RigidRagdoll);
    a("ragdoll", ragdoll);
    a("controller", controller);
    a("agent", agent);
    a("dialog", dialog);
    a("anim", anim);
    a("animEvents", animEvents);
    a("eHit", eHit);
    a("ePunchHit", ePunchHit);
    a("eCollideHit", eCollideHit);
    a("Type", Type);
    a("moveSpeedScale", moveSpeedScale);
    a("rotationSpeed", rotationSpeed);
    // The saved value is the base; the live multiplier starts from it and returns to it in
    // RevertMoveSpeedScale.
    if (a.Reading()) MoveSpeedScale = moveSpeedScale;
}

eng::CharacterController* Character::Controller() {
    if (!controller && GetObject()) controller = GetObject()->GetComponent<eng::CharacterController>();
    return controller.Get();
}

eng::NavMeshAgent* Character::Agent() {
    if (!agent && GetObject()) agent = GetObject()->GetComponent<eng::NavMeshAgent>();
    return agent.Get();
}

CharAnimController* Character::Anim() {
    if (anim || !GetObject()) return anim.Get();
    anim = GetObject()->GetComponentInChildren<CharAnimController>(true);
    if (!anim)
        if (auto* animator = GetObject()->GetComponentInChildren<eng::Animator>(true)) {
            // The new front sits on the animator's own object and is given that animator directly,
            // so it needs no search of its own.
            auto* front = animator->GetObject()->AddComponent<CharAnimController>();
            front->anim = animator;
            anim = front;
        }
    return anim.Get();
}

CharacterLiveAssetController* Character::FindSkinSwitcher() {
    if (!clac && GetObject()) clac = GetObject()->GetComponentInChildren<CharacterLiveAssetController>(true);
    return clac.Get();
}

static const GameData* SavedData() {
    DataController* dc = DataController::Instance();
    return dc ? &dc->Data : nullptr;
}

void Character::OnEnable() {
    // Only tests the cached switcher and never searches for it, so the saved look is reapplied
    // here only once clac has been filled.
    if (clac && Type == CharacterType::Player)
        if (const GameData* d = SavedData()) {
            clac->ChangeHeadset(d->HeadsetID);
            clac->ChangeSkin(d->SkinID);
        }
    MoveSpeedScale = moveSpeedScale;
}

void Character::SetUp(bool withSkin) {
    CurrentState = CharacterState::Idle;
    CharAnimController* front = Anim();
    if (animEvents.empty() && GetObject()) {
        std::vector<AnimationEventController*> found;
        GetObject()->GetComponentsInChildren(found, true);
        if (found.empty() && front && front->GetAnimator())
            found.push_back(front->GetAnimator()->GetObject()->AddComponent<AnimationEventController>());
        animEvents.assign(found.begin(), found.end());
    }
    // The callback holds a bare this and calls a virtual method, so a subclass such as Guard
    // receives the events in its own override.
    for (auto& e : animEvents)
        if (e) e->EventCallback = [this](int state) { OnAnimCallback(state); };
    if (front && front->GetAnimator()) front->GetAnimator()->keepAnimatorStateOnDisable = true;
    // The ragdoll is one body: it rides along kinematic and tumbles when the ragdoll is switched on.
    if (front && RigidRagdoll &&
        std::find(front->ragdollRigids.begin(), front->ragdollRigids.end(), RigidRagdoll) == front->ragdollRigids.end()) {
        // The search above keeps a repeated SetUp from listing the body twice; switching the
        // ragdoll off then makes it kinematic.
        front->ragdollRigids.push_back(RigidRagdoll);
        front->SetRagdollActive(false);
    }
    if (!withSkin) return;
    if (!FindSkinSwitcher()) return;
    const GameData* d = SavedData();
    bool player = Type == CharacterType::Player;
    clac->ChangeHeadset(player && d ? d->HeadsetID : -1);
    clac->ChangeSkin(player && d ? d->SkinID : -1);
}

void Character::SetSkin(int id) {
    if (FindSkinSwitcher()) clac->ChangeSkin(id);
}

void Character::SetHeadset(int id) {
    if (FindSkinSwitcher()) clac->ChangeHeadset(id);
}

void Character::PlayAnimState(CharacterAnimationState state, float speed, float normalizedTime, int layer) {
    CharAnimController* front = Anim();
    if (!front) return;
    front->SetEnabled(true);
    front->PlayAnim(state, speed, normalizedTime, layer);
}

void Character::LookAt(const eng::Object& target) { LookAt(target.GetTransform().Position()); }

void Character::LookAt(eng::Vec3 targetPos) {
    eng::Vec3 d = targetPos - GetTransform().Position();
    // A target closer than 0.00001 gives a zero direction, which keeps the facing. Height counts
    // in the length: an offset of (3, 4, 0) becomes (0.6, 0.8, 0), and PositionStep then sees a
    // strength of 0.6.
    moveDirection = d.Length() < 0.00001f ? eng::Vec3{} : d.Normalized();
}

void Character::Jump(float height) {
    // Added to the present vertical speed, not set. With gravity at -9.81 a height of 2 adds
    // sqrt(58.86), about 7.67. The product must not be negative, or the root is NaN.
    CurrentVelocity.y += std::sqrt(height * -3.0f * eng::Physics().Gravity().y);
}

void Character::Celebrate() {
    if (CharAnimController* front = Anim()) front->ResetCurrentTrigger();
    CurrentVelocity = {};
    CurrentState = CharacterState::Win;
    if (dialog) dialog->SetActive(false);
    // Picks win00, win01 or win02, both ends of the range included.
    if (CharAnimController* front = Anim()) front->TriggerAnim("win0" + std::to_string(eng::Rng().RangeInclusive(0, 2)), 1);
}

void Character::Die() {
    if (eng::CharacterController* c = Controller()) c->SetEnabled(false);
}

void Character::PhysicsStep() {
    float dt = eng::GameClock().DeltaTime();
    eng::CharacterController* mover = Controller();
    // A disabled controller, as Die leaves it, counts as none; the fallback applies no gravity.
    if (mover && mover->IsActiveAndEnabled())
        MoverStep(*mover, dt);
    else if (CurrentState == CharacterState::Move)
        PositionStep(dt);
}

void Character::MoverStep(eng::CharacterController& mover, float dt) {
    eng::Transform& t = GetTransform();
    isOnGround = mover.IsGrounded();
    // Drops the fall speed gathered so far but keeps an upward one, so a jump can leave the
    // ground.
    if (isOnGround && CurrentVelocity.y < 0) CurrentVelocity.y = 0;
    // Only the level part steers: a direction straight down (a celebration's) keeps the facing.
    eng::Vec3 heading{moveDirection.x, 0, moveDirection.z};
    // Turns by a fraction of the remaining angle: at speed 9 and a step of 0.02 that is 0.18. It
    // comes before the velocity below, which follows the new facing.
    if (heading.SqrLength() >= 1e-10f)
        t.SetRotation(eng::Slerp(t.Rotation(), eng::Quat::LookRotation(heading, eng::Vec3::Up()), rotationSpeed * dt));
    // Replaces the whole vector, so fall speed does not build up in Move; in other states it
    // carries over between steps.
    if (CurrentState == CharacterState::Move) CurrentVelocity = t.Forward() * (MoveSpeed * MoveSpeedScale * speedUpRatio);
    // Per step on purpose: the game's fall feel was tuned to this, not to an acceleration.
    CurrentVelocity.y += 0.5f * eng::Physics().Gravity().y;
    mover.Move(CurrentVelocity * dt);
}

void Character::PositionStep(float dt) {
    eng::Transform& t = GetTransform();
    joystickVector = moveDirection;
    float m = eng::Vec2{joystickVector.x, joystickVector.z}.Length();
    // With x first, 0 degrees is +z and 90 is +x. A zero direction gives 0 too, but m is then 0,
    // so nothing turns or moves.
    angle = std::atan2(joystickVector.x, joystickVector.z) * eng::kRad2Deg;
    float heading = t.LocalEuler().y;
    float delta = eng::DeltaAngle(heading, angle);
    // Slows the walk while facing away: 45 degrees off gives 0.5, and 90 or more gives 0, a turn
    // on the spot.
    deltaAngle = 1 - std::min(1.0f, std::fabs(delta) / 90.0f);
    // The clamp stops a long step from turning past the target; squaring m makes a weak direction
    // turn much more slowly.
    heading += delta * eng::Clamp01(dt * rotationSpeed * m * m);
    t.SetLocalEuler({0, heading, 0});
    // With MoveSpeed 1, m 1, scale 3 and ratio 1, being 45 degrees off gives 1.5 units per second.
    moveSpeed = MoveSpeed * deltaAngle * m * MoveSpeedScale * speedUpRatio;
    t.SetPosition(t.Position() + t.Forward().Normalized() * (moveSpeed * dt));
}

void GroundItem::Refresh() {
    refresh = false;
    eng::Transform& t = GetTransform();
    eng::Random& rng = eng::Rng();
    t.SetLocalScale(eng::Vec3::One() * rng.Range(0.5f, 1.5f));
    eng::Vec3 e = t.LocalEuler();
    // Stops at 359 because 360 would repeat 0; the other two angles are kept.
    t.SetLocalEuler({e.x, static_cast<float>(rng.RangeInclusive(0, 359)), e.z});
    eng::Vec3 p = t.LocalPosition();
    t.SetLocalPosition({rng.Range(-20.0f, 20.0f), p.y, rng.Range(5.0f, 100.0f)});
}

void Ground::Refresh() {
    refresh = false;
    // Emptied first so that a repeated refresh does not list items twice.
    groundItems.clear();
    std::vector<GroundItem*> found;
    if (GetObject()) GetObject()->GetComponentsInChildren(found, true);
    for (GroundItem* g : found) {
        groundItems.emplace_back(g);
        // A virtual call, so each kind of item can rearrange itself in its own way.
        g->Refresh();
    }
}

}  // namespace game
