// Things on the arena floor that kill a character on touch: a bomb that blows up once, and a
// falling obstacle that breaks on whatever it hits. The characters' trigger handling sets them off.
#pragma once
#include "characters/character.h"
#include "core/asset.h"
#include "physics/physics_events.h"
#include "render/components.h"

namespace eng {
class AudioClip;
class ParticleSystem;
}  // namespace eng

namespace game {

class Bomb : public eng::Behaviour<Bomb, GroundItem> {
public:
    static constexpr const char* kTypeName = "Bomb";
    eng::Ref<eng::ParticleSystem> eBoom;
    eng::Ref<eng::MeshRenderer> mesh;
    eng::Ref<eng::Collider> col;
    eng::Asset<eng::AudioClip> sfxBoom;

    void Serialize(eng::Archive& a) override;
    // Flash, sound and gone: the model hides and the collider stops touching anyone.
    void Boom();
    // Re-placed as any ground item, at its own size.
    void Refresh() override;
};

class Obstacle : public eng::Behaviour<Obstacle>, public eng::PhysicsEvents {
public:
    static constexpr const char* kTypeName = "Obstacle";
    eng::Ref<eng::Object> mesh;
    eng::Ref<eng::Rigidbody> rigid;
    eng::Ref<eng::ParticleSystem> eHit;

    void Serialize(eng::Archive& a) override;
    void StartFalling(eng::Vec3 force);
    // The rock breaks on whatever it first touches: hidden, and gone a moment later, so a spent
    // rock lying unseen on the ground never kills anyone who walks into it.
    void OnHit();
    void OnCollisionEnter(const eng::Collision& c) override;
    bool IsSpent() const { return spent_; }

private:
    bool spent_ = false;
};

}  // namespace game
