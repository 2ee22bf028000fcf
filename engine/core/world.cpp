/*
 * Owns the objects and takes their components through waking, enabling, per-frame hooks and
 * destruction. Creation during an open build holds waking back until the outermost EndBuild. Hooks
 * may create or destroy objects while a list is being walked, so the component lists pair each
 * pointer with an Id that is tested before use. Destruction leaves null entries in objects_, which
 * Compact closes later; until then, loops over objects_ must test for null. Scene handles decide
 * what a switch removes: the active handle goes, while 0 (persistent) and kAssetScene stay.
 */
#include "core/world.h"

#include <algorithm>

#include "core/archive.h"
#include "core/log.h"
#include "time/clock.h"
#include "time/sequencer.h"

namespace eng {

World::World() = default;
World::~World() { Clear(); }

Object* World::CreateObject(std::string name, Transform* parent) {
    auto obj = std::unique_ptr<Object>(new Object(this));
    Object* raw = obj.get();
    raw->name = std::move(name);
    // Must stay equal to the index in objects_, because DestroyNow frees the object through it.
    raw->slot_ = objects_.size();
    // A child joins its parent's scene, so one created under a persistent object also survives a
    // scene switch.
    raw->sceneHandle_ = parent ? parent->GetObject()->sceneHandle_ : activeHandle_;
    objects_.push_back(std::move(obj));
    if (parent) {
        raw->transform_.parent_ = parent;
        parent->children_.push_back(&raw->transform_);
        raw->RefreshActiveInHierarchy();
    }
    return raw;
}

Object* World::CreateAsset(std::string name) {
    Object* o = CreateObject(std::move(name));
    // This handle keeps the template out of waking, Find and ObjectCount, and it never matches the
    // active handle, so scene switches leave it alone.
    o->sceneHandle_ = kAssetScene;
    return o;
}

void World::EndBuild(Object* root) {
    // Builds nest: with two open, the inner EndBuild only lowers the count to 1 and wakes nothing.
    // A root finished that way is woken by an enclosing root's Wake or by WakeRoot.
    if (building_ > 0) --building_;
    if (building_ == 0 && root && root->sceneHandle_ != kAssetScene && root->ActiveInHierarchy()) Wake(root);
}

void World::WakeRoot(Object* root) {
    if (building_ == 0 && root && root->sceneHandle_ != kAssetScene && root->ActiveInHierarchy()) Wake(root);
}

void World::MarkAsset(Object* root) { root->SetSceneRecursively(kAssetScene); }

void World::OnAttached(Component* c) {
    Object* o = c->GetObject();
    if (building_ == 0 && o->sceneHandle_ != kAssetScene && !o->destroyPending_ && o->ActiveInHierarchy())
        WakeComponent(c);
}

void World::Wake(Object* obj) {
    // Tested again for each child in the recursion, so an inactive branch stays unwoken until
    // OnActiveChanged reaches it.
    if (!obj->ActiveInHierarchy() || obj->sceneHandle_ == kAssetScene) return;
    Id id = obj->GetId();
    // Index loops: Awake may add components or children.
    for (size_t i = 0; i < obj->components_.size() && IsAlive(id); ++i) {
        Component* c = obj->components_[i].get();
        if (!c->awoken_) WakeComponent(c);
        else if (c->enabled_ && !c->enabledCalled_) EnableComponent(c);
    }
    // The Id is tested before the child list is read, because a component's hook may have
    // destroyed obj.
    for (size_t i = 0; IsAlive(id) && i < obj->transform_.children_.size(); ++i)
        Wake(obj->transform_.children_[i]->object_);
}

void World::WakeComponent(Component* c) {
    if (c->awoken_) return;
    // Set before Awake runs, so a hook that activates the object again cannot wake this component
    // twice.
    c->awoken_ = true;
    live_.emplace_back(c, c->GetId());
    Id id = c->GetId();
    c->Awake();
    // Awake may have destroyed or disabled the component, or already had it enabled through
    // OnEnabledChanged, so all three are checked.
    if (IsAlive(id) && c->IsActiveAndEnabled() && !c->enabledCalled_) EnableComponent(c);
}

void World::EnableComponent(Component* c) {
    c->enabledCalled_ = true;
    // A component switched off and on again before the next purge in Frame is still in busy_; the
    // flag stops a second entry, which would run its hooks twice a frame.
    if (!c->inBusy_) {
        c->inBusy_ = true;
        busy_.emplace_back(c, c->GetId());
    }
    c->OnEnable();
}

void World::DisableComponent(Component* c) {
    c->enabledCalled_ = false;
    c->OnDisable();
}

void World::OnEnabledChanged(Component* c) {
    // Before Awake a change needs no hook: WakeComponent reads the enabled state when it gets
    // there.
    if (!c->awoken_) return;
    bool on = c->IsActiveAndEnabled();
    if (on && !c->enabledCalled_) EnableComponent(c);
    else if (!on && c->enabledCalled_) DisableComponent(c);
}

void World::OnActiveChanged(Object* obj, bool nowActive) {
    // During a build nothing is woken or disabled here; EndBuild looks at the final state instead.
    if (obj->sceneHandle_ == kAssetScene || building_ > 0) return;
    if (nowActive) {
        Wake(obj);
        return;
    }
    for (auto& c : obj->components_) {
        if (c->enabledCalled_) DisableComponent(c.get());
        // Sequences stop with their object; scheduled calls keep their time.
        GameSequencer().StopAll(c.get());
    }
    // A child that is off by itself was inactive before, so its branch has nothing to disable.
    for (Transform* ch : obj->transform_.children_)
        if (ch->object_->activeSelf_) OnActiveChanged(ch->object_, false);
}

void World::Destroy(Object* obj) {
    if (!obj || obj->destroyPending_) return;
    // A shot or a body destroyed mid-level marks its whole tree: the walk keeps its room.
    static thread_local std::vector<Object*> stack;
    stack.assign(1, obj);
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        o->destroyPending_ = true;
        for (Transform* ch : o->transform_.children_) stack.push_back(ch->object_);
    }
    // Only the top object is queued, since DestroyNow takes the children with it. The marks
    // already hide the whole tree from Find and ForEachObject.
    destroyQueue_.push_back(obj);
}

