// The saved records: progress (GameData) and statistics (GameStats). Each is stored as compact
// JSON with members in declared order; reading ignores unknown members and treats missing or
// mistyped ones as 0, false or an empty list.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace game {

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
    // nullopt when the text is not a JSON object.
    static std::optional<GameData> FromJson(const std::string& text);
};

struct GameStats {
    bool NoAds = false;
    int GamePlayCount = 0;
    int TotalScore = 0;

    std::string ToJson() const;
    static std::optional<GameStats> FromJson(const std::string& text);
};

}  // namespace game
