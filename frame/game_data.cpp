#include "frame/game_data.h"

#include <nlohmann/json.hpp>

namespace game {

namespace {

using Json = nlohmann::json;

std::optional<Json> ParseObject(const std::string& text) {
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

// A member that is absent or of another kind reads as the empty value, as the records promise.
int Int(const Json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return 0;
    return it->get<int>();
}

bool Bool(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() && it->get<bool>();
}

std::vector<int> Ints(const Json& j, const char* key) {
    std::vector<int> out;
    auto it = j.find(key);
    if (it == j.end() || !it->is_array()) return out;
    for (const Json& e : *it)
        if (e.is_number_integer()) out.push_back(e.get<int>());
    return out;
}

void Write(std::string& out, const char* key, int v, bool first = false) {
    if (!first) out += ',';
    out += '"';
    out += key;
    out += "\":";
    out += std::to_string(v);
}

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

std::optional<GameData> GameData::FromJson(const std::string& text) {
    auto j = ParseObject(text);
    if (!j) return std::nullopt;
    GameData d;
    d.ChestKey = Int(*j, "ChestKey");
    d.Coin = Int(*j, "Coin");
    d.BestScore = Int(*j, "BestScore");
    d.LevelCycleCount = Int(*j, "LevelCycleCount");
    d.LevelIndex = Int(*j, "LevelIndex");
    d.SkinID = Int(*j, "SkinID");
    d.HeadsetID = Int(*j, "HeadsetID");
    d.LastUnlockItemByLevel = Int(*j, "LastUnlockItemByLevel");
    d.SkinIDs = Ints(*j, "SkinIDs");
    d.SkinUnlockProgress = Ints(*j, "SkinUnlockProgress");
    d.HeadsetIDs = Ints(*j, "HeadsetIDs");
    d.HeadsetUnlockProgress = Ints(*j, "HeadsetUnlockProgress");
    return d;
}

std::string GameStats::ToJson() const {
    return std::string("{\"NoAds\":") + (NoAds ? "true" : "false") + ",\"GamePlayCount\":" +
           std::to_string(GamePlayCount) + ",\"TotalScore\":" + std::to_string(TotalScore) + "}";
}

std::optional<GameStats> GameStats::FromJson(const std::string& text) {
    auto j = ParseObject(text);
    if (!j) return std::nullopt;
    GameStats s;
    s.NoAds = Bool(*j, "NoAds");
    s.GamePlayCount = Int(*j, "GamePlayCount");
    s.TotalScore = Int(*j, "TotalScore");
    return s;
}

}  // namespace game
