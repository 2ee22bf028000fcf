// The game's articulated character: a cute low-poly figure built from primitive meshes, one body
// per skin (told apart by colour and shape), one head prop per headset, a number on the back and
// a blob shadow, animated by the "Characters" controller (every state and trigger the game names).
// Guards can carry a rifle and a pair of pistols, each with a "muzzle" child at the barrel's end.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "anim/animator_controller.h"
#include "core/archive.h"
#include "core/ref.h"
#include "core/world.h"

namespace eng {
class MeshRenderer;
struct Mesh;
}  // namespace eng

namespace game {

enum class CharacterSkin {
    Tracksuit, Guard, Striped, Denim, Gold, Camo, Hoodie, Panda, Ninja, Astronaut, Robe, Skeleton, Suit, Count
};
enum class CharacterHeadset { None, CatEars, BunnyEars, PartyHat, Crown, Headphones, Viking, Halo, Count };
constexpr int kCharacterSkinCount = static_cast<int>(CharacterSkin::Count);
constexpr int kCharacterHeadsetCount = static_cast<int>(CharacterHeadset::Count);

struct CharacterLook {
    int skin = 0;       // 0..kCharacterSkinCount-1
    int headset = 0;    // 0..kCharacterHeadsetCount-1; 0 shows none
    int number = 1;     // printed on the back, 0..999; negative prints nothing
    float scale = 1;    // uniform, 1 = about 1.78 m tall
    // A rifle "AK" and a pistol "pistolR" in the right hand, a pistol "pistolL" in the left; the
    // rifle shows, the pistols wait hidden for whoever arms the guard.
    bool guardWeapons = false;
};

const char* CharacterSkinName(int skin);        // "Tracksuit"; "" when out of range
const char* CharacterHeadsetName(int headset);  // "CatEars"; "" when out of range

// Joints the animator poses, each a child object of the model found by name.
const std::vector<std::string>& CharacterJointNames();
// States the game plays by name, and the triggers it sets.
const std::vector<std::string>& CharacterStateNames();
const std::vector<std::string>& CharacterTriggerNames();

// The controller every character shares, added under the name "Characters" on first use.
std::shared_ptr<const eng::AnimatorController> CharacterAnimatorController();

// Builds the model under `parent` (a root when null), pivot at the feet, facing +z: an Animator
// and a CharacterLiveAssetController on the returned root showing `look`'s skin and headset.
eng::Object* BuildCharacterModel(eng::World& world, eng::Transform* parent, const CharacterLook& look = {});

// Lets content place a character by look: {"type": "CharacterModel", "skin": 3, "headset": 1},
// a guard with {"skin": 1, "guardWeapons": true}.
// The model is built under this object when it wakes (a template's copy builds its own).
class CharacterModel : public eng::Behaviour<CharacterModel> {
public:
    static constexpr const char* kTypeName = "CharacterModel";
    CharacterLook look;
    eng::Ref<eng::Object> model;  // the built model; set, it is kept as it is

    void Serialize(eng::Archive& a) override;
    void Awake() override;
};

// Adds CharacterModel to the content loader and the "Characters" controller to the animators'.
void RegisterCharacterModelComponents();

}  // namespace game
