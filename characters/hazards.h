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
    void Boom();
};

class Obstacle : public eng::Behaviour<Obstacle>, public eng::PhysicsEvents {
public:
    static constexpr const char* kTypeName = "Obstacle";
    eng::Ref<eng::Object> mesh;
    eng::Ref<eng::Rigidbody> rigid;
    eng::Ref<eng::ParticleSystem> eHit;

    void Serialize(eng::Archive& a) override;
    void StartFalling(eng::Vec3 force);
    void OnHit();
    void OnCollisionEnter(const eng::Collision& c) override;
};

}  // namespace game
