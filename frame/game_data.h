// The saved records: progress (GameData), statistics (GameStats), the payout a won level still
// owes (PendingPayout) and the events a save vouches for that the event log may still lack. Each
// is stored as compact JSON; reading ignores unknown members, treats missing or mistyped ones as
// 0, false or an empty list, and holds numbers inside their field's range (a clamped field is
// logged by name), so no later sum on a saved number can wrap.
#pragma once
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "sdk/analytics_log.h"

namespace game {

// Level numbers never pass this: far beyond anyone's play, and sums made with it are done wide
// (SaturatingAdd) anyway.
constexpr int kMaxLevel = 1'000'000'000;
// A season opens every few levels, so no player reaches this many; small enough that a mini-game
// may scale its tuning by the season (seconds less per season, pull more per season) in an int.
constexpr int kMaxSeason = 1'000'000;
constexpr int kMaxCoin = std::numeric_limits<int>::max();

// value + add held inside [lo, hi] instead of wrapping. Every sum that lands in a saved number
// goes through here; both terms may be anything an int or a product of ints makes.
constexpr int SaturatingAdd(long long value, long long add, int lo = std::numeric_limits<int>::min(),
                            int hi = std::numeric_limits<int>::max()) {
    long long sum = value + add;
    return sum < lo ? lo : sum > hi ? hi : static_cast<int>(sum);
}

struct GameData {
    int ChestKey = 0;
    int Coin = 0;
    int BestScore = 0;
    int LevelCycleCount = 0;
    int LevelIndex = 0;
    int SkinID = 0;
    int HeadsetID = 0;
    int LastUnlockItemByLevel = -1;
    std::vector<int> SkinIDs{0};
    std::vector<int> SkinUnlockProgress;
    std::vector<int> HeadsetIDs;
    std::vector<int> HeadsetUnlockProgress;

    static GameData Fresh(int skins, int headsets);
    std::string ToJson() const;
    // nullopt when the text is not a JSON object (`error`, when given, says why). A number out of
    // its field's range is clamped into it and logged with the field's name.
    static std::optional<GameData> FromJson(const std::string& text, std::string* error = nullptr);
};

struct GameStats {
    bool NoAds = false;
    int GamePlayCount = 0;
    int TotalScore = 0;

    std::string ToJson() const;
    static std::optional<GameStats> FromJson(const std::string& text, std::string* error = nullptr);
};

// A won level's coins until the reward screen is passed. It is saved in the same write as the
// win, so a game stopped on the reward screen still pays them at the next launch.
struct PendingPayout {
    int Level = 0;  // the level won; 0: nothing is owed
    int Coins = 0;  // the plain amount (the five-fold one needs the video, which a stop never saw)

    bool Owed() const { return Level > 0; }
    std::string ToJson() const;
    static std::optional<PendingPayout> FromJson(const std::string& text, std::string* error = nullptr);
};

// Events as the log writes them ({"service","name","params"}), kept in the save while the log may
// not have them yet.
std::string EventsToJson(const std::vector<eng::AnalyticsRecord>& events);
std::optional<std::vector<eng::AnalyticsRecord>> EventsFromJson(const std::string& text, std::string* error = nullptr);

}  // namespace game
