#include "frame/data_controller.h"

#include <cstdio>
#include <ctime>

#include "core/log.h"
#include "frame/asset_controller.h"
#include "frame/global_controller.h"
#include "frame/settings_store.h"

namespace game {

// ---- dates ----

std::string CalendarDate::ToText() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

bool CalendarDate::Parse(const std::string& text, CalendarDate& out) {
    int y, m, d;
    char tail;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return false;
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > kDays[m - 1]) return false;
    out = {y, m, d};
    return true;
}

long CalendarDate::DaysSinceEpoch() const {
    // Days from the civil calendar (proleptic Gregorian).
    int y = year - (month <= 2);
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
    AssetController* catalogue = AssetController::Instance();
    int skins = catalogue ? catalogue->SkinCount() : 0;
    int headsets = catalogue ? catalogue->HeadsetCount() : 0;

    bool firstLoad = store.GetInt(firstLoadKey, 1) == 1;
    store.SetInt(firstLoadKey, 0);
    std::string text = firstLoad ? std::string() : store.GetString(dataName, "");
    Data = GameData::Fresh(skins, headsets);
    if (!text.empty()) {
        if (auto parsed = GameData::FromJson(text)) Data = *parsed;
        else eng::Log::Error("saved progress under \"%s\" is not a JSON record; starting with a fresh one", dataName.c_str());
    }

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
        if (auto parsed = GameStats::FromJson(statsText)) Stats = *parsed;
        else eng::Log::Error("saved statistics under \"%s\" are not a JSON record; starting fresh", statsName.c_str());
    }

    RateCancel = store.GetInt("CancelRateUs", 0);
    GlobalController::IsRated = store.GetInt("RateUs", 0) == 1;
    GlobalController::IsTutDone = store.GetInt("TutDone", 0) == 1;
    GlobalController::IsHapticOn = store.GetInt("IsHapticOn", 1) == 1;
    GlobalController::IsSoundOn = store.GetInt("IsSoundOn", 1) == 1;
    GlobalController::LoginDay = store.GetInt("LoginDay", -1);

    // Daily check. A stored date that cannot be read counts as no date at all.
    LastLogin = store.GetString("LastLogin", "");
    CalendarDate today = CalendarDate::Today(), last;
    if (LastLogin.empty() || !CalendarDate::Parse(LastLogin, last)) {
        if (!LastLogin.empty()) eng::Log::Error("stored last login \"%s\" is not a date; taking today", LastLogin.c_str());
        store.SetString("LastLogin", today.ToText());
    } else if (today.DaysSinceEpoch() - last.DaysSinceEpoch() < 1) {
        GlobalController::IsDailyShown = true;
    } else {
        GlobalController::IsDailyShown = false;
        store.SetInt("LoginDay", (GlobalController::LoginDay + 1) % 7);
        store.SetString("LastLogin", today.ToText());
    }
    store.Flush();
}

bool DataController::SaveData() {
    SettingsStore().SetString(dataName, Data.ToJson());
    return SettingsStore().Flush();
}

bool DataController::SaveStats() {
    SettingsStore().SetString(statsName, Stats.ToJson());
    return SettingsStore().Flush();
}

}  // namespace game