void World::Destroy(Component* c) {
    if (c) componentDestroyQueue_.push_back(c);
}

void World::DestroyImmediate(Object* obj) {
    if (obj && IsAlive(obj->GetId())) DestroyNow(obj);
}

void World::DestroyNow(Object* obj) {
    // Children first, so a parent's OnDestroy still finds itself intact.
    while (!obj->transform_.children_.empty()) DestroyNow(obj->transform_.children_.back()->object_);
    for (auto& c : obj->components_) {
        if (c->enabledCalled_) DisableComponent(c.get());
        if (c->awoken_) c->OnDestroy();
    }
    // Leaving the parent's list is also what ends the parent's loop over its children in
    // DestroyNow.
    if (Transform* p = obj->transform_.parent_) std::erase(p->children_, &obj->transform_);
    obj->transform_.parent_ = nullptr;
    obj->RefreshActiveInHierarchy();
    // Read before the reset frees obj. The entry stays null until Compact, so the slots of the
    // other objects remain valid.
    size_t slot = obj->slot_;
    objects_[slot].reset();  // releases the ids, so every Ref to it now tests false
    dirty_ = true;
}

void World::DontDestroyOnLoad(Object* obj) {
    if (!obj) return;
    Object* root = obj;
    while (root->Parent()) root = root->Parent();
    // Handle 0 never equals the active handle, which starts at 1 and only rises. The whole tree
    // moves, because SwitchScene looks only at roots.
    if (root->sceneHandle_ != kAssetScene) root->SetSceneRecursively(0);
}

