// Owns the saved records while the game runs: loads them and the flag keys when created,
// copies saved unlock progress into the catalogue, runs the daily check, and writes a record
// back (with a flush of the store) whenever another part asks.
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
    int RateCancel = 0;
    std::string LastLogin;
    static inline const std::string dataName = "com.zo." ".gamedata";
    static inline const std::string statsName = "com.zo." ".gamestats";
    // While it is absent (reads 1) the stored progress record is ignored once.
    static constexpr const char* firstLoadKey = "Data163920210421";

    void Awake() override;
    void LoadData();
    // Writes the record and flushes the store; false (logged) when the write failed.
    bool SaveData();
    bool SaveStats();
};

}  // namespace game
