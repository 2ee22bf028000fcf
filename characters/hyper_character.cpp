/*
 * Moves a numbered character and keeps its state, whichever mover carries it: a
 * CharacterController or a NavMeshAgent. Input, timed random runs and follow targets go through
 * HandleControl as directions, while goals go through MoveToPos as positions. PhysicsStep steers,
 * runs the base step, detects an AI agent's arrival and asks NextMove for another goal.
 * isPosUpdated links these: MoveToPos clears it when an agent gets a destination, and arrival sets
 * it, so one arrival asks once. SetUp prepares all this by enabling the mover that MoveMode names.
 */
#include "characters/hyper_character.h"

#include <cstdio>

#include "audio/audio_clip.h"
#include "characters/vision.h"
#include "core/log.h"
#include "core/random.h"
#include "core/world.h"
#include "render/particles.h"
#include "frame/single_level_controller.h"
#include "time/clock.h"
#include "tween/tween_props.h"
#include "ui/offscreen_arrow.h"
#include "ui/text_mesh.h"
#include "ui/widgets.h"

namespace game {

using eng::Vec2;
using eng::Vec3;

const char* MoveModeName(game::MoveMode m) {
    switch (m) {
        case game::MoveMode::None: return "None";
        case game::MoveMode::CharacterMover: return "CharacterMover";
        case game::MoveMode::NavigationAgent: return "NavigationAgent";
    }
    return "";
}

// Pads to three digits and does not cut longer numbers: 7 gives "007", 1234 gives "1234". The
// buffer has room for any 32-bit int with its sign.
std::string HyperCharacter::NumberText(int number) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", number);
    return buf;
}

void HyperCharacter::Serialize(eng::Archive& a) {
    Character::Serialize(a);
    a("Number", Number);
    a("randomNumber", randomNumber);
    a("txtNumber", txtNumber);
    a("playerNumber", playerNumber);
    a("indicator", indicator);
    a("groundMark", groundMark);
    a("mapIndicator", mapIndicator);
    a("osiTemplate", osiTemplate);
    a("OnlyMoveForward", OnlyMoveForward);
    a("MoveMode", MoveMode);
    a("rayTileMask", rayTileMask);
    a("moveRadius", moveRadius);
    a("moveRatio", moveRatio);
    a("idleRange", idleRange);
    a("jumpHeight", jumpHeight);
    a("jumpCurve", jumpCurveKeys);
    a("vision", vision);
    a("rayMask", rayMask);
    a("fov", fov);
    a("circleFOV", circleFOV);
    a("Box", Box);
    a("attackRange", attackRange);
    a("hitBoxRadius", hitBoxRadius);
    a("AttackPower", AttackPower);
    a("shield", shield);
    a("weapons", weapons);
    a("hand", hand);
    a("CarryPoint", CarryPoint);
    a("IsAggressive", IsAggressive);
    a("RelyingOnSafeZone", RelyingOnSafeZone);
    a("Role", Role);
    a("eSlapHit", eSlapHit);
    a("eStep", eStep);
    a("sfxDie", sfxDie);
    a("sfxHit", sfxHit);
    a("presetSkins", presetSkins);
    a("presetHeadsets", presetHeadsets);
    // Only the key points are archived, so the curve is rebuilt from them after a read. With no
    // keys the curve already in place stays.
    if (a.Reading() && !jumpCurveKeys.empty())
        jumpCurve = eng::EaseCurve::FromPoints(jumpCurveKeys.data(), static_cast<int>(jumpCurveKeys.size()));
}

