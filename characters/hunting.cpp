/*
 * Runs both sides of a hide-and-seek hunt. The hider records its floor height while on its feet,
 * so that the cage and a later rescue can use that height after the body has been thrown. The
 * hunter collects leads from two sources: sight, polled in its physics step, and footsteps, pushed
 * in through the level's sound list. A lead is a position plus a flag; the step turns a raised
 * flag into a walk and sets the position back to kNowhere. Being caged is tracked in caged_, apart
 * from CurrentState, because a struck-down hider can be caged as well.
 */
#include "characters/hunting.h"

#include <cmath>

#include "audio/audio_clip.h"
#include "characters/vision.h"
#include "core/random.h"
#include "render/particles.h"
#include "frame/constants.h"
#include "frame/single_level_controller.h"
#include "frame/sound_controller.h"
#include "frame/stage.h"

namespace game {

using eng::Vec3;

namespace {

// Climbs from t itself, so root's own transform counts as under root; a null t gives false.
bool IsUnder(const eng::Transform* t, const eng::Object* root) {
    for (; t; t = t->Parent())
        if (t->GetObject() == root) return true;
    return false;
}

}  // namespace

// ---- the hider

void Human::Serialize(eng::Archive& a) {
    HyperCharacter::Serialize(a);
    a("cage", cage);
    a("eCageSmoke", eCageSmoke);
    a("eRescue", eRescue);
    a("eFootprint", eFootprint);
    a("eTrapMud", eTrapMud);
    a("minDistanceToHuggy", minDistanceToHuggy);
    a("Enemy", Enemy);
    a("hideRadius", hideRadius);
    a("sfxCaught", sfxCaught);
    a("skins", skins);
    a("nontriggerCollider", nontriggerCollider);
}

void Human::SetUp(bool withSkin) {
    HyperCharacter::SetUp(withSkin);
    if (cage) cage->SetActive(false);
    if (skins.empty()) GatherSkins();  // now, dressed, rather than on the first catch mid-level
    if (eFootprint) {
        // Prints stay where they were stepped even while the character walks on, and lie flat
        // whatever way it faces, so each one takes its own three-axis turn at birth.
        eFootprint->startRotation3D = true;
        eng::Transform* parent = GetTransform().Parent();
        // Under a parent the prints are simulated in its space, so they travel with a floor that
        // moves; without one they stay in the world.
        eFootprint->simulationSpace = parent ? eng::SimulationSpace::Custom : eng::SimulationSpace::World;
        eFootprint->customSpace = parent ? parent->GetObject() : nullptr;
    }
}

void Human::PhysicsStep() {
    HyperCharacter::PhysicsStep();
    // Height is sampled only while the body is not tossed, so feetY_ holds the last floor height
    // through a tumble.
    if (!isTossed) {
        feetY_ = GetTransform().Position().y;
        feetKnown_ = true;
    } else if (caged_ && cage) {
        // The body may still roll a little: the cage keeps upright over it.
        eng::Transform& t = cage->GetTransform();
        t.SetPosition(CagePoint());
        t.SetRotation(eng::Quat{});
    }
    if (!eFootprint) return;
    // A print lies flat and points the way the feet did; the particles' angles are degrees, and the
    // yaw is the one relative to the parent, the space the prints live in.
    Vec3 turn{90, 90 - GetTransform().LocalEuler().y, 90};
    // Equal ends leave no random spread. A character turned 30 degrees from its parent prints at
    // {90, 60, 90}.
    eFootprint->startRotationMin = turn;
    eFootprint->startRotationMax = turn;
}

void Human::MoveToRandomPos() {
    if (CurrentState == CharacterState::Stunned || CurrentState == CharacterState::Die || IsStageOver()) return;
    moveAngle = eng::Rng().Range(0.0f, 2 * eng::kPi);
    // Each axis draws its own reach, so the goal lies on an ellipse rather than a circle. At 45
    // degrees with across 5 and along 2 the step is about {3.54, 0, 1.41}, some 3.8 units long,
    // still between the two radii.
    float across = eng::Rng().Range(hideRadius.min, hideRadius.max);
    float along = eng::Rng().Range(hideRadius.min, hideRadius.max);
    movePos = GetTransform().Position() + Vec3{std::sin(moveAngle) * across, 0, std::cos(moveAngle) * along};
    MoveToPos(movePos);
}

void Human::GatherSkins() {
    if (!GetObject()) return;
    std::vector<eng::MeshRenderer*> found;
    GetObject()->GetComponentsInChildren(found, true);
    skins.reserve(found.size());
    for (eng::MeshRenderer* r : found)
        if (!cage || !IsUnder(&r->GetTransform(), cage.Get())) skins.emplace_back(r);
}

// Gathers late if SetUp found nothing or has not run; the cage's renderers are left out, so hiding
// the hider does not hide its cage.
void Human::SetVisibility(bool visible) {
    if (skins.empty()) GatherSkins();
    for (auto& r : skins)
        if (r) r->SetEnabled(visible);
}

void Human::SetNontriggerColliderActive(bool active) {
    if (nontriggerCollider) nontriggerCollider->SetEnabled(active);
}

// Listeners are told first, while CurrentState still has its old value and IsCaged() may still be
// false. The catcher may be null; it is only used to decide whether the caught sound plays, which
// it does for the stage's main character.
void Human::GetCaught(HyperCharacter* catcher) {
    if (OnGetCaught) OnGetCaught(this);
    CurrentState = CharacterState::Stunned;
    PlayAnimState(CharacterAnimationState::Scare);
    StageBase* stage = StageBase::Instance();
    if (catcher && stage && catcher == stage->MainCharacter) PlaySfx(sfxCaught.Get());
    CurrentVelocity = {};
    if (eng::NavMeshAgent* nav = Agent(); nav && nav->Enabled()) nav->isStopped = true;
    if (cage) cage->SetActive(true);
    caged_ = true;
    // A hider caught while hidden must be seen in its cage.
    SetVisibility(true);
    if (eCageSmoke) eCageSmoke->Play();
    SetNontriggerColliderActive(false);
}

eng::Vec3 Human::CagePoint() const {
    Vec3 at = GetTransform().Position();
    // A tossed body may be off the floor, so its own height is replaced by the last one it stood
    // at; x and z still follow the body.
    if (isTossed && feetKnown_) at.y = feetY_;
    return at;
}

// Unlike GetCaught, this leaves CurrentState alone and does not raise OnGetCaught. With no cage
// object it does nothing, and IsCaged() keeps its value.
void Human::CageWhereItLies() {
    if (!cage) return;
    cage->SetActive(true);
    caged_ = true;
    eng::Transform& t = cage->GetTransform();
    t.SetPosition(CagePoint());
    t.SetRotation(eng::Quat{});
    SetVisibility(true);
    if (eCageSmoke) eCageSmoke->Play();
}

void Human::StandUp() {
    // The body stops tumbling and stands where it lay; its legs come back the way it moves.
    Revive();
    CurrentVelocity = {};
    moveDirection = {};
    PlayAnimState(CharacterAnimationState::Idle);
    // Only the height is restored: a body lying at {3, 0.4, 5} that last stood at height 0 gets up
    // at {3, 0, 5}.
    if (feetKnown_) {
        Vec3 at = GetTransform().Position();
        GetTransform().SetPosition({at.x, feetY_, at.z});
    }
    // PhysicsStep and CageWhereItLies place the cage in world space; this puts it back at its
    // parent's origin, ready for the next catch.
    if (cage) {
        cage->GetTransform().SetLocalPosition({});
        cage->GetTransform().SetLocalRotation(eng::Quat{});
    }
    eng::CharacterController* mover = Controller();
    eng::NavMeshAgent* nav = Agent();
    if (MoveMode == game::MoveMode::NavigationAgent) {
        if (mover) mover->SetEnabled(false);
        if (nav) {
            nav->SetEnabled(true);
            // The agent stays halted until MoveToPos or HandleControl releases it; for an AI hider
            // that comes from StartMoving at the end of GetRescued.
            nav->isStopped = true;
        }
    } else if (nav && MoveMode == game::MoveMode::CharacterMover) {
        nav->SetEnabled(false);
    }
}

void Human::GetRescued() {
    // Read before anything else, since the state it depends on is changed further down.
    bool down = CurrentState == CharacterState::Die || isTossed;
    if (eRescue) eRescue->Play();
    if (cage) cage->SetActive(false);
    caged_ = false;
    if (down) StandUp();
    if (OnGetRescued) OnGetRescued();
    // Idle has to be set before StartMoving, because MoveToRandomPos and MoveToPos both refuse a
    // stunned character. OnGetRescued has already run by then, so its listeners can still see the
    // caught state.
    CurrentState = CharacterState::Idle;
    SetNontriggerColliderActive(true);
    if (Type == CharacterType::AI) StartMoving();
}

// ---- the hunter

float Huggy::LastHeardDistance() const { return eng::Distance(GetTransform().Position(), lastHeardPos); }
// Both distances are measured from where the hunter is now, so they change as it walks. From the
// origin kNowhere is about 14,140 units away, which lets any real lead win the comparison.
float Huggy::LastSeenDistance() const { return eng::Distance(GetTransform().Position(), lastSeenPos); }

void Huggy::Serialize(eng::Archive& a) {
    HyperCharacter::Serialize(a);
    a("hearRange", hearRange);
}

void Huggy::SetUp(bool withSkin) {
    HyperCharacter::SetUp(withSkin);
    SingleLevelController* level = SingleLevelController::Current();
    // Set up again on the same level, it keeps the one subscription it has.
    if (!level || listeningTo_ == level) return;
    listeningTo_ = level;
    // The list outlives this call, so the callback holds a reference and tests it before use.
    level->OnSoundPlay.push_back([self = eng::Ref<Huggy>(this)](HyperCharacter* c) {
        if (self) self->Hear(c);
    });
}

void Huggy::Hear(HyperCharacter* c) {
    if (!c || c->Role != CharacterRole::Hide) return;
    Vec3 at = c->GetTransform().Position();
    soundDistance = eng::Distance(at, GetTransform().Position());
    // A step must be within range and nearer than the lead already held. With hearRange 20 and a
    // lead 12 units away, a step at 15 is ignored and one at 8 replaces the lead.
    if (soundDistance > hearRange || soundDistance >= LastHeardDistance()) return;
    lastHeardPos = at;
    heardSomething = true;
    isPosUpdated = false;
    // Only the nearer lead is followed.
    if (LastHeardDistance() > LastSeenDistance()) heardSomething = false;
    else seenSomething = false;
}

void Huggy::MoveToRandomPos() {
    if (CurrentState == CharacterState::Stunned || CurrentState == CharacterState::Die || IsStageOver()) return;
    SingleLevelController* level = SingleLevelController::Current();
    eng::Vec4 b = level ? level->Bounds : eng::Vec4{};
    // Bounds holds the low X and Z in x and y, the high X and Z in z and w; the goal keeps the
    // hunter's own height.
    movePos = {eng::Rng().Range(b.x, b.z), GetTransform().Position().y, eng::Rng().Range(b.y, b.w)};
    MoveToPos(movePos);
}

// Stunned is what makes the halt last: MoveToPos refuses that state, and PhysicsStep returns
// before looking or following a lead.
void Huggy::Stop() {
    isPosUpdated = true;
    CurrentVelocity = {};
    if (eng::NavMeshAgent* nav = Agent(); nav && nav->Enabled()) nav->isStopped = true;
    CurrentState = CharacterState::Stunned;
    PlayAnimState(CharacterAnimationState::Idle);
}

void Huggy::Celebrate() {
    if (CharAnimController* front = Anim()) front->ResetCurrentTrigger();
    CurrentVelocity = {};
    // In Win, HandleControl and OnRelease turn away, so later steering input cannot start a run
    // over the celebration.
    CurrentState = CharacterState::Win;
    if (dialog) dialog->SetActive(false);
    PlayAnimState(CharacterAnimationState::Win);
}

void Huggy::PhysicsStep() {
    // Mid-swing it stands where it struck until the clip hands it back.
    if (CurrentState == CharacterState::Attack) return;
    HyperCharacter::PhysicsStep();
    // Stopped (the hunt is over, or stunned), it neither looks nor strikes.
    if (Role == CharacterRole::None || CurrentState == CharacterState::Stunned) return;
    // Sight comes before the Player test, so a player's hunter also catches and strikes; only the
    // walking towards leads below is left to AI hunters.
    if (Look()) return;
    if (CurrentState == CharacterState::Die || Type == CharacterType::Player) return;
    if (heardSomething) {
        heardSomething = false;
        // Set before MoveToPos, which clears it again when an enabled agent takes the destination.
        // The arrival check then waits for this walk to end.
        isPosUpdated = true;
        MoveToPos(lastHeardPos);
        // A used lead goes back to kNowhere; otherwise the next footstep would have to be nearer
        // than a place already dealt with.
        lastHeardPos = kNowhere;
    }
    // Handled after hearing, so if both flags are up the sighting sets the final destination.
    if (seenSomething) {
        seenSomething = false;
        isPosUpdated = true;
        MoveToPos(lastSeenPos);
        lastSeenPos = kNowhere;
    }
}

// The fov shape is asked first and circleFOV only when it sees nothing. A sighting is recorded as
// a lead before the role matters, so a Killer out of reach walks towards it. True is returned only
// for a strike.
bool Huggy::Look() {
    eng::Collider* seen = fov ? fov->GetSeenVictim() : nullptr;
    if (!seen && circleFOV) seen = circleFOV->GetSeenVictim();
    seenObject = seen;
    if (!seen || seen->GetObject()->tag != Constants::Tag::Human) return false;
    lastSeenPos = seen->GetTransform().Position();
    seenSomething = true;
    Human* hider = seen->GetObject()->GetComponentInParent<Human>();
    if (!hider) return false;
    if (Role == CharacterRole::Killer) {
        // The limit is inclusive: an attackRange of 1.5 and a hitBoxRadius of 0.5 strike at 2
        // units or less.
        float reach = attackRange + hitBoxRadius;
        if (hider->CurrentState != CharacterState::Die &&
            eng::Distance(hider->GetTransform().Position(), GetTransform().Position()) <= reach) {
            Attack(hider);
            // The strike uses up the sighting, so the hunter does not set off for the victim's
            // position afterwards.
            seenSomething = false;
            return true;
        }
    } else if (Role == CharacterRole::Seek) {
        // A Seek hunter needs sight alone, with no distance test. Skipping stunned hiders keeps
        // one already caught from being caught again on every step.
        if (hider->CurrentState != CharacterState::Stunned && !hider->ShieldOn) hider->GetCaught(this);
    }
    return false;
}

void Huggy::PlaySwing() { PlayAnimState(CharacterAnimationState::Attack, 1); }

// Called back by the attack clip: 1 lands the blow, 2 ends the swing. PhysicsStep does nothing
// during Attack, so the swing depends on 2 to get the hunter moving again.
void Huggy::OnAnimCallback(int state) {
    switch (state) {
        case 1:
            // A swing cut short by a stop lands on nobody.
            if (CurrentState == CharacterState::Attack && target && target->CurrentState != CharacterState::Die) {
                Vec3 d = target->GetTransform().Position() - GetTransform().Position();
                // The direction is normalized, so the push is 200 at any range; the sound gets the
                // real distance.
                target->GetHit(d.Normalized() * 200, true);
                PlayHitSfx(d.Length());
                if (Type == CharacterType::Player) Haptic(eng::HapticKind::Selection);
            }
            break;
        case 2:
            if (!IsStageOver()) {
                CurrentState = CharacterState::Idle;
                NextMove();
            }
            break;
        default: break;
    }
}

}  // namespace game
