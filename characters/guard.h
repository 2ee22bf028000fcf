// An armed guard that shoots the character it is told to, with a rifle or a pistol in each hand.
// The shot leaves the muzzle on the clip's event 0 as a real bullet locked to the target; when
// the bullet's flight time is up, a target still in play (not finished, not dead) falls.
#pragma once
#include "characters/hyper_character.h"
#include "core/asset.h"
#include "core/ref.h"

namespace eng { class AudioClip; }

namespace game {

class Guard : public eng::Behaviour<Guard, HyperCharacter> {
public:
    static constexpr const char* kTypeName = "Guard";

    eng::Ref<eng::Object> eShoot;   // template: a muzzle flash that recycles itself
    eng::Ref<eng::Object> bullet;   // template with a Bullet
    eng::Ref<eng::Object> muzzle;   // where shots leave; set from the gun in use
    // The guns on the model; empty: the model's objects "AK", "pistolR" and "pistolL".
    eng::Ref<eng::Object> AK, pistolR, pistolL;
    bool usingPistol = false;
    eng::Asset<eng::AudioClip> sfxShot;

    void Serialize(eng::Archive& a) override;
    // Always the template's own look: a guard never wears the player's or a random skin.
    void SetUp(bool withSkin) override;
    void ShootTarget(HyperCharacter* t);
    void OnAnimCallback(int state) override;
    void DropWeapon() override;

    // The gun's child named "muzzle", or null.
    static eng::Object* MuzzleOf(eng::Object* gun);
    // Makes `count` shots ready now, so that a burst copies none.
    void ReserveShots(int count);

private:
    eng::Object* Model();
    void FindGuns();
    void Fire();
    ShotPool shots_;
};

}  // namespace game
