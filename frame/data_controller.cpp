/*
 * Loads the saved records and settings flags from the shared key-value store and writes the
 * records back as JSON text. Awake lets only the registered instance load. LoadData then reads
 * progress, payout, events, statistics and flags in turn, replaces unreadable text with a fresh
 * value, hands unlock progress to the catalogue and ends with the daily check and one flush. Flags
 * land in GlobalController's statics, the records in this object's fields. Vouch and KeepUnlogged
 * touch the event list or its stored copy without flushing; SaveData puts progress, payout and
 * events into one flush.
 */
#include "frame/data_controller.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "core/log.h"
#include "frame/asset_controller.h"
#include "frame/global_controller.h"
#include "frame/settings_store.h"

namespace game {

// ---- dates ----

std::string CalendarDate::ToText() const {
    // A four-digit year gives 10 characters and a terminator; snprintf cuts anything longer at the
    // buffer's end.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

bool CalendarDate::Parse(const std::string& text, CalendarDate& out) {
    int y, m, d;
    char tail;
    // The extra %c catches trailing text: "2024-03-05" converts three items, while "2024-03-05x"
    // converts four and is refused. On failure `out` keeps its old value.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return false;
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > kDays[m - 1]) return false;
    out = {y, m, d};
    return true;
}

long CalendarDate::DaysSinceEpoch() const {
    // Days from the civil calendar (proleptic Gregorian).
    int y = year - (month <= 2);
    // Years are counted from March, so a leap day falls at the end of its year. For 1970-01-01, y
    // is 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 gives 0. The y
    // - 399 makes the division round down for negative years.
    long era = (y >= 0 ? y : y - 399) / 400;
    long yoe = y - era * 400;
    long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CalendarDate CalendarDate::Today() {
    if (TodayOverride) return TodayOverride();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// ---- records ----

void DataController::Awake() {
    if (!Register()) return;
    LoadData();
}

void DataController::LoadData() {
    eng::KeyValueStore& store = SettingsStore();
    // The catalogue has to be registered before this runs. Without it both counts are 0, the lists
    // are not lengthened and no unlock progress is copied.
    AssetController* catalogue = AssetController::Instance();
    int skins = catalogue ? catalogue->SkinCount() : 0;
    int headsets = catalogue ? catalogue->HeadsetCount() : 0;

    bool firstLoad = store.GetInt(firstLoadKey, 1) == 1;
    store.SetInt(firstLoadKey, 0);
    std::string text = firstLoad ? std::string() : store.GetString(dataName, "");
    // The fresh record goes in first, so a failed parse below still leaves usable data with lists
    // of the catalogue's size.
    Data = GameData::Fresh(skins, headsets);
    std::string why;
    if (!text.empty()) {
        if (auto parsed = GameData::FromJson(text, &why)) Data = *parsed;
        else eng::Log::Error("saved progress under \"%s\" is not a JSON record (%s); starting with a fresh one", dataName.c_str(), why.c_str());
    }
    // The payout belongs to the progress record: a record ignored once takes its payout along.
    Payout = PendingPayout();
    if (std::string owed = firstLoad ? std::string() : store.GetString(payoutName, ""); !owed.empty()) {
        if (auto parsed = PendingPayout::FromJson(owed, &why)) Payout = *parsed;
        else eng::Log::Error("saved payout under \"%s\" is not a JSON record (%s); nothing is owed", payoutName.c_str(), why.c_str());
    }
    // Unlike progress and payout, the events are read on a first load too. Clearing first keeps a
    // repeated load from holding them twice.
    Unlogged.clear();
    if (std::string events = store.GetString(unloggedName, ""); !events.empty()) {
        if (auto parsed = EventsFromJson(events, &why)) Unlogged = std::move(*parsed);
        else eng::Log::Error("saved events under \"%s\" are not a JSON list (%s); dropped", unloggedName.c_str(), why.c_str());
    }

    // Only lengthens: a save from a smaller catalogue gets zeros for the new items, and a longer
    // list keeps its extra entries.
    auto grow = [](std::vector<int>& list, int n) {
        if (static_cast<int>(list.size()) < n) list.resize(static_cast<size_t>(n), 0);
    };
    grow(Data.SkinUnlockProgress, skins);
    if (catalogue)
        for (size_t k = 0; k < Data.SkinUnlockProgress.size(); ++k)
            catalogue->UpdateSkinItemUC(static_cast<int>(k), Data.SkinUnlockProgress[k], false);
    grow(Data.HeadsetUnlockProgress, headsets);
    if (catalogue)
        for (size_t k = 0; k < Data.HeadsetUnlockProgress.size(); ++k)
            catalogue->UpdateHeadsetItemUC(static_cast<int>(k), Data.HeadsetUnlockProgress[k], false);

    std::string statsText = store.GetString(statsName, "");
    Stats = GameStats();
    if (!statsText.empty()) {
        if (auto parsed = GameStats::FromJson(statsText, &why)) Stats = *parsed;
        else eng::Log::Error("saved statistics under \"%s\" are not a JSON record (%s); starting fresh", statsName.c_str(), why.c_str());
    }

    RateCancel = store.GetInt("CancelRateUs", 0);
    GlobalController::IsRated = store.GetInt("RateUs", 0) == 1;
    GlobalController::IsTutDone = store.GetInt("TutDone", 0) == 1;
    GlobalController::IsHapticOn = store.GetInt("IsHapticOn", 1) == 1;
    GlobalController::IsSoundOn = store.GetInt("IsSoundOn", 1) == 1;
    // A day counter 0..6, or -1 before the first new day; anything else is held at the nearer end.
    int loginDay = store.GetInt("LoginDay", -1);
    GlobalController::LoginDay = std::clamp(loginDay, -1, 6);
    if (loginDay != GlobalController::LoginDay)
        eng::Log::Error("stored \"LoginDay\" is %d, outside -1..6; taken as %d", loginDay, GlobalController::LoginDay);

    // Daily check. A stored date that cannot be read counts as no date at all.
    LastLogin = store.GetString("LastLogin", "");
    CalendarDate today = CalendarDate::Today(), last;
    if (LastLogin.empty() || !CalendarDate::Parse(LastLogin, last)) {
        if (!LastLogin.empty()) eng::Log::Error("stored last login \"%s\" is not a date; taking today", LastLogin.c_str());
        store.SetString("LastLogin", today.ToText());
    } else if (today.DaysSinceEpoch() - last.DaysSinceEpoch() < 1) {
        // A clock set back gives a negative difference and also lands here, so the stored date
        // stays at the later day.
        GlobalController::IsDailyShown = true;
    } else {
        GlobalController::IsDailyShown = false;
        // Moves the stored counter on: -1 becomes 0, and 6 wraps round to 0.
        store.SetInt("LoginDay", (GlobalController::LoginDay + 1) % 7);
        store.SetString("LastLogin", today.ToText());
    }
    store.Flush();
}

namespace {
// Deleting the key makes the next load read an empty text, which LoadData takes as nothing stored.
void PutOrDelete(eng::KeyValueStore& store, const std::string& key, bool present, const std::string& text) {
    if (present) store.SetString(key, text);
    else store.DeleteKey(key);
}
}  // namespace

bool DataController::SaveData() {
    eng::KeyValueStore& store = SettingsStore();
    // All three keys are set before the single flush, so progress never goes to the flush without
    // its matching payout and events.
    store.SetString(dataName, Data.ToJson());
    PutOrDelete(store, payoutName, Payout.Owed(), Payout.ToJson());
    PutOrDelete(store, unloggedName, !Unlogged.empty(), EventsToJson(Unlogged));
    return store.Flush();
}

// `events` must not be Unlogged itself, since a vector cannot insert a range of its own elements.
// With 60 held and 10 added, the first 6 are dropped and 64 remain.
void DataController::Vouch(const std::vector<eng::AnalyticsRecord>& events) {
    Unlogged.insert(Unlogged.end(), events.begin(), events.end());
    if (Unlogged.size() <= kMaxUnlogged) return;
    size_t drop = Unlogged.size() - kMaxUnlogged;
    eng::Log::Error("the event log has not taken %zu events; the oldest %zu are dropped", Unlogged.size(), drop);
    Unlogged.erase(Unlogged.begin(), Unlogged.begin() + static_cast<long>(drop));
}

void DataController::KeepUnlogged() {
    PutOrDelete(SettingsStore(), unloggedName, !Unlogged.empty(), EventsToJson(Unlogged));
}

bool DataController::SaveStats() {
    SettingsStore().SetString(statsName, Stats.ToJson());
    return SettingsStore().Flush();
}

}  // namespace game
