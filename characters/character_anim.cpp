#include "characters/character_anim.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "anim/animator_controller.h"
#include "core/random.h"
#include "physics/physics_world.h"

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
    eng::Animator* a = GetAnimator();
    if (a && enableRagdoll && a->IsActiveAndEnabled()) GoLimp(*a);
    if (a) a->SetEnabled(false);
    if (enableRagdoll) SetRagdollActive(true);
}

namespace {
// Deaths come in bursts mid-level: the room their work needs is taken as the program starts and
// kept from one death to the next.
struct DeathScratch {
    DeathScratch() {
        pose.euler.reserve(64);
        pose.offset.reserve(64);
        stack.reserve(128);
        colliders.reserve(64);
        children.reserve(32);
    }
    eng::Pose pose;
    std::vector<eng::Transform*> stack;
    std::vector<eng::Collider*> colliders;
    std::vector<std::pair<eng::Transform*, eng::Vec3>> children;  // where a body's children stood
};
DeathScratch gDeath;
}  // namespace

// The ragdoll tumbles as one piece, so the model only has to go limp: the death clip's last pose,
// less the joints that clip also moves, which are the ones carrying the whole figure to the floor
// (the falling body does that here). Frozen as it was, a runner would lie there mid-stride.
void CharAnimController::GoLimp(eng::Animator& a) {
    std::string death = CharacterAnimStateName(CharacterAnimationState::Die, 0);
    const eng::AnimatorController* ctrl = a.Controller();
    const eng::AnimatorState* state = ctrl ? ctrl->FindState(death) : nullptr;
    const eng::AnimationClip* clip = state ? ctrl->FindClip(state->clip) : nullptr;
    if (!clip) return;  // a model without the death clip stays as it was
    ResetCurrentTrigger();  // a pending trigger would carry the model off into another state
    a.Play(death, 0, 1);
    a.speed = 1;
    a.Advance(1);  // past the cross-fade: the pose is the clip's own
    eng::Pose& pose = gDeath.pose;
    std::vector<eng::Transform*>& stack = gDeath.stack;
    pose.Resize(ctrl->joints.size());
    clip->Sample(1, pose);
    stack.assign(a.GetTransform().Children().begin(), a.GetTransform().Children().end());
    while (!stack.empty()) {
        eng::Transform* t = stack.back();
        stack.pop_back();
        stack.insert(stack.end(), t->Children().begin(), t->Children().end());
        if (!t->GetObject()->ActiveInHierarchy()) continue;  // a hidden body was not posed
        auto joint = std::find(ctrl->joints.begin(), ctrl->joints.end(), t->GetObject()->name);
        if (joint == ctrl->joints.end()) continue;
        auto i = static_cast<size_t>(joint - ctrl->joints.begin());
        if (pose.offset[i].SqrLength() == 0) continue;
        // Back to the rest pose the animator posed it from.
        t->SetLocalPosition(t->LocalPosition() - pose.offset[i]);
        t->SetLocalRotation(t->LocalRotation() * eng::Quat::Euler(pose.euler[i]).Inverse());
    }
}

bool CharAnimController::CarriesModel(const eng::Rigidbody& r) const {
    for (const eng::Transform* t = &GetTransform(); t; t = t->Parent())
        if (t == &r.GetTransform()) return true;
    return false;
}

namespace {
// Where a body's children stood while its pivot moves under them; emptied for each use.
std::vector<std::pair<eng::Transform*, eng::Vec3>>& ChildrenScratch() {
    gDeath.children.clear();
    return gDeath.children;
}
}  // namespace

void CharAnimController::PivotAtMiddle(eng::Rigidbody& r) {
    eng::Transform& body = r.GetTransform();
    std::vector<eng::Collider*>& colliders = gDeath.colliders;
    colliders.clear();
    r.GetObject()->GetComponentsInChildren(colliders, false);
    eng::Vec3 sum;
    float volume = 0;
    for (eng::Collider* c : colliders) {
        if (c->isTrigger || c->IsController() || !c->IsActiveAndEnabled()) continue;
        if (c->GetObject()->GetComponentInParent<eng::Rigidbody>() != &r) continue;
        eng::detail::WorldShape shape;
        c->BuildShape(shape);
        float v = std::max(c->Volume(), 1e-6f);
        sum += shape.pos * v;
        volume += v;
    }
    if (volume <= 0) return;
    eng::Vec3 middle = sum * (1 / volume);
    std::vector<std::pair<eng::Transform*, eng::Vec3>>& children = ChildrenScratch();
    for (eng::Transform* child : body.Children()) children.emplace_back(child, child->Position());
    eng::Vec3 feet = body.Position();
    body.SetPosition(middle);
    for (auto& [child, at] : children) child->SetPosition(at);
    feetOffset = body.InverseTransformPoint(feet);
    pivoted = &r;
    // The body's inertia was worked out about the feet: the world works it out again.
    eng::Physics().MarkDirty();
}

void CharAnimController::PivotAtFeet(eng::Rigidbody& r) {
    eng::Transform& body = r.GetTransform();
    std::vector<std::pair<eng::Transform*, eng::Vec3>>& children = ChildrenScratch();
    for (eng::Transform* child : body.Children()) children.emplace_back(child, child->Position());
    body.SetPosition(body.TransformPoint(feetOffset));
    for (auto& [child, at] : children) child->SetPosition(at);
    pivoted.Reset();
    eng::Physics().MarkDirty();
}

void CharAnimController::SetRagdollActive(bool active) {
    for (auto& c : ragdollColliders)
        if (c) c->isTrigger = !active;
    for (auto& r : ragdollRigids) {
        if (!r) continue;
        r->SetAngularVelocity({});
        r->SetVelocity({});
        if (active && r->isKinematic && pivoted.Get() != r.Get() && CarriesModel(*r)) PivotAtMiddle(*r);
        if (!active && pivoted.Get() == r.Get()) PivotAtFeet(*r);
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
