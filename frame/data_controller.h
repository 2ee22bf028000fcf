// Owns the saved records while the game runs: loads them and the flag keys when created,
// copies saved unlock progress into the catalogue, runs the daily check, and writes a record
// back (with a flush of the store) whenever another part asks. Beside the progress it keeps the
// payout a won level still owes and the events the save vouches for that the event log may not
// have yet, so that one flush makes a win, its coins and its events true together.
#pragma once
#include <functional>
#include <string>

#include "core/object.h"
#include "core/ref.h"
#include "frame/singleton.h"
#include "frame/game_data.h"

namespace game {

// A calendar day, stored as "YYYY-MM-DD" whatever the device's regional settings.
struct CalendarDate {
    int year = 1970, month = 1, day = 1;
    std::string ToText() const;
    static bool Parse(const std::string& text, CalendarDate& out);
    long DaysSinceEpoch() const;
    static CalendarDate Today();  // local date, from the injectable clock below
    // Tests and tools can fix "today"; empty restores the device's date.
    static inline std::function<CalendarDate()> TodayOverride;
};

class DataController : public eng::Behaviour<DataController, Singleton<DataController>> {
public:
    static constexpr const char* kTypeName = "DataController";

    GameData Data;
    GameStats Stats;
    PendingPayout Payout;
    // Oldest first; the stage logs them once the save holding them is written (see
    // AnalyticsController::LogVouched).
    std::vector<eng::AnalyticsRecord> Unlogged;
    int RateCancel = 0;
    std::string LastLogin;
    static inline const std::string dataName = "com.zo." ".gamedata";
    static inline const std::string statsName = "com.zo." ".gamestats";
    // Absent in saves from before they existed: nothing owed, nothing unlogged.
    static inline const std::string payoutName = "PendingPayout";
    static inline const std::string unloggedName = "UnloggedEvents";
    // More unlogged events than this means the log has been failing for a long while; the oldest go.
    static constexpr size_t kMaxUnlogged = 64;
    // While it is absent (reads 1) the stored progress record is ignored once.
    static constexpr const char* firstLoadKey = "Data163920210421";

    void Awake() override;
    void LoadData();
    // Writes the record, the payout and the unlogged events and flushes the store; false (logged)
    // when the write failed.
    bool SaveData();
    // Events the next SaveData is to vouch for.
    void Vouch(const std::vector<eng::AnalyticsRecord>& events);
    // After some of `Unlogged` were logged: the store's copy follows, on disk with the next flush
    // (until then a restart finds them in the log and does not write them twice).
    void KeepUnlogged();
    bool SaveStats();
};

}  // namespace game
