// Scene objects: a named node with a tag, a layer, an active flag, a transform and components.
// Objects are owned by the World (core/world.h); code holds Refs (core/ref.h) that test false once
// the object is gone. Components get lifecycle hooks from the World in a fixed order.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <functional>

#include "core/id.h"
#include "core/inline_function.h"
#include "core/math.h"
#include "time/co.h"

namespace eng {

class Object;
class Component;
class Archive;
class World;

// Position, rotation and scale relative to the parent; world values are computed on demand.
class Transform {
public:
    explicit Transform(Object* owner) : object_(owner) {}

    Object* GetObject() const { return object_; }
    Transform* Parent() const { return parent_; }
    const std::vector<Transform*>& Children() const { return children_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    // Room for `extra` more children, for a parent that takes them mid-level (a muzzle its
    // flashes, a pit its fallen).
    void ReserveChildren(size_t extra) { children_.reserve(children_.size() + extra); }
    Transform* Child(int i) const { return children_[static_cast<size_t>(i)]; }
    // Finds a descendant by a '/'-separated path of names ("head/muzzle"); nullptr when absent.
    Transform* Find(std::string_view path) const;
    // The first object below this one, at any depth (depth first, in child order), named `name`.
    Transform* FindInDescendants(std::string_view name) const;

    // keepWorld true keeps the world pose; false keeps the local values.
    void SetParent(Transform* parent, bool keepWorld = true);

    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) { localPosition_ = p; }
    Quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q) { localRotation_ = q; eulerHintValid_ = false; }
    // Euler angles in degrees; the value last set is read back as set (so 270 stays 270).
    Vec3 LocalEuler() const;
    void SetLocalEuler(Vec3 degrees);
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { localScale_ = s; }

    Vec3 Position() const;
    void SetPosition(Vec3 p);
    Quat Rotation() const;
    void SetRotation(Quat q);
    Vec3 Euler() const { return Rotation().ToEuler(); }
    void SetEuler(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
    Vec3 LossyScale() const;

    Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
    Vec3 Right() const { return Rotation() * Vec3::Right(); }
    Vec3 Up() const { return Rotation() * Vec3::Up(); }
    void LookAt(Vec3 worldPoint, Vec3 up = Vec3::Up());

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return Rotation().Inverse() * world; }

private:
    friend class Object;
    friend class World;
    Object* object_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::One();
    Vec3 eulerHint_;
    bool eulerHintValid_ = false;
};

// Base of every behaviour. Hooks run in this order: Awake when the object first exists active,
// OnEnable at each switch-on, Start once before the first Update, then Update / FixedUpdate /
// LateUpdate each frame or step, OnDisable at each switch-off, OnDestroy at destruction.
class Component : public Tracked {
public:
    Component() = default;
    // A copy belongs to no object yet and has run no hooks.
    Component(const Component& o) : Tracked(o), enabled_(o.enabled_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    Object* GetObject() const { return object_; }
    Transform& GetTransform() const;
    // Enabled flag of this component; its hooks run only while enabled and its object is active.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool IsActiveAndEnabled() const;

    // Editor values: read from content, and the references remapped when a template is cloned.
    virtual void Serialize(Archive&) {}
    // Name under which content files create this component ("StageController").
    virtual const char* TypeName() const = 0;
    // A copy for cloning templates; components built with EngineComponent<> get it for free.
    virtual std::unique_ptr<Component> Clone() const = 0;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The empty defaults take a component out of their pass after the first call, so a frame only
    // walks the components that really do per-frame work.
    virtual void Update() { idleHooks_ |= kIdleUpdate; }
    virtual void FixedUpdate() { idleHooks_ |= kIdleFixedUpdate; }
    virtual void LateUpdate() { idleHooks_ |= kIdleLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool) {}

    // Sequences and calls scheduled by name; they belong to this component and die with it.
    void StartCoroutine(std::string_view name, Co co);
    void StopCoroutine(std::string_view name);
    void StopAllCoroutines();
    bool IsCoroutineRunning(std::string_view name) const;
    void Invoke(std::string_view name, float delay, InlineFunction<void()> fn);
    void CancelInvoke(std::string_view name);
    bool IsInvoking(std::string_view name) const;

private:
    friend class Object;
    friend class World;
    Object* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    static constexpr uint8_t kIdleUpdate = 1, kIdleFixedUpdate = 2, kIdleLateUpdate = 4, kIdleAll = 7;
    uint8_t idleHooks_ = 0;  // per-frame hooks found to be the empty defaults
    bool inBusy_ = false;    // on the world's list of components with per-frame work
};

// CRTP helper: gives a component its TypeName (from T::kTypeName) and copy-based Clone.
template <class T, class Base = Component>
class Behaviour : public Base {
public:
    const char* TypeName() const override { return T::kTypeName; }
    std::unique_ptr<Component> Clone() const override { return std::make_unique<T>(static_cast<const T&>(*this)); }
};

class Object : public Tracked {
public:
    std::string name;
    std::string tag = "Untagged";

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }
    World& GetWorld() const { return *world_; }

    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    void SetLayerRecursively(int layer);
    // Recomputes the cached hierarchy flag here and below, after an active switch or a new parent.
    void RefreshActiveInHierarchy();

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);
    bool IsDestroyed() const { return destroyPending_; }
    bool IsPersistent() const;
    Object* Parent() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    Component* AttachComponent(std::unique_ptr<Component> c);
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // Searches this object and its descendants depth-first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* ch : transform_.Children())
            if (auto* t = ch->GetObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* ch : transform_.Children())
            ch->GetObject()->GetComponentsInChildren<T>(out, includeInactive);
    }
    // This object first, then each parent up to the root.
    template <class T>
    T* GetComponentInParent() const {
        for (const Object* o = this; o; o = o->Parent())
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

private:
    friend class World;
    friend class Transform;
    explicit Object(World* world) : world_(world), transform_(this) {}
    void SetSceneRecursively(int handle);
    World* world_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    int layer_ = 0;
    int sceneHandle_ = 0;  // 0 = persistent across scene loads, -1 = template
    size_t slot_ = 0;      // index in the World's object list
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;  // activeSelf_ here and on every parent, kept up to date
    bool destroyPending_ = false;
};

}  // namespace eng
