// Tik tak boom: hot potato with a time bomb on a floor of tiles built from a picture. A spinning
// arrow picks the first holder; whoever holds the bomb when its clock runs out is blown up, and the
// blast knocks the tile under the bomb and one of its neighbours out of the floor. The holder
// passes the bomb on by touching someone; the computer's characters wander from tile to tile, and
// a computer holder runs after a victim. Whoever falls through a hole dies. The last one standing
// wins; the player's first death can be undone by a video. TikTakBoom runs the level, TimedBomb is
// the bomb, OffScreenIndicatorBomb the edge arrow to its holder; the display is UITikTakBoom.
#pragma once
#include <string>
#include <vector>

#include "characters/hyper_character.h"
#include "core/asset.h"
#include "core/ref.h"
#include "frame/kit/pixel_map.h"
#include "frame/single_level_controller.h"
#include "time/co.h"

namespace eng {
class AudioClip;
class SphereCollider;
class AudioSource;
class Image;
class MeshRenderer;
class OffscreenArrow;
class ParticleSystem;
}  // namespace eng

namespace game {

class UITikTakBoom;

class TimedBomb : public eng::Behaviour<TimedBomb> {
public:
    static constexpr const char* kTypeName = "TimedBomb";
    eng::Ref<eng::ParticleSystem> eBoom;   // the blast
    eng::Ref<eng::ParticleSystem> eFire;   // the burning fuse
    eng::Ref<eng::MeshRenderer> meshRenderer;
    std::vector<eng::Asset<eng::AudioClip>> sfxExplodes;  // one at random a blast

    void Serialize(eng::Archive& a) override;
    // The blast: the bomb vanishes in it, the fuse goes out.
    void Explode();
    // A fresh bomb in the new holder's hands, its fuse burning.
    void Respawn();
    bool IsShown() const;
};

// The edge-of-screen arrow that points at the bomb's holder, with a radial clock of the bomb's time.
class OffScreenIndicatorBomb : public eng::Behaviour<OffScreenIndicatorBomb> {
public:
    static constexpr const char* kTypeName = "OffScreenIndicatorBomb";
    eng::Ref<eng::OffscreenArrow> arrow;  // empty: the arrow on this object
    eng::Ref<eng::Image> clock;           // its fill is the time left

    void Serialize(eng::Archive& a) override;
    void Awake() override;
    void SetTarget(eng::Object* target);
    // 1 full, 0 empty.
    void UpdateClock(float amount);
};

class TikTakBoom : public eng::Behaviour<TikTakBoom, SingleLevelController> {
public:
    static constexpr const char* kTypeName = "TikTakBoom";
    static constexpr int kPlayerID = 456;

    eng::Ref<PixelMap3DController> pixelMap;
    eng::Ref<eng::Object> camInit, camOver, camStart, camRun;
    eng::Ref<TimedBomb> bomb;
    float bombDuration = 10;                // seconds on the clock for each holder, whole
    eng::Ref<eng::Object> bombPlaceholder;  // where the bomb and the arrow start; everyone faces it
    eng::Ref<eng::Object> bombArrow;        // spins to pick the first holder
    eng::Ref<eng::Object> arrowPointer;     // its forward ray picks a character
    eng::Ref<eng::Object> chosen;           // the holder's highlight; its first child is what shows
    eng::Ref<HyperCharacter> player;
    eng::Ref<HyperCharacter> aiCharacterTemplate;  // an inactive character copied for each start
    std::vector<eng::Ref<HyperCharacter>> aiCharacters;
    std::vector<PixelMap> maps;             // the floors; the season picks one
    eng::Ref<UITikTakBoom> ui;
    int currentMapID = -1;
    eng::Ref<HyperCharacter> taggedCharacter;  // the holder, or the next one
    eng::Ref<OffScreenIndicatorBomb> bombOsiTemplate;
    eng::Ref<eng::Object> offscreenCanvas;
    eng::Asset<eng::AudioClip> sfxRoulette, bgm, sfxTag, sfxPop;
    eng::Ref<OffScreenIndicatorBomb> bombOsi;
    std::vector<eng::Ref<HyperCharacter>> listCharacters;  // alive; the player last at set-up
    eng::Ref<PixelCube> cube;               // the player's start tile
    bool isRevived = false;                 // the one revive offer was made
    bool IsLevelStarted = false;
    float hitBoxDisableDuration = 0.5f;     // seconds both hit boxes stay off after a touch
    uint32_t rayMask = eng::kAllLayers;       // what the arrow's ray picks
    uint32_t rayGroundMask = eng::kAllLayers; // what the blast's ray looks down at
    float playerStalkRate = 0.5f;
    int randomTargetIndex = 0;
    eng::Vec3 overFollowOffset{0, 7, -8};   // the camera's offset from the winner

