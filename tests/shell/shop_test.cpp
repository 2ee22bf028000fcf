// The shop's cards against the unlock rules, buying and watching for items, wearing them on the
// preview with confetti only for something new, and the starting-skin offer of the first run.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "game_fixture.h"
#include "render/particles.h"
#include "frame/asset_controller.h"
#include "characters/character.h"
#include "frame/global_controller.h"
#include "shell/game_ui_controller.h"
#include "shell/level_controller.h"
#include "frame/single_level_controller.h"
#include "frame/settings_store.h"
#include "shell/skin_options.h"
#include "shell/ui_shop.h"

namespace game::testing {
namespace {

// Earns every reward it is asked for and counts the requests.
struct RewardingAds : AdService {
    // Nothing resets the count within a test, so it covers the whole run and can also prove that
    // no video was asked for.
    int requests = 0;
    void ShowBanner() override {}
    void HideBanner() override {}
    bool ShowInter() override { return false; }
    // The reward runs before this returns, so a test can check what a video gave on the line after
    // the click. Calling an empty std::function would throw, hence the test on it.
    void ShowRewarded(std::function<void()> reward) override {
        ++requests;
        if (reward) reward();
    }
};

class ShopTest : public GameFixture {
protected:
    // The static pointer refers to this fixture's own member. It is cleared here because the
    // member is destroyed with the fixture while the static lives on into the next test.
    void TearDown() override {
        GlobalController::Ads = nullptr;
        GameFixture::TearDown();
    }
    void OpenShop() {
        Launch();
        ToHomeScreen();
        GlobalController::Ads = &ads;
        ASSERT_TRUE(Shop::Instance());
        Shop::Instance()->Show();
        Frames(2);
        Quiet();
    }
    // Stops the confetti, so the next check sees only what the next action starts.
    void Quiet() {
        Shop::Instance()->eConfetti->Stop();
        Shop::Instance()->eConfetti->Clear();
    }
    bool Confetti() { return Shop::Instance()->eConfetti->IsPlaying(); }
    GameData& Saved() { return DataController::Instance()->Data; }
    // Finds a card by catalogue ID, not by its place in the list, and gives nullptr when there is
    // none. Opening the shop rebuilds its cards, so a pointer from here must be fetched again
    // after another Show.
    ShopItem* Card(ItemType type, int id) {
        for (auto& c : Shop::Instance()->Items(type))
            if (c && c->Data && c->Data->ID == id) return c.Get();
        return nullptr;
    }
    // Points at the catalogue's own entry, not a copy. Tests write new rules through it and the
    // cards pick them up at the next Refresh.
    ShopItemData* Item(ItemType type, int id) {
        auto* cat = AssetController::Instance();
        return type == ItemType::Skin ? cat->Skin(id) : cat->Headset(id);
    }
    // Reads the button's own switch, so a button that is on still counts as shown while its tab
    // page is hidden.
    static bool Shown(const eng::Ref<eng::Button>& b) { return b && b->GetObject()->ActiveSelf(); }
    RewardingAds ads;
};

TEST_F(ShopTest, BothTabsHoldOneCardPerCatalogueItemAndTheWornOneIsFramed) {
    OpenShop();
    auto* cat = AssetController::Instance();
    EXPECT_EQ(Shop::Instance()->listSkinItems.size(), cat->ListSkinItemData.size());
    EXPECT_EQ(Shop::Instance()->listHeadsetItems.size(), cat->ListHeadsetItemData.size());
    // The grid's children are counted as well as the list, since cards left behind under the grid
    // would not show in the list's size. Tab and grid 1 hold the skins, 0 the headsets.
    EXPECT_EQ(Shop::Instance()->grids[1]->GetTransform().ChildCount(), static_cast<int>(cat->ListSkinItemData.size()));
    ASSERT_TRUE(Shop::Instance()->CurrentSkinItem);
    // A fresh save wears skin 0, so its card carries the frame.
    EXPECT_EQ(Shop::Instance()->CurrentSkinItem->Data->ID, 0);
    EXPECT_TRUE(Shop::Instance()->CurrentSkinItem->select->ActiveSelf());
    EXPECT_FALSE(Card(ItemType::Skin, 1)->select->ActiveSelf());
    // Opening again rebuilds the cards instead of adding to them.
    Shop::Instance()->Hide();
    Shop::Instance()->Show();
    Frames(2);
    EXPECT_EQ(Shop::Instance()->grids[1]->GetTransform().ChildCount(), static_cast<int>(cat->ListSkinItemData.size()));
    Shop::Instance()->OnTabSelect(1);
    EXPECT_FALSE(Shop::Instance()->tabContents[0]->ActiveSelf());
    EXPECT_TRUE(Shop::Instance()->tabContents[1]->ActiveSelf());
    EXPECT_FLOAT_EQ(Shop::Instance()->tabCanvasGroups[0]->alpha, 0.5f);
    EXPECT_FLOAT_EQ(Shop::Instance()->tabCanvasGroups[1]->alpha, 1.0f);
}

TEST_F(ShopTest, CardsFollowTheUnlockRuleTheLevelAndTheCoins) {
    OpenShop();
    // One row sets every field the card depends on, so no row inherits anything from the one
    // before and rows can be added or moved freely.
    struct Case {
        const char* name;
        UnlockConditions by;
        // The meaning of total follows the unlock rule: a price in coins, a number of videos or a
        // level. valueInCoin is the price of one video still to watch: with 3 videos, 1 watched
        // and 200 coins each, the card asks (3 - 1) * 200 = 400, and 400 coins are just enough. At
        // 0 the item cannot be bought and the cost shows the number of videos.
        int total, valueInCoin, progress, levelLimit, level, coins;
        bool buy, video, affordable;
        const char* cost;
        const char* videosLeft;  // nullptr: hidden
        bool levelHint;
    } cases[] = {
        {"coins, enough", UnlockConditions::Coin, 500, 0, 0, 0, 1, 500, true, false, true, "500", nullptr, false},
        {"coins, one short", UnlockConditions::Coin, 500, 0, 0, 0, 1, 499, true, false, false, "500", nullptr, false},
        {"video sold for coins", UnlockConditions::VideoReward, 3, 200, 1, 0, 1, 400, true, true, true, "400", "2", false},
        {"video only", UnlockConditions::VideoReward, 3, 0, 1, 0, 1, 9999, false, true, true, "3", "2", false},
        {"level not reached", UnlockConditions::Coin, 500, 0, 0, 10, 7, 9999, false, false, true, "500", nullptr, true},
        {"level reached", UnlockConditions::Coin, 500, 0, 0, 10, 10, 9999, true, false, true, "500", nullptr, false},
        {"unlocked by level 10, at 7", UnlockConditions::Level, 10, 0, 0, 0, 7, 9999, false, false, true, "10", nullptr, true},
    };
    ShopItemData* item = Item(ItemType::Skin, 1);
    ShopItem* card = Card(ItemType::Skin, 1);
    // The same card goes through every row. The level limit is inclusive: with a limit of 10 the
    // buy button is hidden at level 7 and shown at level 10.
    for (const Case& c : cases) {
        item->UnlockBy = c.by;
        item->UCTotal = c.total;
        item->ValueInCoin = c.valueInCoin;
        item->SetUCCurrent(c.progress);
        item->LevelLimit = c.levelLimit;
        Saved().LevelIndex = c.level;
        Saved().Coin = c.coins;
        Shop::Instance()->Refresh();
        EXPECT_EQ(Shown(card->btnPurchase), c.buy) << c.name;
        EXPECT_EQ(Shown(card->btnWatchAds), c.video) << c.name;
        // No row makes the item owned, so the button for wearing it must stay hidden throughout.
        EXPECT_FALSE(Shown(card->btnUse)) << c.name;
        EXPECT_EQ(card->txtCost->text, c.cost) << c.name;
        EXPECT_EQ(card->txtUC->GetObject()->ActiveSelf(), c.videosLeft != nullptr) << c.name;
        // The null marker must not reach the comparison, which would read it as a C string.
        if (c.videosLeft) {
            EXPECT_EQ(card->txtUC->text, c.videosLeft) << c.name;
        }
        // Affordability is kept apart from visibility: a short balance leaves the button in place
        // but fades it to half and stops it taking clicks. In the rows where the level hides the
        // button, the group still reads as affordable.
        EXPECT_FLOAT_EQ(card->btnPurchaseCanvasGroup->alpha, c.affordable ? 1.0f : 0.5f) << c.name;
        EXPECT_EQ(card->btnPurchaseCanvasGroup->blocksRaycasts, c.affordable) << c.name;
        EXPECT_EQ(card->txtUnlockAtLevel->GetObject()->ActiveSelf(), c.levelHint) << c.name;
        // Both rows with a hint expect level 10, but from different fields: one takes it from
        // LevelLimit, the other from UCTotal. Only fragments are compared, so the wording around
        // them may change.
        if (c.levelHint) {
            EXPECT_NE(card->txtUnlockAtLevel->text.find("UNLOCK AT"), std::string::npos) << c.name;
            EXPECT_NE(card->txtUnlockAtLevel->text.find("Lv.10"), std::string::npos) << c.name;
        }
    }
    // Bought for coins sold per video, the price text fades when the coins are short.
    item->UnlockBy = UnlockConditions::VideoReward;
    item->ValueInCoin = 200;
    item->LevelLimit = 0;
    // UCTotal 10 and progress 0 are left from the last row, so the price here is 10 * 200 = 2000
    // and 399 coins are short of it.
    Saved().Coin = 399;
    Shop::Instance()->Refresh();
    EXPECT_FLOAT_EQ(card->txtCost->color.a, 0.2f);
}

TEST_F(ShopTest, BuyingWithCoinsUnlocksWearsAndSavesOnlyWhenAffordable) {
    OpenShop();
    ShopItemData* item = Item(ItemType::Skin, 1);  // 500 coins in the catalogue
    ASSERT_EQ(item->UnlockBy, UnlockConditions::Coin);
    ShopItem* card = Card(ItemType::Skin, 1);
    Shop::Instance()->OnTabSelect(1);  // buttons on a hidden page ignore clicks

    // One coin short is the closest balance that must still be refused.
    Saved().Coin = item->UCTotal - 1;
    Shop::Instance()->Refresh();
    // Calls the handler directly, because the faded button would not pass a click on. This shows
    // that the purchase itself checks the balance and does not rely on the button being blocked.
    card->OnPurchase();
    EXPECT_EQ(Saved().Coin, item->UCTotal - 1);
    EXPECT_FALSE(item->IsUnlocked());
    EXPECT_EQ(Saved().SkinID, 0);
    EXPECT_FALSE(Confetti());

    // The 20 coins on top make the remainder exact: any other balance afterwards means the price
    // was taken wrongly or more than once.
    Saved().Coin = item->UCTotal + 20;
    Shop::Instance()->Refresh();
    card->btnPurchase->Click();
    EXPECT_EQ(Saved().Coin, 20);
    EXPECT_TRUE(item->IsUnlocked());
    EXPECT_EQ(Saved().SkinID, 1);
    // Item 0 has no entry in the progress list, so item n sits at index n - 1. The size is
    // asserted first because indexing past the end is undefined.
    ASSERT_GE(Saved().SkinUnlockProgress.size(), 1u);
    EXPECT_EQ(Saved().SkinUnlockProgress[0], item->UCTotal);
    EXPECT_TRUE(Confetti());
    EXPECT_EQ(Shop::Instance()->Preview()->activeSkinID, 1);
    EXPECT_FALSE(Shown(card->btnPurchase));
    EXPECT_TRUE(card->select->ActiveSelf());
    // Wearing skin 1 takes the frame off skin 0, which stays owned and so offers its use button
    // again.
    EXPECT_FALSE(Card(ItemType::Skin, 0)->select->ActiveSelf());
    EXPECT_TRUE(Shown(Card(ItemType::Skin, 0)->btnUse));

    // Closing the shop dresses the player waiting on the home screen.
    Shop::Instance()->Hide();
    std::vector<Character*> characters;
    // The true asks for inactive objects too, so a player that is switched off at this moment is
    // still found.
    LevelController::Instance()->Level->GetObject()->GetComponentsInChildren<Character>(characters, true);
    int players = 0;
    for (Character* c : characters)
        if (c->Type == CharacterType::Player) {
            ++players;
            EXPECT_EQ(c->GetObject()->GetComponentInChildren<CharacterLiveAssetController>(true)->activeSkinID, 1);
        }
    // Without this count the loop would pass even if it met no player at all.
    EXPECT_EQ(players, 1);

    // What was bought and worn survives a new launch.
    Shutdown();
    Launch();
    ToHomeScreen();
    // After the relaunch everything is fetched again through Instance(), as item and card belong
    // to the run that was shut down.
    EXPECT_EQ(Saved().SkinID, 1);
    EXPECT_EQ(Saved().Coin, 20);
    EXPECT_TRUE(AssetController::Instance()->Skin(1)->IsUnlocked());
}

TEST_F(ShopTest, EachVideoAddsOneUnitAndTheLastOneUnlocksAndWears) {
    OpenShop();
    ShopItemData* item = Item(ItemType::Headset, 5);  // two videos in the catalogue
    ASSERT_EQ(item->UnlockBy, UnlockConditions::VideoReward);
    // Lifts the level limit so that only the videos decide, whatever level the fresh save is on.
    item->LevelLimit = 0;
    ShopItem* card = Card(ItemType::Headset, 5);
    Shop::Instance()->Refresh();
    ASSERT_TRUE(Shown(card->btnWatchAds));
    // No tab is selected first, so this click relies on the shop opening on the headset page.
    card->btnWatchAds->Click();
    EXPECT_EQ(ads.requests, 1);
    EXPECT_EQ(item->UCCurrent(), 1);
    // The label counts the videos left, not those watched: 2 - 1 = 1. It equals the progress above
    // only because the total is two.
    EXPECT_EQ(card->txtUC->text, "1");
    EXPECT_FALSE(item->IsUnlocked());
    EXPECT_EQ(Saved().HeadsetID, 0);
    EXPECT_FALSE(Confetti());
    ASSERT_GE(Saved().HeadsetUnlockProgress.size(), 5u);
    // Progress is saved after each video, not just at the unlock. Headset 5 is at index 4.
    EXPECT_EQ(Saved().HeadsetUnlockProgress[4], 1);

    // The second video brings the progress to the total of 2, and that same call unlocks the
    // headset, wears it and starts the confetti.
    card->btnWatchAds->Click();
    EXPECT_TRUE(item->IsUnlocked());
    EXPECT_EQ(Saved().HeadsetID, 5);
    EXPECT_TRUE(Confetti());
    EXPECT_EQ(Shop::Instance()->Preview()->lastActiveHeadsetID, 5);
    EXPECT_FALSE(Shown(card->btnWatchAds));

    // No video, no progress.
    GlobalController::Ads = nullptr;
    ShopItem* other = Card(ItemType::Headset, 2);
    Shop::Instance()->Refresh();
    // Called directly so that the card's missing-service path runs whatever its button shows.
    other->WatchAds();
    EXPECT_EQ(Item(ItemType::Headset, 2)->UCCurrent(), 0);
}

TEST_F(ShopTest, ChoosingChangesTheWornItemOnlyWhenOwnedWithConfettiOnlyForSomethingNew) {
    OpenShop();
    // Both kinds go through the same steps in one shop, so each pass must leave the level and the
    // confetti as it found them.
    for (ItemType type : {ItemType::Skin, ItemType::Headset}) {
        const char* name = type == ItemType::Skin ? "skin" : "headset";
        Shop::Instance()->OnTabSelect(type == ItemType::Skin ? 1 : 0);
        auto worn = [&] { return type == ItemType::Skin ? Saved().SkinID : Saved().HeadsetID; };
        auto shown = [&] {
            auto* p = Shop::Instance()->Preview();
            return type == ItemType::Skin ? p->activeSkinID : p->lastActiveHeadsetID;
        };
        // Item 3 is a level item (5 levels, 4 for the headset) the fresh save has not reached.
        ShopItem* locked = Card(type, 3);
        ASSERT_FALSE(locked->Data->IsUnlocked()) << name;
        // A locked item offers no use button, so the handler is called directly to show that it
        // refuses by itself.
        locked->OnSelect();
        EXPECT_EQ(worn(), 0) << name;
        EXPECT_FALSE(Confetti()) << name;
        EXPECT_FALSE(locked->select->ActiveSelf()) << name;

        // Level 30 is past both requirements, so reaching the level alone unlocks the item, with
        // no purchase.
        Saved().LevelIndex = 30;
        Shop::Instance()->Refresh();
        ASSERT_TRUE(Shown(locked->btnUse)) << name;
        locked->btnUse->Click();
        EXPECT_EQ(worn(), 3) << name;
        // The save and the preview are checked separately, since one could change without the
        // other.
        EXPECT_EQ(shown(), 3) << name;
        EXPECT_TRUE(Confetti()) << name;
        EXPECT_TRUE(locked->select->ActiveSelf()) << name;
        EXPECT_EQ(Shop::Instance()->Current(type).Get(), locked) << name;
        // The confetti of the first choice would still be playing, and the check for an item
        // already worn could not tell it from a new burst.
        Quiet();

        locked->OnSelect();
        EXPECT_FALSE(Confetti()) << name << ": already worn";
        // New means different from what is worn, not newly bought: item 0 was owned from the start
        // and still brings confetti.
        Card(type, 0)->OnSelect();
        EXPECT_EQ(worn(), 0) << name;
        EXPECT_EQ(shown(), 0) << name;
        EXPECT_FALSE(locked->select->ActiveSelf()) << name;
        EXPECT_TRUE(Confetti()) << name;
        Quiet();
        // Puts the level back for the headset pass, whose item 3 would otherwise be unlocked
        // already and fail the assertion at the top of the loop.
        Saved().LevelIndex = 1;
    }
}

// A purchase counts the coins down on the home screen's counter, not the shop's own label, and
// refreshes the new-item mark. The mark compares what is owned with SkinIDs and HeadsetIDs, which
// nothing fills: headset 0 is owned from the start and never listed, so a fresh save lights it.
TEST_F(ShopTest, APurchaseCountsOnTheHomeCounterAndLightsTheMarkWithoutTouchingTheSavedLists) {
    OpenShop();
    GameUIController* hud = GameUIController::Instance();
    ASSERT_TRUE(hud && hud->shopNoti && hud->txtCoin);
    EXPECT_FALSE(hud->shopNoti->ActiveSelf()) << "opening the shop leaves the mark as the scene has it";
    // The scene's shop pill only mirrors the home counter; a label the shop links without a
    // mirror stays as it was.
    eng::Text* pill = Shop::Instance()->txtCoin.Get();
    // The pointer to the scene's own pill is kept before the shop's link is moved to another
    // label, so both can be checked at the end.
    ASSERT_TRUE(pill);
    eng::Text* shopLabel = eng::GameWorld().CreateObject("ShopCoin")->AddComponent<eng::Text>();
    shopLabel->text = "as the scene has it";
    Shop::Instance()->txtCoin = shopLabel;

    ShopItemData* item = Item(ItemType::Skin, 1);
    Saved().Coin = item->UCTotal + 20;
    Shop::Instance()->Refresh();
    Card(ItemType::Skin, 1)->OnPurchase();
    ASSERT_TRUE(item->IsUnlocked());
    // Half a second at 60 frames a second falls in the middle of the count from 520 down to 20.
    // The limits below are strict, so neither a count that has not begun nor one that jumped to
    // the end passes.
    Frames(30);
    int midway = std::stoi(hud->txtCoin->text);
    EXPECT_LT(midway, item->UCTotal + 20);
    EXPECT_GT(midway, 20) << "the count takes a second";
    // That makes 65 frames in all, just past the second the count takes.
    Frames(35);
    EXPECT_EQ(hud->txtCoin->text, "20");
    EXPECT_EQ(shopLabel->text, "as the scene has it");
    EXPECT_EQ(pill->text, "20") << "the shop's pill shows the home counter";

    EXPECT_TRUE(hud->shopNoti->ActiveSelf());
    EXPECT_EQ(Saved().SkinIDs, std::vector<int>{0});
    EXPECT_TRUE(Saved().HeadsetIDs.empty());
    // Reads the text in the store, so it checks what was written and not only the lists in memory.
    std::string stored = SettingsStore().GetString("com.zo..gamedata", "");
    EXPECT_NE(stored.find("\"SkinIDs\":[0],"), std::string::npos) << stored;
    EXPECT_NE(stored.find("\"HeadsetIDs\":[],"), std::string::npos) << stored;

    // Saves whose lists name items keep the mark off for those. Skin 1 is owned from here on.
    struct Case {
        const char* what;
        std::vector<int> skins, headsets;
        // No headset has the ID -1, so that value locks all of them but headset 0.
        int headsetOwned;  // another headset unlocked, or -1
        bool on;
    } cases[] = {
        {"every owned item listed", {0, 1}, {0}, -1, false},
        {"skin 1 not listed", {0}, {0}, -1, true},
        {"headset 0 not listed", {0, 1}, {}, -1, true},
        {"a new headset", {0, 1}, {0}, 2, true},
    };
    for (const Case& c : cases) {
        Saved().SkinIDs = c.skins;
        Saved().HeadsetIDs = c.headsets;
        // Every headset except 0 is set again for each row, or one unlocked for a row would stay
        // owned in the next. The reference matters: a copy would leave the catalogue unchanged.
        for (auto& h : AssetController::Instance()->ListHeadsetItemData)
            if (h.ID != 0) h.SetUCCurrent(h.ID == c.headsetOwned ? h.UCTotal : 0);
        hud->UpdateShopNoti();
        EXPECT_EQ(hud->shopNoti->ActiveSelf(), c.on) << c.what;
    }
}

// A first launch: the offer shows.
class SkinOfferTest : public ShopTest {
protected:
    void LaunchOffer() {
        // Must come before Launch, so that the run starts with the offer unanswered.
        skinOfferAnswered = false;
        Launch();
    }
    // The splash registers the real ad network; the stand-in replaces it once the offer is up.
    void ToOffer() {
        ASSERT_TRUE(RunUntil([&] { return OfferOpen(); }));
        GlobalController::Ads = &ads;
    }
    // Gives nullptr while there is no stage, which lets OfferOpen be polled from the first frames
    // of a launch.
    SkinOptions* Offer() { return Stage() ? Stage()->skinOptions.Get() : nullptr; }
    // Both the panel and its selection marker must be on before a test acts on the offer.
    bool OfferOpen() { return Offer() && Offer()->GetObject()->ActiveInHierarchy() && Offer()->selected->GetObject()->ActiveSelf(); }
};

TEST_F(SkinOfferTest, FirstRunOffersThreeSkinsAndAPaidChoiceIsWornAndUnlocked) {
    LaunchOffer();
    ToOffer();
    SkinOptions* offer = Offer();
    EXPECT_TRUE(Stage()->IsWaitingForSkinOptions);
    ASSERT_EQ(offer->skinIDs.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(offer->Preview(i)->activeSkinID, offer->skinIDs[static_cast<size_t>(i)]);
    int chosen = offer->skinIDs[2];
    // Also protects the index below: chosen - 1 for skin 0 would wrap to a huge size_t.
    ASSERT_GT(chosen, 0);
    offer->OnOptionSelected(2);
    EXPECT_EQ(offer->selected->anchoredPosition.x, offer->options[2]->anchoredPosition.x);
    // The video's reward comes back inside this call, so the count can be checked at once.
    offer->OnButtonSelect();
    EXPECT_EQ(ads.requests, 1);
    ToHomeScreen();
    EXPECT_EQ(Saved().SkinID, chosen);
    // Unlocked completely: the saved progress is the item's total (a level item still reads the level).
    ASSERT_GE(Saved().SkinUnlockProgress.size(), static_cast<size_t>(chosen));
    EXPECT_EQ(Saved().SkinUnlockProgress[static_cast<size_t>(chosen - 1)], AssetController::Instance()->Skin(chosen)->UCTotal);
    EXPECT_FALSE(offer->GetObject()->ActiveInHierarchy());
    EXPECT_EQ(SettingsStore().GetInt("SkinOX", 0), 1);

    // Never again once a choice was made.
    Shutdown();
    // The fixture again leaves the offer unanswered, so only the saved setting can keep it closed
    // in this run.
    LaunchOffer();
    ToHomeScreen();
    EXPECT_FALSE(Offer()->GetObject()->ActiveInHierarchy());
    EXPECT_EQ(Saved().SkinID, chosen);
}

TEST_F(SkinOfferTest, ConfirmingWithoutChoosingStartsWithTheFreeSkinAndNoVideo) {
    LaunchOffer();
    ToOffer();
    Offer()->OnButtonSelect();
    ToHomeScreen();
    EXPECT_EQ(ads.requests, 0);
    EXPECT_EQ(Saved().SkinID, 0);
    // Confirming the default counts as an answer too, so the offer is marked as done without a
    // video.
    EXPECT_EQ(SettingsStore().GetInt("SkinOX", 0), 1);
}

TEST(SkinOfferPick, TheFreeSkinThenOneFromEachHalf) {
    // With two skins in all, skin 1 is the only one besides the free skin and fills both places.
    EXPECT_EQ(SkinOptions::PickSkins(2), (std::vector<int>{0, 1, 1}));
    // The picks are random, so the limits are checked over many draws. For 12 skins the halves are
    // 1 to 5 and 6 to 11, as the free skin takes 0.
    for (int i = 0; i < 50; ++i) {
        std::vector<int> ids = SkinOptions::PickSkins(12);
        EXPECT_EQ(ids[0], 0);
        EXPECT_GE(ids[1], 1);
        EXPECT_LT(ids[1], 6);
        EXPECT_GE(ids[2], 6);
        EXPECT_LT(ids[2], 12);
    }
    // Skins a level unlocks are never offered when another in the half can be.
    auto notByLevel = [](int id) { return id % 3 != 0; };
    // The filter drops 3 from the first half and 6 and 9 from the second, so each half still has
    // four skins to pick from.
    for (int i = 0; i < 50; ++i) {
        std::vector<int> ids = SkinOptions::PickSkins(12, notByLevel);
        EXPECT_TRUE(notByLevel(ids[1])) << ids[1];
        EXPECT_TRUE(notByLevel(ids[2])) << ids[2];
        EXPECT_LT(ids[1], 6);
        EXPECT_GE(ids[2], 6);
    }
}

}  // namespace
}  // namespace game::testing
