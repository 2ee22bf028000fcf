// The character every mini-game works with, the player's and the computer's alike: a number on
// the back, three ways of being moved (stick, agent, set position), walking to points and tiles,
// jumps along a curve, and markers. Behaviours (wandering, fighting, dying, roles) plug into the
// virtual hooks below.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "characters/character.h"
#include "core/asset.h"
#include "core/math.h"
#include "physics/physics_world.h"
#include "time/co.h"
#include "tween/ease.h"

namespace eng {
class AudioClip;
class ParticleSystem;
class TextMesh;
class Image;
class OffscreenArrow;
}  // namespace eng

namespace game {

enum class MoveMode { None = 0, CharacterMover = 1, NavigationAgent = 2 };
const char* MoveModeName(MoveMode m);  // "CharacterMover"

// A random range in seconds (min and max included).
struct FloatRange {
    float min = 0, max = 0;
    void Serialize(eng::Archive& a) { a("min", min); a("max", max); }
};

class HyperCharacter : public eng::Behaviour<HyperCharacter, Character> {
public:
    static constexpr const char* kTypeName = "HyperCharacter";

    // Identity and display
    int Number = 0;
    bool randomNumber = false;
    eng::Ref<eng::TextMesh> txtNumber;  // empty: the number label on the model, if any
    int playerNumber = 123;
    int ID = 0;
    eng::Ref<eng::Object> indicator;
    eng::Ref<eng::Image> mapIndicator;
    eng::Ref<eng::Object> osiTemplate;  // an OffscreenArrow template
    eng::Ref<eng::OffscreenArrow> osi;

    // Steering
    bool OnlyMoveForward = false;
    game::MoveMode MoveMode = game::MoveMode::None;
    eng::Ref<eng::Object> followTarget;
    std::function<void()> moveCallback;
    std::function<void(HyperCharacter*)> moveTileCallback;
    bool IsMovingToTile = false;
    eng::Ref<eng::Object> CurrentTile;  // the floor tile stood on (found by its "PixelTile" collider)
    eng::RaycastHit raycastHit;
    uint32_t rayTileMask = eng::kAllLayers;
    eng::Vec3 movePos;
    float moveRadius = 5;               // units, how far a random destination lies
    float moveRatio = 1;                // units of look-ahead when the stick steers the agent
    eng::Vec3 nextPos;
    bool isPosUpdated = false;
    FloatRange idleRange{0.2f, 2.0f};
    float jumpHeight = 1;               // units
    eng::EaseCurve jumpCurve;           // progress easing of JumpTo; no keys reads as linear
    std::vector<eng::Vec2> jumpCurveKeys;  // editor points (time, value) the curve is built from

    // Combat and targets used by the behaviours
    HyperCharacter* target = nullptr;
    eng::Ref<eng::Object> vision;
    uint32_t rayMask = eng::kAllLayers;
    float attackRange = 0;
    float hitBoxRadius = 2;
    float AttackPower = 1;
    float CurrentHP = 0, TotalHP = 0;
    eng::Ref<eng::Object> shield;
    bool ShieldOn = false;
    std::vector<eng::Ref<eng::Object>> weapons;
    eng::Ref<eng::Object> currentWeapon;
    eng::Ref<eng::Object> hand, CarryPoint;
    bool IsAggressive = false;
    std::vector<HyperCharacter*> listFeedTargets;
    int chaseTargetIndex = -1;
    bool IsTagged = false;
    bool RelyingOnSafeZone = false;
    bool isTossed = false;

    // Event hooks set by mini-games
    std::function<void()> OnTugAnimDone, OnSlap, OnThrowPaper, OnHitEvent, OnAttackFinishEvent;
    std::function<void(HyperCharacter*)> OnDeath;

    // Effects and looks
    eng::Ref<eng::Object> eSlapHit;      // a template, spawned where a slap lands
    eng::Ref<eng::ParticleSystem> eStep;
    std::vector<eng::Asset<eng::AudioClip>> sfxDie;  // one picked at random on death
    eng::Asset<eng::AudioClip> sfxHit;
    std::vector<int> presetSkins, presetHeadsets;

    void Serialize(eng::Archive& a) override;

    void SetUp(bool withSkin) override;
    void PhysicsStep() override;
    void OnAnimCallback(int state) override { OnAnimEvent(state); }
    void OnHit(float damage, bool withSfx) override { TakeHit(damage, withSfx); }
    void Die() override { Character::Die(); }

    void SetIndicatorActive(bool on);
    void SetMapIndicatorColor(eng::Color c);
    void ShowOffscreenIndicator(eng::Object& canvas);
    void HideOffscreenIndicator();

    // x to the right, y forward; stick right is world +x, stick up world +z.
    void HandleControl(eng::Vec2 movement);
    void OnRelease(float delay);
    void MoveDelay(float delay, eng::Vec2 movement);
    void OnStunned();
    virtual void Stop();

    void FollowTarget(eng::Object& point, std::function<void()> callback);
    void MoveToTile(std::function<void(HyperCharacter*)> callback);
    void UpdateCurrentTile();
    void JumpTo(eng::Vec3 pos, std::function<void()> callback);
    // Number as shown on the back: at least three digits.
    static std::string NumberText(int number);

    // Hooks the behaviours fill; empty here.
    virtual void OnEnterTrigger(eng::Collider& /*other*/) {}
    virtual void DropWeapon() {}
    virtual void NextMove() {}
    virtual void MoveToRandomPos() {}
    virtual void OnAnimEvent(int /*state*/) {}
    virtual void TakeHit(float /*damage*/, bool /*withSfx*/) {}
    // Runs last in each physics step: the look-ahead attack and the chase.
    virtual void AttackAndChaseStep() {}
    // Added to the hit box's reports at set-up once the hit box exists.
    virtual void ConnectHitBox() {}

protected:
    void MoveToPos(eng::Vec3 v);
    void EndSpeedUp();
    eng::Co CoRelease(float delay);
    eng::Co CoMoveDelay(float delay, eng::Vec2 movement);
    eng::Co CoRandomMove();
    void SteerToward(eng::Vec3 point);
};

}  // namespace game
