/*
 * Builds the shop's cards from the catalogue and lets the player wear, buy or unlock headsets and
 * skins by video. Shop::SetUp makes one card per item and tells it its owner; the card handles its
 * own buttons and calls back into the Shop for coins, celebration and redrawing. Both sides work
 * on the same saved record, where the worn IDs, coins and level live, and cards and preview are
 * redrawn from it after a change. Hide then dresses the waiting player from those saved IDs.
 */
#include "shell/ui_shop.h"

#include <algorithm>

#include "core/log.h"
#include "characters/character.h"
#include "core/world.h"
#include "render/particles.h"
#include "services/analytics_controller.h"
#include "frame/camera_controller.h"
#include "frame/data_controller.h"
#include "shell/game_ui_controller.h"
#include "frame/global_controller.h"
#include "shell/level_controller.h"
#include "frame/single_level_controller.h"
#include "frame/sound_controller.h"
#include "tween/tween_props.h"
#include "ui/sprites.h"
#include "ui/ui_system.h"

namespace game {

namespace {

// Points into the live record, so a write through it changes what the next SaveData stores. Null
// without a DataController, which callers have to check.
GameData* Saved() { return DataController::Instance() ? &DataController::Instance()->Data : nullptr; }

void ShowObject(eng::Component* c, bool on) {
    if (c && c->GetObject()) c->GetObject()->SetActive(on);
}

// Cards draw the catalogue's picture when the sprite library has it; until then a disc in a
// colour of the item's own, so neighbouring cards still tell apart.
eng::Color IconColour(const ShopItemData& item) {
    static const eng::Color palette[] = {{0.18f, 0.70f, 0.63f, 1}, {0.96f, 0.35f, 0.55f, 1}, {1.00f, 0.80f, 0.27f, 1},
                                         {0.36f, 0.55f, 0.90f, 1}, {0.55f, 0.40f, 0.85f, 1}, {0.30f, 0.79f, 0.42f, 1},
                                         {1.00f, 0.45f, 0.25f, 1}, {0.85f, 0.85f, 0.90f, 1}};
    int n = static_cast<int>(sizeof(palette) / sizeof(palette[0]));
    // The double remainder keeps the index in range for negative IDs too, since % keeps the sign
    // in C++. With eight colours, ID 11 gives 3 and ID -3 gives 5.
    int k = (item.ID % n + n) % n;
    return palette[k];
}

}  // namespace

int ShopPrice(const ShopItemData& item) {
    // Without a coin value per step, UCTotal is itself the price. With one, only the missing steps
    // are charged: 5 steps, 2 done, at 100 coins each cost 300.
    if (item.ValueInCoin <= 0) return item.UCTotal;
    return (item.UCTotal - item.UCCurrent()) * item.ValueInCoin;
}

// ---------------- card ----------------

void ShopItem::Serialize(eng::Archive& a) {
    a("avatar", avatar);
    a("btnWatchAds", btnWatchAds);
    a("btnUse", btnUse);
    a("select", select);
    a("txtUC", txtUC);
    a("btnPurchase", btnPurchase);
    a("btnPurchaseCanvasGroup", btnPurchaseCanvasGroup);
    a("txtCost", txtCost);
    a("txtUnlockAtLevel", txtUnlockAtLevel);
    a("txtName", txtName);
    a("itemType", type);  // "type" names the component in content
    a("shop", shop);
}

void ShopItem::SetUp(Shop* owner, ShopItemData* item) {
    shop = owner;
    Data = item;
    if (item) type = item->Type;
    // Listeners, not content calls: a card is a copy of the template, and a copy's content calls
    // would still name the template.
    auto bind = [this](eng::Button* b, void (ShopItem::*m)()) {
        if (!b) return;
        // Cleared first, so setting a card up again does not make one tap act twice.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([this, m] { (this->*m)(); });
    };
    bind(GetObject()->GetComponent<eng::Button>(), &ShopItem::OnSelect);
    bind(btnUse.Get(), &ShopItem::OnUse);
    bind(btnPurchase.Get(), &ShopItem::OnPurchase);
    bind(btnWatchAds.Get(), &ShopItem::WatchAds);
    SetUp();
}

bool ShopItem::IsWorn() const {
    const GameData* d = Saved();
    if (!d || !Data) return false;
    // Skins and headsets are numbered separately, so the card's type decides which saved ID to
    // compare with.
    return Data->ID == (type == ItemType::Skin ? d->SkinID : d->HeadsetID);
}

void ShopItem::SetUp() {
    if (!Data) return;
    const GameData* d = Saved();
    // Without a save the card is drawn for level 0 and no coins.
    int level = d ? d->LevelIndex : 0, coins = d ? d->Coin : 0;
    const ShopItemData& item = *Data;
    if (avatar) {
        bool drawn = eng::Sprites::Find(item.AvatarSprite) != nullptr;
        avatar->sprite = drawn ? item.AvatarSprite : "circle";
        avatar->color = drawn ? eng::Color{1, 1, 1, 1} : IconColour(item);
    }
    if (txtName) txtName->text = item.UCDesc;
    int price = ShopPrice(item);
    bool unlocked = item.IsUnlocked(), reached = level >= item.LevelLimit;
    bool video = item.UnlockBy == UnlockConditions::VideoReward;
    // A video item with a coin value can be bought out as well as watched for, so both buttons may
    // show. With 5 steps, 2 done and 100 coins per step, the card offers the video with 3 to go
    // and the purchase at 300.
    bool sellable = item.UnlockBy == UnlockConditions::Coin || (video && item.ValueInCoin > 0);
    ShowObject(btnPurchase.Get(), !unlocked && reached && sellable);
    ShowObject(btnWatchAds.Get(), !unlocked && video && reached);
    ShowObject(btnUse.Get(), unlocked && !IsWorn());
    if (select) select->SetActive(IsWorn());
    if (txtUC) {
        ShowObject(txtUC.Get(), !unlocked && video);
        txtUC->text = std::to_string(item.UCTotal - item.UCCurrent());
    }
    if (txtCost) txtCost->text = std::to_string(price);
    if (txtUnlockAtLevel) {
        // An item that a level unlocks names that level too, or its card would stand blank.
        int at = item.LevelLimit > 0 ? item.LevelLimit : item.UnlockBy == UnlockConditions::Level ? item.UCTotal : 0;
        // Gone as soon as the level is reached: an item set for level 10 shows the notice at level
        // 9 and not at 10.
        bool waiting = at > 0 && !unlocked && level < at;
        ShowObject(txtUnlockAtLevel.Get(), waiting);
        if (waiting) txtUnlockAtLevel->text = "UNLOCK AT\n<size=60>Lv." + std::to_string(at) + "</size>";
    }
    bool afford = coins >= price;
    if (btnPurchaseCanvasGroup) {
        btnPurchaseCanvasGroup->alpha = afford ? 1.0f : 0.5f;
        // A price out of reach leaves the button visible but dimmed and deaf to taps. Turning off
        // blocksRaycasts too lets the tap through to whatever lies beneath.
        btnPurchaseCanvasGroup->interactable = btnPurchaseCanvasGroup->blocksRaycasts = afford;
    }
    if (txtCost && item.ValueInCoin > 0) txtCost->color = {1, 1, 1, afford ? 1.0f : 0.2f};
}

void ShopItem::Refresh() {
    SetUp();
    if (shop) shop->UpdatePreview();
}

void ShopItem::SetSelected(bool on) {
    if (select) select->SetActive(on);
}

void ShopItem::OnSelect() {
    GameData* d = Saved();
    if (!Data || !d) return;
    // A locked item is neither worn nor saved; its card just becomes the shop's current one of
    // that type.
    if (Data->IsUnlocked()) {
        int& worn = type == ItemType::Skin ? d->SkinID : d->HeadsetID;
        // Compared before the assignment below, because worn refers to the saved field itself.
        // Choosing what is already worn sets off no celebration.
        if (Data->ID != worn && shop) shop->OnNewAsset();
        worn = Data->ID;
        DataController::Instance()->SaveData();
    }
    if (shop) {
        // A reference to the shop's own slot for this type, so the assignment below updates the
        // shop and not a copy.
        eng::Ref<ShopItem>& current = shop->Current(type);
        if (current && current.Get() != this) {
            current->SetSelected(false);
            // Redraws the card left behind. The saved ID has already moved on, so its use button
            // comes back if the item is unlocked.
            current->Refresh();
        }
        current = this;
    }
    SetSelected(true);
    Refresh();
}

void ShopItem::OnPurchase() {
    GameData* d = Saved();
    if (!Data || !d) return;
    // Taken before the unlock, which fills the steps. For an item priced by step, the price worked
    // out afterwards would be zero.
    int price = ShopPrice(*Data);
    if (d->Coin < price) {
        if (shop) shop->OnNotEnoughCoin();
        return;
    }
    // The coins and the unlock go to disk in one write (the unlock's): a game stopped between
    // two writes would have taken the coins and left the item locked.
    if (shop) shop->CollectCoin(-price, false);
    else d->Coin -= price;
    bool skin = type == ItemType::Skin;
    if (AssetController* cat = AssetController::Instance()) {
        // IDs start at one and catalogue positions at zero, hence the minus one. Passing the full
        // UCTotal completes the remaining steps at once.
        if (skin) cat->UpdateSkinItemUC(Data->ID - 1, Data->UCTotal, true);
        else cat->UpdateHeadsetItemUC(Data->ID - 1, Data->UCTotal, true);
    }
    if (auto* a = AnalyticsController::Instance())
        a->LogCustomEvent(std::string(skin ? "costume" : "headset") + "_unlock_coin_" + std::to_string(Data->ID), "", "");
    // Comes after the unlock because OnSelect wears and saves unlocked items only.
    OnSelect();
    if (shop) {
        shop->Refresh();
        shop->OnNewAsset();
    }
}

void ShopItem::WatchAds() {
    if (!GlobalController::Instance()) return;
    // The card may be destroyed while the video plays, for instance when the shop rebuilds its
    // list. The reference lets the callback notice that, which a bare this could not.
    eng::Ref<ShopItem> self = this;
    GlobalController::Instance()->ShowRewardedVideo([self] {
        if (self) self->OnWatchAds();
    });
}

void ShopItem::OnWatchAds() {
    if (!Data) return;
    // One video is worth one step. With 3 steps and 1 done, this video makes 2 and the card shows
    // 1 to go; the item is worn and celebrated once IsUnlocked agrees.
    int progress = Data->UCCurrent() + 1;
    bool skin = type == ItemType::Skin;
    if (AssetController* cat = AssetController::Instance()) {
        if (skin) cat->UpdateSkinItemUC(Data->ID - 1, progress, true);
        else cat->UpdateHeadsetItemUC(Data->ID - 1, progress, true);
    }
    if (!Data->IsUnlocked()) {
        Refresh();
        return;
    }
    OnSelect();
    if (shop) {
        shop->Refresh();
        shop->OnNewAsset();
    }
    if (auto* a = AnalyticsController::Instance())
        a->LogCustomEvent(std::string(skin ? "costume" : "headset") + "_unlock_ads_" + std::to_string(Data->ID), "", "");
}

// ---------------- screen ----------------

void Shop::Serialize(eng::Archive& a) {
    a.Required("itemTemplate", itemTemplate);
    a("canvasGroup", canvasGroup);
    a("grids", grids);
    a("scrolls", scrolls);
    a("tabCanvasGroups", tabCanvasGroups);
    a("tabContents", tabContents);
    a("manequine", manequine);
    a("previewStand", previewStand);
    a("eConfetti", eConfetti);
    a("txtCoin", txtCoin);
    a("sfxNewAsset", sfxNewAsset);
}

void Shop::Awake() { Register(); }

bool Shop::IsShown() const {
    return canvasGroup && canvasGroup->GetObject()->ActiveInHierarchy() && canvasGroup->blocksRaycasts;
}

void Shop::Show() {
    eng::CanvasGroup* g = canvasGroup.Get();
    if (!g) return;
    g->GetObject()->SetActive(true);
    if (manequine) manequine->SetActive(true);
    // Stops a fade still running from an earlier opening, which would otherwise pull the alpha
    // against the new one.
    eng::TweenEngine().KillTarget(g->GetId());
    g->alpha = 0;
    g->Fade(1, 0.02f);
    g->interactable = g->blocksRaycasts = true;
    // Cards are rebuilt at each opening, so they show the catalogue and the save as they stand
    // now.
    SetUp();
    OnTabSelect(0);
    Refresh();
}

void Shop::Hide() {
    if (eng::CanvasGroup* g = canvasGroup.Get()) {
        eng::TweenEngine().KillTarget(g->GetId());
        g->interactable = g->blocksRaycasts = false;
    }
    if (manequine) manequine->SetActive(false);
    if (canvasGroup) canvasGroup->GetObject()->SetActive(false);
    // The player waiting on the home screen already wears the new choice.
    LevelController* lc = LevelController::Instance();
    SingleLevelController* level = lc ? lc->Level.Get() : nullptr;
    const GameData* d = Saved();
    // Outside a loaded level, or without a save, there is nobody to dress and the shop is simply
    // closed.
    if (!level || !d) return;
    std::vector<Character*> characters;
    level->GetObject()->GetComponentsInChildren<Character>(characters, true);
    for (Character* c : characters)
        if (c->Type == CharacterType::Player)
            if (auto* look = c->GetObject()->GetComponentInChildren<CharacterLiveAssetController>(true)) {
                look->ChangeHeadset(d->HeadsetID);
                look->ChangeSkin(d->SkinID);
            }
}

void Shop::SetUp() {
    AssetController* cat = AssetController::Instance();
    const GameData* d = Saved();
    for (auto* list : {&listHeadsetItems, &listSkinItems}) {
        for (auto& card : *list)
            if (card) eng::GameWorld().DestroyImmediate(card->GetObject());
        list->clear();
    }
    // These pointed at cards just destroyed. build fills them again when it meets the worn item.
    CurrentSkinItem.Reset();
    CurrentHeadsetItem.Reset();
    // Both grids are used by index below. Leaving here shows an empty shop, as the old cards have
    // already gone.
    if (!cat || !itemTemplate || grids.size() < 2) return;
    auto build = [&](std::vector<ShopItemData>& items, const eng::Ref<eng::Object>& grid, int worn,
                     std::vector<eng::Ref<ShopItem>>& list, eng::Ref<ShopItem>& current) {
        if (!grid) return;
        for (auto& item : items) {
            eng::Object* o = eng::GameWorld().Instantiate(*itemTemplate, &grid->GetTransform());
            o->name = "Card" + std::to_string(item.ID);
            o->SetActive(true);
            auto* card = o->GetComponent<ShopItem>();
            if (!card) continue;
            // The card keeps the address of the catalogue's entry, which is why the loop goes by
            // reference. The catalogue's lists must not be resized or moved while cards exist.
            card->SetUp(this, &item);
            if (item.ID == worn) {
                card->SetSelected(true);
                // Remembered so that the first tap on another card knows which one to unmark.
                current = card;
            }
            list.push_back(card);
        }
    };
    build(cat->ListHeadsetItemData, grids[0], d ? d->HeadsetID : 0, listHeadsetItems, CurrentHeadsetItem);
    build(cat->ListSkinItemData, grids[1], d ? d->SkinID : 0, listSkinItems, CurrentSkinItem);
    for (auto& s : scrolls) {
        if (!s) continue;
        eng::ScrollRect* view = s.Get();
        view->StopMovement();
        eng::TweenEngine().KillTarget(view->GetId());
        // Glides the view back to its start in 0.4 seconds. Only x is driven; y is read again at
        // each step and so keeps its place. The view's ID keys the tween, which is how the call
        // above can stop an earlier one.
        eng::TweenEngine()
            .TweenFloat(view->GetId(), [view] { return view->NormalizedPosition().x; },
                        [view](float x) { view->SetNormalizedPosition({x, view->NormalizedPosition().y}); }, 0.0f, 0.4f);
    }
}

void Shop::OnTabSelect(int index) {
    for (size_t i = 0; i < tabCanvasGroups.size(); ++i)
        if (tabCanvasGroups[i]) tabCanvasGroups[i]->alpha = static_cast<int>(i) == index ? 1.0f : 0.5f;
    for (size_t i = 0; i < tabContents.size(); ++i)
        if (tabContents[i]) tabContents[i]->SetActive(static_cast<int>(i) == index);
    // Rewinds the views of all tabs, not just the one opened, so a tab left halfway along starts
    // from the beginning next time.
    for (auto& s : scrolls)
        if (s) {
            s->StopMovement();
            s->SetNormalizedPosition({0, s->NormalizedPosition().y});
        }
}

void Shop::CollectCoin(int value, bool save) {
    GameData* d = Saved();
    if (!d) return;
    int before = d->Coin;
    // A negative value spends. The result stops at zero: 50 coins less 80 leaves 0, not -30.
    d->Coin = SaturatingAdd(before, value, 0);
    if (auto* ui = GameUIController::Instance()) ui->UpdateCoin(before, d->Coin, 1.0f, nullptr);
    // Passing false leaves the write to the caller, as OnPurchase does to save coins and unlock
    // together.
    if (save) DataController::Instance()->SaveData();
    // A new balance can change what is affordable on any card: dropping from 300 to 100 dims a
    // price of 200.
    Refresh();
    if (auto* ui = GameUIController::Instance()) ui->UpdateShopNoti();
}

void Shop::OnNewAsset() {
    if (eConfetti && eConfetti->GetObject()->ActiveInHierarchy()) {
        // Cleared before playing, so a second unlock soon after the first starts a fresh burst.
        eConfetti->Clear();
        eConfetti->Play();
    }
    if (SoundController::Instance() && sfxNewAsset) SoundController::Instance()->PlaySingle(sfxNewAsset.Get(), 1, false, 1, 1);
}

void Shop::OnNotEnoughCoin() { eng::Log::Error("Not enough coin"); }

void Shop::Refresh() {
    // Calls the cards' SetUp and not their Refresh, which would update the preview once per card;
    // here that happens once, at the end.
    for (auto& card : listSkinItems)
        if (card) card->SetUp();
    for (auto& card : listHeadsetItems)
        if (card) card->SetUp();
    UpdatePreview();
}

CharacterLiveAssetController* Shop::Preview() const {
    return manequine ? manequine->GetComponentInChildren<CharacterLiveAssetController>(true) : nullptr;
}

void Shop::LateUpdate() {
    // Until the stand has been laid out its screen bounds mean nothing yet, so the figure waits.
    // Placing it again on each call lets it follow the stand when the layout or screen size
    // changes.
    if (!manequine || !manequine->ActiveSelf() || !previewStand || !previewStand->LaidOut()) return;
    if (const CameraController* cam = CameraController::Instance())
        cam->StandInScreenRect(manequine->GetTransform(), previewStand->ScreenBounds(), eng::Ui().ScreenSize(), kPreviewFigure);
}

void Shop::UpdatePreview() {
    CharacterLiveAssetController* model = Preview();
    const GameData* d = Saved();
    if (!model || !d) return;
    // Dressed from the saved IDs, not from the card tapped, so a locked item does not appear on
    // the figure.
    model->ChangeHeadset(d->HeadsetID);
    model->ChangeSkin(d->SkinID);
}

}  // namespace game
