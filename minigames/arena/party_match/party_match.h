// Party match: a memory game on a square floor of picture tiles. Everybody runs freely over blank
// tiles for a few seconds; then the tiles turn over to show their pictures, the large host tile
// shows the wanted one, a three-second countdown runs and every tile that does not show it drops
// away with whoever stands on it. The survivors play the next match on a fresh picture. The player
// may knock the computer's contestants over by running into them, and wins once none is left; the
// first death offers one revive by video. PartyMatch runs the level, PartyMatchTile is one floor
// tile (a kind of the board's tile, so characters walk to it), PartyMatchInfo one match; the
// display is UIPartyMatch.
#pragma once
#include <string>
#include <vector>

#include "characters/hyper_character.h"
#include "core/asset.h"
#include "core/math.h"
#include "core/ref.h"
#include "frame/kit/pixel_map.h"
#include "frame/single_level_controller.h"
#include "render/texture.h"
#include "time/co.h"

namespace eng {
class AudioClip;
class AudioSource;
class MeshRenderer;
}  // namespace eng

namespace game {

class UIPartyMatch;

// One match: the wanted picture, the others to deal round, and how many tiles show the wanted one
// and any picture at all (the wanted ones included). Pictures are named "Pictures/<name>".
struct PartyMatchInfo {
    eng::Asset<eng::Texture> MatchSprite;
    std::vector<eng::Asset<eng::Texture>> PartySprites;
    int NumMatchTiles = 1;
    int NumPictureTiles = 1;
    void Serialize(eng::Archive& a);
};

// One floor tile (or the host's board): a blank face until it is turned over, then its picture.
// A dropped tile sinks out of the floor and rises again where it was.
class PartyMatchTile : public eng::Behaviour<PartyMatchTile, PixelCube> {
public:
    static constexpr const char* kTypeName = "PartyMatchTile";
    static constexpr float kDropDepth = 30;     // metres a collapsing tile sinks
    static constexpr float kDropSeconds = 1;

    eng::Ref<eng::MeshRenderer> meshRenderer;  // the face; its own material shows the picture
    eng::Asset<eng::Texture> emptySprite;      // the blank face
    eng::Asset<eng::Texture> mainTexSprite;    // the picture it will show
    eng::Vec3 startPos;                        // local position when it last dropped
    bool IsEmpty = false;
    bool IsMatch = false;

    void Serialize(eng::Archive& a) override;

    // An empty tile forgets its picture; every tile shows the blank face.
    void SetTexEmpty();
    void SetMainTexSprite(const eng::Texture* s, bool changeTexImmediately);
    void Reveal();
    void Collapse();
    void ResetPos(float duration);
    // The picture the face shows now (null: none).
    const eng::Texture* Shown() const;
    // Still standing in the floor (not sunk, not on its way down).
    bool IsUp() const { return !collapsed_; }

private:
    void ShowTexture(const eng::Texture* t);
    bool collapsed_ = false;
};

class PartyMatch : public eng::Behaviour<PartyMatch, SingleLevelController> {
public:
    static constexpr const char* kTypeName = "PartyMatch";
    static constexpr int kPlayerId = 456;

    eng::Ref<eng::Object> camInit, camStart, camMove, camOver;
    eng::Ref<HyperCharacter> aiCharacterTemplate;  // an inactive contestant copied for each one
    std::vector<eng::Ref<HyperCharacter>> listCharacters;
    eng::Ref<HyperCharacter> playerCharacter;
    eng::Ref<PartyMatchTile> hostTile;
    eng::Ref<UIPartyMatch> ui;
    int numCharacters = 6;
    eng::Vec2 tileFloorDimension{5, 5};  // tiles per row (x) and rows (y); the floor is square
    float tileSize = 2.5f;               // metres
    float tileGap = 0.3f;                // metres
    int levelRestartIndex = 0;
    float characterGap = 3;              // radius of the contestants' starting ring, metres
    std::vector<PartyMatchInfo> matchInfos;
    eng::Ref<PartyMatchTile> partyMatchTileTemplate;  // an inactive tile copied for each one
    eng::Asset<eng::AudioClip> bgmStart, bgmMain, sfxPop, sfxDrop;
    float timeFreeRun = 5;
    float timeMatchCountdown = 3;
    float timeMatchCooldown = 2;
    float timeResetTilesPos = 1;
    // The seasons' step: every `matchTilesLessEvery` seasons each match shows the wanted picture on
    // one tile fewer, down to `matchTilesLeast` (a match asking for fewer keeps its own). 0: no step.
    int matchTilesLessEvery = 0;
    int matchTilesLeast = 1;

    bool isPictureRevealed = false;
    int deathsCount = 0;
    int currentMatchIndex = 0;
    float playerStartY = 0;
    std::vector<eng::Vec3> listPos;
    std::vector<eng::Ref<PartyMatchTile>> listTiles;
    std::vector<eng::Ref<PartyMatchTile>> listMatchedTiles;
    std::vector<eng::Ref<PartyMatchTile>> listPictureTiles;
    eng::AudioSource* asBgm = nullptr;
    bool IsReadyToStart = false;
    bool IsLevelStarted = false;

    void Serialize(eng::Archive& a) override;
    void Update() override;  // a start from the home screen's tap
    const char* MissingToPlay() const override;

    void SetUp() override;
    void StopLevel() override;
    void TimeUp() override;
    void WatchAdsRevive() override;
    void SkipRevive() override;
    void OnStartLevelTap();
    void OnControlDrag(eng::Vec2 delta);
    void OnControlRelease();
    void OnWeaponChosen(int id);
    void WatchAdsToGetWeapon(int id);
    // The revive video's reward.
    void Revive();
    // A hit box `a` touched `b`.
    void OnCharacterCollide(eng::Object* a, eng::Object* b);

    // The floor's positions for an n x n floor of `tileSize` tiles `tileGap` apart, centred on the
    // origin, row by row from the near left.
    static std::vector<eng::Vec3> FloorPositions(int n, float tileSize, float tileGap);
    // The match the level plays after `index`: the next one, or back to `restart` after the last.
    static int NextMatchIndex(int index, int count, int restart);
    // The wanted tiles a match of `tiles` shows in `season` under the seasons' step.
    static int SeasonMatchTiles(int tiles, int season, int lessEvery, int least);
    int AliveCharacters() const;
    bool IsPlayerAlive() const;
    // A countdown is running or was cut short by the player's death: the drop is still due.
    bool IsDropDue() const { return dropDue_; }
    // The match's picture set as the design of the level gives it, held to what the floor has.
    const PartyMatchInfo* CurrentMatch() const;

private:
    void SetUpBoard();
    void StartMatch();
    void OnLevelReady();
    void OnCharacterReachTile(HyperCharacter* c);
    void WalkToTile(HyperCharacter& c, PartyMatchTile* tile);
    void OnCharacterDead(HyperCharacter* c);
    void OnPlayerDead(HyperCharacter* c);
    void Complete();
    void UnStun(eng::Ref<HyperCharacter> c);
    void PlayLoop(const eng::AudioClip* clip);
    eng::Co CoReveal();
    eng::Co CoRematch(bool cooldown);
    eng::Co CoWaitForRevive();
    eng::Co CoStandUp();
    eng::Co CoEnd(bool win);
    bool ended_ = false;        // CoEnd has begun
    bool dropDue_ = false;      // the clock was started and the tiles have not dropped yet
    bool rematchHeld_ = false;  // a rematch waited on the player's revive
    bool hudCleared_ = false;
};

}  // namespace game
