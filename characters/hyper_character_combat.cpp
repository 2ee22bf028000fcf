// What a character does besides being steered: the wander loop, the look-ahead attack and the
// chase, swings driven by the clips' events, damage, the shield, being thrown as a ragdoll, death
// (OnDeath fires once, on whatever kills first), revival, the finish line, traps and safe zones.
#include <algorithm>
#include <cmath>

#include "audio/audio_clip.h"
#include "characters/hazards.h"
#include "characters/hyper_character.h"
#include "characters/vision.h"
#include "core/random.h"
#include "core/world.h"
#include "render/particles.h"
#include "sdk/services.h"
#include "frame/camera_controller.h"
#include "frame/constants.h"
#include "frame/single_level_controller.h"
#include "frame/sound_controller.h"
#include "frame/stage.h"
#include "time/clock.h"
#include "tween/tween_props.h"

namespace game {

using eng::Vec3;

namespace {

// A null pointer counts as out, so callers can pass the result of Ref::Get() without testing it
// first. A stunned character is not out and can still be chased or struck.
bool IsOut(const HyperCharacter* c) { return !c || c->CurrentState == CharacterState::Die; }

// The stage ends the level lost, and the level stops its own play.
void EndLevelLost() {
    if (StageBase* stage = StageBase::Instance()) stage->End(false);
    if (SingleLevelController* level = SingleLevelController::Current()) level->StopLevel();
}

}  // namespace

bool HyperCharacter::IsStageOver() const { return StageBase::Over(); }

// Passes volume 1, so only the distance varies between callers.
void HyperCharacter::PlayHitSfx(float distance) { PlaySfx(sfxHit.Get(), 1, distance); }

// ---- wandering

void HyperCharacter::NextMove() {
    // Only an agent-steered character wanders: it halts, idles, and leaves the choice of the next
    // destination to CoDecide.
    if (CurrentState == CharacterState::Stunned || CurrentState == CharacterState::Die) return;
    if (IsStageOver() || MoveMode != game::MoveMode::NavigationAgent) return;
    if (eng::NavMeshAgent* nav = Agent()) nav->isStopped = true;
    CurrentState = CharacterState::Idle;
    PlayAnimState(CharacterAnimationState::Idle, 1, 0, 0);
    StartCoroutine("CoDecide", CoDecide());
}

eng::Co HyperCharacter::CoDecide() {
    // With the default idleRange the pause lasts 0.2 to 2 seconds. The character may be stunned or
    // killed meanwhile, which is why MoveToRandomPos tests the state again.
    co_await eng::Wait(eng::Rng().Range(idleRange.min, idleRange.max));
    MoveToRandomPos();
}

void HyperCharacter::MoveToRandomPos() {
    if (CurrentState == CharacterState::Stunned || CurrentState == CharacterState::Die || IsStageOver()) return;
    // The point lies on the circle of moveRadius, not somewhere inside it. With the default radius
    // of 5, theta 0 gives 5 units towards +z and theta pi/2 gives 5 units towards +x, at unchanged
    // height.
    float theta = eng::Rng().Range(0.0f, 2 * eng::kPi);
    movePos = GetTransform().Position() + Vec3{std::sin(theta), 0, std::cos(theta)} * moveRadius;
    MoveToPos(movePos);
    if (SingleLevelController* level = SingleLevelController::Current()) level->PlaySound(nullptr, this);
    if (eStep) eStep->Play();
}

// ---- the look-ahead attack and the chase

void HyperCharacter::LookAheadAttack() {
    // A reach of zero cannot touch anyone: skip the cast.
    if (CurrentState == CharacterState::Die || !vision || attackRange <= 0) return;
    // Attacks start only from Idle or Move, so a swing under way is not restarted on the next
    // step.
    if (CurrentState != CharacterState::Idle && CurrentState != CharacterState::Move) return;
    eng::Transform& eye = vision->GetTransform();
    eng::RaycastHit hit;
    // The sphere's radius is half its travel, so an attackRange of 4 sends a sphere of radius 2
    // forward by 4 units and its front ends 6 units from the eye. Only the single reported hit is
    // examined: if it is not tagged Player, there is no attack on this step.
    if (!eng::Physics().SphereCast(eye.Position(), attackRange / 2, eye.Forward(), attackRange, rayMask, hit)) return;
    if (!hit.collider || hit.collider->GetObject()->tag != Constants::Tag::Player) return;
    auto* victim = hit.collider->GetObject()->GetComponentInParent<HyperCharacter>();
    if (victim && victim != this && !IsOut(victim) && CurrentState != CharacterState::Attack) Attack(victim);
}

void HyperCharacter::SetChaseTargets(const std::vector<HyperCharacter*>& list) {
    listFeedTargets.clear();
    // Leaves out null entries and whoever shares this character's ID, so the same full list can be
    // handed to every chaser.
    for (HyperCharacter* c : list)
        if (c && c->ID != ID) listFeedTargets.emplace_back(c);
    // The old index referred to the old list; -1 makes ChaseStep pick afresh.
    chaseTargetIndex = -1;
}

int HyperCharacter::PickChaseTarget() {
    // Each pass either returns a living target or shortens the list, so the loop ends. Only dead
    // entries that happen to be drawn are removed, and the index returned already fits the
    // shortened list.
    while (!listFeedTargets.empty()) {
        int i = eng::Rng().Range(0, static_cast<int>(listFeedTargets.size()));
        HyperCharacter* c = listFeedTargets[static_cast<size_t>(i)].Get();
        if (!IsOut(c)) return i;
        listFeedTargets.erase(listFeedTargets.begin() + i);
    }
    return -1;
}

void HyperCharacter::ChaseStep() {
    // A stunned or dead chaser keeps still: only a mini-game's revive gives it its legs back.
    if (CurrentState == CharacterState::Win || CurrentState == CharacterState::Attack ||
        CurrentState == CharacterState::Stunned || CurrentState == CharacterState::Die || listFeedTargets.empty())
        return;
    // Covers both no choice yet and an index left beyond the end of the list.
    if (chaseTargetIndex < 0 || chaseTargetIndex >= static_cast<int>(listFeedTargets.size())) {
        chaseTargetIndex = PickChaseTarget();
    } else if (IsOut(listFeedTargets[static_cast<size_t>(chaseTargetIndex)].Get())) {
        // Erasing shifts the later entries down, so the old index would now mean somebody else and
        // a new one must be drawn. Pursuit of the new prey begins on the next step.
        listFeedTargets.erase(listFeedTargets.begin() + chaseTargetIndex);
        chaseTargetIndex = PickChaseTarget();
        if (chaseTargetIndex < 0) OnRelease(0);
        return;
    }
    // Reached when the pick emptied the list. The test for an empty list at the top then returns
    // on later steps, so OnRelease is not called again and again.
    if (chaseTargetIndex < 0) {
        OnRelease(0);
        return;
    }
    HyperCharacter* prey = listFeedTargets[static_cast<size_t>(chaseTargetIndex)].Get();
    Vec3 at = prey->GetTransform().Position();
    if (MoveMode == game::MoveMode::NavigationAgent) {
        eng::NavMeshAgent* nav = Agent();
        // The prey moves, so the destination is renewed on each step, while the block below runs
        // only on entering Move and so does not restart the run clip. It also restores the speed
        // that Attack set to 0.
        if (nav && nav->Enabled()) nav->SetDestination(at);
        if (CurrentState != CharacterState::Move) {
            StartMoving();
            isPosUpdated = false;
            if (nav) nav->speed = MoveSpeedScale * MoveSpeed;
            PlayAnimState(CharacterAnimationState::Run, 1, eng::Rng().Value(), 0);
        }
    } else if (MoveMode == game::MoveMode::CharacterMover) {
        SteerToward(at);
    }
}

// ---- the swing

void HyperCharacter::Attack(HyperCharacter* victim) {
    target = victim;
    if (eng::NavMeshAgent* nav = Agent(); nav && nav->Enabled()) {
        isPosUpdated = true;
        nav->speed = 0;
    }
    // While this state lasts, ChaseStep and LookAheadAttack both hold back; clip event 2 in
    // OnAnimCallback returns the character to Idle and so frees them.
    CurrentState = CharacterState::Attack;
    CurrentVelocity = {};
    Vec3 d = victim->GetTransform().Position() - GetTransform().Position();
    // Two characters closer than 0.0001 units give no usable direction, so the old facing is kept.
    if (d.SqrLength() > 1e-8f) {
        GetTransform().SetRotation(eng::Quat::LookRotation(d));
        moveDirection = d.Normalized();
    }
    PlaySwing();
}

void HyperCharacter::PlaySwing() {
    if (CharAnimController* front = Anim()) front->PlayAnim("slash", Type == CharacterType::Player ? 1.1f : 0.8f, 0, 0);
}

// The numbers come from events in the animation clips. Event 1 kills outright through GetHit,
// while event 3 only takes AttackPower off the victim's hit points through OnHit. Hooks are tested
// before use because calling an empty std::function throws.
void HyperCharacter::OnAnimCallback(int state) {
    switch (state) {
        case 1:
            // Distance is measured when the blow lands, not when the swing began, so a victim can
            // still step out of reach. With an attackRange of 3 and the default hitBoxRadius of 2
            // the blow reaches 5 units.
            if (target && Distance(target->GetTransform().Position(), GetTransform().Position()) <= attackRange + hitBoxRadius) {
                if (!IsOut(target.Get())) {
                    Vec3 away = (target->GetTransform().Position() - GetTransform().Position()).Normalized();
                    target->GetHit(away * 20, true);
                }
                if (Type == CharacterType::Player) Haptic(eng::HapticKind::Selection);
            }
            break;
        case 2: CurrentState = CharacterState::Idle; break;
        case 3:
            if (target) target->OnHit(AttackPower, true);
            break;
        case 4:
            if (OnAttackFinishEvent) OnAttackFinishEvent();
            break;
        case 5:
            moveDirection = {0, -1, 0};
            Celebrate();
            break;
        case 10:
            if (OnTugAnimDone) OnTugAnimDone();
            break;
        case 20:
            if (OnThrowPaper) OnThrowPaper();
            break;
        case 25:
            if (OnSlap) OnSlap();
            if (eSlapHit && hand) {
                eng::Object* fx = GetObject()->GetWorld().Instantiate(*eSlapHit, &hand->GetTransform(), true);
                if (fx) {
                    fx->GetTransform().SetLocalPosition({});
                    if (auto* ps = fx->GetComponentInChildren<eng::ParticleSystem>(true)) ps->Play();
                }
            }
            break;
        default: break;
    }
}

// ---- damage, blows, throws and death

void HyperCharacter::OnHit(float damage, bool withSfx) {
    if (CurrentState == CharacterState::Die || ShieldOn) return;
    // The hook below already sees the reduced value, but runs before death is decided.
    CurrentHP -= damage;
    if (OnHitEvent) OnHitEvent();
    if (ePunchHit) ePunchHit->Play();
    if (withSfx) PlayHitSfx();
    // Exactly zero is death: with 2 points and hits of 1, the first plays the flinch and the
    // second kills.
    if (CurrentHP <= 0) {
        if (eHit) eHit->Play();
        Die();
    } else if (CharAnimController* front = Anim()) {
        front->PlayAnim("onhit", 1, 0, 0);
    }
}

// Throws the character without taking hit points or setting Die. Toss gets false for the hit sound
// because it has just been played here.
void HyperCharacter::OnCollideHit(Vec3 force) {
    if (CurrentState == CharacterState::Stunned || CurrentState == CharacterState::Die) return;
    if (OnHitEvent) OnHitEvent();
    if (ePunchHit) ePunchHit->Play();
    PlayHitSfx();
    Toss(force, false, false);
}

void HyperCharacter::GetHit(Vec3 tossForce, bool showBlood) {
    // Kills whatever CurrentHP is left; only a shield or being dead already prevents it.
    if (CurrentState == CharacterState::Die || ShieldOn) return;
    if (eng::CharacterController* mover = Controller()) mover->SetEnabled(false);
    if (eng::NavMeshAgent* nav = Agent(); nav && nav->Enabled()) {
        nav->isStopped = true;
        nav->SetEnabled(false);
    }
    Toss(tossForce, false, true);
    CurrentState = CharacterState::Die;
    if (showBlood && eHit) eHit->Play();
    if (Type == CharacterType::AI) {
        // The hook is moved out and cleared before it is called, so it runs once, and a new
        // OnDeath set from inside the call is not wiped afterwards.
        if (auto onDeath = std::move(OnDeath)) {
            OnDeath = nullptr;
            onDeath(this);
        }
        return;
    }
    if (CameraController* cam = CameraController::Instance()) cam->Shake();
    if (StageBase* stage = StageBase::Instance()) stage->SetBloodAlertActive(true);
    // A hook takes over the ending; without one, CoOnEnd loses the level.
    if (auto onDeath = std::move(OnDeath)) {
        OnDeath = nullptr;
        onDeath(this);
    } else {
        StartCoroutine("CoOnEnd", CoOnEnd());
    }
}

eng::Co HyperCharacter::CoOnEnd() {
    // The blood alert goes off 0.3 seconds after the blow and the level is lost at 1.3 seconds.
    co_await eng::Wait(0.3f);
    if (StageBase* stage = StageBase::Instance()) stage->SetBloodAlertActive(false);
    co_await eng::Wait(1.0f);
    EndLevelLost();
}

void HyperCharacter::Toss(Vec3 force, bool withHitSfx, bool withDieSfx) {
    // One throw at a time: later calls, with their sounds and force, are dropped until UnToss or
    // Revive clears the flag.
    if (isTossed) return;
    isTossed = true;
    if (withHitSfx) PlayHitSfx();
    if (eng::CharacterController* mover = Controller()) mover->SetEnabled(false);
    if (CharAnimController* front = Anim()) front->DisableAnimator(true);
    CurrentVelocity = {};
    if (withDieSfx && !sfxDie.empty())
        PlaySfx(sfxDie[static_cast<size_t>(eng::Rng().Range(0, static_cast<int>(sfxDie.size())))].Get(), 1.5f);
    StartCoroutine("CoTossPush", CoTossPush(force));
}

// The force is taken by value because the coroutine outlives the call to Toss; a reference would
// dangle after the first wait.
eng::Co HyperCharacter::CoTossPush(Vec3 force) {
    co_await eng::Wait(0.02f);
    if (!RigidRagdoll) co_return;
    // The ragdoll is one body: a blow lands on the upper body so it spins as it flies, and with no
    // blow at all the legs give way and it goes down backwards where it stood, give or take 30
    // degrees, to lie on its back as the death pose does (arms spread on the floor).
    eng::Transform& body = RigidRagdoll->GetTransform();
    if (force.SqrLength() > 0) {
        // Without a hit point: a little above the middle, about which the tumbling body turns.
        Vec3 upper = HitPoint ? HitPoint->GetTransform().Position() : body.Position() + body.Up() * 0.3f;
        // Clearing both velocities makes the flight depend on this blow alone, not on motion the
        // body already had.
        RigidRagdoll->SetAngularVelocity({});
        RigidRagdoll->SetVelocity({});
        RigidRagdoll->AddForceAtPosition(force, upper, eng::ForceMode::Impulse);
    } else {
        Vec3 right = body.Right();
        // The body's right axis is flattened to a compass angle and varied. If right is +x the
        // angle is 90 degrees; with 10 added, the axis is about (0.98, 0, -0.17), and the factor
        // -3 tips the body backwards. VelocityChange ignores mass, so light and heavy bodies fall
        // alike.
        float heading = std::atan2(right.x, right.z) + eng::Rng().Range(-30.0f, 30.0f) * eng::kDeg2Rad;
        RigidRagdoll->AddTorque(Vec3{std::sin(heading), 0, std::cos(heading)} * -3.0f, eng::ForceMode::VelocityChange);
    }
}

void HyperCharacter::Die() {
    if (CurrentState == CharacterState::Die) return;
    if (eng::NavMeshAgent* nav = Agent(); nav && nav->Enabled()) nav->isStopped = true;
    Character::Die();
    if (CharAnimController* front = Anim(); front && !front->CurrentTrigger.empty()) front->ResetCurrentTrigger();
    CurrentState = CharacterState::Die;
    CurrentVelocity = {};
    if (groundMark) groundMark->SetActive(false);
    // No force selects the limp fall in CoTossPush. The death sound is left to the next line, so
    // it is heard even if the character was already tossed.
    Toss({}, false, false);
    if (!sfxDie.empty()) PlaySfx(sfxDie[static_cast<size_t>(eng::Rng().Range(0, static_cast<int>(sfxDie.size())))].Get());
    // Without a hook, only the player's death ends the stage; a computer character simply stays
    // down.
    if (auto onDeath = std::move(OnDeath)) {
        OnDeath = nullptr;
        onDeath(this);
    } else if (Type == CharacterType::Player) {
        if (StageBase* stage = StageBase::Instance()) stage->End(false);
    }
}

// CurrentState and CurrentHP are not touched here, so the caller sets them.
void HyperCharacter::Revive() {
    if (eng::CharacterController* mover = Controller()) mover->SetEnabled(true);
    if (groundMark) groundMark->SetActive(true);
    isTossed = false;
}

void HyperCharacter::ActivateShieldOn(float seconds) {
    if (shield) shield->SetActive(true);
    ShieldOn = true;
    // Drops the earlier timer, so a 5 second shield renewed after 3 seconds lasts until second 8
    // instead of ending at 5.
    CancelInvoke("DisableShield");
    Invoke("DisableShield", seconds, [this] { DisableShield(); });
}

void HyperCharacter::DisableShield() {
    // Must come before the GetHit below, which does nothing while ShieldOn is set.
    ShieldOn = false;
    if (shield) shield->SetActive(false);
    // Leaving the safe zone under the shield is not forgiven, only put off: outside it still, the
    // character falls now (else it would live on below the arena, where nothing can reach it).
    eng::BoxCollider* zone = shieldedExit_.Get();
    shieldedExit_.Reset();
    if (zone && RelyingOnSafeZone && CurrentState != CharacterState::Die && !Inside(*zone)) GetHit({}, false);
}

// ---- weapons and hands

void HyperCharacter::GetWeaponReady(int weaponNumber) {
    // If no model has this number, the hand counts as empty and DropWeapon does nothing.
    currentWeapon.Reset();
    for (size_t i = 0; i < weapons.size(); ++i) {
        if (!weapons[i]) continue;
        bool chosen = static_cast<int>(i) == weaponNumber;
        weapons[i]->SetActive(chosen);
        if (chosen) currentWeapon = weapons[i];
    }
    WeaponController* table = WeaponController::Instance();
    weapon = table ? table->GetWeapon(weaponNumber) : Weapon{};
    // A weapon Range of 4 gives the player 4 and a computer character 2.
    attackRange = Type == CharacterType::Player ? weapon.Range : weapon.Range / 2;
}

void HyperCharacter::DropWeapon() {
    if (!currentWeapon) return;
    // Joins the character's own parent and keeps its place in the world, so it no longer follows
    // the hand; the rigid body then lets it fall.
    currentWeapon->GetTransform().SetParent(GetTransform().Parent(), true);
    if (!currentWeapon->GetComponent<eng::Rigidbody>()) currentWeapon->AddComponent<eng::Rigidbody>();
}

void HyperCharacter::TakeObject(eng::Object& o) {
    if (!hand) return;
    o.GetTransform().SetParent(&hand->GetTransform(), false);
    o.GetTransform().SetLocalPosition({});
    o.GetTransform().SetLocalRotation({});
}

void HyperCharacter::CarryObject(eng::Object& o) {
    if (CharAnimController* front = Anim()) {
        // In other states the running clip is left alone.
        if (CurrentState == CharacterState::Idle) front->TriggerAnim("carry idle", 1);
        else if (CurrentState == CharacterState::Move) front->PlayAnim("bombrun");
    }
    if (!CarryPoint) return;
    o.GetTransform().SetParent(&CarryPoint->GetTransform(), false);
    o.GetTransform().SetLocalPosition({});
    o.GetTransform().SetLocalRotation({});
}

void HyperCharacter::ThrowDown() {
    if (CharAnimController* front = Anim()) front->PlayAnim("throwdown", 1, 0, 0);
}

void HyperCharacter::Slap() {
    if (CharAnimController* front = Anim()) front->TriggerAnim("slap", 1);
}

// ---- trigger volumes and the hit box

void HyperCharacter::OnTriggerEnter(eng::Collider& other) { OnEnterTrigger(other); }

void HyperCharacter::OnEnterTrigger(eng::Collider& other) {
    if (CurrentState == CharacterState::Win || CurrentState == CharacterState::Stunned || CurrentState == CharacterState::Die)
        return;
    eng::Object* o = other.GetObject();
    if (o->tag == Constants::Tag::Goal) {
        // With the mover off, the tween below alone carries the character.
        if (eng::CharacterController* mover = Controller()) mover->SetEnabled(false);
        if (CharAnimController* front = Anim()) front->TriggerAnim("roll", 1);
        CurrentState = CharacterState::Win;
        CurrentVelocity = {};
        eng::Transform& t = GetTransform();
        // From local z 40 the roll ends between 45 and 47, so finishers do not all stop on one
        // line.
        float z = t.LocalPosition().z + eng::Rng().Range(5.0f, 7.0f);
        // The tween may outlast the character, so it holds a Ref that can be tested, not a bare
        // this.
        eng::TweenLocalPositionAxis(t, eng::TweenAxis::Z, z, 1.8333333f).OnComplete([self = eng::Ref<HyperCharacter>(this)] {
            if (self) self->Celebrate();
        });
        if (Type == CharacterType::Player) {
            if (StageBase* stage = StageBase::Instance()) stage->End(true);
            if (SingleLevelController* level = SingleLevelController::Current()) level->StopLevel();
        }
        return;
    }
    OnBoxHit(o);
}

void HyperCharacter::OnBoxHit(eng::Object* other) {
    // Repeats the state test for callers that do not come through OnEnterTrigger.
    if (!other || CurrentState == CharacterState::Win || CurrentState == CharacterState::Stunned ||
        CurrentState == CharacterState::Die)
        return;
    if (other->tag == Constants::Tag::Bomb) {
        Vec3 here = GetTransform().Position();
        float a = static_cast<float>(eng::Rng().RangeInclusive(10, 19));
        if (other->GetTransform().Position().x <= here.x) a = -a;
        // Upward force dwarfs the rest: 200 to 299 against at most 19 sideways and 2 along z.
        float b = static_cast<float>(eng::Rng().RangeInclusive(200, 299));
        float c = static_cast<float>(eng::Rng().RangeInclusive(-2, 1));
        if (Bomb* bomb = other->GetComponent<Bomb>()) bomb->Boom();
        GetHit({a, b, c}, true);
    } else if (other->tag == Constants::Tag::Obstacle) {
        if (Obstacle* obstacle = other->GetComponentInParent<Obstacle>()) obstacle->OnHit();
        // No force, so the body collapses where it stands.
        GetHit({}, true);
    }
}

void HyperCharacter::OnTriggerExit(eng::Collider& other) {
    if (!RelyingOnSafeZone || other.GetObject()->tag != Constants::Tag::SafeZone || CurrentState == CharacterState::Die)
        return;
    // A shield puts the fall off; DisableShield looks again.
    if (ShieldOn) shieldedExit_ = dynamic_cast<eng::BoxCollider*>(&other);
    // Under a shield this call has no effect, since GetHit turns back at once.
    GetHit({}, false);
}

bool HyperCharacter::Inside(const eng::BoxCollider& zone) const {
    // Half a metre above the feet: a zone's floor is often where the feet stand.
    Vec3 waist = GetTransform().Position() + Vec3{0, 0.5f, 0};
    // Measured in the zone's own frame, so a turned or scaled zone works too. For a zone 4 high
    // and centred on its origin, unscaled, feet at local y -2 put the waist at -1.5, within the
    // half height of 2. A point exactly on a face counts as inside.
    Vec3 local = zone.GetTransform().InverseTransformPoint(waist) - zone.center;
    Vec3 half = zone.size * 0.5f;
    return std::fabs(local.x) <= half.x && std::fabs(local.y) <= half.y && std::fabs(local.z) <= half.z;
}

}  // namespace game
