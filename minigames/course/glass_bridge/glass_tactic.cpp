#include "minigames/course/glass_bridge/glass_tactic.h"

#include <cmath>
#include <memory>

#include "core/object.h"
#include "core/ref.h"
#include "frame/camera_controller.h"
#include "minigames/course/glass_bridge/glass_bridge.h"
#include "minigames/course/glass_bridge/ui_glass_bridge.h"
#include "render/components.h"
#include "ui/ui_system.h"
#include "ui/widgets.h"

namespace game {

namespace {

// Absent-minded: the chance one glow sticks in its mind, and that it asks for the glow again
// (once a level) when it stands before a pair it does not know.
constexpr float kRecall = 0.3f;
constexpr float kAskAgainChance = 0.5f;
// A glow brighter than this catches the eye.
constexpr float kSeenAlpha = 0.5f;
// After asking for the glow again: how long it waits for it to start, and how long the bridge
// must stay dark before it takes the show as over, seconds.
constexpr float kReplayStartWait = 4, kReplayQuiet = 1.2f;
// The longest doubt before a jump, at skill 0.
constexpr float kDoubtSeconds = 0.5f;

// What the player sees of the bridge in one frame.
struct BridgeView {
    bool live = false;
    bool ready = false;       // the player stands still and the pad takes taps
    int next = 0;             // the pair the player jumps to next
    std::vector<int> glowing; // per pair: the side seen glowing, or -1
    std::vector<int> broken;  // per pair: the side lying broken, or -1
    eng::Object* hintButton = nullptr;  // shown and touchable, else null
};

// On the screen, in front of the camera.
bool OnScreen(const eng::Camera* cam, eng::Vec3 world) {
    if (!cam) return true;
    eng::Vec2 size = eng::Ui().ScreenSize();
    eng::Vec3 p = cam->WorldToScreenPoint(world, size);
    return p.z > 0 && p.x >= 0 && p.x <= size.x && p.y >= 0 && p.y <= size.y;
}

void LookAtBridge(SingleLevelController* level, BridgeView& v) {
    v.live = false;
    auto* game = dynamic_cast<GlassBridge*>(level);
    if (!game) return;
    v.live = true;
    const CameraController* rig = CameraController::Instance();
    const eng::Camera* cam = rig && rig->GameCamera ? rig->GameCamera->GetComponent<eng::Camera>() : nullptr;
    size_t n = game->listGlassPairs.size();
    v.glowing.assign(n, -1);
    v.broken.assign(n, -1);
    for (size_t i = 0; i < n; ++i) {
        const GlassPair* pair = game->listGlassPairs[i].Get();
        if (!pair) continue;
        for (int side : {0, 1})
            if (const eng::MeshRenderer* pane = pair->Glass(side); pane && !pane->Enabled()) v.broken[i] = side;
        if (!pair->Hint || pair->HintAlpha() < kSeenAlpha) continue;
        // The glow lies on one pane: the nearer one to where it shows.
        eng::Vec3 glow = pair->Hint->GetTransform().Position();
        if (!OnScreen(cam, glow)) continue;
        float toLeft = (glow - pair->PanePosition(0)).SqrLength(), toRight = (glow - pair->PanePosition(1)).SqrLength();
        v.glowing[i] = toLeft <= toRight ? 0 : 1;
    }
    v.next = game->stepIndex;
    const UIGlassBridge* hud = game->ui.Get();
    bool padTakesTaps = hud && hud->touchPad && IsTouchable(hud->touchPad->GetObject());
    const HyperCharacter* player = game->playerCharacter.Get();
    bool standing = player && player->CurrentState != CharacterState::Die;
    v.ready = game->IsLevelReady && padTakesTaps && standing;
    v.hintButton = nullptr;
    if (hud && Shown(hud->canvasBtnHint.Get())) {
        eng::Object* button = hud->canvasBtnHint->GetObject();
        if (IsTouchable(button)) v.hintButton = button;
    }
}

class GlassBridgeTactic : public BotTactic {
public:
    explicit GlassBridgeTactic(SingleLevelController& level) : level_(&level) {}

