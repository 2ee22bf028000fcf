#include "characters/character_anim.h"

#include <cctype>
#include <cstdio>

#include "core/random.h"

namespace game {

namespace {
const char* const kAnimNames[] = {"Idle", "Run", "Win", "Die", "IdleSad", "Walk", "Surprise", "Scare", "Attack", "Jump"};
}

const char* CharacterAnimationStateName(CharacterAnimationState s) {
    int i = static_cast<int>(s);
    return i >= 0 && i < kCharacterAnimationStateCount ? kAnimNames[i] : "";
}

std::string CharacterAnimStateName(CharacterAnimationState s, int variant) {
    std::string name = CharacterAnimationStateName(s);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", variant < 0 ? 0 : variant);
    return name + digits;
}

void CharAnimController::Serialize(eng::Archive& a) {
    a("anim", anim);
    a("characterAnims", characterAnims);
    a("ragdollColliders", ragdollColliders);
    a("ragdollRigids", ragdollRigids);
    a("rootRigid", rootRigid);
    a("refresh", refresh);
}

eng::Animator* CharAnimController::GetAnimator() {
    if (!anim && GetObject()) anim = GetObject()->GetComponentInChildren<eng::Animator>(true);
    return anim.Get();
}

void CharAnimController::PlayAnim(const std::string& state, float speed, float normalizedTime, int layer) {
    eng::Animator* a = GetAnimator();
    if (!a) return;
    a->SetEnabled(true);
    SetRagdollActive(false);
    ResetCurrentTrigger();
    a->Play(state, layer, normalizedTime);
    a->speed = speed;
}

void CharAnimController::PlayAnim(CharacterAnimationState state, float speed, float normalizedTime, int layer) {
    eng::Animator* a = GetAnimator();
    if (!a) return;
    a->SetEnabled(true);
    if (!CurrentTrigger.empty()) {
        a->ResetTrigger(CurrentTrigger);
        a->StopPlayback();
    }
    SetRagdollActive(false);
    int row = static_cast<int>(state);
    int count = row >= 0 && row < static_cast<int>(characterAnims.size()) ? characterAnims[static_cast<size_t>(row)].NumAnims : 1;
    CurrentAnim = CharacterAnimStateName(state, eng::Rng().Range(0, count));
    a->Play(CurrentAnim, layer, normalizedTime);
    a->speed = speed;
}

void CharAnimController::TriggerAnim(const std::string& trigger, float speed) {
    eng::Animator* a = GetAnimator();
    if (!a) return;
    SetRagdollActive(false);
    // A trigger still pending must not be armed twice, or it would fire a second transition.
    if (!a->GetBool(trigger)) {
        CurrentTrigger = trigger;
        a->SetTrigger(trigger);
    }
    a->speed = speed;
}

void CharAnimController::ResetCurrentTrigger() {
    if (CurrentTrigger.empty()) return;
    if (eng::Animator* a = GetAnimator()) a->ResetTrigger(CurrentTrigger);
    CurrentTrigger.clear();
}

void CharAnimController::DisableAnimator(bool enableRagdoll) {
    if (eng::Animator* a = GetAnimator()) a->SetEnabled(false);
    if (enableRagdoll) SetRagdollActive(true);
}

void CharAnimController::SetRagdollActive(bool active) {
    for (auto& c : ragdollColliders)
        if (c) c->isTrigger = !active;
    for (auto& r : ragdollRigids) {
        if (!r) continue;
        r->SetAngularVelocity({});
        r->SetVelocity({});
        if (!active && !r->isKinematic) {
            // A body that tumbled gets back on its feet, facing where it lay.
            eng::Transform& t = r->GetTransform();
            eng::Vec3 f = t.Forward();
            eng::Vec3 flat = eng::Vec3{f.x, 0, f.z}.SqrLength() > 1e-6f ? eng::Vec3{f.x, 0, f.z} : t.Up() * -1.0f;
            t.SetRotation(eng::Quat::LookRotation(eng::Vec3{flat.x, 0, flat.z}));
        }
        r->isKinematic = !active;
    }
    if (!active && rootRigid) rootRigid->GetTransform().SetLocalEuler({0, 0, 0});
}

void CharAnimController::Validate() {
    if (characterAnims.size() < static_cast<size_t>(kCharacterAnimationStateCount))
        characterAnims.resize(static_cast<size_t>(kCharacterAnimationStateCount));
    for (int i = 0; i < kCharacterAnimationStateCount; ++i)
        characterAnims[static_cast<size_t>(i)].Name =
            std::string("State ") + CharacterAnimationStateName(static_cast<CharacterAnimationState>(i));
    if (!refresh || !GetObject()) return;
    refresh = false;
    std::vector<eng::Collider*> colliders;
    std::vector<eng::Rigidbody*> rigids;
    GetObject()->GetComponentsInChildren(colliders, true);
    GetObject()->GetComponentsInChildren(rigids, true);
    ragdollColliders.assign(colliders.begin(), colliders.end());
    ragdollRigids.assign(rigids.begin(), rigids.end());
    SetRagdollActive(false);
}

}  // namespace game