void HyperCharacter::SetUp(bool withSkin) {
    Character::SetUp(withSkin);
    if (randomNumber) {
        // Redraws until the number differs from playerNumber, so a randomly numbered AI cannot
        // share the player's. The player's own draw is then overwritten below.
        do Number = eng::Rng().RangeInclusive(10, 999);
        while (Number == playerNumber);
    }
    if (Type == CharacterType::Player) Number = playerNumber;
    if (!txtNumber && GetObject()) txtNumber = GetObject()->GetComponentInChildren<eng::TextMesh>(true);
    if (txtNumber) txtNumber->text = NumberText(Number);
    PlayAnimState(CharacterAnimationState::Idle, 1, eng::Rng().Value(), 0);
    if (Type == CharacterType::AI && indicator) indicator->SetActive(false);

    eng::CharacterController* mover = Controller();
    eng::NavMeshAgent* nav = Agent();
    if (MoveMode == game::MoveMode::NavigationAgent) {
        if (!nav) {
            eng::Log::Error("%s", (std::string("MoveMode is set to ") + MoveModeName(MoveMode) + " but agent is nulll.").c_str());
            // Leaving here, or at the matching return for a missing controller, skips everything
            // below: headset, skin, the Box hook and the reset of speedUpRatio.
            return;
        }
        nav->SetEnabled(true);
        if (mover) mover->SetEnabled(false);
        if (vision) vision->GetTransform().SetLocalEuler({0, 0, 0});
        // No destination has been given yet, so the arrival check in PhysicsStep must stay quiet
        // until MoveToPos clears this.
        isPosUpdated = true;
    } else if (MoveMode == game::MoveMode::CharacterMover) {
        if (!mover) {
            eng::Log::Error("%s", (std::string("MoveMode is set to ") + MoveModeName(MoveMode) + " but controller is null.").c_str());
            return;
        }
        mover->SetEnabled(true);
        if (nav) nav->SetEnabled(false);
    }
    // The integer Range leaves out its upper end, unlike RangeInclusive, so size() is the right
    // bound for an index.
    if (!presetHeadsets.empty())
        SetHeadset(presetHeadsets[static_cast<size_t>(eng::Rng().Range(0, static_cast<int>(presetHeadsets.size())))]);
    if (!presetSkins.empty())
        SetSkin(presetSkins[static_cast<size_t>(eng::Rng().Range(0, static_cast<int>(presetSkins.size())))]);
    if (Box) {
        // Added to whatever else listens to the box.
        auto before = std::move(Box->OnHit);
        Box->OnHit = [self = eng::Ref<HyperCharacter>(this), before](eng::Object* box, eng::Object* other) {
            // The earlier handler runs first, and runs even when this character is gone by the
            // time the box is hit.
            if (before) before(box, other);
            if (self) self->OnBoxHit(other);
        };
    }
    speedUpRatio = 1;
}

void HyperCharacter::SetIndicatorActive(bool on) {
    if (indicator) indicator->SetActive(on);
}

void HyperCharacter::SetMapIndicatorColor(eng::Color c) {
    if (mapIndicator) mapIndicator->color = c;
}

void HyperCharacter::ShowOffscreenIndicator(eng::Object& canvas) {
    if (!osiTemplate || !GetObject()) return;
    // The arrow is created under the canvas rather than under the character, and is told which
    // object to point at.
    eng::Object* made = GetObject()->GetWorld().Instantiate(*osiTemplate, &canvas.GetTransform());
    osi = made ? made->GetComponent<eng::OffscreenArrow>() : nullptr;
    if (osi) osi->SetTarget(GetObject());
}

void HyperCharacter::HideOffscreenIndicator() {
    if (osi) osi->Hide();
}

// Accepts input only in Idle or Move. Just the direction counts: {0.3, 0.4} and {3, 4} both become
// {0.6, 0.8}. A near-zero input gives a zero direction but still switches to Move; going back to
// Idle is the job of OnRelease.
void HyperCharacter::HandleControl(Vec2 movement) {
    if (CurrentState != CharacterState::Idle && CurrentState != CharacterState::Move) return;
    Vec2 dir = movement.Length() < 0.00001f ? Vec2{} : movement.Normalized();
    // Clamped after normalizing and not normalized again, so {0.6, -0.8} becomes {0.6, 0}, a
    // shorter sideways push.
    if (OnlyMoveForward && dir.y < 0) dir.y = 0;
    moveDirection = {dir.x, 0, dir.y};
    if (CurrentState != CharacterState::Move) {
        CurrentState = CharacterState::Move;
        if (!IsTagged) PlayAnimState(CharacterAnimationState::Run, 1, eng::Rng().Value(), 0);
    }
    eng::NavMeshAgent* nav = Agent();
    if (nav && nav->Enabled()) {
        // Undoes the halt and zero speed that CoRelease leaves on the agent.
        nav->isStopped = false;
        nav->speed = speedUpRatio * MoveSpeed;
    }
}

void HyperCharacter::OnRelease(float delay) {
    if (CurrentState == CharacterState::Win || CurrentState == CharacterState::Attack ||
        CurrentState == CharacterState::Stunned || CurrentState == CharacterState::Die)
        return;
    // Left running, the random walk would call HandleControl again within two seconds and set the
    // released character moving.
    StopCoroutine("CoRandomMove");
    StartCoroutine("CoRelease", CoRelease(delay));
}