    void Step(BotHand& hand, BotMind& mind, float dt) override {
        t_ += dt;
        if (!decided_) {
            decided_ = true;
            attentive_ = mind.Attentive();
        }
        LookAtBridge(level_.Get(), view_);
        if (!view_.live) {
            if (hand.IsDown() && !hand.IsTapping()) hand.Release();
            return;
        }
        Watch(mind);
        if (hand.IsTapping()) return;
        if (hand.IsDown()) hand.Release();
        if (!view_.ready) {
            tapped_ = false;
            actAt_ = -1;
            return;
        }
        if (tapped_ || WaitingForReplay()) return;
        if (actAt_ < 0) actAt_ = t_ + mind.Reaction() + (attentive_ ? 0 : mind.Hesitation(kDoubtSeconds));
        if (t_ < actAt_) return;
        int side = memory_.Known(view_.next);
        if (side < 0 && !attentive_ && !askedAgain_ && view_.hintButton && mind.rng.Chance(kAskAgainChance)) {
            eng::Vec2 p;
            if (ScreenCentre(view_.hintButton, p)) {
                askedAgain_ = true;
                replayAskedAt_ = t_;
                lastGlow_ = -1;
                hand.Tap(p);
                actAt_ = -1;
                return;
            }
        }
        if (side < 0) side = mind.rng.Chance(0.5f) ? 1 : 0;
        // Low on each half, clear of the buttons at the top.
        hand.Tap(ScreenPoint(side == 0 ? 0.25f : 0.75f, 0.62f));
        tapped_ = true;
        actAt_ = -1;
    }

private:
    // Each glow that lights up is one glimpse; broken panes stay in sight.
    void Watch(BotMind& mind) {
        size_t n = view_.glowing.size();
        if (lit_.size() != n) lit_.assign(n, false);
        for (size_t i = 0; i < n; ++i) {
            bool lit = view_.glowing[i] >= 0;
            if (lit) lastGlow_ = t_;
            if (lit && !lit_[i]) memory_.Glimpse(static_cast<int>(i), view_.glowing[i], attentive_, mind);
            lit_[i] = lit;
            if (view_.broken[i] >= 0) memory_.SeeBroken(static_cast<int>(i), view_.broken[i]);
        }
    }

    // After asking for the glow again, it watches the whole show before it jumps.
    bool WaitingForReplay() {
        if (replayAskedAt_ < 0) return false;
        bool started = lastGlow_ >= replayAskedAt_;
        bool over = started ? t_ - lastGlow_ >= kReplayQuiet : t_ - replayAskedAt_ >= kReplayStartWait;
        if (over) replayAskedAt_ = -1;
        return !over;
    }

    eng::Ref<SingleLevelController> level_;
    BridgeView view_;
    GlassMemory memory_;
    std::vector<bool> lit_;
    float t_ = 0, actAt_ = -1, lastGlow_ = -1, replayAskedAt_ = -1;
    bool decided_ = false, attentive_ = true, tapped_ = false, askedAgain_ = false;
};

}  // namespace

void GlassMemory::Set(int pair, int side) {
    if (pair < 0) return;
    if (static_cast<size_t>(pair) >= known_.size()) known_.resize(static_cast<size_t>(pair) + 1, -1);
    known_[static_cast<size_t>(pair)] = side;
}

void GlassMemory::Glimpse(int pair, int side, bool attentive, BotMind& mind) {
    if (Known(pair) >= 0) return;
    if (attentive || mind.rng.Chance(kRecall)) Set(pair, side);
}

void GlassMemory::SeeBroken(int pair, int side) { Set(pair, 1 - side); }

int GlassMemory::Known(int pair) const {
    return pair >= 0 && static_cast<size_t>(pair) < known_.size() ? known_[static_cast<size_t>(pair)] : -1;
}

void RegisterGlassBridgeTactic() {
    RegisterTactic(GlassBridge::kTypeName,
                   [](SingleLevelController& level) { return std::make_unique<GlassBridgeTactic>(level); });
}

}  // namespace game
