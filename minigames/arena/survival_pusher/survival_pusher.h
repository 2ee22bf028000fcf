// Survival pusher: the player and a crowd of contestants on a raised arena ringed by guards. The
// player picks a weapon (one for a video), a tap starts the one-minute clock and everyone fights:
// a hit throws the victim, and whoever leaves the arena's safe zone, is struck by a falling rock
// or steps on a mine dies. At time-out the guards shoot everyone still standing. When every
// contestant is dead and the player lives, stairs rise to the elite guard and the two fight a
// turn-based duel whose blows the player sets by stopping a swinging meter. The hazards live here
// too: the meteor area that drops rocks once someone walks in, the mine field that scatters bombs,
// and the stand a drag turns. The display is UISurvivalPusher.
#pragma once
#include <vector>

#include "characters/guard.h"
#include "characters/hazards.h"
#include "characters/hyper_character.h"
#include "core/asset.h"
#include "core/ref.h"
#include "frame/single_level_controller.h"
#include "frame/utilities.h"
#include "physics/physics_events.h"
#include "time/co.h"
#include "tween/tweens.h"
#include "ui/pointer.h"

namespace eng {
class AudioClip;
class MeshRenderer;
}  // namespace eng

namespace game {

class UISurvivalPusher;

class SurvivalPusher : public eng::Behaviour<SurvivalPusher, SingleLevelController> {
public:
    static constexpr const char* kTypeName = "SurvivalPusher";
    static constexpr int kPlayerId = 456;

    eng::Ref<eng::Object> camInit, camMove, camElite, camFight, camOver, camMoveToElite;
    std::vector<eng::Ref<HyperCharacter>> aiCharacters;
    std::vector<eng::Ref<Guard>> guards;
    std::vector<eng::Ref<eng::Object>> stairPoses;  // the climb, in walking order
    std::vector<eng::Ref<eng::Object>> stairs;      // each rises to local height 0, in order
    eng::Ref<Guard> guardElite;
    eng::Ref<HyperCharacter> playerCharacter;
    eng::Ref<UISurvivalPusher> ui;
    int timeLimit = 60;      // seconds on the arena clock
    float hpPlayer = 6;      // hit points in the duel
    float hpElite = 3;
    rfloat hitMeterSpeed{0.5f, 0.8f};  // seconds of one half swing, drawn per player turn
    // The crowd quickens with the seasons: each season adds this share of the contestants' own
    // speed, up to crowdSpeedMax times it (1 = never quicker).
    float crowdSpeedPerSeason = 0;
    float crowdSpeedMax = 1;
    eng::Vec3 playerStartPos;
    eng::Ref<eng::Object> offscreenCanvas;
    float camFOV = 60;
    eng::Asset<eng::AudioClip> sfxPunch, sfxSwing, sfxStair;
    eng::Vec3 playerCamDistance;
    bool IsReadyToStart = false;
    bool isFinalRound = false;
    int deathsCount = 0;     // dead contestants, plus one while the player lies dead
    int stairIndex = 0;
    bool isPlayerTurn = true;
    eng::TweenId slowMoTweenID{};
    std::vector<eng::Ref<HyperCharacter>> listPlayersExecuted;
    bool isTimeOut = false;

    void Serialize(eng::Archive& a) override;
    const char* MissingToPlay() const override;
    void OnDestroy() override;

    void SetUp() override;
    void OnWeaponChosen(int id);
    void WatchAdsToGetWeapon(int id);
    void OnStartLevelTap();
    void OnControlDrag(eng::Vec2 delta);
    void TimeOut();
    void DoAttack(float power);
    void WatchAdsRevive() override;
    void SkipRevive() override;
    void Revive();

