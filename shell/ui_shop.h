// The shop screen: two tabs of cards (headsets, skins) built from the catalogue, each offering a
// coin purchase, a video that adds one unit of unlock progress, or a button to wear the item,
// beside a live preview model that wears the choice and bursts confetti on something new.
#pragma once
#include <string>
#include <vector>

#include "audio/audio_clip.h"
#include "core/archive.h"
#include "core/asset.h"
#include "core/ref.h"
#include "frame/singleton.h"
#include "frame/asset_controller.h"
#include "ui/button.h"
#include "ui/scroll_rect.h"
#include "ui/widgets.h"

namespace eng {
class ParticleSystem;
}

namespace game {

class Shop;

// The coin price of an item: its total when it is sold for coins alone, else the videos still
// missing at ValueInCoin each.
int ShopPrice(const ShopItemData& item);

// One card: buttons and labels follow the item's unlock rule, the saved level and coins.
class ShopItem : public eng::Behaviour<ShopItem> {
public:
    static constexpr const char* kTypeName = "ShopItem";
    eng::Ref<eng::Image> avatar;
    eng::Ref<eng::Button> btnWatchAds;
    eng::Ref<eng::Button> btnUse;
    eng::Ref<eng::Object> select;
    eng::Ref<eng::Text> txtUC;
    eng::Ref<eng::Button> btnPurchase;
    eng::Ref<eng::CanvasGroup> btnPurchaseCanvasGroup;
    eng::Ref<eng::Text> txtCost;
    eng::Ref<eng::Text> txtUnlockAtLevel;
    eng::Ref<eng::Text> txtName;  // the item's name from the catalogue
    ItemType type = ItemType::Skin;
    eng::Ref<Shop> shop;
    ShopItemData* Data = nullptr;  // the catalogue's entry; it outlives the card

    void Serialize(eng::Archive& a) override;
    // Binds the card to `item` (and its buttons to this card), then lays it out.
    void SetUp(Shop* owner, ShopItemData* item);
    // Lays the card out again from the saved level and coins.
    void SetUp();
    // Lays the card out and shows the worn items on the preview.
    void Refresh();
    void OnSelect();
    void OnUse() { OnSelect(); }
    void OnPurchase();
    void WatchAds();
    // The reward of WatchAds: one more unit of progress.
    void OnWatchAds();
    void SetSelected(bool on);
    bool IsWorn() const;
};

class Shop : public eng::Behaviour<Shop, Singleton<Shop>> {
public:
    static constexpr const char* kTypeName = "Shop";

    eng::Ref<eng::Object> itemTemplate;
    eng::Ref<eng::CanvasGroup> canvasGroup;  // the screen: switched on by Show, off by Hide
    std::vector<eng::Ref<eng::Object>> grids;  // [0] headset cards, [1] skin cards
    std::vector<eng::Ref<eng::ScrollRect>> scrolls;
    std::vector<eng::Ref<eng::CanvasGroup>> tabCanvasGroups;
    std::vector<eng::Ref<eng::Object>> tabContents;
    // The preview: an object whose children hold the model's CharacterLiveAssetController.
    eng::Ref<eng::Object> manequine;
    eng::Ref<eng::RectTransform> previewStand;  // where on the screen the preview stands
    eng::Ref<eng::ParticleSystem> eConfetti;
    // Left as the scene has it: the shop's coin changes count up on the main HUD's counter.
    eng::Ref<eng::Text> txtCoin;
    eng::Asset<eng::AudioClip> sfxNewAsset;
    std::vector<eng::Ref<ShopItem>> listSkinItems, listHeadsetItems;
    eng::Ref<ShopItem> CurrentSkinItem, CurrentHeadsetItem;

    void Serialize(eng::Archive& a) override;
    void Awake() override;
    // Keeps the preview standing on its stand, whatever the screen's aspect.
    void LateUpdate() override;

    void Show();
    void Hide();
    bool IsShown() const;
    void SetUp();
    void OnTabSelect(int index);
    // Adds `value` (a price is negative) and saves unless the caller saves with its own change.
    void CollectCoin(int value, bool save = true);
    void OnNewAsset();
    void OnNotEnoughCoin();
    void Refresh();
    // Shows the worn headset, then the worn skin, on the preview.
    void UpdatePreview();
    CharacterLiveAssetController* Preview() const;
    std::vector<eng::Ref<ShopItem>>& Items(ItemType t) { return t == ItemType::Skin ? listSkinItems : listHeadsetItems; }
    eng::Ref<ShopItem>& Current(ItemType t) { return t == ItemType::Skin ? CurrentSkinItem : CurrentHeadsetItem; }
};

}  // namespace game
