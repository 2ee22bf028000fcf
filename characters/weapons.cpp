/*
 * Carries projectiles from launch to landing and recycles them with their muzzle flashes. The pool
 * picks an idle copy or makes one, rearms it, sets it at the muzzle at zero scale and switches it
 * on; the caller then launches it with Activate. Trigger contacts decide the rest: a character is
 * hit while the shot flies on, the ground stops it, and either contact starts the blast if there
 * is one. A timer started at launch and restarted on landing retires the shot, so a reused shot
 * has to be rearmed before its next launch.
 */
#include "characters/weapons.h"

#include <cmath>

#include "characters/character.h"
#include "core/world.h"
#include "frame/constants.h"
#include "frame/sound_controller.h"
#include "frame/visual_components.h"
#include "tween/tween_props.h"

namespace game {

// Returns a copy, so a caller can't change the table through it.
Weapon WeaponController::GetWeapon(int index) const {
    if (index < 0 || index >= static_cast<int>(ListWeapons.size())) return {};
    return ListWeapons[static_cast<size_t>(index)];
}

void Bullet::Serialize(eng::Archive& a) {
    a("rigid", rigid);
    a("col", col);
    a("explosionCol", explosionCol);
    a("explosionDuration", explosionDuration);
    a("explosionSfx", explosionSfx);
    a("meshRenderer", meshRenderer);
    a("eHit", eHit);
    a("trail", trail);
    a("eTrail", eTrail);
    a("shootingAngle", shootingAngle);
    a("velocity", velocity);
    a("selfDestroyTime", selfDestroyTime);
    a("IsHeavy", IsHeavy);
}

void Bullet::Activate(eng::Vec3 target, eng::InlineFunction<void()> hitGround, int onlyTarget) {
    targetPos = target;
    onHitGround = std::move(hitGround);
    fixedTarget = onlyTarget;
    if (explosionCol) {
        explosionCol->SetEnabled(false);
        if (col) {
            // The blast volume takes the projectile's trigger flag, tag and layer, so whatever
            // tells contacts apart by these treats both alike.
            explosionCol->isTrigger = col->isTrigger;
            explosionCol->GetObject()->tag = col->GetObject()->tag;
            explosionCol->GetObject()->SetLayer(col->GetObject()->Layer());
        }
        // The full radius is read once, before the next line shrinks it to zero; CoExplode grows
        // back to it and Rearm restores it.
        if (originExplosionSize == 0) originExplosionSize = explosionCol->Radius();
        explosionCol->SetRadius(0);
    }
    isActive = true;
    eng::TweenLocalScale(GetTransform(), eng::Vec3::One(), 0.1f);
    eng::Vec3 dir = (targetPos - GetTransform().Position()).Normalized();
    // The slant is the tangent of the angle added along world -z: 45 degrees adds -1 to the z of a
    // unit direction. The sum is not normalised again.
    if (IsHeavy) dir = dir + eng::Vec3{0, 0, -1} * std::tan(shootingAngle * eng::kDeg2Rad);
    if (rigid) rigid->AddForce(dir * velocity, eng::ForceMode::Impulse);
    ScheduleSelfDestroy();
}

// Cancelling first makes this a restart: with 5 seconds set, a shot that lands 2 seconds after
// launch is retired at 7, not at 5.
void Bullet::ScheduleSelfDestroy() {
    CancelInvoke("SelfDestroy");
    Invoke("SelfDestroy", selfDestroyTime, [this] { Retire(); });
}

void Bullet::Retire() {
    isActive = false;
    // A shot retired early must drop its timer, or the timer could switch it off in the middle of
    // its next flight.
    CancelInvoke("SelfDestroy");
    if (kept) GetObject()->SetActive(false);
    else GetObject()->GetWorld().Destroy(GetObject());
}

void Bullet::Rearm() {
    isActive = false;
    CancelInvoke("SelfDestroy");
    StopAllCoroutines();
    onHitGround.Reset();
    // Impact turns gravity off on the body itself, so the copy's own setting is taken at the first
    // arming and written back at later ones.
    if (rigid) {
        // The first arming sees the copy as it was made.
        if (!armed_) gravity_ = rigid->useGravity;
        rigid->SetVelocity(eng::Vec3::Zero());
        rigid->SetAngularVelocity(eng::Vec3::Zero());
        rigid->useGravity = gravity_;
    }
    armed_ = true;
    if (col) col->SetEnabled(true);
    if (trail) trail->Clear();
    if (meshRenderer) meshRenderer->SetEnabled(true);
    if (eTrail) eTrail->Play();
    if (explosionCol) {
        // A growth still running from the last blast would go on writing the radius after it is
        // restored below.
        eng::TweenEngine().Kill(blastTween_);
        explosionCol->SetEnabled(false);
        if (originExplosionSize != 0) explosionCol->SetRadius(originExplosionSize);
    }
}

float Bullet::GetArriveTime(eng::Vec3 pos) const {
    return velocity != 0 ? eng::Distance(GetTransform().Position(), pos) / velocity : 0.0f;
}

void Bullet::FixedUpdate() {
    if (!isActive || !rigid) return;
    eng::Vec3 v = rigid->Velocity();
    // Below a speed of about 0.000001 there is no direction to face, so the last rotation stays.
    if (v.SqrLength() > 1e-12f) GetTransform().SetRotation(eng::Quat::LookRotation(v));
}

void Bullet::OnTriggerEnter(eng::Collider& other) {
    if (!isActive) return;
    const std::string& tag = other.GetObject()->tag;
    if (tag == Constants::Tag::Player) {
        Character* victim = other.GetObject()->GetComponentInParent<Character>();
        if (!victim) return;
        // With a fixed target, other characters are passed through with neither a hit nor a blast.
        if (fixedTarget != -1 && victim->GetInstanceID() != fixedTarget) return;
        victim->OnHit(1, false);  // it flies on, to the ground
    } else if (tag == Constants::Tag::Ground) {
        // Stopping comes before the callback, which therefore finds the shot at rest and inactive.
        Impact();
        if (onHitGround) onHitGround();
    } else {
        return;
    }
    if (explosionCol) StartCoroutine("CoExplode", CoExplode());
}

void Bullet::Impact() {
    if (!isActive) return;
    isActive = false;
    if (rigid) {
        rigid->SetVelocity(eng::Vec3::Zero());
        rigid->SetAngularVelocity(eng::Vec3::Zero());
        rigid->useGravity = false;
    }
    if (col) col->SetEnabled(false);
    if (trail) trail->Clear();
    if (meshRenderer) meshRenderer->SetEnabled(false);
    if (eHit) eHit->Play();
    if (eTrail) eTrail->Stop();
    // The object stays switched on for another full delay, which leaves the hit effect and the
    // blast time to play.
    ScheduleSelfDestroy();
}

eng::Co Bullet::CoExplode() {
    co_await eng::Wait(0.02f);
    if (!explosionCol) co_return;
    eng::SphereCollider* blast = explosionCol.Get();
    blast->SetEnabled(true);
    // The radius grows over a third of the duration and then holds: with 0.5 seconds it is full
    // after about 0.17.
    blastTween_ = eng::TweenEngine().TweenFloat(blast->GetId(), [blast] { return blast->Radius(); },
                                  [blast](float r) { blast->SetRadius(r); }, originExplosionSize,
                                  explosionDuration / 3);
    if (SoundController::Instance()) SoundController::Instance()->PlaySingle(explosionSfx.Get());
    co_await eng::Wait(explosionDuration);
    if (explosionCol) explosionCol->SetEnabled(false);
}

// Shows the one item whose index is `type`; an index outside the list hides them all.
void WeaponBullet::SetUp(int type) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]) items[i]->SetActive(static_cast<int>(i) == type);
}

