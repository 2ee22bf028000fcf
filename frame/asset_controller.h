// The skin and headset catalogue: every item with its unlock rule and progress, and the switch on
// a character model that shows one skin and one headset.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "core/archive.h"
#include "core/object.h"
#include "core/ref.h"
#include "frame/singleton.h"

namespace game {

enum class ItemType { Skin = 0, Headset = 1 };
enum class UnlockConditions { Coin = 0, VideoReward = 1, Level = 2, DailyLogin = 3, Key = 4, ComingSoon = 5 };

struct ShopItemData {
    int ID = 0;
    ItemType Type = ItemType::Skin;
    std::string AvatarSpriteLock;
    std::string AvatarSprite;
    std::string MainMaterial, PartMaterial;
    UnlockConditions UnlockBy = UnlockConditions::Coin;
    int ValueInCoin = 0;
    int LevelLimit = 0;
    float AttackRange = 0;
    int UCTotal = 1;
    std::string UCDesc;

    // Level items read the saved level; others their own counter.
    int UCCurrent() const;
    void SetUCCurrent(int v) { ucCurrent = v; }
    bool IsUnlocked() const;
    void Serialize(eng::Archive& a);

private:
    int ucCurrent = 0;
};

class AssetController : public eng::Behaviour<AssetController, Singleton<AssetController>> {
public:
    static constexpr const char* kTypeName = "AssetController";

    std::vector<std::string> ListSkinSprites;
    std::vector<std::string> ListHeadsetSprites;
    std::vector<ShopItemData> ListSkinItemData;
    std::vector<ShopItemData> ListHeadsetItemData;
    std::map<int, ShopItemData*> HeadsetItems;
    std::map<int, ShopItemData*> SkinItems;

    void Serialize(eng::Archive& a) override;
    void Awake() override;

    // Copies a saved progress value into the item with identifier index + 1; never lowers it.
    void UpdateSkinItemUC(int index, int current, bool saveData);
    void UpdateHeadsetItemUC(int index, int current, bool saveData);

    ShopItemData* Skin(int id) const;
    ShopItemData* Headset(int id) const;
    int SkinCount() const { return static_cast<int>(ListSkinSprites.size()); }
    int HeadsetCount() const { return static_cast<int>(ListHeadsetSprites.size()); }

private:
    void UpdateItemUC(std::map<int, ShopItemData*>& items, std::vector<int>& saved, int index, int current,
                      bool saveData);
};

// On a character model: one body per skin identifier and one head prop per headset identifier.
class CharacterLiveAssetController : public eng::Behaviour<CharacterLiveAssetController> {
public:
    static constexpr const char* kTypeName = "CharacterLiveAssetController";
    std::vector<eng::Ref<eng::Object>> headsets;    // an entry may be empty
    std::vector<eng::Ref<eng::Object>> skinMeshes;  // the body shown for each skin
    std::vector<int> skinsWithHeadset;
    int lastActiveHeadsetID = 0;
    int activeSkinID = -1;

    void Serialize(eng::Archive& a) override;
    // -1 picks one at random.
    void ChangeHeadset(int id);
    void ChangeSkin(int id);
};

}  // namespace game
