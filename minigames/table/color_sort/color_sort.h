// Colour sort: a sorting puzzle against the clock. A board of upright containers holds stacks of
// coloured balls; a tap on a container lifts its top ball over it, a tap on another drops the ball
// there (on any container that is neither full nor finished, whatever its top colour). A container
// full of one colour is finished; the level is won when every container is finished or empty, and
// lost when the clock runs out: one video buys 30 more seconds, otherwise the guard shoots the
// player. ColorSort runs the level, ColorSortBoard one layout (a template per layout, one chosen by
// season), ColorSortContainer one container, ColorSortTarget one ball; the display is UIColorSort.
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
#include "ui/pointer.h"

namespace eng {
class AudioClip;
class MeshRenderer;
}  // namespace eng

namespace game {

class ColorSort;
class ColorSortBoard;
class UIColorSort;

enum class ColorSortColor { Green = 0, Pink = 1, Red = 2, Yellow = 3, Blue = 4, Cyan = 5 };
constexpr int kColorSortColors = 6;
const char* ColorSortColorName(ColorSortColor c);  // "Green", ...

// One ball. Its look is its colour's: one shared mesh per colour, swapped by SetUp.
class ColorSortTarget : public eng::Behaviour<ColorSortTarget> {
public:
    static constexpr const char* kTypeName = "ColorSortTarget";
    eng::Ref<eng::MeshRenderer> meshRenderer;  // empty: the renderer on this object (added if none)
    ColorSortColor Color = ColorSortColor::Green;
    float radius = 0.17f;                      // metres

    void Serialize(eng::Archive& a) override;
    void Awake() override;
    void SetUp(ColorSortColor c);
};

// One container: its balls bottom first, the points they sit at, and the port over its mouth
// where a lifted ball hovers. Points are in the container's own space. A tap anywhere on its
// collider (the tube and the port over it) reaches it.
class ColorSortContainer : public eng::Behaviour<ColorSortContainer>, public eng::PointerHandler {
public:
    static constexpr const char* kTypeName = "ColorSortContainer";
    static constexpr int kMinSlots = 4;
    std::vector<eng::Ref<ColorSortTarget>> Targets;  // bottom first
    std::vector<eng::Vec3> Slots;                     // bottom first; at least 4, and one per colour
    eng::Vec3 Port;
    int ID = 0;                                       // index on the board
    eng::Ref<ColorSortBoard> Board;
    // The capacity and the starting colours, bottom first.
    std::vector<ColorSortColor> Colors{ColorSortColor::Green, ColorSortColor::Green, ColorSortColor::Green,
                                       ColorSortColor::Green};
    eng::Ref<ColorSortTarget> ColorTargetTemplate;    // an inactive ball Refresh copies
    int PreinstalledSlots = 0;                        // how many of Colors start as balls
    static inline float TargetMoveSpeed = 10;         // every ball movement, metres per second

    void Serialize(eng::Archive& a) override;

    bool IsEmpty() const { return Targets.empty(); }
    bool IsFull() const { return Targets.size() == Colors.size(); }
    // Full (or over) with balls of the bottom ball's colour; a container of no capacity always is.
    bool IsComplete() const;
    ColorSortTarget* Top() const { return Targets.empty() ? nullptr : Targets.back().Get(); }

    // The top ball flies to the port; the board hears when it is there.
    void BallRise();
    // The top ball flies back to its slot; the board hears when it is there.
    void BallSet();
    void OnInvalidMove() {}
    // Editing aids: the starting balls from Colors and PreinstalledSlots, each index below it a ball
    // of its colour at its slot (copied from ColorTargetTemplate when missing), the others none.
    void RemoveAllTargets();
    void Refresh();

    eng::Vec3 SlotPosition(int index) const;  // world
    eng::Vec3 PortPosition() const;           // world
    void OnTap();