eng::Object* ShotPool::Idle(std::vector<eng::Ref<eng::Object>>& kept, const eng::Object& from, eng::Transform* parent) {
    for (eng::Ref<eng::Object>& r : kept)
        if (r && !r->ActiveSelf()) {
            r->GetTransform().SetParent(parent, false);
            return r.Get();
        }
    eng::Object* copy = from.GetWorld().Instantiate(from, parent);
    if (!copy) return nullptr;
    // A slot of one destroyed with its level is taken again.
    for (eng::Ref<eng::Object>& r : kept)
        if (!r) {
            r = copy;
            return copy;
        }
    kept.emplace_back(copy);
    return copy;
}

void ShotPool::Reserve(const eng::Object& bulletTemplate, const eng::Object* flashTemplate, eng::Transform* parent, int count) {
    auto fill = [&](std::vector<eng::Ref<eng::Object>>& kept, const eng::Object& from) {
        int idle = 0;
        // Shots in flight don't count as idle: with two idle and a count of five, three are made.
        for (const eng::Ref<eng::Object>& r : kept) idle += r && !r->ActiveSelf();
        for (; idle < count; ++idle)
            if (eng::Object* copy = from.GetWorld().Instantiate(from, parent)) {
                copy->SetActive(false);
                kept.emplace_back(copy);
            }
    };
    fill(shots_, bulletTemplate);
    if (flashTemplate) fill(flashes_, *flashTemplate);
}

Bullet* ShotPool::Fire(const eng::Object& bulletTemplate, eng::Transform* parent, eng::Transform& muzzle,
                       const eng::Object* flashTemplate) {
    eng::Object* shot = Idle(shots_, bulletTemplate, parent);
    Bullet* b = shot ? shot->GetComponent<Bullet>() : nullptr;
    if (!b) return nullptr;
    // Marked before launch, so that Retire switches it off instead of destroying it.
    b->kept = true;
    b->Rearm();
    shot->GetTransform().SetPosition(muzzle.Position());
    shot->GetTransform().SetRotation({});
    shot->GetTransform().SetLocalScale(eng::Vec3::Zero());
    // Templates wait switched off; the copy flies.
    shot->SetActive(true);
    if (flashTemplate)
        if (eng::Object* flash = Idle(flashes_, *flashTemplate, &muzzle)) {
            flash->GetTransform().SetLocalPosition({});
            flash->GetTransform().SetLocalRotation({});
            flash->SetActive(true);
            if (auto* recycler = flash->GetComponent<ParticleRecycler>()) {
                recycler->kept = true;
                recycler->Play();
            } else if (auto* ps = flash->GetComponentInChildren<eng::ParticleSystem>(true)) {
                ps->Play();
            }
        }
    return b;
}

}  // namespace game
