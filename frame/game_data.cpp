/*
 * Turns the saved records into compact JSON text and back. The writers build the text by hand
 * through Write, while events go through the JSON library. Reading starts at ParseObject or, for
 * events, at the bounded parser directly; the object readers then fetch each member by key through
 * Int, Ints or Bool. WholeNumber reads numbers wide, and they are held in their Range before being
 * narrowed to int. Only text of the wrong overall shape makes a reader return nullopt; a bad
 * member costs just that member. Keys must match between each ToJson and its FromJson.
 */
#include "frame/game_data.h"

#include <nlohmann/json.hpp>

#include "core/bounded_json.h"
#include "core/log.h"

namespace game {

namespace {

using Json = nlohmann::json;

// `error` is written only on failure and may be null.
std::optional<Json> ParseObject(const std::string& text, std::string* error) {
    Json j;
    std::string why;
    if (!eng::ParseJsonBounded(text, j, why)) {
        if (error) *error = why;
        return std::nullopt;
    }
    if (!j.is_object()) {
        if (error) *error = "not a JSON object";
        return std::nullopt;
    }
    return j;
}

// The range a saved number is held in. Only the numbers that later sums are made with have one:
// identifiers and reserved fields take any int, and an unknown identifier is the reader's to skip.
struct Range {
    // The bounds are wider than int so that they compare directly with the wide value read from
    // the text.
    long long lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
};
constexpr Range kAnyInt{};
constexpr Range kCoins{0, kMaxCoin};
constexpr Range kLevels{0, kMaxLevel};  // level numbers and unlock progress
constexpr Range kSeasons{0, kMaxSeason};

// Whole numbers only; they are read wide so one beyond an int is clamped rather than cut.
bool WholeNumber(const Json& v, long long& out) {
    // This test has to come first, because the library counts unsigned numbers as integers too.
    // Read straight into a long long, 18446744073709551615 would turn into -1 and be clamped to
    // the low end instead of the high one.
    if (v.is_number_unsigned()) {
        auto u = v.get<unsigned long long>();
        out = u > static_cast<unsigned long long>(std::numeric_limits<long long>::max()) ? std::numeric_limits<long long>::max()
                                                                                        : static_cast<long long>(u);
        return true;
    }
    // A number written as 3.0 is parsed as floating point, so it is refused here even though its
    // value is whole.
    if (!v.is_number_integer()) return false;
    out = v.get<long long>();
    return true;
}

// With kCoins, 5000000000 is held at 2147483647 and -5 at 0; both are logged. The cast to int
// cannot lose anything, because every Range used here lies within int.
int Clamp(long long v, Range r, const char* record, const char* key) {
    if (v >= r.lo && v <= r.hi) return static_cast<int>(v);
    long long held = v < r.lo ? r.lo : r.hi;
    eng::Log::Error("%s: \"%s\" is %lld, outside %lld..%lld; taken as %lld", record, key, v, r.lo, r.hi, held);
    return static_cast<int>(held);
}

// A member that is absent or of another kind reads as the empty value, as the records promise.
int Int(const Json& j, const char* key, Range r = kAnyInt, const char* record = "saved progress") {
    auto it = j.find(key);
    long long v = 0;
    if (it == j.end() || !WholeNumber(*it, v)) return 0;
    return Clamp(v, r, record, key);
}

// Only true and false count; a stored 1 reads as false.
bool Bool(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() && it->get<bool>();
}

std::vector<int> Ints(const Json& j, const char* key, Range r = kAnyInt) {
    std::vector<int> out;
    auto it = j.find(key);
    if (it == j.end() || !it->is_array()) return out;
    bool clamped = false;
    for (const Json& e : *it) {
        long long v = 0;
        // Elements that are not whole numbers are dropped, not replaced by 0, so later ones move
        // up: [1,"x",3] becomes 1, 3.
        if (!WholeNumber(e, v)) continue;
        if (v < r.lo || v > r.hi) {
            // One line for the list, not one per element.
            if (!clamped) eng::Log::Error("saved progress: \"%s\" holds %lld, outside %lld..%lld; such values are clamped", key, v, r.lo, r.hi);
            clamped = true;
            v = v < r.lo ? r.lo : r.hi;
        }
        out.push_back(static_cast<int>(v));
    }
    return out;
}

// Keys are written without escaping, so they must hold no quotes, backslashes or control
// characters. Pass `first` for the opening member of an object, or the text starts with a stray
// comma.
void Write(std::string& out, const char* key, int v, bool first = false) {
    if (!first) out += ',';
    out += '"';
    out += key;
    out += "\":";
    out += std::to_string(v);
}

// Always begins with a comma, so a list cannot be an object's first member.
void Write(std::string& out, const char* key, const std::vector<int>& v) {
    out += ",\"";
    out += key;
    out += "\":[";
    for (size_t i = 0; i < v.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(v[i]);
    }
    out += ']';
}

}  // namespace

GameData GameData::Fresh(int skins, int headsets) {
    GameData d;
    // A negative count is taken as 0; cast to size_t directly, it would ask for an enormous list.
    d.SkinUnlockProgress.assign(static_cast<size_t>(skins > 0 ? skins : 0), 0);
    d.HeadsetUnlockProgress.assign(static_cast<size_t>(headsets > 0 ? headsets : 0), 0);
    return d;
}

std::string GameData::ToJson() const {
    std::string s = "{";
    Write(s, "ChestKey", ChestKey, true);
    Write(s, "Coin", Coin);
    Write(s, "BestScore", BestScore);
    Write(s, "LevelCycleCount", LevelCycleCount);
    Write(s, "LevelIndex", LevelIndex);
    Write(s, "SkinID", SkinID);
    Write(s, "HeadsetID", HeadsetID);
    Write(s, "LastUnlockItemByLevel", LastUnlockItemByLevel);
    Write(s, "SkinIDs", SkinIDs);
    Write(s, "SkinUnlockProgress", SkinUnlockProgress);
    Write(s, "HeadsetIDs", HeadsetIDs);
    Write(s, "HeadsetUnlockProgress", HeadsetUnlockProgress);
    s += '}';
    return s;
}

std::optional<GameData> GameData::FromJson(const std::string& text, std::string* error) {
    auto j = ParseObject(text, error);
    if (!j) return std::nullopt;
    // Each default is overwritten below. A missing LastUnlockItemByLevel therefore becomes 0
    // rather than -1, and missing SkinIDs an empty list rather than {0}.
    GameData d;
    d.ChestKey = Int(*j, "ChestKey");
    d.Coin = Int(*j, "Coin", kCoins);
    d.BestScore = Int(*j, "BestScore");
    d.LevelCycleCount = Int(*j, "LevelCycleCount", kSeasons);
    d.LevelIndex = Int(*j, "LevelIndex", kLevels);
    d.SkinID = Int(*j, "SkinID");
    d.HeadsetID = Int(*j, "HeadsetID");
    d.LastUnlockItemByLevel = Int(*j, "LastUnlockItemByLevel");
    d.SkinIDs = Ints(*j, "SkinIDs");
    d.SkinUnlockProgress = Ints(*j, "SkinUnlockProgress", kLevels);
    d.HeadsetIDs = Ints(*j, "HeadsetIDs");
    d.HeadsetUnlockProgress = Ints(*j, "HeadsetUnlockProgress", kLevels);
    return d;
}

std::string GameStats::ToJson() const {
    return std::string("{\"NoAds\":") + (NoAds ? "true" : "false") + ",\"GamePlayCount\":" +
           std::to_string(GamePlayCount) + ",\"TotalScore\":" + std::to_string(TotalScore) + "}";
}

std::optional<GameStats> GameStats::FromJson(const std::string& text, std::string* error) {
    auto j = ParseObject(text, error);
    if (!j) return std::nullopt;
    GameStats s;
    s.NoAds = Bool(*j, "NoAds");
    s.GamePlayCount = Int(*j, "GamePlayCount");
    s.TotalScore = Int(*j, "TotalScore");
    return s;
}

std::string PendingPayout::ToJson() const {
    std::string s = "{";
    Write(s, "Level", Level, true);
    Write(s, "Coins", Coins);
    s += '}';
    return s;
}

std::optional<PendingPayout> PendingPayout::FromJson(const std::string& text, std::string* error) {
    auto j = ParseObject(text, error);
    if (!j) return std::nullopt;
    PendingPayout p;
    // A negative level is held at 0, which makes Owed() false, so such a record pays nothing.
    p.Level = Int(*j, "Level", kLevels, "pending payout");
    p.Coins = Int(*j, "Coins", kCoins, "pending payout");
    return p;
}

std::string EventsToJson(const std::vector<eng::AnalyticsRecord>& events) {
    // The ordered type keeps members as inserted: service, name, params.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const eng::AnalyticsRecord& e : events) {
        nlohmann::ordered_json line;
        line["service"] = e.service;
        line["name"] = e.name;
        // EventsFromJson skips an event whose params is not an object, so an empty object stands
        // in to let it survive the round trip.
        line["params"] = e.params.is_object() ? e.params : nlohmann::ordered_json::object();
        list.push_back(std::move(line));
    }
    // An indent of -1 gives one compact line. Invalid UTF-8 is replaced by a substitute character;
    // with the default handler dump would throw and the save would fail.
    return list.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<std::vector<eng::AnalyticsRecord>> EventsFromJson(const std::string& text, std::string* error) {
    nlohmann::ordered_json list;
    std::string why;
    if (!eng::ParseJsonBounded(text, list, why) || !list.is_array()) {
        // `why` still being empty means the text parsed but was not a list.
        if (error) *error = why.empty() ? "not a JSON list" : why;
        return std::nullopt;
    }
    std::vector<eng::AnalyticsRecord> out;
    for (const auto& e : list) {
        // Only whole events: a part of one would be logged as something that never happened.
        if (!e.is_object() || !e.contains("service") || !e["service"].is_string() || !e.contains("name") ||
            !e["name"].is_string() || !e.contains("params") || !e["params"].is_object())
            continue;
        out.push_back({e["service"].get<std::string>(), e["name"].get<std::string>(), e["params"]});
    }
    return out;
}

}  // namespace game