    void Serialize(eng::Archive& a) override;
    const char* MissingToPlay() const override;
    void Update() override;

    void SetUp() override;
    void StartGame() override;
    void TimeUp() override;
    void WatchAdsRevive() override;
    void SkipRevive() override;
    void StopLevel() override;

    // From the display.
    void OnStartLevelTap();
    void OnControlDrag(eng::Vec2 movement);
    void OnControlRelease();
    // Hundredths of a second left on the bomb.
    void UpdateBombTime(float miliseconds);
    // The revive video's reward.
    void Revive();

    // A character's hit box touched `other`.
    void OnCharacterCollide(eng::Object* box, eng::Object* other);
    void OnCharacterDeath(HyperCharacter* c);
    // The holder's victim. Null only when nobody else is left.
    HyperCharacter* GetRandomTarget(const HyperCharacter* holder);
    // Where the revived player stands: its start tile if the floor still has it, else the
    // standing tile nearest to it (null when no tile stands).
    PixelCube* RevivalTile() const;
    // The character whose hit box `box` is, or null.
    static HyperCharacter* OwnerOf(eng::Object* box);
    bool IsHolder(const HyperCharacter* c) const { return c && c->IsTagged && taggedCharacter.Get() == c; }
    bool IsStarted() const { return startTapped_; }
    // The character's hit box takes part in touches.
    bool IsHitBoxOn(const HyperCharacter* c) const;
    // The game stands still under a full-screen ad it asked for.
    bool IsHeldForAd() const { return adHold_; }

private:
    void OnLevelReady();
    void StartSpinning();
    void ArrowStep();
    void TagBombTo(HyperCharacter* previous, HyperCharacter* target);
    void OnTileReach(HyperCharacter* c);
    void WanderFrom(HyperCharacter* c);
    void ChaseVictim(HyperCharacter* holder);
    void SetHitBoxActive(HyperCharacter* c, bool on);
    void TempDisableHitBox(HyperCharacter* c);
    void ShowIndicator(HyperCharacter* c);
    void HideIndicator(HyperCharacter* c);
    void ShowChosenOn(HyperCharacter* c);
    void HideChosen();
    void SetUpCharacter(HyperCharacter* c, PixelCube* tile);
    void EndGame();
    void OnGameEnd();
    eng::Co CoStartGame();
    eng::Co CoRespawnBomb();
    eng::Co CoOnEnd();
    void HoldForAd();
    void UpdateAdHold();
    static constexpr float kFallenDepth = 1;         // metres under the tiles' tops a body has fallen
    static constexpr double kAdAppearSeconds = 1.0;  // real seconds an asked-for ad has to show up
    bool adHold_ = false, adSeen_ = false;           // the game stands still under an ad; it came
    double adHeldAt_ = 0;
    int aiCount_ = 0;
    bool startTapped_ = false;
    bool ended_ = false;
    bool spinning_ = false, spun_ = false;  // the arrow turns; it has stopped
    // Each character's hit box. Off, a sphere box sinks far below the floor instead of going out:
    // its pairs end and start again like a switch, and the bodies keep their masses.
    struct BoxState {
        eng::Ref<HyperCharacter> owner;
        eng::Ref<eng::SphereCollider> sphere;
        eng::Vec3 center;
        float onAt = 0;      // game time it comes back on; < 0 for good
        bool on = true;
    };
    BoxState* BoxOf(const HyperCharacter* c);
    const BoxState* BoxOf(const HyperCharacter* c) const;
    std::vector<BoxState> boxes_;
};

}  // namespace game
