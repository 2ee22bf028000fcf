// The World owns every object, runs the lifecycle hooks in a fixed order and swaps scenes.
// One frame (Frame()) is: Start hooks, Update, LateUpdate, the due physics steps (FixedUpdate
// and the physics hook), tweens, scheduled calls and sequences, end-of-frame sequences, then
// deferred destruction and any pending scene load.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/object.h"

namespace eng {

// A scene load running in the background: the data is read at once, activation waits for the flag.
struct SceneLoad {
    std::string name;
    bool allowSceneActivation = true;
    bool isDone = false;
    float Progress() const { return isDone ? 1.0f : 0.9f; }
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Creates an active object under `parent` (a root of the active scene when null).
    Object* CreateObject(std::string name, Transform* parent = nullptr);
    // Destroys the object and its children at the end of the frame (at once when `now`).
    void Destroy(Object* obj);
    void Destroy(Component* c);
    void DestroyImmediate(Object* obj);
    void DontDestroyOnLoad(Object* obj);
    // Deep copy of `source` (a template or a live object) under `parent`; Refs inside are remapped.
    Object* Instantiate(const Object& source, Transform* parent = nullptr, bool keepLocal = true);

    // Objects built while a builder is open get their Awake only when it is finished.
    void BeginBuild() { ++building_; }
    void EndBuild(Object* root);  // wakes `root` (if live and active)
    void WakeRoot(Object* root);
    void MarkAsset(Object* root);
    bool IsBuilding() const { return building_ > 0; }
    // Template objects are never updated or woken.
    Object* CreateAsset(std::string name);

    // Scenes are built by a loader the game installs (content files); names map to builders.
    using SceneBuilder = std::function<bool(World&, const std::string& name)>;
    void SetSceneBuilder(SceneBuilder b) { sceneBuilder_ = std::move(b); }
    void LoadScene(const std::string& name);  // at the end of the frame
    std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
    const std::string& ActiveSceneName() const { return activeScene_; }
    int ActiveSceneHandle() const { return activeHandle_; }
    // Immediately replaces the active scene (used by the loop for pending loads, and by tests).
    bool SwitchScene(const std::string& name);

    // One frame of `realDt` seconds (the host passes 1/60 headless).
    void Frame(float realDt);
    void SetPhysicsStep(std::function<void(float)> step) { physicsStep_ = std::move(step); }
    void SetTweenUpdate(std::function<void(float scaled, float real)> fn) { tweenUpdate_ = std::move(fn); }
    // Input runs first in a frame (pointer events).
    void SetInputPump(std::function<void()> fn) { inputPump_ = std::move(fn); }
    void SendApplicationPause(bool paused);

    // Every live object, in creation order.
    template <class Fn>
    void ForEachObject(Fn&& fn) const {
        for (auto& o : objects_)
            if (o && !o->destroyPending_ && o->sceneHandle_ != kAssetScene) fn(o.get());
    }
    template <class T>
    T* FindObjectOfType() const {
        for (auto& o : objects_)
            if (o && !o->destroyPending_ && o->sceneHandle_ != kAssetScene && o->ActiveInHierarchy())
                if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    Object* Find(const std::string& name) const;
    size_t ObjectCount() const;

    // Removes every object, persistent ones too (tests and shutdown).
    void Clear();

    static constexpr int kAssetScene = -1;

    // Used by Object and Component.
    void OnAttached(Component* c);
    void OnActiveChanged(Object* obj, bool nowActive);
    void OnEnabledChanged(Component* c);

private:
    void Wake(Object* obj);
    void WakeComponent(Component* c);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void DestroyNow(Object* obj);
    void RunDestroys();
    void Compact();
    void CollectLive(std::vector<Component*>& out);
    void ApplyPendingLoads();

    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<std::pair<Component*, Id>> live_;  // woken components, in wake order
    std::vector<std::pair<Component*, Id>> busy_;  // enabled components that may have per-frame work, in enable order
    std::vector<std::pair<Component*, Id>> snap_;
    std::vector<Object*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<std::shared_ptr<SceneLoad>> pendingLoads_;
    SceneBuilder sceneBuilder_;
    std::function<void(float)> physicsStep_;
    std::function<void(float, float)> tweenUpdate_;
    std::function<void()> inputPump_;
    std::string activeScene_;
    int activeHandle_ = 1;
    int nextHandle_ = 2;
    int building_ = 0;
    bool dirty_ = false;
};

// The world of the running game.
World& GameWorld();

}  // namespace eng
