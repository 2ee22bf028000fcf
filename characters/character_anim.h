// The animation front of a character model: plays states by name or by family (with a random
// variant named "<family><2 digits>"), sets triggers without re-arming one that is still pending,
// switches the ragdoll, and relays the clips' numbered events to whoever listens.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "anim/animator.h"
#include "core/archive.h"
#include "core/object.h"
#include "core/ref.h"
#include "physics/collider.h"
#include "physics/rigidbody.h"

namespace game {

enum class CharacterAnimationState { Idle = 0, Run, Win, Die, IdleSad, Walk, Surprise, Scare, Attack, Jump, Count };
constexpr int kCharacterAnimationStateCount = static_cast<int>(CharacterAnimationState::Count);
const char* CharacterAnimationStateName(CharacterAnimationState s);  // "IdleSad"; "" when out of range
// "idlesad07": the family in lower case and the variant with at least two digits.
std::string CharacterAnimStateName(CharacterAnimationState s, int variant);

// One row of the variant table: how many variants of a family the controller holds.
struct CharAnim {
    std::string Name;  // a label for the editor only
    int NumAnims = 1;  // 0 and 1 both mean the single variant 00
    void Serialize(eng::Archive& a) { a("Name", Name); a("NumAnims", NumAnims); }
};

class CharAnimController : public eng::Behaviour<CharAnimController> {
public:
    static constexpr const char* kTypeName = "CharAnimController";
    eng::Ref<eng::Animator> anim;  // empty: the Animator on this object or below, found on first use
    std::vector<CharAnim> characterAnims = std::vector<CharAnim>(kCharacterAnimationStateCount);
    std::vector<eng::Ref<eng::Collider>> ragdollColliders;
    std::vector<eng::Ref<eng::Rigidbody>> ragdollRigids;
    eng::Ref<eng::Rigidbody> rootRigid;
    bool refresh = false;  // re-collect the ragdoll lists on the next validation
    std::string CurrentAnim;
    std::string CurrentTrigger;

    void Serialize(eng::Archive& a) override;
    void Awake() override { Validate(); }

    eng::Animator* GetAnimator();
    void PlayAnim(const std::string& state, float speed = 1, float normalizedTime = 0, int layer = 0);
    void PlayAnim(CharacterAnimationState state, float speed = 1, float normalizedTime = 0, int layer = 0);
    void TriggerAnim(const std::string& trigger, float speed = 1);
    void ResetCurrentTrigger();
    // Switching the ragdoll on leaves the model limp in the death pose.
    void DisableAnimator(bool enableRagdoll);
    void SetRagdollActive(bool active);
    // One row per family, labelled "State <name>"; with `refresh`, collects the ragdoll parts.
    void Validate();

private:
    void GoLimp(eng::Animator& a);
    // A body that carries the whole model (the character's one-body ragdoll) has its origin at the
    // feet, and a body turns about its origin: standing on its round bottom it would rock back up
    // like a tumbler. While it tumbles its origin sits at the middle of its colliders instead.
    bool CarriesModel(const eng::Rigidbody& r) const;
    void PivotAtMiddle(eng::Rigidbody& r);
    void PivotAtFeet(eng::Rigidbody& r);
    eng::Ref<eng::Rigidbody> pivoted;
    eng::Vec3 feetOffset;  // where the feet are in the pivoted body's own frame
};

// On an animated part of the model: the clips' numbered events arrive here and go to the callback.
class AnimationEventController : public eng::Behaviour<AnimationEventController>, public eng::AnimationEventReceiver {
public:
    static constexpr const char* kTypeName = "AnimationEventController";
    std::function<void(int)> EventCallback;

    AnimationEventController() = default;
    // A copy listens to nobody until its own character sets it up.
    AnimationEventController(const AnimationEventController& o) : Behaviour(o) {}
    void OnEventState(int state) override {
        if (EventCallback) EventCallback(state);
    }
};

}  // namespace game
