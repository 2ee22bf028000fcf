// The character every mini-game works with, the player's and the computer's alike: a number on
// the back, three ways of being moved (stick, agent, set position), walking to points and tiles,
// jumps along a curve, and markers; and what it does besides being steered: wandering, the
// look-ahead attack and the chase, swings driven by animation events, hits, the shield, being thrown,
// dying, winning at the finish line, traps and safe zones. Movement lives in hyper_character.cpp,
// the behaviours in hyper_character_combat.cpp.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "characters/character.h"
#include "characters/weapons.h"
#include "core/asset.h"
#include "core/math.h"
#include "frame/kit/pixel_map.h"
#include "physics/physics_events.h"
#include "physics/physics_world.h"
#include "time/co.h"
#include "tween/ease.h"
#include "tween/tweens.h"

namespace eng {
class AudioClip;
class ParticleSystem;
class TextMesh;
class Image;
class OffscreenArrow;
class BoxCollider;
}  // namespace eng

namespace game {

class FOV;
class CircleFOV;
class HitBox;

enum class MoveMode { None = 0, CharacterMover = 1, NavigationAgent = 2 };
const char* MoveModeName(MoveMode m);  // "CharacterMover"

// A random range in seconds (min and max included).
struct FloatRange {
    float min = 0, max = 0;
    void Serialize(eng::Archive& a) { a("min", min); a("max", max); }
};

// The part a character plays in the hunting games: hunters look only when they have a role, and
// hear only hiders.
enum class CharacterRole { None = -1, Hide = 0, Seek = 1, Killer = 2, Infector = 3 };

class HyperCharacter : public eng::Behaviour<HyperCharacter, Character>, public eng::PhysicsEvents {
public:
    static constexpr const char* kTypeName = "HyperCharacter";

    // Identity and display
    int Number = 0;
    bool randomNumber = false;
    eng::Ref<eng::TextMesh> txtNumber;  // empty: the number label on the model, if any
    int playerNumber = 123;
    int ID = 0;
    eng::Ref<eng::Object> indicator;
    // A mark on the ground at the feet (the player's ring): hidden while the body lies dead.
    eng::Ref<eng::Object> groundMark;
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
    eng::Ref<PixelCube> CurrentTile;  // the floor tile stood on (found by its "PixelTile" collider)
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
    eng::Ref<HyperCharacter> target;     // tests false once the victim is gone
    eng::Ref<eng::Object> vision;       // origin and direction of the look-ahead attack
    uint32_t rayMask = eng::kAllLayers;
    eng::Ref<FOV> fov;
    eng::Ref<CircleFOV> circleFOV;
    float attackRange = 0;
    float hitBoxRadius = 2;
    float AttackPower = 1;
    eng::Ref<game::HitBox> Box;
    float CurrentHP = 0, TotalHP = 0;
    eng::Ref<eng::Object> shield;
    bool ShieldOn = false;
    Weapon weapon;                       // the record chosen last
    std::vector<eng::Ref<eng::Object>> weapons;  // models held in the hand, by weapon number
    eng::Ref<eng::Object> currentWeapon;
    eng::Ref<eng::Object> hand, CarryPoint;
    bool IsAggressive = false;
    std::vector<eng::Ref<HyperCharacter>> listFeedTargets;
    int chaseTargetIndex = -1;
    bool IsTagged = false;
    bool RelyingOnSafeZone = false;
    CharacterRole Role = CharacterRole::None;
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
    void OnAnimCallback(int state) override;
    void OnHit(float damage, bool withSfx) override;
    void Die() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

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
    // A hop along an arc to `pos`; `landed` runs when it lands (held in the tween, never on the heap).
    template <class F>
    void JumpTo(eng::Vec3 pos, F&& landed) { JumpArc(pos).OnComplete(std::forward<F>(landed)); }
    eng::TweenHandle JumpArc(eng::Vec3 pos);
    // Number as shown on the back: at least three digits.
    static std::string NumberText(int number);

    // Death and hits. Whatever kills first calls OnDeath, once, and clears it.
    void GetHit(eng::Vec3 tossForce, bool showBlood);
    void OnCollideHit(eng::Vec3 force);
    void Toss(eng::Vec3 force, bool withHitSfx, bool withDieSfx);
    void UnToss() { isTossed = false; }
    void Revive();
    void ActivateShieldOn(float seconds);

    // Fighting
    void SetAttackTarget(HyperCharacter* c) { target = c; }
    void SetChaseTargets(const std::vector<HyperCharacter*>& list);
    void AddFeedTarget(HyperCharacter* c) { listFeedTargets.push_back(c); }
    void GetWeaponReady(int weaponNumber);
    virtual void DropWeapon();

    // Hands
    void TakeObject(eng::Object& o);
    void CarryObject(eng::Object& o);
    void ThrowDown();
    void Slap();

protected:
    virtual void NextMove();
    virtual void MoveToRandomPos();
    // Stops, faces the victim and swings; the clip's events land the blow.
    void Attack(HyperCharacter* victim);
    virtual void PlaySwing();
    // The trigger-volume reactions shared by the character's own colliders and its hit box.
    virtual void OnEnterTrigger(eng::Collider& other);
    void OnBoxHit(eng::Object* other);
    bool IsStageOver() const;
    void PlayHitSfx(float distance = 1);
    eng::Co CoDecide();
    eng::Co CoOnEnd();
    eng::Co CoTossPush(eng::Vec3 force);

    void MoveToPos(eng::Vec3 v);
    void EndSpeedUp();
    eng::Co CoRelease(float delay);
    eng::Co CoMoveDelay(float delay, eng::Vec2 movement);
    eng::Co CoRandomMove();
    void SteerToward(eng::Vec3 point);

private:
    void LookAheadAttack();
    void ChaseStep();
    // A living chase target picked at random; dead ones leave the list. -1 when none is left.
    int PickChaseTarget();
    void DisableShield();
    bool Inside(const eng::BoxCollider& zone) const;
    eng::Ref<eng::BoxCollider> shieldedExit_;  // the safe zone left while the shield was on
};

}  // namespace game