// Copies in two passes: the first clones the tree and records old to new addresses in the table,
// the second runs Serialize on each clone to redirect its references. The open build keeps Awake
// from running on a half-made copy.
Object* World::Instantiate(const Object& source, Transform* parent, bool keepLocal) {
    RemapTable table;
    std::vector<Component*> created;
    BeginBuild();
    std::function<Object*(const Object&, Transform*)> copy = [&](const Object& src, Transform* under) {
        Object* o = CreateObject(src.name, under);
        o->tag = src.tag;
        o->layer_ = src.layer_;
        o->activeSelf_ = src.activeSelf_;
        o->RefreshActiveInHierarchy();
        o->transform_.localPosition_ = src.transform_.localPosition_;
        o->transform_.localRotation_ = src.transform_.localRotation_;
        o->transform_.localScale_ = src.transform_.localScale_;
        o->transform_.eulerHint_ = src.transform_.eulerHint_;
        o->transform_.eulerHintValid_ = src.transform_.eulerHintValid_;
        table[&src] = o;
        for (auto& c : src.components_) {
            std::unique_ptr<Component> clone = c->Clone();
            table[c.get()] = clone.get();
            created.push_back(clone.get());
            o->AttachComponent(std::move(clone));
        }
        for (Transform* ch : src.transform_.children_) copy(*ch->object_, &o->transform_);
        return o;
    };
    Object* root = copy(source, nullptr);
    root->SetSceneRecursively(activeHandle_);
    if (parent) root->transform_.SetParent(parent, !keepLocal);
    // Waits for the whole tree, since a reference may point at a sibling cloned later, and comes
    // before EndBuild so that Awake already sees the new targets.
    Archive remap(table);
    for (Component* c : created) c->Serialize(remap);
    EndBuild(root);
    return root;
}

Object* World::Find(const std::string& name) const {
    for (auto& o : objects_)
        if (o && !o->destroyPending_ && o->sceneHandle_ != kAssetScene && o->name == name && o->ActiveInHierarchy())
            return o.get();
    return nullptr;
}

size_t World::ObjectCount() const {
    size_t n = 0;
    for (auto& o : objects_)
        if (o && o->sceneHandle_ != kAssetScene) ++n;
    return n;
}

void World::LoadScene(const std::string& name) {
    // Shares the queue with LoadSceneAsync, but the caller gets no handle, so activation is never
    // held back.
    auto op = std::make_shared<SceneLoad>();
    op->name = name;
    pendingLoads_.push_back(op);
}

std::shared_ptr<SceneLoad> World::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<SceneLoad>();
    op->name = name;
    pendingLoads_.push_back(op);
    return op;
}

bool World::SwitchScene(const std::string& name) {
    // Roots are gathered first because DestroyNow runs hooks that may add to objects_ during the
    // walk.
    std::vector<Object*> roots;
    for (auto& o : objects_)
        if (o && o->sceneHandle_ == activeHandle_ && !o->transform_.parent_) roots.push_back(o.get());
    for (Object* r : roots)
        if (IsAlive(r->GetId())) DestroyNow(r);
    // Changed before the builder runs, because CreateObject stamps new roots with the active
    // handle.
    activeHandle_ = nextHandle_++;
    activeScene_ = name;
    Compact();
    if (!sceneBuilder_) {
        Log::Error("no scene builder installed; scene \"%s\" is empty", name.c_str());
        return false;
    }
    return sceneBuilder_(*this, name);
}

void World::ApplyPendingLoads() {
    if (pendingLoads_.empty()) return;
    auto op = pendingLoads_.front();
    // Loads apply in order, at most one per frame, so a front entry still waiting for its flag
    // holds back those behind it.
    if (!op->allowSceneActivation) return;
    // Removed before the switch, so loads requested by the builder or by OnDestroy hooks join the
    // queue behind the rest; op keeps the entry alive.
    pendingLoads_.erase(pendingLoads_.begin());
    SwitchScene(op->name);
    op->isDone = true;
}

void World::CollectLive(std::vector<Component*>& out) {
    out.clear();
    for (auto& [c, id] : live_)
        if (IsAlive(id)) out.push_back(c);
}

