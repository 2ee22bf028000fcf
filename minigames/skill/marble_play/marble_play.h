// Marble play: the player flicks marbles one at a time across the yard towards a hole. The level
// asks for a drawn number of marbles in the hole and gives a set of shots; before the first shot
// the player picks a mode, which bounds how hard a swipe can throw (the hacker mode, for a video,
// asks for one marble more and gives two shots more). Out of shots, one video buys a fresh set;
// otherwise the guard shoots the player. MarblePlay runs the level, Marble is one flicked marble,
// MarbleGoal the trigger in the hole; the display is UIMarblePlay.
#pragma once
#include <array>
#include <vector>

#include "characters/guard.h"
#include "characters/hyper_character.h"
#include "core/asset.h"
#include "core/ref.h"
#include "frame/single_level_controller.h"
#include "physics/physics_events.h"
#include "physics/rigidbody.h"
#include "time/co.h"

namespace eng {
class AudioClip;
class MeshRenderer;
class TrailRenderer;
}  // namespace eng

namespace game {

class MarblePlay;
class UIMarblePlay;

// A whole-number range, both ends included.
struct RangeInt {
    int value = 0, Min = 0, Max = 0;
    void Serialize(eng::Archive& a);
};

// A range of numbers.
struct RangeFloat {
    float Min = 0, Max = 0;
    void Serialize(eng::Archive& a);
};

// One marble: kinematic while it waits to be flicked, then a free rolling body. Its first contact
// from 0.2 s after the flick on (or the hole's report) hands the shot to the level to watch.
class Marble : public eng::Behaviour<Marble>, public eng::PhysicsEvents {
public:
    static constexpr const char* kTypeName = "Marble";
    eng::Ref<eng::Rigidbody> Rigid;          // empty: the body on this object
    eng::Ref<MarblePlay> theGame;
    eng::Ref<eng::TrailRenderer> trail;      // empty: the trail on this object, if any

    void Serialize(eng::Archive& a) override;
    void Awake() override;

    // In flight and not yet reported.
    bool IsOnGoing() const { return isOnGoing_; }
    // Live for contacts: 0.2 s after the flick. A marble already rolling on the ground by then
    // (rolling is one long contact, which reports no new one) counts its landing now.
    void SetOnGoing();
    // The flick: the body goes free and takes `impulse`.
    void Flick(eng::Vec3 impulse);
    // The hole counted this marble.
    void OnHitGoal();
    void OnCollisionEnter(const eng::Collision& c) override;
    float Speed() const;

private:
    void Report();
    bool isOnGoing_ = false;
    bool flicked_ = false;
    bool touched_ = false;  // something touched it since the flick
};

// The trigger volume in the hole: every marble that falls in counts once, an earlier one knocked
// in by a later shot too.
class MarbleGoal : public eng::Behaviour<MarbleGoal>, public eng::PhysicsEvents {
public:
    static constexpr const char* kTypeName = "MarbleGoal";
    eng::Ref<MarblePlay> theGame;
    std::vector<eng::Id> listMarbleHit;  // the marbles already counted

    void Serialize(eng::Archive& a) override;
    void OnTriggerEnter(eng::Collider& other) override;
};

class MarblePlay : public eng::Behaviour<MarblePlay, SingleLevelController> {
public:
    static constexpr const char* kTypeName = "MarblePlay";
    eng::Ref<eng::Object> camInit, camStart, camWin, camLose;
    eng::Ref<eng::Object> marbleStart1, marbleStart2;
    eng::Ref<Marble> marbleTemplate;      // an inactive marble copied for every shot
    eng::Ref<Guard> guard;
    eng::Ref<HyperCharacter> player;
    eng::Ref<eng::MeshRenderer> goalMesh; // the glow over the hole; its colour is animated
    eng::Ref<Marble> currentMarble;
    float forceRatio = 1;                 // swipe (reference pixels) to impulse
    RangeInt requireMarblesRange;         // marbles needed in the hole, drawn at set-up
    int totalMarbles = 5;                 // shots per set
    eng::Ref<UIMarblePlay> ui;
    RangeFloat tossForceRange;            // bounds of the forward impulse, from the mode
    eng::Ref<eng::Object> eGroundMini, eVictory;
    eng::Asset<eng::AudioClip> sfxSwoosh, sfxHitGoal, sfxHitGoalWin;
    std::array<RangeFloat, 3> modeForceRanges{};
    int mode = 0;                         // 0, 1, or 2 (the hacker mode)
    int numMarblesOut = 0;                // shots used in this set
    int numMarblesIn = 0;                 // marbles counted in the hole
    bool isMarbleOngoing = false;         // the current marble is watched until it stops
    bool isLevelStarted = false;
    int requireMarbles = 0;
    bool isRevived = false;               // the one revive offer was made
    // The seasons ask for more: one marble more every `requireStepSeasons` seasons (0: never), at
    // most `requireMoreMax` more, and never so many that a set leaves no shot to spare.
    int requireStepSeasons = 0, requireMoreMax = 0;
    float maxShotSeconds = 12;            // a shot is over this long after the flick, however it rolls
    float outOfYardY = -3;                // a marble below this height has left the yard

    void Serialize(eng::Archive& a) override;
    void Update() override;  // the end of a shot
    const char* MissingToPlay() const override;

    void SetUp() override;
    // The camera reached the first view: the mode choice opens.
    void StartNewTurn();
    void OnModeChosen(int chosen);
    // A swipe on the display: `delta` in reference pixels (x right, y down).
    void OnSwipe(eng::Vec2 delta, float multiplier);
    void OnMarbleHitGround();
    void OnMarbleHitSuccess();
    void WatchAdsRevive() override;
    void SkipRevive() override;
    void Fail();
    // The revive video's reward: a fresh set of shots; the marbles in the hole keep counting.
    void Revive();

    // The impulse a swipe of `delta` gives within `bounds`: sideways half the swipe's x, forward
    // its length up the screen held to the bounds, and a fifth of that length upwards.
    static eng::Vec3 SwipeImpulse(eng::Vec2 delta, float ratio, RangeFloat bounds);
    // The marbles asked: `drawn` from the range, raised for `season` as the fields above say.
    static int Asked(int drawn, int season, int stepSeasons, int moreMax, int shots);
    // What the display says on a win in `mode`.
    static const char* Compliment(int mode);
    // Marbles still to flick in this set.
    int ShotsLeft() const { return totalMarbles - numMarblesOut; }

private:
    void OnNewTurn();
    void SetCurrentMarbleActive();
    void OnFailure();
    void FlashGoal();
    void UpdateMarbles();
    eng::Co CoComplete();
    eng::Co CoOnFailure();
    bool modeChosen_ = false;
    bool losing_ = false;  // the guard has been called
    float shotTime_ = 0;  // seconds since the current marble was flicked
    bool flicked_ = false;
    int shot_ = 0;        // marbles played so far, for their colours
    // Marble `index`, switched off, in its colour.
    eng::Object* MakeMarble(int index);
    std::vector<eng::Ref<eng::Object>> ready_;  // the first set's marbles, made at set-up
};

}  // namespace game
