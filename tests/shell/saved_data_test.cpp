/*
 * Tests how saved game data is read, checked, written back and applied to the item catalogue. The
 * first tests work on JSON records and calendar dates alone, while the fixture tests run whole
 * launches: they seed the shared settings store, create a controller that reads it, then compare
 * the controller, the globals and the store. The settings store and the static globals outlive
 * each simulated launch, so they carry state from one load to the next within a test. A catalogue
 * has to exist before the first load in the tests that use one, because the sizes of the progress
 * lists follow it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "core/log.h"
#include "core/world.h"
#include "game_fixture.h"
#include "frame/asset_controller.h"
#include "frame/data_controller.h"
#include "frame/global_controller.h"
#include "frame/settings_store.h"

namespace game::testing {
namespace {

// The stored text is compared whole, so member order, spacing and defaults are all part of the
// format. Fresh(3, 2) gives three skin progress slots and two headset slots, all zero, and starts
// with skin 0 owned.
TEST(GameDataJson, FreshRecordIsStoredExactlyAndReadsTolerantly) {
    EXPECT_EQ(GameData::Fresh(3, 2).ToJson(),
              "{\"ChestKey\":0,\"Coin\":0,\"BestScore\":0,\"LevelCycleCount\":0,\"LevelIndex\":0,\"SkinID\":0,"
              "\"HeadsetID\":0,\"LastUnlockItemByLevel\":-1,\"SkinIDs\":[0],\"SkinUnlockProgress\":[0,0,0],"
              "\"HeadsetIDs\":[],\"HeadsetUnlockProgress\":[0,0]}");
    EXPECT_EQ(GameStats().ToJson(), "{\"NoAds\":false,\"GamePlayCount\":0,\"TotalScore\":0}");

    // One input covers several kinds of tolerance: an unknown nested member is skipped, a string
    // where a number belongs reads as 0, and a mistyped array element is dropped rather than
    // zeroed. The last rule shortens the list, so [1,"a",3] becomes {1, 3} and the 3 moves to
    // index 1.
    auto d = GameData::FromJson(R"({"Coin":250,"Extra":{"x":1},"LevelIndex":"seven","SkinUnlockProgress":[1,"a",3]})");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Coin, 250);
    EXPECT_EQ(d->LevelIndex, 0);            // mistyped: as if absent
    EXPECT_EQ(d->LastUnlockItemByLevel, 0);  // absent members read 0
    EXPECT_TRUE(d->SkinIDs.empty());
    EXPECT_EQ(d->SkinUnlockProgress, (std::vector<int>{1, 3}));
    // Parsing without a syntax error is not enough: [1,2] and null are valid JSON but not objects,
    // so they yield no record, just like empty or cut-off text.
    for (const char* bad : {"", "garbage", "[1,2]", "{\"Coin\":", "null"}) EXPECT_FALSE(GameData::FromJson(bad)) << bad;
}

TEST(CalendarDates, TextIsFixedAndDayDifferencesAreWhole) {
    CalendarDate d;
    ASSERT_TRUE(CalendarDate::Parse("2026-12-31", d));
    CalendarDate next{2027, 1, 1};
    EXPECT_EQ(next.DaysSinceEpoch() - d.DaysSinceEpoch(), 1);
    // 2024 is a leap year, so 29 February lies between the two dates and the difference is 2,
    // where an ordinary year would give 1.
    EXPECT_EQ((CalendarDate{2024, 3, 1}.DaysSinceEpoch() - CalendarDate{2024, 2, 28}.DaysSinceEpoch()), 2);
    EXPECT_EQ(next.ToText(), "2027-01-01");
    // The third entry ends in a stray character, so Parse has to account for the whole text and
    // not just a leading date.
    for (const char* bad : {"12/31/2026", "2026-13-01", "2026-02-30x", "31.12.2026", ""})
        EXPECT_FALSE(CalendarDate::Parse(bad, d)) << bad;
}

// Gives each test an empty settings directory, a fixed date and a world of its own, with helpers
// to build a catalogue and to simulate a launch.
class DataControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = MakeTempDir();
        ASSERT_TRUE(SettingsStore().Open(dir));
        // Statics last for the whole process, so values left by an earlier test would otherwise
        // show up as this test's starting state.
        GlobalController::ResetStatics();
        Today({2026, 12, 23});
    }
    // Undoes everything that reaches beyond the fixture object: the static instances, the date
    // override, the log sink and the directory on disk.
    void TearDown() override {
        world.Clear();
        AssetController::SetInstance(nullptr);
        DataController::SetInstance(nullptr);
        CalendarDate::TodayOverride = nullptr;
        // Some tests install a sink that captures a local vector by reference; it must not stay
        // installed once that vector is gone.
        eng::Log::SetSink(nullptr);
        (void)std::system(("rm -rf '" + dir + "'").c_str());
    }
    void Today(CalendarDate d) {
        // The date is captured by value because the function is called long after this parameter
        // has gone out of scope.
        CalendarDate::TodayOverride = [d] { return d; };
    }
    // A catalogue of `skins` skins (ids 0..skins-1, coin items of 100 each) and `headsets` headsets.
    AssetController* Catalogue(int skins, int headsets) {
        // The component is added before its lists are filled, so the filling happens between
        // BeginBuild and EndBuild; the sorting test relies on the lists being processed by the
        // time EndBuild returns.
        world.BeginBuild();
        eng::Object* o = world.CreateObject("catalogue");
        auto* c = o->AddComponent<AssetController>();
        for (int i = 0; i < skins; ++i) {
            c->ListSkinSprites.push_back("s");
            ShopItemData item;
            item.ID = i;
            // A total of 0 is already met with no progress, which makes item 0 the starting item
            // that is unlocked from the outset.
            item.UCTotal = i == 0 ? 0 : 100;
            c->ListSkinItemData.push_back(item);
        }
        for (int i = 0; i < headsets; ++i) {
            c->ListHeadsetSprites.push_back("h");
            ShopItemData item;
            item.ID = i;
            item.Type = ItemType::Headset;
            c->ListHeadsetItemData.push_back(item);
        }
        world.EndBuild(o);
        return c;
    }
    // Simulates a launch: the saved data has been read by the time AddComponent returns, so
    // callers can check results at once. A pointer from an earlier call is dead afterwards, which
    // is why tests reassign dc before using it again.
    DataController* Load() {
        if (DataController::Instance()) world.DestroyImmediate(DataController::Instance()->GetObject());
        return world.CreateObject("data")->AddComponent<DataController>();
    }
    eng::World world;
    std::string dir;
};

TEST_F(DataControllerTest, FirstLaunchThenTheDailyCheckAcrossDays) {
    Catalogue(3, 2);
    DataController* dc = Load();
    // The arguments match the catalogue built above, three skins and two headsets, since a fresh
    // record takes its list sizes from there.
    EXPECT_EQ(dc->Data.ToJson(), GameData::Fresh(3, 2).ToJson());
    EXPECT_EQ(SettingsStore().GetString("LastLogin"), "2026-12-23");
    EXPECT_FALSE(SettingsStore().HasKey("LoginDay"));
    EXPECT_EQ(GlobalController::LoginDay, -1);
    EXPECT_TRUE(GlobalController::IsSoundOn && GlobalController::IsHapticOn);
    EXPECT_FALSE(GlobalController::IsDailyShown);

    dc->Data.Coin = 77;
    ASSERT_TRUE(dc->SaveData());
    dc = Load();  // same day: the stored record is used
    EXPECT_EQ(dc->Data.Coin, 77);
    EXPECT_TRUE(GlobalController::IsDailyShown);
    EXPECT_FALSE(SettingsStore().HasKey("LoginDay"));

    Today({2026, 12, 20});  // clock set back: same day
    // Cleared by hand because the load before left it true; otherwise the check below would pass
    // even if this load never set it.
    GlobalController::IsDailyShown = false;
    Load();
    EXPECT_TRUE(GlobalController::IsDailyShown);

    // A stored day outside 0..6 (a hostile or damaged save) is held at the nearer end, so the
    // next day is still one of the seven.
    struct Case { int storedDay; int read; int expected; } cases[] = {
        {-1, -1, 0}, {2, 2, 3}, {6, 6, 0}, {INT_MAX, 6, 0}, {INT_MIN, -1, 0}, {-2, -1, 0}};
    // Starts one day after the first login and moves on by one per case, so each first load sees a
    // new day; six cases use 24 to 29 December.
    int day = 24;
    for (auto c : cases) {
        SCOPED_TRACE(c.storedDay);
        // A storedDay of -1 stands for a missing key rather than a stored -1, so that case deletes
        // the key left by the case before it.
        if (c.storedDay >= 0 || c.storedDay < -1) SettingsStore().SetInt("LoginDay", c.storedDay);
        else SettingsStore().DeleteKey("LoginDay");
        Today({2026, 12, day++});
        Load();
        EXPECT_FALSE(GlobalController::IsDailyShown);
        // The fallback -9 is no valid day, so a missing key fails the comparison instead of
        // passing as some day. The stored value is the one read plus one, wrapping after 6: 2
        // gives 3, 6 gives 0, and INT_MAX is held at 6 and so also gives 0.
        EXPECT_EQ(SettingsStore().GetInt("LoginDay", -9), c.expected);
        EXPECT_EQ(GlobalController::LoginDay, c.read);  // the global keeps the value read
        // A second launch on that day has had its daily turn: the day stays and it is shown.
        Load();
        EXPECT_TRUE(GlobalController::IsDailyShown);
        EXPECT_EQ(SettingsStore().GetInt("LoginDay", -9), c.expected);
        EXPECT_EQ(GlobalController::LoginDay, c.expected);
    }
}

// Numbers a later sum is made with are held in range on load, each clamp logged with its field's
// name; identifiers and reserved fields are taken as they are.
TEST(GameDataJson, OutOfRangeNumbersAreClampedAndNamed) {
    std::vector<std::string> errors;
    eng::Log::SetSink([&](eng::LogLevel l, const std::string& s) { if (l == eng::LogLevel::Error) errors.push_back(s); });
    // The large literals probe different limits: 99999999999 exceeds int, 9223372036854775807 is
    // the signed 64-bit maximum, and 18446744073709551615 fits only unsigned 64 bits, where a
    // signed conversion would make it -1 and clamp it to 0 instead of the maximum. A Coin of
    // 2147483647 is exactly on the limit and must log nothing.
    struct Case {
        const char* json;
        const char* field;  // named in the one error line; null: no error
        std::function<bool(const GameData&)> holds;
    } cases[] = {
        {R"({"Coin":-5})", "Coin", [](const GameData& d) { return d.Coin == 0; }},
        {R"({"Coin":99999999999})", "Coin", [](const GameData& d) { return d.Coin == INT_MAX; }},
        {R"({"Coin":2147483647})", nullptr, [](const GameData& d) { return d.Coin == INT_MAX; }},
        {R"({"LevelIndex":9223372036854775807})", "LevelIndex", [](const GameData& d) { return d.LevelIndex == kMaxLevel; }},
        {R"({"LevelIndex":18446744073709551615})", "LevelIndex", [](const GameData& d) { return d.LevelIndex == kMaxLevel; }},
        {R"({"LevelIndex":-3})", "LevelIndex", [](const GameData& d) { return d.LevelIndex == 0; }},
        {R"({"LevelCycleCount":2147483647})", "LevelCycleCount", [](const GameData& d) { return d.LevelCycleCount == kMaxSeason; }},
        {R"({"SkinUnlockProgress":[5,-7,2147483647]})", "SkinUnlockProgress",
         [](const GameData& d) { return d.SkinUnlockProgress == std::vector<int>{5, 0, kMaxLevel}; }},
        {R"({"HeadsetUnlockProgress":[-1]})", "HeadsetUnlockProgress",
         [](const GameData& d) { return d.HeadsetUnlockProgress == std::vector<int>{0}; }},
        {R"({"SkinID":-4,"LastUnlockItemByLevel":-1,"ChestKey":-9})", nullptr,
         [](const GameData& d) { return d.SkinID == -4 && d.LastUnlockItemByLevel == -1 && d.ChestKey == -9; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        errors.clear();
        auto d = GameData::FromJson(c.json);
        ASSERT_TRUE(d);
        EXPECT_TRUE(c.holds(*d));
        if (!c.field) {
            EXPECT_TRUE(errors.empty());
            continue;
        }
        // One line is expected per field, not per element: the skin progress case expects a single
        // error although -7 is raised to 0 and the last element is held at kMaxLevel.
        ASSERT_EQ(errors.size(), 1u);
        // The quotes are part of the search, so the message must contain the complete field name
        // and not merely a longer name that includes it.
        EXPECT_NE(errors[0].find(std::string("\"") + c.field + "\""), std::string::npos) << errors[0];
    }
    // 1e3 equals 1000, but the exponent form does not count as a whole number here. A negative
    // Level means that nothing is owed.
    auto p = PendingPayout::FromJson(R"({"Level":-1,"Coins":1e3})");
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->Owed());
    EXPECT_EQ(p->Coins, 0);  // not a whole number: as if absent
    // This test runs without the fixture, so it has to remove the sink itself before the captured
    // vector goes away.
    eng::Log::SetSink(nullptr);
}

// The payout owed and the unlogged events go out in the same write as the record; a save without
// them (one from before they existed) owes nothing, and nothing owed leaves no key behind.
TEST_F(DataControllerTest, ThePayoutAndUnloggedEventsTravelWithTheRecord) {
    Catalogue(1, 0);
    // With the marker key present, the load uses the stored record; without it the record below
    // would be ignored and a fresh one used.
    SettingsStore().SetInt("Data163920210421", 0);
    SettingsStore().SetString("com.zo..gamedata", R"({"Coin":50,"LevelIndex":3})");
    DataController* dc = Load();
    EXPECT_FALSE(dc->Payout.Owed());
    EXPECT_TRUE(dc->Unlogged.empty());

    dc->Data.LevelIndex = 4;
    dc->Payout = {3, 500};
    // Vouch puts the event into Unlogged, but the disk is checked only after SaveData, which
    // writes the record, payout and events together.
    dc->Vouch({{"analytics", "level_complete", {{"level", "003"}, {"timeplayed", 12}}}});
    ASSERT_TRUE(dc->SaveData());
    // A second store opened on the same directory shows what really reached the disk, not what the
    // shared store holds in memory.
    eng::KeyValueStore disk;
    ASSERT_TRUE(disk.Open(dir));
    EXPECT_EQ(disk.GetString("PendingPayout"), R"({"Level":3,"Coins":500})");
    EXPECT_EQ(disk.GetString("UnloggedEvents"),
              R"([{"service":"analytics","name":"level_complete","params":{"level":"003","timeplayed":12}}])");
    dc = Load();
    EXPECT_EQ(dc->Data.LevelIndex, 4);
    EXPECT_EQ(dc->Payout.Level, 3);
    EXPECT_EQ(dc->Payout.Coins, 500);
    ASSERT_EQ(dc->Unlogged.size(), 1u);
    EXPECT_EQ(dc->Unlogged[0].params["timeplayed"], 12);

    dc->Payout = {};
    dc->Unlogged.clear();
    ASSERT_TRUE(dc->SaveData());
    // Opened again to read the files anew, as the first Open picked up the state from before this
    // save.
    ASSERT_TRUE(disk.Open(dir));
    EXPECT_FALSE(disk.HasKey("PendingPayout"));
    EXPECT_FALSE(disk.HasKey("UnloggedEvents"));

    // The one-shot marker's fresh start takes the payout along with the record it belonged to.
    SettingsStore().SetString("PendingPayout", R"({"Level":3,"Coins":500})");
    SettingsStore().DeleteKey("Data163920210421");
    EXPECT_FALSE(Load()->Payout.Owed());
}

TEST_F(DataControllerTest, UnreadableRecordsAndDatesCountAsAbsent) {
    std::vector<std::string> errors;
    eng::Log::SetSink([&](eng::LogLevel l, const std::string& s) { if (l == eng::LogLevel::Error) errors.push_back(s); });
    Catalogue(2, 1);
    SettingsStore().SetInt("Data163920210421", 0);
    SettingsStore().SetString("com.zo..gamedata", "{\"Coin\":5");
    // This is the same day as the fixture's date, but in a form Parse rejects, so it counts as no
    // date and is replaced by the accepted form.
    SettingsStore().SetString("LastLogin", "23/12/2026");
    DataController* dc = Load();
    EXPECT_EQ(dc->Data.Coin, 0);
    EXPECT_EQ(dc->Data.SkinUnlockProgress.size(), 2u);
    EXPECT_EQ(SettingsStore().GetString("LastLogin"), "2026-12-23");
    // One error for the cut-off record and one for the date; neither stops the load.
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(DataControllerTest, OneShotMarkerIgnoresTheRecordOnce) {
    Catalogue(1, 0);
    SettingsStore().SetString("com.zo..gamedata", "{\"Coin\":900}");
    EXPECT_EQ(Load()->Data.Coin, 0);
    // The record is written again so that the two loads differ only in the marker, which the first
    // load has set by now.
    SettingsStore().SetString("com.zo..gamedata", "{\"Coin\":900}");
    EXPECT_EQ(Load()->Data.Coin, 900);
}

TEST_F(DataControllerTest, SavedProgressReachesTheCatalogueAndGrowsWithIt) {
    AssetController* cat = Catalogue(12, 0);
    GameData old;
    // Slot i belongs to the skin with ID i + 1, since skin 0 needs no progress: slot 0 unlocks
    // skin 1 with 100 of 100, and slot 2 gives skin 3 its 50. Loading pads the ten slots with
    // zeros to match twelve skins.
    old.SkinUnlockProgress = {100, 0, 50, 0, 0, 0, 0, 0, 0, 0};  // saved with 10 skins
    SettingsStore().SetInt("Data163920210421", 0);
    SettingsStore().SetString("com.zo..gamedata", old.ToJson());
    DataController* dc = Load();
    EXPECT_EQ(dc->Data.SkinUnlockProgress.size(), 12u);
    EXPECT_TRUE(cat->Skin(1)->IsUnlocked());
    EXPECT_EQ(cat->Skin(3)->UCCurrent(), 50);
    EXPECT_EQ(cat->Skin(11)->UCCurrent(), 0);

    cat->UpdateSkinItemUC(2, 10, true);  // lower than saved: ignored
    EXPECT_EQ(cat->Skin(3)->UCCurrent(), 50);
    cat->UpdateSkinItemUC(2, 100, true);
    EXPECT_EQ(dc->Data.SkinUnlockProgress[2], 100);
    cat->UpdateSkinItemUC(-1, 5, true);  // the starting item has no progress slot
    cat->UpdateSkinItemUC(40, 5, true);  // no such item
    EXPECT_EQ(dc->Data.SkinUnlockProgress.size(), 12u);
    // No SaveData call is made here, so finding the new 100 in the stored text shows that the
    // update saved the record itself.
    EXPECT_NE(SettingsStore().GetString("com.zo..gamedata").find("\"SkinUnlockProgress\":[100,0,100"), std::string::npos);
}

TEST_F(DataControllerTest, UnlockRulesSortingAndTestMode) {
    world.BeginBuild();
    eng::Object* o = world.CreateObject("catalogue");
    auto* c = o->AddComponent<AssetController>();
    auto item = [](int id, UnlockConditions by, int total, int levelLimit) {
        ShopItemData d;
        d.ID = id;
        d.UnlockBy = by;
        d.UCTotal = total;
        d.LevelLimit = levelLimit;
        return d;
    };
    // Listed out of order on purpose. Item 0 needs nothing and comes first; 1 and 3 share level
    // limit 0 and are ordered by totals 10 and 500; item 2 comes last for its limit of 5, despite
    // its small total.
    c->ListSkinItemData = {item(1, UnlockConditions::Level, 10, 0), item(2, UnlockConditions::VideoReward, 3, 5),
                           item(0, UnlockConditions::Coin, 0, 0), item(3, UnlockConditions::Coin, 500, 0)};
    c->ListSkinSprites.assign(4, "s");
    world.EndBuild(o);
    std::vector<int> order;
    for (auto& s : c->ListSkinItemData) order.push_back(s.ID);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 3, 2}));  // unlocked first, then level limit, then total
    DataController* dc = Load();
    // A level item is judged against the current record on each call, so changing LevelIndex is
    // enough: 9 falls short of the total of 10, and 10 meets it.
    dc->Data.LevelIndex = 9;
    EXPECT_FALSE(c->Skin(1)->IsUnlocked());
    dc->Data.LevelIndex = 10;
    EXPECT_TRUE(c->Skin(1)->IsUnlocked());
    // Index 1 addresses the item with ID 2, wherever sorting has placed it; 2 of 3 leaves it
    // locked and 3 of 3 unlocks it.
    c->UpdateSkinItemUC(1, 2, false);
    EXPECT_FALSE(c->Skin(2)->IsUnlocked());
    c->UpdateSkinItemUC(1, 3, false);
    EXPECT_TRUE(c->Skin(2)->IsUnlocked());
    eng::Object* g = world.CreateObject("global");
    auto* gc = g->AddComponent<GlobalController>();
    // Item 3 still has none of its 500, so only this flag can make it count as unlocked.
    gc->ForTesting = true;
    EXPECT_TRUE(c->Skin(3)->IsUnlocked());
}

TEST_F(DataControllerTest, SkinSwitcherHidesHeadgearAndSkipsUnknownSkins) {
    eng::Object* model = world.CreateObject("model");
    auto* live = model->AddComponent<CharacterLiveAssetController>();
    for (int i = 0; i < 3; ++i) live->skinMeshes.emplace_back(world.CreateObject("body", &model->GetTransform()));
    for (int i = 0; i < 2; ++i) live->headsets.emplace_back(world.CreateObject("hat", &model->GetTransform()));
    // While skin 2 is worn the separate headset objects are hidden, but the chosen headset is
    // remembered and returns with the next skin that is not in this list.
    live->skinsWithHeadset = {2};
    live->ChangeHeadset(1);
    live->ChangeSkin(2);
    EXPECT_FALSE(live->headsets[1]->ActiveSelf());
    EXPECT_TRUE(live->skinMeshes[2]->ActiveSelf());
    live->ChangeSkin(0);
    EXPECT_TRUE(live->headsets[1]->ActiveSelf());
    EXPECT_FALSE(live->headsets[0]->ActiveSelf());
    eng::Log::SetSink([](eng::LogLevel, const std::string&) {});
    // There are three meshes, so index 7 has none; the call must leave the current skin both
    // recorded and visible rather than hide it first.
    live->ChangeSkin(7);  // saved by a larger catalogue
    EXPECT_EQ(live->activeSkinID, 0);
    EXPECT_TRUE(live->skinMeshes[0]->ActiveSelf());
}

}  // namespace
}  // namespace game::testing