    uint8_t HandledPointerKinds() const override { return kPress; }
    void OnPointerDown(const eng::PointerEvent&) override { OnTap(); }

private:
    // `ball` flies to `to` (world) at TargetMoveSpeed, then the board hears of it.
    void FlyBall(ColorSortTarget& ball, eng::Vec3 to);
};

// One layout: its containers, the two the tutorial hand points at, and the ball movement between
// them. It takes no taps while a ball is on its way (and before play and after the end).
class ColorSortBoard : public eng::Behaviour<ColorSortBoard> {
public:
    static constexpr const char* kTypeName = "ColorSortBoard";
    std::vector<eng::Ref<ColorSortContainer>> containers;
    bool refresh = false;            // on waking: every container under the board, numbered, then off
    eng::Ref<eng::Object> eComplete;  // the burst over a finished container
    std::vector<int> tutContainerIndexes;  // the hand's first and second container
    eng::Asset<eng::AudioClip> sfxTargetMove, sfxContainerComplete;
    eng::Ref<ColorSortContainer> selectedContainer;  // the container whose ball is lifted
    eng::Ref<ColorSort> TheGame;

    void Serialize(eng::Archive& a) override;
    void Awake() override;

    bool isTargetMoving() const { return isTargetMoving_; }
    // Every container on the board knows it and its index.
    void Refresh();

    void OnSelectContainer(ColorSortContainer* targetContainer);
    // A ball may be dropped on `c`: neither finished nor full (colours are not compared).
    static bool IsMovingValidTarget(const ColorSortContainer& c);
    // A ball settled: the board takes taps again and the game looks for a finished board.
    void OnTargetMoveComplete();
    // Where the hand points for tutorial step `index`: slot 3 of that container.
    eng::Vec3 GetTutContainerPos(int index) const;
    bool IsBoardComplete() const;
    void DisableInteraction() { isTargetMoving_ = true; }
    // A ball is in the air between two containers (its lists change when it lands).
    bool IsBallInFlight() const { return inFlight_; }

private:
    void MoveBall(ColorSortContainer& from, ColorSortContainer& to);
    void DropIntoTarget();
    void OnBallLanded();
    bool isTargetMoving_ = true;
    bool inFlight_ = false;
    eng::Ref<ColorSortContainer> flightFrom_, flightTo_;
    eng::Ref<ColorSortTarget> flightBall_;
};

class ColorSort : public eng::Behaviour<ColorSort, SingleLevelController> {
public:
    static constexpr const char* kTypeName = "ColorSort";
    static constexpr int kReviveSeconds = 30;
    std::vector<eng::Ref<ColorSortBoard>> boards;  // inactive layouts, one chosen by season
    eng::Ref<ColorSortBoard> gameBoard;            // the copy in play
    eng::Ref<eng::Object> camInit, camPlay, camOver;
    eng::Ref<eng::Object> board;                   // parent of the copy
    eng::Ref<UIColorSort> ui;
    eng::Ref<HyperCharacter> player;
    eng::Ref<Guard> guard;
    eng::Ref<eng::Object> tutHand;                 // hidden until play begins
    int timeLimit = 45;                            // seconds on the clock, 1..99
    int tutStepIndex = 0;                          // container taps in play so far
    bool isRevived = false;                        // the one revive offer was made
    bool IsReadyToStart = false;                   // from the first view until the start

    void Serialize(eng::Archive& a) override;
    const char* MissingToPlay() const override;

    void SetUp() override;
    // The home screen's tap: the start, once the first view is reached.
    void StartLevel() override;
    void OnStartLevelTap();
    void OnContainerSelect();
    void CheckBoardCompletion();
    void TimeOut();
    void WatchAdsRevive() override;
    void SkipRevive() override;

    // A tap on the screen at `pixel` goes down the camera's ray to the container it lands on.
    void TapAt(eng::Vec2 pixel, eng::Vec2 screen);
    // The board template for `season` among `count`: (season - 1) mod count, 0 below season 1.
    static int BoardIndex(int season, int count);
    // Play has begun (the play view was reached) and not ended.
    bool IsPlaying() const { return playing_ && !ending_; }
    // The end runs: balls still land, but the board stays frozen until a revive frees it.
    bool IsEnding() const { return ending_; }

private:
    void OnLevelReady();
    void OnLevelStart();
    void Revive();
    void ShowHandAt(int step, float towardsCamera);
    void MoveCamera(const char* name, eng::Object* marker, float duration, std::function<void()> arrived);
    eng::Co CoEnd(bool win);
    bool started_ = false;   // the start tap was taken
    bool playing_ = false;   // the play view was reached
    bool ending_ = false;    // CoEnd runs (or ran): the board stays frozen until a revive
    bool won_ = false;
};

}  // namespace game