eng::Co HyperCharacter::CoRelease(float delay) {
    co_await eng::Wait(delay);
    // Tested again because the state may have changed during the wait; a character stunned, killed
    // or victorious meanwhile must not drop back to Idle.
    if (CurrentState == CharacterState::Win || CurrentState == CharacterState::Stunned || CurrentState == CharacterState::Die)
        co_return;
    CurrentState = CharacterState::Idle;
    moveDirection = {};
    SingleLevelController* level = SingleLevelController::Current();
    // Red light and the party match freeze a released runner in a pose the referee can judge.
    if (level && (level->GameType == Game::RedLight || level->GameType == Game::PartyMatch)) {
        // Picks one of seven triggers, "pause0" to "pause6".
        if (CharAnimController* front = Anim()) front->TriggerAnim("pause" + std::to_string(eng::Rng().RangeInclusive(0, 6)), 1);
    } else {
        PlayAnimState(CharacterAnimationState::Idle, 1, 0, 0);
    }
    if (MoveMode == game::MoveMode::NavigationAgent) {
        if (eng::NavMeshAgent* nav = Agent()) {
            nav->isStopped = true;
            nav->speed = 0;
        }
    } else if (MoveMode == game::MoveMode::CharacterMover) {
        CurrentVelocity = {};
    }
}

void HyperCharacter::MoveDelay(float delay, Vec2 movement) { StartCoroutine("CoMoveDelay", CoMoveDelay(delay, movement)); }

eng::Co HyperCharacter::CoMoveDelay(float delay, Vec2 movement) {
    co_await eng::Wait(delay);
    HandleControl(movement);
    // After the first move the random walk takes over, and it goes on until something stops it by
    // name, as OnRelease does.
    StartCoroutine("CoRandomMove", CoRandomMove());
}

eng::Co HyperCharacter::CoRandomMove() {
    for (;;) {
        co_await eng::Wait(eng::Rng().Range(1.0f, 2.0f));
        float x = eng::Rng().Range(-1.0f, 1.0f);
        // HandleControl normalizes this, so the large y keeps the run almost straight ahead: the
        // widest case, x = 1 and y = 80, turns it by about 0.7 degrees.
        float y = eng::Rng().Range(80.0f, 100.0f);
        HandleControl({x, y});
    }
}

// Milder than Stop: it respects Win and Die and leaves the velocity alone, while Stop forces
// Stunned from any state and clears it.
void HyperCharacter::OnStunned() {
    if (CurrentState == CharacterState::Win || CurrentState == CharacterState::Stunned || CurrentState == CharacterState::Die) return;
    CurrentState = CharacterState::Stunned;
}

void HyperCharacter::Stop() {
    CurrentState = CharacterState::Stunned;
    CurrentVelocity = {};
}

void HyperCharacter::MoveToPos(Vec3 v) {
    if (CurrentState == CharacterState::Stunned) return;
    eng::NavMeshAgent* nav = Agent();
    if (nav && nav->Enabled()) {
        // The destination is renewed even in mid-run. The early return below then keeps the run
        // clip, the sound and eStep from starting over.
        nav->SetDestination(v);
        nav->isStopped = false;
        nav->speed = speedUpRatio * MoveSpeed;
        isPosUpdated = false;
    }
    if (CurrentState == CharacterState::Move) return;
    CurrentState = CharacterState::Move;
    PlayAnimState(CharacterAnimationState::Run, 1, 0, 0);
    if (SingleLevelController* level = SingleLevelController::Current()) level->PlaySound(nullptr, this);
    if (eStep) eStep->Play();
}

// Only stores the target; PhysicsStep does the walking, and only in CharacterMover mode. The
// callback fires once the character is within 0.2 units horizontally.
void HyperCharacter::FollowTarget(eng::Object& point, std::function<void()> callback) {
    followTarget = &point;
    moveCallback = std::move(callback);
}

// Also just a request: nothing moves until UpdateCurrentTile has found a tile, and PhysicsStep
// acts on it only in CharacterMover mode.
void HyperCharacter::MoveToTile(std::function<void(HyperCharacter*)> callback) {
    IsMovingToTile = true;
    moveTileCallback = std::move(callback);
}

void HyperCharacter::UpdateCurrentTile() {
    // Starting one unit up keeps the ray's origin above the surface underfoot, so its length of 10
    // reaches 9 units below the character's position. A miss, or a hit on something else, keeps
    // the last CurrentTile.
    Vec3 origin = GetTransform().Position() + Vec3::Up();
    if (!eng::Physics().Raycast(origin, {0, -1, 0}, 10, rayTileMask, raycastHit)) return;
    if (raycastHit.collider && raycastHit.collider->GetObject()->tag == "PixelTile")
        if (PixelCube* tile = PixelCube::Of(raycastHit.collider->GetObject())) CurrentTile = tile;
}

