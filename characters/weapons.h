// The armoury: projectiles the doll and the guards fire at a chosen victim, hit boxes that report
// what they touch, the table of hand weapons, and a look switcher for projectiles.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/archive.h"
#include "core/asset.h"
#include "core/ref.h"
#include "physics/collider.h"
#include "physics/physics_events.h"
#include "physics/rigidbody.h"
#include "render/components.h"
#include "render/particles.h"
#include "tween/tweens.h"
#include "frame/utilities.h"

namespace eng { class AudioClip; }

namespace game {

struct Weapon {
    int ID = 0;
    std::string Avatar;
    float Range = 0;  // reach of a swing
    void Serialize(eng::Archive& a) { a("ID", ID); a("Avatar", Avatar); a("Range", Range); }
};

class WeaponController : public eng::Behaviour<WeaponController, Singleton<WeaponController>> {
public:
    static constexpr const char* kTypeName = "WeaponController";
    std::vector<Weapon> ListWeapons;
    void Serialize(eng::Archive& a) override { a("ListWeapons", ListWeapons); }
    // The empty record (ID 0, range 0) for an index outside the table.
    Weapon GetWeapon(int index) const;
};

class Bullet : public eng::Behaviour<Bullet>, public eng::PhysicsEvents {
public:
    static constexpr const char* kTypeName = "Bullet";
    eng::Ref<eng::Rigidbody> rigid;
    eng::Ref<eng::Collider> col;
    eng::Ref<eng::SphereCollider> explosionCol;  // optional blast volume
    float explosionDuration = 0.5f;
    eng::Asset<eng::AudioClip> explosionSfx;
    eng::Ref<eng::MeshRenderer> meshRenderer;
    eng::Ref<eng::ParticleSystem> eHit;
    eng::Ref<eng::TrailRenderer> trail;
    eng::Ref<eng::ParticleSystem> eTrail;
    float shootingAngle = 1;  // degrees
    float velocity = 1;       // launch speed
    float selfDestroyTime = 5;
    bool IsHeavy = false;     // a slanted course instead of a straight one

    bool isActive = false;
    bool kept = false;  // owned by a ShotPool: a spent shot is switched off, not destroyed
    eng::Vec3 targetPos;
    eng::UncopiedFunction<void()> onHitGround;  // held in place: a shot's launch allocates nothing
    float originExplosionSize = 0;
    int fixedTarget = -1;  // the only character (instance id) it may hit; -1 for any

    void Serialize(eng::Archive& a) override;
    // Launches towards `target`; `hitGround` runs when it lands.
    void Activate(eng::Vec3 target, eng::InlineFunction<void()> hitGround, int onlyTarget);
    // Done with: back to its pool (switched off) or destroyed.
    void Retire();
    // A spent shot made as it was copied: at rest, seen, able to hit, nothing pending.
    void Rearm();
    // Seconds to reach `pos` at the launch speed, gravity ignored.
    float GetArriveTime(eng::Vec3 pos) const;
    void FixedUpdate() override;
    void OnTriggerEnter(eng::Collider& other) override;

private:
    void Impact();
    void ScheduleSelfDestroy();
    eng::Co CoExplode();
    bool gravity_ = false;  // the copy's own setting; a landing switches it off
    bool armed_ = false;
    eng::TweenId blastTween_;
};

// A shooter's shots and muzzle flashes. Spent ones are switched off and fired again, so once the
// busiest volley has been fired a shot copies nothing. A copied shooter starts with none.
class ShotPool {
public:
    ShotPool() = default;
    ShotPool(const ShotPool&) {}
    ShotPool& operator=(const ShotPool&) { return *this; }

    // A shot leaving `muzzle`: a copy of `bulletTemplate` under `parent` at the muzzle, at zero
    // scale and rotation (it grows in as it leaves), switched on, and a flash like
    // `flashTemplate` (when given) played at the muzzle. Null when the template carries no Bullet;
    // the caller launches it.
    Bullet* Fire(const eng::Object& bulletTemplate, eng::Transform* parent, eng::Transform& muzzle,
                 const eng::Object* flashTemplate);

    // At least `count` idle shots and flashes under `parent`, made now (at a level's start) rather
    // than in the middle of a volley.
    void Reserve(const eng::Object& bulletTemplate, const eng::Object* flashTemplate, eng::Transform* parent, int count);

private:
    // An idle kept copy of `from` (moved under `parent`), or a new one kept from now on.
    eng::Object* Idle(std::vector<eng::Ref<eng::Object>>& kept, const eng::Object& from, eng::Transform* parent);
    std::vector<eng::Ref<eng::Object>> shots_, flashes_;
};

// A trigger volume on a character that reports what enters it.
class HitBox : public eng::Behaviour<HitBox>, public eng::PhysicsEvents {
public:
    static constexpr const char* kTypeName = "HitBox";
    std::function<void(eng::Object* self, eng::Object* other)> OnHit;
    void OnTriggerEnter(eng::Collider& other) override {
        if (OnHit) OnHit(GetObject(), other.GetObject());
    }
};

class WeaponBullet : public eng::Behaviour<WeaponBullet> {
public:
    static constexpr const char* kTypeName = "WeaponBullet";
    std::vector<eng::Ref<eng::Object>> items;
    int ID = 0;
    void Serialize(eng::Archive& a) override { a("items", items); a("ID", ID); }
    void SetUp(int type);
};

}  // namespace game
