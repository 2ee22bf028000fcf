// The frame every mini-game plugs into: the kinds of mini-game, the data every level template
// carries, and the hooks the stage, the head-up displays and the touch surface call. The base
// hooks do nothing, except SetUp (applies the level's sky) and SpeedUp.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/archive.h"
#include "core/asset.h"
#include "core/math.h"
#include "core/object.h"
#include "core/ref.h"

namespace eng { class AudioClip; }

namespace game {

class HyperCharacter;
class Human;
class Huggy;

enum class Game {
    RedLight = 0, GlassBridge = 1, CarveCandy = 2, Tug = 3, MarblePlay = 4, DDakji = 5, CupsAndBalls = 6,
    SurvivalPusher = 7, TikTakBoom = 8, ColorSort = 9, BloodyFactory = 10, PartyMatch = 11,
    RockPaperScissors = 12, Count
};
const char* GameName(Game g);  // "RedLight", ...

class SingleLevelController : public eng::Component {
public:
    bool IsNewSeason = false;
    bool IsLevelReady = false;
    eng::Ref<eng::Object> GameField;
    Game GameType = Game::RedLight;
    eng::Ref<eng::Object> eConfetti;
    std::string skybox;
    std::vector<eng::Ref<eng::Object>> additionalLevelObjects;
    std::string LevelName;
    eng::Vec4 Bounds;  // walkable rectangle: least x, least z, greatest x, greatest z
    std::vector<std::function<void(HyperCharacter*)>> OnSoundPlay;
    std::vector<eng::Ref<eng::Object>> ListHumans;
    std::vector<eng::Ref<eng::Object>> ListHuggyWuggys;
    eng::Ref<HyperCharacter> Player;
    std::string GameTitle;
    std::string GameIconSprite;
    bool refresh = false;

    void Serialize(eng::Archive& a) override;

    virtual void StartGame() {}
    virtual void TimeUp() {}
    virtual void ChooseRole(int) {}
    virtual void StartLevel() {}
    virtual void ResetLevel() {}
    virtual void HandleJoystickControl(eng::Vec2) {}
    virtual void HandleJoystickRelease() {}
    virtual void WatchAdsSpeedUp(float) {}
    virtual void WatchAdsChooseRole(int) {}
    virtual void WatchAdsRevive() {}
    virtual void SkipRevive() {}
    virtual void SetUp();
    virtual void StopLevel() {}
    // The field this level cannot be played without, when its content left it unset (the kind's
    // name for it, such as "playerCharacter"), or null. A kind answers for the links its set-up
    // and its end stand on; the level controller reports a template that lacks one and moves on
    // to the next level, where waiting for its end would wait forever.
    virtual const char* MissingToPlay() const { return nullptr; }

    // Plays `sfx` once (when given and sound is on), then tells the listeners where noise was made.
    void PlaySound(const eng::AudioClip* sfx, HyperCharacter* character);

    // The level being played (set by the stage's level loader), or null.
    static SingleLevelController* Current() { return current_.Get(); }
    static void SetCurrent(SingleLevelController* level) { current_ = level; }
    float SpeedMultiplier() const { return speedMultiplier; }

protected:
    virtual void SpeedUp(float speed) { speedMultiplier = speed; }
    float speedMultiplier = 1;

private:
    static inline eng::Ref<SingleLevelController> current_;
};

// A level that plays no mini-game of its own: the frame with no overrides.
class PlainLevel : public eng::Behaviour<PlainLevel, SingleLevelController> {
public:
    static constexpr const char* kTypeName = "SingleLevelController";
};

}  // namespace game
