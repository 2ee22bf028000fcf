/*
 * Lets the auto-player press in the rope contest from what is on the screen. Each frame LookAtBar
 * measures the bar, zone and pointer in pixels, TugRhythm turns "pointer in the zone" into taps
 * due some time later, and TugTactic hands a due tap to the hand. While the bar is hidden the
 * rhythm is not stepped, so its clock and its waiting taps stand still.
 */
#include "minigames/skill/tug_of_war/tug_tactic.h"

#include <algorithm>
#include <memory>

#include "core/object.h"
#include "core/ref.h"
#include "minigames/skill/tug_of_war/tug_of_war.h"
#include "minigames/skill/tug_of_war/ui_tug_of_war.h"
#include "ui/rect_transform.h"

namespace game {

namespace {

// Fastest a thumb taps again while watching the pointer, seconds.
constexpr float kTapIntervalMin = 0.13f, kTapIntervalMax = 0.2f;
// How late an off-rhythm tap lands beyond the reaction time, seconds.
constexpr float kLateMin = 0.5f, kLateMax = 1.0f;

// Takes the least and greatest x of all four corners, so the span holds for a turned or mirrored
// rect too. On false, x0 and x1 are left unset and must not be read.
bool ScreenSpan(const eng::RectTransform* r, float& x0, float& x1) {
    if (!r || !r->LaidOut() || !r->GetObject()->ActiveInHierarchy()) return false;
    eng::Vec2 c[4];
    r->GetScreenCorners(c);
    x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
    x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    return true;
}

TugBarView LookAtBar(SingleLevelController* level) {
    TugBarView v;
    auto* game = dynamic_cast<TugOfWar*>(level);
    const UITugOfWar* hud = game ? game->ui.Get() : nullptr;
    if (!hud || !hud->panel || !IsTouchable(hud->panel->GetObject())) return v;
    float bar0, bar1, green0, green1, pointer0, pointer1;
    if (!ScreenSpan(hud->rectPower.Get(), bar0, bar1) || !ScreenSpan(hud->rectPowerGreenArea.Get(), green0, green1) ||
        !ScreenSpan(hud->rectPowerPointer.Get(), pointer0, pointer1))
        return v;
    v.shown = true;
    v.pointer = (pointer0 + pointer1) / 2;
    // Only the part of the zone inside the bar shows.
    v.greenMin = std::max(green0, bar0);
    v.greenMax = std::min(green1, bar1);
    v.tapAt = ThumbPoint();
    return v;
}

class TugTactic : public BotTactic {
public:
    explicit TugTactic(SingleLevelController& level) : level_(&level) {}

    void Step(BotHand& hand, BotMind& mind, float dt) override {
        TugBarView view = LookAtBar(level_.Get());
        if (!view.shown) {
            if (hand.IsDown() && !hand.IsTapping()) hand.Release();
            return;
        }
        // The rhythm is stepped first so that its clock runs even during a tap; a tap that falls
        // due while the hand is still tapping is dropped, not kept.
        if (rhythm_.Step(view.PointerInGreen(), mind, dt) && !hand.IsTapping()) hand.Tap(view.tapAt);
    }

private:
    eng::Ref<SingleLevelController> level_;
    TugRhythm rhythm_;
};

}  // namespace

bool TugRhythm::Step(bool pointerInGreen, BotMind& mind, float dt) {
    t_ += dt;
    if (!decided_) {
        decided_ = true;
        inRhythm_ = mind.Attentive();
    }
    // Sightings are spaced 0.13 to 0.2 s apart and stop while due_ is full, which keeps the write
    // below inside the array. Seen at 1.00 s with a reaction of 0.25 s, a tap is due at 1.25 s in
    // rhythm, or between 1.75 and 2.25 s off it.
    if (pointerInGreen && t_ >= nextLook_ && pending_ < kMaxPending) {
        float delay = mind.Reaction();
        if (!inRhythm_) delay += mind.rng.Range(kLateMin, kLateMax);
        due_[pending_++] = t_ + delay;
        nextLook_ = t_ + mind.rng.Range(kTapIntervalMin, kTapIntervalMax);
    }
    // The queue runs in order of sighting: a later tap with a shorter delay waits for the first,
    // and one call releases at most one.
    if (pending_ == 0 || due_[0] > t_) return false;
    std::copy(due_ + 1, due_ + pending_, due_);
    --pending_;
    return true;
}

void RegisterTugTactic() {
    RegisterTactic(TugOfWar::kTypeName, [](SingleLevelController& level) { return std::make_unique<TugTactic>(level); });
}

}  // namespace game
