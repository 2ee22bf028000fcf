/*
 * Answers which shop items are unlocked, carries saved progress into them, and shows one skin and
 * one headset on a character model. The catalogue lists are loaded as content; Awake sorts them
 * and then builds identifier maps that point into them, and the lookups and progress updates go
 * through those maps. Progress goes both to the item's own counter and, on request, to the list in
 * the saved data. The model's switch keeps its own state and works on positions in its object
 * lists, not on catalogue items.
 */
#include "frame/asset_controller.h"

#include <algorithm>

#include "anim/animator.h"
#include "core/log.h"
#include "core/random.h"
#include "frame/data_controller.h"
#include "frame/global_controller.h"

namespace game {

// Until a data controller exists, a level item also falls back to its own counter, which starts at
// 0.
int ShopItemData::UCCurrent() const {
    if (UnlockBy == UnlockConditions::Level && DataController::Instance()) return DataController::Instance()->Data.LevelIndex;
    return ucCurrent;
}

// The testing flag opens everything. Otherwise reaching the total is enough: with UCTotal 3, a
// count of 2 is locked and 3 is unlocked, and an item with UCTotal 0 is open from the start.
bool ShopItemData::IsUnlocked() const {
    if (GlobalController::Instance() && GlobalController::Instance()->ForTesting) return true;
    return UCCurrent() >= UCTotal;
}

// The progress counter is not part of the content; it starts at 0 and changes through
// SetUCCurrent.
void ShopItemData::Serialize(eng::Archive& a) {
    a("ID", ID);
    a("Type", Type);
    a("AvatarSpriteLock", AvatarSpriteLock);
    a("AvatarSprite", AvatarSprite);
    a("MainMaterial", MainMaterial);
    a("PartMaterial", PartMaterial);
    a("UnlockBy", UnlockBy);
    a("ValueInCoin", ValueInCoin);
    a("LevelLimit", LevelLimit);
    a("AttackRange", AttackRange);
    a("UCTotal", UCTotal);
    a("UCDesc", UCDesc);
}

void AssetController::Serialize(eng::Archive& a) {
    a("ListSkinSprites", ListSkinSprites);
    a("ListHeadsetSprites", ListHeadsetSprites);
    a("ListSkinItemData", ListSkinItemData);
    a("ListHeadsetItemData", ListHeadsetItemData);
}

void AssetController::Awake() {
    if (!Register()) return;
    // Unlocked items come first, then lower LevelLimit, then lower UCTotal. The stable sort keeps
    // the content's order among equals.
    auto order = [](const ShopItemData& a, const ShopItemData& b) {
        bool ua = a.IsUnlocked(), ub = b.IsUnlocked();
        if (ua != ub) return ua;
        if (a.LevelLimit != b.LevelLimit) return a.LevelLimit < b.LevelLimit;
        return a.UCTotal < b.UCTotal;
    };
    // Sorting must come before indexing: the maps hold addresses of list elements, so reordering
    // or resizing a list later would leave them pointing at the wrong item or at freed memory.
    std::stable_sort(ListSkinItemData.begin(), ListSkinItemData.end(), order);
    std::stable_sort(ListHeadsetItemData.begin(), ListHeadsetItemData.end(), order);
    auto index = [&](std::vector<ShopItemData>& list, std::map<int, ShopItemData*>& map, const char* kind) {
        map.clear();
        for (auto& item : list)
            if (!map.emplace(item.ID, &item).second)
                eng::Log::Error("catalogue: %s identifier %d is used twice; the first one is kept", kind, item.ID);
    };
    index(ListSkinItemData, SkinItems, "skin");
    index(ListHeadsetItemData, HeadsetItems, "headset");
}

ShopItemData* AssetController::Skin(int id) const {
    auto it = SkinItems.find(id);
    return it == SkinItems.end() ? nullptr : it->second;
}

ShopItemData* AssetController::Headset(int id) const {
    auto it = HeadsetItems.find(id);
    return it == HeadsetItems.end() ? nullptr : it->second;
}

// Writes progress for the item whose identifier is index + 1, so index 2 means identifier 3. A
// value equal to the saved one passes, which lets saved progress be copied back into a fresh item.
void AssetController::UpdateItemUC(std::map<int, ShopItemData*>& items, std::vector<int>& saved, int index,
                                   int current, bool saveData) {
    // Index -1 (the starting item) or beyond the saved list is a content error, not a crash.
    if (index < 0) return;
    size_t i = static_cast<size_t>(index);
    if (i < saved.size() && current < saved[i]) return;
    auto it = items.find(index + 1);
    if (it == items.end()) return;
    it->second->SetUCCurrent(current);
    if (!saveData) return;
    // Gaps are filled with 0: saving index 2 into a list of one entry grows it to three.
    if (i >= saved.size()) saved.resize(i + 1, 0);
    saved[i] = current;
    if (DataController::Instance()) DataController::Instance()->SaveData();
}

void AssetController::UpdateSkinItemUC(int index, int current, bool saveData) {
    // Stands in for the saved list when there is no data controller. It stays empty, because
    // saveData is then forced to false and the update returns before it resizes the list.
    static std::vector<int> none;
    auto* dc = DataController::Instance();
    UpdateItemUC(SkinItems, dc ? dc->Data.SkinUnlockProgress : none, index, current, saveData && dc);
}

void AssetController::UpdateHeadsetItemUC(int index, int current, bool saveData) {
    static std::vector<int> none;
    auto* dc = DataController::Instance();
    UpdateItemUC(HeadsetItems, dc ? dc->Data.HeadsetUnlockProgress : none, index, current, saveData && dc);
}

void CharacterLiveAssetController::Serialize(eng::Archive& a) {
    a("headsets", headsets);
    a("skinMeshes", skinMeshes);
    a("skinsWithHeadset", skinsWithHeadset);
}

// An identifier outside the list hides every headset, yet is still remembered for the next
// ChangeSkin.
void CharacterLiveAssetController::ChangeHeadset(int id) {
    int n = static_cast<int>(headsets.size());
    if (id == -1) {
        if (n == 0) return;
        id = eng::Rng().RangeInclusive(0, n - 1);
    }
    lastActiveHeadsetID = id;
    for (int i = 0; i < n; ++i)
        if (headsets[static_cast<size_t>(i)]) headsets[static_cast<size_t>(i)]->SetActive(i == id);
}

void CharacterLiveAssetController::ChangeSkin(int id) {
    int n = static_cast<int>(skinMeshes.size());
    if (id == -1) {
        if (n == 0) return;
        id = eng::Rng().RangeInclusive(0, n - 1);
    }
    // A skin that brings its own headgear hides all props, but lastActiveHeadsetID is kept, so the
    // next skin without headgear shows the earlier choice again.
    bool builtInHeadgear = std::find(skinsWithHeadset.begin(), skinsWithHeadset.end(), id) != skinsWithHeadset.end();
    for (size_t i = 0; i < headsets.size(); ++i)
        if (headsets[i]) headsets[i]->SetActive(!builtInHeadgear && static_cast<int>(i) == lastActiveHeadsetID);
    if (id < 0 || id >= n) {
        // A saved skin from a larger catalogue: keep the body as it is.
        eng::Log::Error("skin %d has no body on this model (it has %d); the body is unchanged", id, n);
        return;
    }
    activeSkinID = id;
    for (int i = 0; i < n; ++i)
        if (skinMeshes[static_cast<size_t>(i)]) skinMeshes[static_cast<size_t>(i)]->SetActive(i == id);
    // Only shown bodies are posed: the new one takes the current pose at once.
    if (GetObject())
        if (auto* animator = GetObject()->GetComponentInChildren<eng::Animator>(true)) animator->ApplyPose();
}

}  // namespace game
