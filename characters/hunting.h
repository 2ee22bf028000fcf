// The two sides of the hunting games. A Human hides: it roams a little around where it stands,
// leaves footprints, and is caged when a seeker spots it until a friend lets it out. A Huggy
// hunts: it looks with its vision shapes, hears hiders' footsteps within its hearing range, and
// goes after the nearer of what it last heard and saw, caging (Seek) or striking down (Killer).
#pragma once
#include <functional>
#include <vector>

#include "characters/hyper_character.h"
#include "core/asset.h"
#include "core/math.h"
#include "core/ref.h"
#include "physics/collider.h"
#include "render/components.h"

namespace eng {
class AudioClip;
class ParticleSystem;
}  // namespace eng

namespace game {

class SingleLevelController;

class Human : public eng::Behaviour<Human, HyperCharacter> {
public:
    static constexpr const char* kTypeName = "Human";

    eng::Ref<eng::Object> cage;  // shown while caught; hidden by SetUp
    eng::Ref<eng::ParticleSystem> eCageSmoke, eRescue, eFootprint, eTrapMud;
    float minDistanceToHuggy = 0, distanceToHuggy = 0, previousDistanceToHuggy = 0;  // units
    eng::Ref<eng::Object> Enemy;
    FloatRange hideRadius{2, 5};  // units: each axis of a roaming step draws its own reach
    eng::Asset<eng::AudioClip> sfxCaught;
    // The visible parts; empty: every MeshRenderer under the character except the cage's.
    std::vector<eng::Ref<eng::MeshRenderer>> skins;
    eng::Ref<eng::Collider> nontriggerCollider;  // the solid body the hunters' sight lines hit
    std::function<void(Human*)> OnGetCaught;
    std::function<void()> OnGetRescued, OnMoveComplete;
    float moveAngle = 0;  // radians, heading of the last roaming step

    void Serialize(eng::Archive& a) override;
    void SetUp(bool withSkin) override;
    void StartMoving() override { MoveToRandomPos(); }
    void PhysicsStep() override;

    void Hide() { SetVisibility(false); }
    void SetVisibility(bool visible);
    void GetKilled(HyperCharacter* /*killer*/) {}
    void SetNontriggerColliderActive(bool active);
    void GetCaught(HyperCharacter* catcher);
    // Opens the cage; a hider that was struck down gets back on its feet first.
    void GetRescued();
    // Cages a hider where it lies once struck down: the cage stands upright over the body, on the
    // floor it last stood on, until a rescue opens it.
    void CageWhereItLies();
    // In its cage (caught, or struck down and caged), waiting for a friend.
    bool IsCaged() const { return caged_; }
    // Where the cage stands, on the floor; the hider's feet while it is free.
    eng::Vec3 CagePoint() const;

protected:
    void MoveToRandomPos() override;

private:
    void StandUp();
    // The renderers hidden while caught: all but the cage's.
    void GatherSkins();
    bool caged_ = false;
    float feetY_ = 0;  // the floor under the feet while standing, where a cage goes down
    bool feetKnown_ = false;
};

class Huggy : public eng::Behaviour<Huggy, HyperCharacter> {
public:
    static constexpr const char* kTypeName = "Huggy";
    // Where "nothing heard" and "nothing seen" point: farther than anything on a level.
    static constexpr eng::Vec3 kNowhere{-9999, 0, -9999};

    float hearRange = 20;  // units
    bool seenSomething = false, heardSomething = false;
    eng::Vec3 lastHeardPos = kNowhere, lastSeenPos = kNowhere;
    float soundDistance = 0;  // units, from the last footstep that reached the ears
    eng::Ref<eng::Collider> seenObject;

    float LastHeardDistance() const;
    float LastSeenDistance() const;

    void Serialize(eng::Archive& a) override;
    void SetUp(bool withSkin) override;
    void StartMoving() override { MoveToRandomPos(); }
    void Stop() override;
    void Celebrate() override;
    void PhysicsStep() override;
    void OnAnimCallback(int state) override;

protected:
    void MoveToRandomPos() override;
    // The hunter swings with its own attack clip at full speed.
    void PlaySwing() override;

private:
    void Hear(HyperCharacter* c);
    // Looks for a hider; true when it struck one and the step is done.
    bool Look();

    eng::Ref<SingleLevelController> listeningTo_;
};

}  // namespace game
