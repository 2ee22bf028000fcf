// Candy carve: closed candy boxes stand on a table; the player taps one, its lid opens and shows a
// flat honey candy with a shape pressed into it. The candy is made of separate pieces: the shape's
// own ("CandyPiece"), the ring along its pressed outline ("CandyPieceToBreak") and the outer ones.
// Tapping a piece breaks it away; every outline piece out wins, a piece of the shape cracked (or
// the clock run down) loses, and the guard shoots the player's character. CandyCarve runs the
// level, CandyBox is one box with its candy, CandyPiece one piece; the display is UICarveCandy.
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
class Animator;
class AudioClip;
class Collider;
class MeshCollider;
class MeshRenderer;
}  // namespace eng

namespace game {

class AnimationEventController;
class CandyBox;
class CandyCarve;
class UICarveCandy;

// One piece of a candy. Taps reach it through the display's ray (or straight, as any object's).
class CandyPiece : public eng::Behaviour<CandyPiece>, public eng::PointerHandler {
public:
    static constexpr const char* kTypeName = "CandyPiece";
    eng::Ref<eng::MeshCollider> Col;   // added by Refresh
    eng::Ref<eng::MeshRenderer> Rend;
    eng::Ref<CandyBox> box;
    bool isBroken = false;

    // Joins `owner`: a mesh collider of its own shape, the "CandyPiece" layer.
    void Refresh(CandyBox* owner);
    // Breaks away once: the box hears of it, then the piece drops and greys.
    void Break();
    // A tap on the piece: breaks it while its candy is being carved (or is already decided).
    void OnTap();
    // Where a finger lands on it, in world space.
    eng::Vec3 TapPoint() const;

    uint8_t HandledPointerKinds() const override { return kPress; }
    void OnPointerDown(const eng::PointerEvent&) override { OnTap(); }
};

class CandyBox : public eng::Behaviour<CandyBox>, public eng::PointerHandler {
public:
    static constexpr const char* kTypeName = "CandyBox";
    eng::Ref<eng::Animator> anim;                  // plays "Open"
    eng::Ref<AnimationEventController> animEvent;  // the box animation's events
    eng::Ref<eng::Object> top;                     // the lid
    eng::Ref<eng::Collider> box;                   // the closed box; keeps taps off the candy
    eng::Ref<eng::Object> CandyBase;               // the candy is placed under it
    std::vector<eng::Ref<CandyPiece>> listPieces;
    std::vector<eng::Ref<CandyPiece>> listPieceToBreak;
    std::vector<eng::Ref<CandyPiece>> listOuterPieces;
    eng::Ref<CandyCarve> theGame;
    bool isChosen = false;
    eng::Ref<eng::Object> CandyCore;  // holds the shape's pieces once set up
    bool IsReady = false;
    std::string CandyName;

    void Serialize(eng::Archive& a) override;

    void SetUp(CandyCarve* game);
    // A spot on one of the pieces that are not the shape's; the candy's middle when there is none.
    eng::Vec3 GetRandomPiecePos() const;
    void DisableTouching() { isChosen = true; }
    void OnTouchPiece(CandyPiece* piece);
    // A tap on the box: taken once, while boxes may be chosen.
    void OnTap();
    // The lid is off: "Open" raised event 0.
    void OnLidOff();

    uint8_t HandledPointerKinds() const override { return kPress; }
    void OnPointerDown(const eng::PointerEvent&) override { OnTap(); }
};

class CandyCarve : public eng::Behaviour<CandyCarve, SingleLevelController> {
public:
    static constexpr const char* kTypeName = "CandyCarve";
    int duration = 30;  // seconds on the clock
    // Later seasons shorten the clock by this many seconds each, never below durationLeast.
    float durationLessPerSeason = 0;
    int durationLeast = 0;
    // The clock's seconds in `season`: `duration` less the season's share, held at `least` (a
    // template whose least is above its duration keeps its duration).
    static int SeasonDuration(int duration, int season, float lessPerSeason, int least);
    eng::Ref<eng::Object> camInitPlaceholder;
    std::vector<eng::Ref<eng::Object>> listCandyTemplates;  // inactive candies, one drawn per box
    eng::Ref<eng::Object> camChoosePlaceholder, camFailPlaceholder, camWinPlaceholder;
    eng::Ref<eng::Object> camCarvePlaceholder;  // moved over the chosen box
    std::vector<eng::Ref<CandyBox>> listCandyBoxes;
    std::vector<eng::Ref<HyperCharacter>> listAICharacters;
    std::vector<eng::Ref<Guard>> listGuards;
    eng::Ref<HyperCharacter> playerCharacter;
    eng::Ref<UICarveCandy> ui;
    eng::Ref<Guard> executor;
    std::vector<eng::Asset<eng::AudioClip>> sfxCracks;
    eng::Ref<eng::Object> tutHand;
    eng::Ref<CandyBox> currentCandyBox;
    bool IsReadyToStart = false;
    // Carving began (the camera reached the chosen candy); pieces take taps from then on.
    bool HasCarvingBegun = false;

    void Serialize(eng::Archive& a) override;
    void SetUp() override;
    void StartLevel() override;
    const char* MissingToPlay() const override;

    void OnStartLevelTap();
    void OnBoxChosen(CandyBox* box);
    void OnPieceBroken();
    void PlaySfxCrack();
    void Complete();
    void Fail();
    void OnStartLevel();
    void OnCandyBoxPickUp();
    void OnGameStart();
    void OnComplete();

    // A tap on the screen at `pixel` goes down the camera's ray to the first closed box or unbroken
    // piece; broken pieces on their way down let it through.
    void TapAt(eng::Vec2 pixel, eng::Vec2 screen);

    // The local scale that makes the carved shape fit the player's hand.
    static constexpr float kHeldScale = 0.3f;

private:
    eng::Co CoComplete();
    eng::Co CoExecute();
    void MoveCamera(eng::Object* placeholder, float seconds, float delay, std::function<void()> arrived);
    bool started_ = false;
};

}  // namespace game