eng::TweenHandle HyperCharacter::JumpArc(Vec3 pos) {
    PlayAnimState(CharacterAnimationState::Jump, 1, 0, 0);
    Vec3 s = GetTransform().Position();
    float top = s.y + 0.75f * jumpHeight;
    Vec3 d = pos - s;
    // The two inner control points sit a sixth of the way in from each end, at a height measured
    // from the start. The curve does not reach them: with jumpHeight 2 they are 1.5 up, and a
    // level jump peaks at 1.125.
    eng::Bezier path{s, {s.x + d.x / 6, top, s.z + d.z / 6}, {s.x + 5 * d.x / 6, top, s.z + 5 * d.z / 6}, pos};
    return eng::TweenPath(GetTransform(), path, 0.6f).SetDelay(0.1f).SetEase(jumpCurve);
}

void HyperCharacter::EndSpeedUp() {
    if (CurrentState == CharacterState::Move) PlayAnimState(CharacterAnimationState::Run);
    else if (CurrentState == CharacterState::Idle) PlayAnimState(CharacterAnimationState::Idle);
    speedUpRatio = 1;
    // A speed of 0 means the agent was released by CoRelease, so it is left at rest instead of
    // being given MoveSpeed.
    if (eng::NavMeshAgent* nav = Agent(); nav && nav->speed != 0) nav->speed = MoveSpeed;
}

void HyperCharacter::SteerToward(Vec3 point) {
    Vec3 d = point - GetTransform().Position();
    Vec3 unit = d.Normalized();
    // Dropping y shortens the vector when the point is higher or lower, but HandleControl
    // normalizes it again, so height does not slow the approach.
    HandleControl({unit.x, unit.z});
}

// Ignores height, so a target whose pivot is above or below the character can still be reached.
static float HorizontalDistance(Vec3 a, Vec3 b) { return Vec2{a.x - b.x, a.z - b.z}.Length(); }

void HyperCharacter::PhysicsStep() {
    Vec3 here = GetTransform().Position();
    if (followTarget && MoveMode == game::MoveMode::CharacterMover) {
        SteerToward(followTarget->GetTransform().Position());
        if (HorizontalDistance(here, followTarget->GetTransform().Position()) < 0.2f) {
            // Cleared before the callback, so code called from there already finds the walk
            // finished; the tile request below follows the same order.
            followTarget.Reset();
            if (moveCallback) moveCallback();
        }
    }
    if (IsMovingToTile && CurrentTile && MoveMode == game::MoveMode::CharacterMover) {
        Vec3 tile = CurrentTile->GetTransform().Position();
        SteerToward(tile);
        // A fresh threshold each step keeps a crowd from stacking on one exact spot.
        if (HorizontalDistance(here, tile) < eng::Rng().Range(0.4f, 0.7f)) {
            IsMovingToTile = false;
            if (moveTileCallback) moveTileCallback(this);
        }
    }
    // Runs after the steering above, so the moveDirection chosen this step is already in place.
    Character::PhysicsStep();
    if (CurrentState != CharacterState::Win && CurrentState != CharacterState::Stunned && CurrentState != CharacterState::Die &&
        CurrentState == CharacterState::Move) {
        eng::NavMeshAgent* nav = Agent();
        if (Type == CharacterType::AI && nav && nav->IsActiveAndEnabled()) {
            // The agent brakes to a halt up to a centimetre short of its stopping distance.
            constexpr float kArrivalSlack = 0.02f;
            // With a stoppingDistance of 0.5, arrival counts from 0.52. A path still being
            // computed does not count, since its remaining distance says nothing yet.
            if (nav->RemainingDistance() <= nav->stoppingDistance + kArrivalSlack && !isPosUpdated && !nav->PathPending()) {
                isPosUpdated = true;
                NextMove();
            }
        } else if (Type == CharacterType::Player && nav && MoveMode == game::MoveMode::NavigationAgent) {
            // The goal is kept moveRatio units ahead in the steering direction and renewed each
            // step, so the agent follows the input instead of reaching a fixed point. A zero
            // direction puts the goal at the character's own position.
            nextPos = GetTransform().Position() + moveDirection * moveRatio;
            nav->SetDestination(nextPos);
        }
    }
    LookAheadAttack();
    if (IsAggressive) ChaseStep();
}

}  // namespace game
