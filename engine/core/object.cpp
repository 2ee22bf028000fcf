/*
 * Implements the object tree: transforms hold the parent and child links, and objects hold the
 * active flags, scene handles and components that follow those links. World poses are not stored
 * but worked out by walking up the parents on each call. The active flag is cached instead, so a
 * change of parent or of an object's own flag must refresh the subtree. The World is told only
 * after the new state is in place. Component timers and coroutines are passed on to the game
 * sequencer with the component as owner.
 */
#include "core/object.h"

#include "core/world.h"
#include "time/sequencer.h"

namespace eng {

// ---- Transform ----

Transform* Transform::FindInDescendants(std::string_view name) const {
    // A child's whole subtree is searched before its next sibling, so a deep match under the first
    // child wins over a direct second child.
    for (Transform* ch : children_) {
        if (ch->object_->name == name) return ch;
        if (Transform* found = ch->FindInDescendants(name)) return found;
    }
    return nullptr;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "/a//b/" works like "a/b", and an empty path returns this
        // transform itself.
        if (part.empty()) continue;
        const Transform* next = nullptr;
        // Only the first child with a matching name is followed; if the rest of the path fails
        // below it, a later sibling of the same name is not tried.
        for (Transform* ch : cur->children_)
            if (ch->object_->name == part) { next = ch; break; }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a loop
    // The flag and world pose must be read before the links change, because they depend on the old
    // parent.
    bool wasActive = object_->ActiveInHierarchy();
    Vec3 pos = Position();
    Quat rot = Rotation();
    Vec3 scale = LossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        SetPosition(pos);
        SetRotation(rot);
        Vec3 ps = parent_ ? parent_->LossyScale() : Vec3::One();
        // Divides out the new parent's scale: world scale 2 under a parent of 4 gives local 0.5. A
        // zero parent scale cannot be divided out, so the world value is kept as the local one.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale_ = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
    }
    Object* o = object_;
    o->RefreshActiveInHierarchy();
    // The subtree joins the new parent's scene. Without a parent it joins the active scene,
    // persistent objects included, while templates stay templates.
    if (parent_) o->SetSceneRecursively(parent_->object_->sceneHandle_);
    else if (o->sceneHandle_ != World::kAssetScene) o->SetSceneRecursively(o->world_->ActiveSceneHandle());
    bool nowActive = o->ActiveInHierarchy();
    // Comes last, so the World already sees the new parent, scene and flags.
    if (wasActive != nowActive) o->world_->OnActiveChanged(o, nowActive);
}

Vec3 Transform::LocalEuler() const { return eulerHintValid_ ? eulerHint_ : localRotation_.ToEuler(); }

// The hint keeps what the quaternion cannot: pitch 120 would read back as pitch 60 with yaw and
// roll 180.
void Transform::SetLocalEuler(Vec3 degrees) {
    localRotation_ = Quat::Euler(degrees);
    eulerHint_ = degrees;
    eulerHintValid_ = true;
}

Vec3 Transform::Position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(Vec3 p) { localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p; }

Quat Transform::Rotation() const { return parent_ ? parent_->Rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(Quat q) {
    // World rotation is parent * local, so the parent's inverse goes on the left. SetLocalRotation
    // also drops the Euler hint, which would be stale.
    SetLocalRotation(parent_ ? parent_->Rotation().Inverse() * q : q);
}

// Multiplies scales axis by axis and ignores rotation, so it is approximate for a turned child
// under an unevenly scaled parent.
Vec3 Transform::LossyScale() const { return parent_ ? Scale(parent_->LossyScale(), localScale_) : localScale_; }

void Transform::LookAt(Vec3 worldPoint, Vec3 up) {
    Vec3 d = worldPoint - Position();
    // A target at this very position gives no direction, so the rotation is left alone.
    if (d.SqrLength() > 1e-12f) SetRotation(Quat::LookRotation(d, up));
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    // Scale, then rotation, then offset; InverseTransformPoint undoes these in reverse, starting
    // from the root.
    Vec3 p = localPosition_ + localRotation_ * Scale(localScale_, local);
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vec3 r = localRotation_.Inverse() * (p - localPosition_);
    // An axis scaled to zero has lost its coordinate, so 0 is returned for it.
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(r.x, localScale_.x), div(r.y, localScale_.y), div(r.z, localScale_.z)};
}

// ---- Component ----

Transform& Component::GetTransform() const { return object_->GetTransform(); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // A component not yet attached has no World to tell; only its flag changes.
    if (object_) object_->GetWorld().OnEnabledChanged(this);
}

bool Component::IsActiveAndEnabled() const { return enabled_ && object_ && object_->ActiveInHierarchy(); }

void Component::StartCoroutine(std::string_view name, Co co) { GameSequencer().Start(this, name, std::move(co)); }
void Component::StopCoroutine(std::string_view name) { GameSequencer().Stop(this, name); }
void Component::StopAllCoroutines() { GameSequencer().StopAll(this); }
bool Component::IsCoroutineRunning(std::string_view name) const { return GameSequencer().IsRunning(this, name); }
void Component::Invoke(std::string_view name, float delay, InlineFunction<void()> fn) {
    GameSequencer().Invoke(this, name, delay, std::move(fn));
}
void Component::CancelInvoke(std::string_view name) { GameSequencer().CancelInvoke(this, name); }
bool Component::IsInvoking(std::string_view name) const { return GameSequencer().IsInvoking(this, name); }

// ---- Object ----

void Object::SetLayerRecursively(int layer) {
    layer_ = layer;
    for (Transform* ch : transform_.Children()) ch->GetObject()->SetLayerRecursively(layer);
}

void Object::RefreshActiveInHierarchy() {
    const Object* parent = Parent();
    // Reads the parent's cached flag, so parents must be refreshed before children, as the
    // recursion does.
    activeInHierarchy_ = activeSelf_ && (!parent || parent->activeInHierarchy_);
    for (Transform* child : transform_.children_) child->object_->RefreshActiveInHierarchy();
}

void Object::SetActive(bool on) {
    if (activeSelf_ == on) return;
    bool before = ActiveInHierarchy();
    activeSelf_ = on;
    RefreshActiveInHierarchy();
    bool after = ActiveInHierarchy();
    // Switching on under an inactive parent changes only activeSelf_, so the World hears nothing.
    if (before != after) world_->OnActiveChanged(this, after);
}

bool Object::IsPersistent() const { return sceneHandle_ == 0; }

Object* Object::Parent() const { return transform_.Parent() ? transform_.Parent()->GetObject() : nullptr; }

Component* Object::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner is set before OnAttached so that the World can reach the object through the
    // component. The object owns the component; the returned pointer does not.
    raw->object_ = this;
    components_.push_back(std::move(c));
    world_->OnAttached(raw);
    return raw;
}

void Object::SetSceneRecursively(int handle) {
    sceneHandle_ = handle;
    for (Transform* ch : transform_.Children()) ch->GetObject()->SetSceneRecursively(handle);
}

}  // namespace eng
