// Survival pusher's props in the house look: the falling rock (a lumpy boulder of a few flattened
// balls) and the hand weapons (0 a plank, 1 a baseball bat, 2 a big mallet) held in a fighter's
// right hand. Each fills the MeshRenderer on its object when it wakes, or adds one.
#pragma once
#include "core/archive.h"
#include "core/object.h"

namespace game {

class HyperCharacter;

class RockModel : public eng::Behaviour<RockModel> {
public:
    static constexpr const char* kTypeName = "RockModel";
    float radius = 0.6f;  // metres; the pivot is the rock's middle
    void Serialize(eng::Archive& a) override { a("radius", radius); }
    void Awake() override;
};

class WeaponModel : public eng::Behaviour<WeaponModel> {
public:
    static constexpr const char* kTypeName = "WeaponModel";
    int weapon = 0;  // 0 plank, 1 bat, 2 mallet
    void Serialize(eng::Archive& a) override { a("weapon", weapon); }
    void Awake() override;
};

// Puts weapon `id`'s model in the character's right hand (the model's "prop" joint), replacing the
// one it held; nothing without a hand.
void AttachWeaponModel(HyperCharacter& c, int id);

}  // namespace game