void World::Frame(float realDt) {
    Clock& clock = GameClock();
    int steps = clock.BeginFrame(realDt);
    if (inputPump_) inputPump_();

    // Snapshot with ids: a hook may destroy objects at once (a scene switch), so each entry is
    // checked before use.
    // The busy list: a component joins it when it is enabled, and leaves it when it is gone, off,
    // or started without any per-frame work, so a frame walks only what has work to do.
    busy_.erase(std::remove_if(busy_.begin(), busy_.end(),
                               [](const auto& e) {
                                   // Comes first because a dead component's memory must not be
                                   // read.
                                   if (!IsAlive(e.second)) return true;
                                   Component* c = e.first;
                                   // A component that has not started stays even without per-frame
                                   // hooks, or its Start would never run.
                                   bool idle = !c->enabledCalled_ || (c->started_ && c->idleHooks_ == Component::kIdleAll);
                                   // Cleared so that EnableComponent can list the component again
                                   // later.
                                   if (idle) c->inBusy_ = false;
                                   return idle;
                               }),
                busy_.end());
    // Components enabled during this frame join busy_ but not the snapshot: one added in Update
    // gets Awake and OnEnable at once, and Start on the next frame.
    snap_ = busy_;
    auto& snap = snap_;
    // Conditions are tested again in each phase, so a component disabled in Update gets no
    // LateUpdate. A mask of 0 skips nobody, as Start needs.
    auto each = [&](uint8_t idle, auto&& fn) {
        for (auto& [c, id] : snap)
            if (IsAlive(id) && (c->idleHooks_ & idle) == 0 && c->IsActiveAndEnabled()) fn(c);
    };
    each(0, [](Component* c) {
        if (!c->started_) { c->started_ = true; c->Start(); }
    });
    each(Component::kIdleUpdate, [](Component* c) { if (c->started_) c->Update(); });
    each(Component::kIdleLateUpdate, [](Component* c) { if (c->started_) c->LateUpdate(); });
    // With two steps due the order is FixedUpdate, physics, FixedUpdate, physics; with none due,
    // both are skipped.
    for (int s = 0; s < steps; ++s) {
        clock.BeginFixedStep();
        each(Component::kIdleFixedUpdate, [](Component* c) { if (c->started_) c->FixedUpdate(); });
        if (physicsStep_) physicsStep_(Clock::kFixedStep);
        clock.EndFixedStep();
    }
    if (tweenUpdate_) tweenUpdate_(clock.DeltaTime(), clock.RealDeltaTime());
    GameSequencer().Tick();
    GameSequencer().TickEndOfFrame();
    // Comes before the scene switch, which could otherwise free objects the queues still point at.
    RunDestroys();
    ApplyPendingLoads();
    Compact();
}

void World::RunDestroys() {
    // OnDestroy may queue more work, so this repeats until both queues are empty, within the same
    // frame.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (Object* o : objs)
            if (IsAlive(o->GetId())) DestroyNow(o);
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (Component* c : comps) {
            // The component may have gone with its object already.
            bool found = false;
            for (auto& o : objects_) {
                if (!o) continue;
                auto& list = o->components_;
                for (size_t i = 0; i < list.size(); ++i) {
                    // Only addresses are compared until a match is found, because c may already be
                    // freed.
                    if (list[i].get() != c) continue;
                    if (c->enabledCalled_) DisableComponent(c);
                    if (c->awoken_) c->OnDestroy();
                    list.erase(list.begin() + static_cast<long>(i));
                    found = true;
                    break;
                }
                if (found) break;
            }
            dirty_ = true;
        }
    }
}

void World::Compact() {
    if (!dirty_) return;
    dirty_ = false;
    live_.erase(std::remove_if(live_.begin(), live_.end(), [](const auto& e) { return !IsAlive(e.second); }),
                live_.end());
    // Keeps creation order, then renumbers: with slot 1 empty, the object in slot 2 moves to slot
    // 1.
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
    for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = i;
}

void World::SendApplicationPause(bool paused) {
    std::vector<Component*> list;
    // Works on a copy, as a hook may wake more components. Disabled components are included, since
    // live_ holds whatever has been woken.
    CollectLive(list);
    for (Component* c : list) c->OnApplicationPause(paused);
}

void World::Clear() {
    std::vector<Object*> roots;
    // No scene test here, so persistent objects and templates go too.
    for (auto& o : objects_)
        if (o && !o->transform_.parent_) roots.push_back(o.get());
    for (Object* r : roots)
        if (IsAlive(r->GetId())) DestroyNow(r);
    objects_.clear();
    live_.clear();
    busy_.clear();
    // Emptied after the destruction, whose hooks may have queued objects that are now gone.
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    pendingLoads_.clear();
    activeScene_.clear();
    dirty_ = false;
}

World& GameWorld() {
    // Built on the first call; at program exit its destructor still runs the remaining OnDestroy
    // hooks through Clear.
    static World w;
    return w;
}

}  // namespace eng
