/*
 * Fills the pools listed in lstPool at start-up; a pool hands out a switched-off copy before it
 * makes a new one.
 */
#include "frame/utilities.h"

#include "core/content.h"

namespace game {

eng::Object* ObjectPool::Take(eng::Transform* parent) {
    if (!prefab_) return nullptr;
    // Switching a copy off is what gives it back; there is no return call.
    for (auto& r : items_)
        if (r && !r->ActiveSelf()) {
            r->GetTransform().SetParent(parent, false);
            r->SetActive(true);
            return r.Get();
        }
    eng::Object* o = eng::GameWorld().Instantiate(*prefab_, parent);
    items_.emplace_back(o);
    return o;
}

void ObjectPoolManager::Awake() {
    if (!Register()) return;
    for (auto& entry : lstPool) {
        if (!entry.Template) continue;
        pools_.emplace_back(entry.Template->root, entry.Size);
        eng::Transform* parent = entry.Parent ? &entry.Parent->GetTransform() : nullptr;
        for (int i = 0; i < entry.Size; ++i) pools_.back().Take(parent);
    }
}

}  // namespace game
