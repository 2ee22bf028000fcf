// The paper-tile duel against the challenger "Red": one tile lies on the ground, the other side
// throws its own onto it, and a struck tile that comes to rest upside down scores for the
// thrower. The player throws first, at a marker gliding between fixed stops round the tile; Red
// throws near the first stop with a small error. Once the points scored reach `winGoal` the side
// with more of them wins: the player then picks the cash bonus or the slap (a meter sets its
// strength), a losing player is slapped. Ddakji and rock, paper, scissors both play it, the one
// told from the other by its template alone.
#pragma once
#include <vector>

#include "characters/hyper_character.h"
#include "core/asset.h"
#include "core/ref.h"
#include "frame/single_level_controller.h"
#include "frame/utilities.h"
#include "time/co.h"
#include "tween/tweens.h"

namespace eng { class AudioClip; class AudioSource; }

namespace game {

class DDakjiPaper;
class UIPaperDuel;

class PaperDuel : public SingleLevelController {
public:
    // Camera views, each a placement marker.
    eng::Ref<eng::Object> camInit;               // the first view, reached 2 s after set-up
    eng::Ref<eng::Object> camStart;              // the player's turn
    eng::Ref<eng::Object> camBashingPlayer;      // close on the player's throw
    eng::Ref<eng::Object> camBashingChallenger;  // Red's throw
    eng::Ref<eng::Object> camWin;                // the celebration
    eng::Ref<eng::Object> camPunish;             // the end of the match
    eng::Ref<eng::Object> camSlap;               // the player's slap
    std::vector<eng::Ref<DDakjiPaper>> papers;   // 0 the player's tile, 1 Red's
    eng::Ref<eng::Object> moveAim;               // the aiming marker
    eng::Ref<eng::Object> aimCentre;             // where a thrown tile flies; moves with the marker
    eng::Ref<eng::Object> paperOnGround;         // where the target tile is laid
    std::vector<eng::Ref<eng::Object>> movePoints;  // the marker's stops; 0 is also Red's aim
    eng::Ref<HyperCharacter> challenger;
    eng::Ref<HyperCharacter> player;
    eng::Ref<UIPaperDuel> ui;
    rfloat aimMoveSpeedRange{0.5f, 0.5f};        // metres per second, drawn each player turn
    eng::Ref<eng::Object> eCash;                 // particle effect of the cash bonus
    eng::Ref<eng::Object> eVictory;              // particle effect of the last celebration
    eng::Asset<eng::AudioClip> sfxPaperHit;
    eng::Asset<eng::AudioClip> sfxBgm;
    int winGoal = 3;                             // total points that end the match, >= 1
    // Each season the marker glides this share faster, up to aimSpeedSeasonMax times the drawn
    // speed: later seasons leave less time to catch it on the tile.
    float aimSpeedPerSeason = 0;                 // >= 0
    float aimSpeedSeasonMax = 1;                 // >= 1

    eng::AudioSource* bgmSource = nullptr;
    int winCount = 0;        // points scored by both sides
    int playerWinCount = 0;
    float aimMoveSpeed = 0.5f;
    int turn = 0;            // 0 the player throws, 1 Red
    bool shouldCheckResult = false;
    bool IsReadyToStart = false;
    int currentPointIndex = 0;
    int nextPointIndex = 0;
    float slapForce = 0.5f;  // 0.5 .. 1

    void Serialize(eng::Archive& a) override;
    void Update() override;  // watches the struck tile until it rests
    const char* MissingToPlay() const override;

    void SetUp() override;
    void StartLevel() override;

    // From the display: its first press, the aim tap, the slap meter's strength and the two
    // reward buttons (0 the cash, anything else the slap).
    void OnStartLevelTap();
    void OnAim();
    void DoSlap(float force);
    void ChoosePunishOption(int index);
    // Animation events: a tile leaves a thrower's hand; the player's slap lands; Red's lands.
    void OnThrowDown();
    void OnSlap();
    void OnGetSlap();
    // The tile in flight came down, on the other tile or (null) elsewhere.
    void OnPaperHit(DDakjiPaper* paper);
    // Camera arrivals.
    void OnStartLevel();
    void PlayerThrow();
    void StartPunishOptions();
    void GetSlap();
    void Complete();

    // The needle's signed angle (degrees, 0 upright) as the slap's strength: 1 upright, falling
    // to 0.5 at 45 degrees either way, and 0.5 beyond.
    static float SlapForceAt(float needleDegrees);
    // The factor on the marker's drawn speed in `season`: 1 + perSeason x season, at most `most`.
    static float SeasonPace(float perSeason, float most, int season);
    // The cash bonus for a drawn whole number of 10 to 19.
    static int CashBonus(int draw) { return 10 * draw; }
    // What the design's blows mean as impulses: forces held over one physics step.
    static constexpr float kBlowStep = 0.02f;

protected:
    void SetUpGround();
    void OnNewTurn();
    void ThrowWin();
    void Fail();
    void MoveAimToRandomPoint();
    eng::Co CoStartNewTurn();
    eng::Co CoStartChecking();
    eng::Co CoWatchFlight(eng::Ref<DDakjiPaper> tile);
    eng::Co CoFail();
    eng::Co CoComplete();

private:
    DDakjiPaper* Paper(int i) const;
    void MoveCamera(eng::Object* view, float duration, float delay, std::function<void()> arrived);
    void StartMusic();
    void StopMusic();
    void Play(eng::Object* effect);
    void Lunge(HyperCharacter& c, float dz);
    void ReadResult();
    eng::TweenId aimTween_{};
    float watched_ = 0;        // seconds the struck tile has been watched
    bool started_ = false;     // the match is under way (the start tap came)
    bool chosen_ = false;      // a reward was picked
    bool slapped_ = false;     // the match's one blow landed
};

}  // namespace game
