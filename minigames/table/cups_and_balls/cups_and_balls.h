// Cups and balls: a shell game across a table. Upturned cups stand in a row; the balls lie under
// one of them, which is lifted once to show them and covered again. Then the cups are shuffled
// through the set's fixed list of arrangements, each step faster than the one before, and the
// player taps the cup he believes holds the balls. A right pick wins and the guard shoots the
// opponent; a wrong one offers one revive by video (another pick), otherwise the guard shoots the
// player. CupsAndBalls runs the level, CABShellGame is one set of cups (the level holds several
// and plays one by season), ShellGameCup one cup; the display is UICupsAndBalls.
#pragma once
#include <string>
#include <vector>

#include "characters/guard.h"
#include "characters/hyper_character.h"
#include "core/asset.h"
#include "core/math.h"
#include "core/ref.h"
#include "frame/single_level_controller.h"
#include "time/co.h"
#include "tween/tweens.h"
#include "ui/pointer.h"

namespace eng {
class Animator;
class AudioClip;
}  // namespace eng

namespace game {

class CABShellGame;
class CupsAndBalls;
class UICupsAndBalls;

// One step of the shuffle: entry i is the slot (an index into the set's starting positions) cup i
// goes to. Every arrangement is absolute, not a swap from the one before.
struct CupOrder {
    std::vector<int> Orders;
    void Serialize(eng::Archive& a) { a("Orders", Orders); }
};

// One cup. Its root slides on the table and carries the balls when it holds them; the animator
// lifts its shell ("reveal") and sets it down again ("cover"). A tap on it is a pick.
class ShellGameCup : public eng::Behaviour<ShellGameCup>, public eng::PointerHandler {
public:
    static constexpr const char* kTypeName = "ShellGameCup";
    int Index = 0;
    eng::Ref<CABShellGame> ShellGame;
    eng::Ref<eng::Animator> anim;  // empty: the one on this object
    float curveGap = 0.5f;         // how far the path bows sideways, as a share of its length
    float gapRatio = 1;            // scales the path's pull about its middle

    void Serialize(eng::Archive& a) override;
    void Awake() override;

    // Slides to `pos` along a bowed path over `time` seconds; nothing when already there.
    void MoveTo(eng::Vec3 pos, float time);
    void Reveal();
    void Cover();
    bool IsMoving() const;

    // The path MoveTo takes from `from` to `to`. Cups moving right bow towards +z and cups moving
    // left towards -z, so two that swap places pass on opposite sides. The control points are
    // scaled by `gapRatio` about the middle of the path, so it stays on the table at any ratio.
    static eng::Bezier Path(eng::Vec3 from, eng::Vec3 to, float curveGap, float gapRatio);

    uint8_t HandledPointerKinds() const override { return kClick; }
    void OnPointerClick(const eng::PointerEvent&) override { OnTap(); }
    void OnTap();

private:
    eng::TweenId move_{}, press_{};
};

class CABShellGame : public eng::Behaviour<CABShellGame> {
public:
    static constexpr const char* kTypeName = "CABShellGame";
    std::vector<eng::Ref<ShellGameCup>> cups;
    std::vector<eng::Vec3> cupsPos;         // the slots: the cups' starting positions
    std::vector<CupOrder> combinations;     // the shuffle, one arrangement a step
    float switchTime = 0.5f;                // seconds of the first step's moves
    float switchTimeDelay = 0.3f;           // pause after a step's moves, seconds
    eng::Ref<eng::Object> Balls;
    eng::Ref<CupsAndBalls> theGame;
    int step = 0;                           // the next arrangement
    int RightCupIndex = 0;
    bool CanPickCup = false;
    eng::Ref<ShellGameCup> lastPickedCup;

    void Serialize(eng::Archive& a) override;

    void SetUp(CupsAndBalls* game);
    ShellGameCup* RightCup() const;
    void RevealCup(int index);
    void CoverCup(int index);
    void CoverLastPickedCup();
    void PickCup(int index);
    // Runs the shuffle, step by step; the level hears when it is over.
    void Shuffle();

    // The seconds a step's moves take, and from its start to the next step's.
    static float MoveSeconds(float switchTime, int k);
    static float StepSeconds(float switchTime, float delay, int k);
    // Whether `order` sends every one of `cups` cups to its own slot among `slots`.
    static bool IsArrangement(const CupOrder& order, size_t cups, size_t slots);

private:
    ShellGameCup* Cup(int index) const;
    eng::Co CoShuffle();
};

class CupsAndBalls : public eng::Behaviour<CupsAndBalls, SingleLevelController> {
public:
    static constexpr const char* kTypeName = "CupsAndBalls";
    std::vector<eng::Ref<CABShellGame>> games;  // inactive sets; one is placed by season
    eng::Ref<eng::Object> camInit, camStart, camOver;
    eng::Ref<HyperCharacter> playerCharacter;
    eng::Ref<HyperCharacter> aiCharacter;
    eng::Ref<Guard> guard;
    eng::Ref<UICupsAndBalls> ui;
    eng::Ref<eng::Object> eVictory;
    eng::Color colorCorrect{0.3f, 0.79f, 0.42f, 1}, colorWrong{1, 0.3f, 0.43f, 1};
    eng::Asset<eng::AudioClip> sfxReveal, sfxCover, sfxShuffle, sfxCorrect, sfxWrong;
    bool IsReadyToStart = false;
    eng::Ref<CABShellGame> shellGame;
    bool isRevived = false;

    void Serialize(eng::Archive& a) override;
    const char* MissingToPlay() const override;
    void SetUp() override;
    void StartLevel() override;

    void OnStartLevelTap();
    void EnablePickup();
    void OnPickCup(int index);
    void WatchAdsRevive() override;
    void SkipRevive() override;
    void Revive();
    void OnStartLevel();
    void StartShuffling();
    void PlayShuffleSound();
    // A tap on the screen at `pixel` reaches the cup under it, if the camera's ray meets one first.
    void TapAt(eng::Vec2 pixel, eng::Vec2 screen);

    // The set a season plays: the first at seasons 0 and 1, then the next each season, round again.
    static int GameIndexForSeason(int season, int count);
    bool HasStarted() const { return started_; }

private:
    void MoveCamera(eng::Object* marker, float seconds, float delay, std::function<void()> arrived);
    void GoToExecution(int index);
    eng::Co CoShuffle();
    eng::Co CoPickCup(int index);
    eng::Co CoExecute(bool win);
    eng::Co CoEnd(bool win);
    bool started_ = false;
    bool executing_ = false;
};

}  // namespace game
