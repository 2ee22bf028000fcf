// Glass bridge: a row of glass pairs over a deep pit, one pane of every pair holding and the other
// shattering. Before the crossing the safe panes glow one after another; then the player taps the
// left or right half of the screen to jump to that pane of the next pair, while the contestants
// cross on their own beside the player. A wrong pane breaks into falling pieces and the player
// falls with it; one fall can be undone by a rewarded video, and another video replays the glow.
// GlassBridge runs the level, GlassPair is one pair of panes; the display is UIGlassBridge.
#pragma once
#include <vector>

#include "characters/hyper_character.h"
#include "core/asset.h"
#include "core/ref.h"
#include "frame/single_level_controller.h"
#include "physics/rigidbody.h"
#include "time/co.h"
#include "tween/tweens.h"

namespace eng {
class AudioClip;
class MeshRenderer;
}  // namespace eng

namespace game {

class UIGlassBridge;

// One pair of panes: the left (index 0) and the right (index 1), the glow that marks the one that
// holds, and the pieces the other one breaks into, hidden until it breaks. Each pane's pivot is the
// middle of its top face, where a jump lands.
class GlassPair : public eng::Behaviour<GlassPair> {
public:
    static constexpr const char* kTypeName = "GlassPair";
    eng::Ref<eng::MeshRenderer> Hint;            // the glow; its material's alpha fades it
    eng::Ref<eng::MeshRenderer> GlassA, GlassB;  // left, right
    eng::Ref<eng::Object> fragment;              // the shattered pane, hidden at first
    bool refresh = false;  // when set: `fragments` becomes every body under `fragment`
    std::vector<eng::Ref<eng::Rigidbody>> fragments;
    int RightIndex = 0;    // the side that holds: 0 or 1
    bool IsRightIndexRevealed = false;  // someone has stepped on this pair

    void Serialize(eng::Archive& a) override;
    void Awake() override;

    // Draws which side holds (each half the time) and puts the glow on it and the pieces under
    // the other one.
    void SetUp();
    // The glow fades in over 0.1 s; unless `permanent`, it fades out over 0.3 s after 0.5 s.
    void ShowHint(bool permanent);
    // Someone landed on `side`: true when it holds. The wrong pane breaks the first time only; a
    // second step there falls through the hole it left.
    bool OnStep(int side);

    eng::MeshRenderer* RightGlass() const { return Glass(RightIndex); }
    eng::MeshRenderer* Glass(int side) const { return side == 1 ? GlassB.Get() : GlassA.Get(); }
    // Where a jump onto `side` lands, in world space.
    eng::Vec3 PanePosition(int side) const;
    // Half the pane's width (x) and length (y), metres.
    eng::Vec2 PaneHalfSize(int side) const;
    // The glow's opacity, 0 (unseen) to 1.
    float HintAlpha() const;
    bool IsBroken() const { return broken_; }

private:
    void SetHintAlpha(float a);
    eng::TweenHandle FadeHint(float to, float seconds);
    bool broken_ = false;
    float alpha_ = 0;
};

class GlassBridge : public eng::Behaviour<GlassBridge, SingleLevelController> {
public:
    static constexpr const char* kTypeName = "GlassBridge";
    int maxBridgeLength = 10;            // pairs at most
    eng::Ref<eng::Object> destination;   // the landing spot beyond the bridge (a child of `bridge`)
    float destinationOffset = 4;         // metres from the last pair to `destination`
    eng::Ref<eng::Object> bridge;        // the pairs are laid along its local z
    eng::Ref<eng::Object> camInit, camStart, camOver;  // before the start, in play, at the end
    eng::Ref<GlassPair> glassPairTemplate;  // an inactive pair the bridge is built from
    float glassPairSize = 3;             // metres between two pairs along z
    eng::Ref<HyperCharacter> playerCharacter;
    std::vector<eng::Ref<HyperCharacter>> aiCharacters;  // may be empty
    std::vector<int> aiCharacterStepIndexes;             // the pair each contestant jumps to next
    eng::Ref<UIGlassBridge> ui;
    eng::Asset<eng::AudioClip> sfxStep, sfxBreak;
    int startBridgeLength = 5;           // pairs in the first seasons
    int bridgeLength = 0;
    int stepIndex = 0;                   // the pair the player jumps to next
    std::vector<eng::Ref<GlassPair>> listGlassPairs;
    bool isRevived = false, isLevelStarted = false;
    float startY = 0;                    // the player's height on the bridge

    void Serialize(eng::Archive& a) override;

    void SetUp() override;
    void StartLevel() override;
    void WatchAdsRevive() override;
    void SkipRevive() override;
    const char* MissingToPlay() const override;

    // The player jumps to `side` (0 left, 1 right) of the next pair; ignored unless ready.
    void OnChooseStep(int side);
    // Contestant `c` jumps to `side` of pair `pair`.
    void OnChooseStepAI(int c, int side, int pair);
    // The hint button: the glow runs again after a rewarded video.
    void WatchAdsHint();
    // The reward of the revive video: back on the safe pane of the pair the player fell through.
    void Revive();

    // Pairs on the bridge: `start`, raised from season 2 on by (season - 1) / 2 + 1 and by one
    // for every four contestants, never beyond `most` (nor below one).
    static int SeasonBridgeLength(int start, int most, int seasonIndex, int contestants);

private:
    eng::Co CoStart();
    eng::Co CoShowHints();
    eng::Co CoCharacterAutoStep(int c, int pair);
    eng::Co CoEnd(bool win);
    void OnCameraArrived();
    void OnPlayerLanded(int side);
    void OnAILanded(int c, int side, int pair);
    void Complete();
    void StartCrossings();
    bool started_ = false;
};

}  // namespace game