    int ContestantCount() const { return static_cast<int>(aiCharacters.size()); }
    // Contestants dead, the player never counted: what the display shows.
    int DeadContestants() const;
    // How many times their own speed the contestants run in `season`.
    static float CrowdPace(int season, float perSeason, float max);
    bool WeaponChosen() const { return weaponChosen_; }
    bool IsDuelOn() const { return duelOn_; }
    bool IsClimbingOrDueling() const { return climbing_; }

private:
    void Intro();
    void OnLevelReady();
    void OnPlayerDead(HyperCharacter* c);
    void OnCharacterDead(HyperCharacter* c);
    eng::Co CoWaitForRevive();
    eng::Co CoLayToRest(eng::Ref<HyperCharacter> body);
    void FinishSurvivalRound();
    eng::Co CoFinishSurvivalRound();
    // The player leaves the arena for the stairs: the camera follows, the stick and the weapon go.
    void StartClimb();
    void EnterDragon();
    eng::Co CoClimbLeg(int leg, float seconds);
    void FaceFight();
    void GetReadyToFight();
    void OnCharacterHit();
    void NextAttackTurn();
    eng::Co CoEliteAttack();
    void SlowMo(float to, float delay);
    void Complete();
    eng::Co CoEnd(bool win);
    void ShowDeaths();
    void Move(const char* name, eng::Object* marker, float duration, float delay, std::function<void()> arrived,
              bool onlyRotate = false);

    std::vector<HyperCharacter*> chaseList_;
    std::vector<eng::Collider*> corpseColliders_;
    bool weaponChosen_ = false;
    bool started_ = false;
    bool finishing_ = false;  // the final round's sequence has begun
    bool duelOn_ = false;
    bool climbing_ = false;  // the climb has begun: from here on the climb walks and the duel is taps
    bool climbed_ = false;  // the climb is walked: a revive from here on restarts the duel
    bool ended_ = false;
};

// Drops rocks from above a box once any character has walked into it, one after each drawn delay.
class MeteorArea : public eng::Behaviour<MeteorArea>, public eng::PhysicsEvents {
public:
    static constexpr const char* kTypeName = "MeteorArea";
    bool isStarted = false;
    eng::Ref<Obstacle> rock;  // an inactive template
    rfloat spawnDelay{1, 2};
    float nextSpawnTime = 0;

    void Serialize(eng::Archive& a) override;
    void OnTriggerEnter(eng::Collider& other) override;
    void Update() override;
    // One rock over a random spot of the box.
    Obstacle* Spawn();
};

// A box of ground that scatters bombs over itself when the level is set up; more each season.
class MineField : public eng::Behaviour<MineField> {
public:
    static constexpr const char* kTypeName = "MineField";
    eng::Ref<Bomb> bombTemplate;
    eng::Ref<eng::MeshRenderer> meshRenderer;  // the field's own box, seen only while editing
    rint bombsCountRange{2, 4};
    int bombsCountMax = 8;

    void Serialize(eng::Archive& a) override;
    void Start() override;
    // The bombs for `season`: the drawn count `drawn`, grown every five seasons, held to the cap.
    static int BombCount(int drawn, int season, int cap);
};

// A stand the finger turns about its upright axis by dragging sideways across it.
class SpinningBase : public eng::Behaviour<SpinningBase>, public eng::PointerHandler {
public:
    static constexpr const char* kTypeName = "SpinningBase";
    float spinSpeed = 1;        // degrees per pixel of sideways drag
    float spinDelayRate = 0.5f; // share of the remaining turn closed each frame
    int axis = 1;               // 0 both, 1 horizontal, 2 vertical; only horizontal spins
    eng::Vec2 mousePressPos;
    float spinAngle = 0;
    bool isSpinning = false;

    void Serialize(eng::Archive& a) override;
    void OnPointerDown(const eng::PointerEvent& e) override;
    void OnPointerUp(const eng::PointerEvent& e) override;
    void OnDrag(const eng::PointerEvent& e) override;
    void LateUpdate() override;
    // The turn `current` takes toward `target` in one frame (degrees).
    static float Step(float current, float target, float rate);
};

}  // namespace game
