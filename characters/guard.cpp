#include "characters/guard.h"

#include <string>

#include "audio/audio_clip.h"
#include "characters/weapons.h"
#include "core/random.h"
#include "core/world.h"
#include "render/particles.h"
#include "frame/sound_controller.h"
#include "frame/visual_components.h"

namespace game {

using eng::Vec3;

namespace {

eng::Object* FindDeep(eng::Transform& t, const char* name) {
    eng::Transform* found = t.FindInDescendants(name);
    return found ? found->GetObject() : nullptr;
}

void SetShown(const eng::Ref<eng::Object>& o, bool shown) {
    if (o) o->SetActive(shown);
}

// The side-on stance puts the left arm in line with the target; the right hand needs a small turn.
constexpr float kLeftHandYaw = 80;    // degrees
constexpr float kRightHandYaw = -14;  // degrees

}  // namespace

void Guard::Serialize(eng::Archive& a) {
    HyperCharacter::Serialize(a);
    a("eShoot", eShoot);
    a("bullet", bullet);
    a("muzzle", muzzle);
    a("AK", AK);
    a("pistolR", pistolR);
    a("pistolL", pistolL);
    a("usingPistol", usingPistol);
    a("sfxShot", sfxShot);
}

eng::Object* Guard::MuzzleOf(eng::Object* gun) {
    if (!gun) return nullptr;
    eng::Transform* m = gun->GetTransform().Find("muzzle");
    return m ? m->GetObject() : nullptr;
}

eng::Object* Guard::Model() {
    CharAnimController* front = Anim();
    eng::Animator* animator = front ? front->GetAnimator() : nullptr;
    // An animator on the guard itself would turn the whole guard, body colliders and all.
    if (!animator || animator->GetObject() == GetObject()) return nullptr;
    return animator->GetObject();
}

void Guard::FindGuns() {
    if (!GetObject()) return;
    eng::Transform& root = GetTransform();
    if (!AK) AK = FindDeep(root, "AK");
    if (!pistolR) pistolR = FindDeep(root, "pistolR");
    if (!pistolL) pistolL = FindDeep(root, "pistolL");
}

void Guard::SetUp(bool /*withSkin*/) {
    HyperCharacter::SetUp(false);
    FindGuns();
    if (CharAnimController* front = Anim()) front->TriggerAnim(usingPistol ? "idle pistol" : "idle gun");
    SetShown(AK, !usingPistol);
    SetShown(pistolR, usingPistol);
    SetShown(pistolL, false);
    muzzle = MuzzleOf(usingPistol ? pistolR.Get() : AK.Get());
}

void Guard::ShootTarget(HyperCharacter* t) {
    target = t;
    CharAnimController* front = Anim();
    if (usingPistol) {
        int hand = eng::Rng().Range(0, 2);  // 0 left, 1 right
        if (front) front->TriggerAnim("shoot" + std::to_string(hand));
        SetShown(pistolL, hand == 0);
        SetShown(pistolR, hand == 1);
        if (eng::Object* model = Model()) model->GetTransform().SetLocalEuler({0, hand == 0 ? kLeftHandYaw : kRightHandYaw, 0});
        muzzle = MuzzleOf(hand == 0 ? pistolL.Get() : pistolR.Get());
    } else {
        if (front) front->TriggerAnim("shooting");
        // A short burst: a later order restarts the count.
        CancelInvoke("IdleGun");
        Invoke("IdleGun", eng::Rng().Range(0.2f, 0.3f), [this] {
            if (CharAnimController* f = Anim()) f->TriggerAnim("idle gun");
        });
    }
}

void Guard::OnAnimCallback(int state) {
    HyperCharacter::OnAnimCallback(state);
    if (state == 0) Fire();
}

void Guard::ReserveShots(int count) {
    FindGuns();
    if (!bullet) return;
    shots_.Reserve(*bullet, eShoot.Get(), GetTransform().Parent(), count);
    // Each flash plays on its gun's muzzle.
    for (eng::Object* gun : {AK.Get(), pistolL.Get(), pistolR.Get()})
        if (eng::Object* m = MuzzleOf(gun)) m->GetTransform().ReserveChildren(static_cast<size_t>(count));
}

void Guard::Fire() {
    HyperCharacter* victim = target.Get();
    if (!victim || !bullet || !muzzle || !GetObject()) return;
    Bullet* b = shots_.Fire(*bullet, GetTransform().Parent(), muzzle->GetTransform(), eShoot.Get());
    if (!b) return;
    Vec3 aim = victim->HitPoint ? victim->HitPoint->GetTransform().Position() : victim->GetTransform().Position();
    // Bullets tell characters apart by the character component's instance id.
    b->Activate(aim, nullptr, victim->GetInstanceID());
    PlaySfx(sfxShot.Get());
    // A running target can slip past the bullet itself: whoever is still in play when the flight
    // time is up falls anyway, and whoever made it over the line or died meanwhile is left alone.
    Invoke("Strike", b->GetArriveTime(aim), [who = eng::Ref<HyperCharacter>(victim)] {
        HyperCharacter* c = who.Get();
        if (!c || c->CurrentState == CharacterState::Win || c->CurrentState == CharacterState::Die) return;
        c->GetHit({}, true);
    });
}

void Guard::DropWeapon() {
    SetShown(pistolL, false);
    SetShown(pistolR, false);
    SetShown(AK, false);
}

}  // namespace game
