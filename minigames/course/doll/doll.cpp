/*
 * Turns the doll's head, judges what she faces or can see, and fires pooled bullets at characters.
 * The methods that need her head or muzzles call FindParts first, so these may come from content
 * or, later, from a DollModel on the same object. TurnHead reports its end through one stored
 * callback and the IsDoneRotating flag, which callers poll or wait on. Shoot stops its target
 * first, then fires, and schedules a delayed strike that checks the target and the level again
 * before it kills.
 */
#include "minigames/course/doll/doll.h"

#include "characters/weapons.h"
#include "core/random.h"
#include "core/world.h"
#include "frame/constants.h"
#include "frame/single_level_controller.h"
#include "frame/sound_controller.h"
#include "minigames/course/doll/doll_model.h"
#include "tween/tween_props.h"

namespace game {

using eng::Vec3;

// Null counts as out of play, so callers can pass the result of Ref::Get() unchecked. A stunned
// character is still in play and can be shot.
bool InPlay(const HyperCharacter* c) {
    return c && c->CurrentState != CharacterState::Win && c->CurrentState != CharacterState::Die;
}

Vec3 AimOf(const HyperCharacter& c) {
    return c.HitPoint ? c.HitPoint->GetTransform().Position() : c.GetTransform().Position();
}

// Stunned characters keep whatever velocity they had.
void Freeze(HyperCharacter& c) {
    c.OnStunned();
    // Only the horizontal part is cleared; y is kept, so a character stunned in the air goes on
    // falling.
    c.CurrentVelocity = {0, c.CurrentVelocity.y, 0};
}

void Doll::Serialize(eng::Archive& a) {
    a("eShoot", eShoot);
    a("bullet", bullet);
    a("head", head);
    a("animDuration", animDuration);
    a("muzzles", muzzles);
    a("sfxTurning", sfxTurning);
    a("sfxShot", sfxShot);
}

void Doll::Start() { FindParts(); }

void Doll::FindParts() {
    // Head and muzzles are filled separately below, so a part set by content is never replaced by
    // the model's.
    if (head && !muzzles.empty()) return;
    DollModel* model = GetObject() ? GetObject()->GetComponent<DollModel>() : nullptr;
    if (!model) return;
    if (!head) head = model->head;
    if (muzzles.empty()) muzzles = model->eyes;
}

void Doll::SetWatching(bool watching) {
    if (DollModel* model = GetObject() ? GetObject()->GetComponent<DollModel>() : nullptr) model->SetWatching(watching);
}

void Doll::TurnHead(std::function<void()> done) {
    FindParts();
    PlaySfx(sfxTurning.Get());
    IsDoneRotating = false;
    // There is one slot for the callback: a turn begun before the last one has ended replaces the
    // earlier callback.
    turnDone_ = std::move(done);
    auto finish = [self = eng::Ref<Doll>(this)] {
        if (!self) return;
        self->IsDoneRotating = true;
        // The flag is set and the callback moved to a local first, so a callback may itself call
        // TurnHead and store a new one while it runs.
        if (auto cb = std::move(self->turnDone_)) cb();
    };
    // Without a head the turn ends at once, and the callback runs before TurnHead returns.
    if (!head) {
        finish();
        return;
    }
    eng::TweenRotateBy(head->GetTransform(), Vec3::Up(), 180, eng::Rng().Range(animDuration.min, animDuration.max))
        .OnComplete(finish);
}

bool Doll::Faces(Vec3 point) {
    FindParts();
    // With no head or eye to judge by she counts as facing the point, so callers do not turn her
    // for nothing.
    if (!head || muzzles.empty() || !muzzles[0]) return true;
    // The eyes sit on the face: she faces a point that lies on their side of the head.
    Vec3 centre = head->GetTransform().Position();
    Vec3 eyes = muzzles[0]->GetTransform().Position() - centre, toPoint = point - centre;
    // A dot product on the ground plane. With the eyes at x 0, z 1 from the centre, a point at 3,
    // 10 gives 10 and is faced; one at 3, -10 gives -10 and is not. Exactly sideways gives 0,
    // which counts as not faced.
    return eyes.x * toPoint.x + eyes.z * toPoint.z > 0;
}

bool Doll::CanSeeTarget(Vec3 point) {
    FindParts();
    if (muzzles.empty() || !muzzles[0]) return true;
    Vec3 eye = muzzles[0]->GetTransform().Position();
    Vec3 d = point - eye;
    float distance = d.Length();
    // Also keeps the division by distance below away from zero.
    if (distance < 1e-4f) return true;
    hitInfo = {};
    // The ray ends at the point itself, so nothing behind the target can block the view.
    if (!eng::Physics().Raycast(eye, d * (1 / distance), distance, eng::kAllLayers, hitInfo)) return true;
    return !hitInfo.collider || hitInfo.collider->GetObject()->tag != Constants::Tag::Obstacle;
}

void Doll::ReserveShots(int count) {
    FindParts();
    if (!bullet) return;
    shots_.Reserve(*bullet, eShoot.Get(), GetTransform().Parent(), count);
    // Each flash plays on its muzzle.
    for (auto& m : muzzles)
        if (m) m->GetTransform().ReserveChildren(static_cast<size_t>(count));
}

void Doll::Shoot(HyperCharacter* target, bool needsSight) {
    FindParts();
    // Whoever is over the line or already down is never fired at.
    if (!InPlay(target) || (needsSight && !CanSeeTarget(AimOf(*target)))) return;
    target->OnRelease(0);
    // The state is read again after the release, and a character already stunned is not stunned a
    // second time.
    if (target->CurrentState != CharacterState::Win && target->CurrentState != CharacterState::Stunned &&
        target->CurrentState != CharacterState::Die)
        Freeze(*target);
    // The target has been stopped by now, even if a missing bullet or muzzle ends the call here.
    if (!bullet || muzzles.empty()) return;
    eng::Object* muzzle = muzzles[static_cast<size_t>(eng::Rng().Range(0, static_cast<int>(muzzles.size())))].Get();
    if (!muzzle) return;
    Bullet* b = shots_.Fire(*bullet, GetTransform().Parent(), muzzle->GetTransform(), eShoot.Get());
    PlaySfx(sfxShot.Get());
    if (!b) return;
    b->Activate(AimOf(*target), [shot = eng::Ref<Bullet>(b)] {
        if (shot) shot->Retire();
    }, target->GetInstanceID());
    // The bullet kills on contact; one that slips past a running target is made good when its
    // flight time is up, unless the level has stopped meanwhile.
    Invoke("Strike", b->GetArriveTime(target->GetTransform().Position()),
           [self = eng::Ref<Doll>(this), who = eng::Ref<HyperCharacter>(target)] {
               HyperCharacter* c = who.Get();
               // Contact may have killed the target, or it may have crossed the line, while the
               // bullet flew; then nothing more is done.
               if (!self || !InPlay(c)) return;
               SingleLevelController* owner = self->level.Get();
               if (!owner) owner = SingleLevelController::Current();
               if (owner && owner->IsLevelReady) c->GetHit({}, true);
           });
}

}  // namespace game
