#include "minigames/skill/duel/duel_tactic.h"

#include <cmath>
#include <memory>

#include "core/object.h"
#include "core/ref.h"
#include "frame/camera_controller.h"
#include "frame/global_controller.h"
#include "minigames/skill/duel/ddakji_paper.h"
#include "minigames/skill/duel/paper_duel.h"
#include "minigames/skill/duel/ui_paper_duel.h"
#include "physics/collider.h"
#include "render/components.h"
#include "ui/rect_transform.h"

namespace game {

namespace {

// A person presses about one usual reaction time before the moment they aim at.
constexpr float kLead = 0.275f;
// How late an absent-minded press lands beyond the reaction time, seconds.
constexpr float kLateMin = 0.45f, kLateMax = 1.0f;
// The marker's track must pass this share of the tile's width from its centre.
constexpr float kOnTile = 0.5f;
constexpr float kSlapChance = 0.5f;  // the slap over the cash
// Seconds of aiming after which a person who saw no good pass throws anyway.
constexpr float kPatienceMin = 6, kPatienceMax = 10;

float Dot2(eng::Vec2 a, eng::Vec2 b) { return a.x * b.x + a.y * b.y; }

bool OnScreen(const eng::Camera& cam, eng::Vec3 world, eng::Vec2& out) {
    eng::Vec3 p = cam.WorldToScreenPoint(world, GlobalController::ScreenPixels);
    out = {p.x, p.y};
    return p.z > 0;
}

DuelAimView LookAtAim(const PaperDuel& game) {
    DuelAimView v;
    const UIPaperDuel* hud = game.ui.Get();
    CameraController* rig = CameraController::Instance();
    const eng::Camera* cam = rig && rig->GameCamera ? rig->GameCamera->GetComponent<eng::Camera>() : nullptr;
    if (!hud || !cam || game.papers.size() < 2 || !game.papers[1] || !game.aimCentre || !game.moveAim) return v;
    const eng::Object* hint = hud->tut.empty() ? nullptr : hud->tut[0].Get();
    if (!hint || !hint->ActiveInHierarchy() || !game.moveAim->ActiveInHierarchy()) return v;
    const DDakjiPaper& tile = *game.papers[1];
    eng::Vec3 at = tile.GetTransform().Position();
    float half = 0.2f;
    if (const auto* box = tile.GetObject()->GetComponent<eng::BoxCollider>()) half = box->size.x / 2;
    eng::Vec3 side = cam->GetTransform().Right() * half;
    eng::Vec2 left, right;
    // The ring lies on the ground under the marker; where the piece really flies is not drawn.
    eng::Vec3 ring = game.moveAim->GetTransform().Position();
    ring.y = at.y;
    if (!OnScreen(*cam, ring, v.marker) || !OnScreen(*cam, at, v.tile) ||
        !OnScreen(*cam, at - side, left) || !OnScreen(*cam, at + side, right))
        return v;
    v.tileSize = (right - left).Length();
    for (const auto& stop : game.movePoints) {
        if (!stop || v.stopCount >= DuelAimView::kMaxStops) continue;
        eng::Vec3 dot = stop->GetTransform().Position();
        dot.y = at.y;
        if (OnScreen(*cam, dot, v.stops[v.stopCount])) ++v.stopCount;
    }
    v.aiming = true;
    return v;
}

class DuelTactic : public BotTactic {
public:
    explicit DuelTactic(SingleLevelController& level) : level_(&level) {}

    void Step(BotHand& hand, BotMind& mind, float dt) override {
        auto* game = dynamic_cast<PaperDuel*>(level_.Get());
        const UIPaperDuel* hud = game ? game->ui.Get() : nullptr;
        if (!hud) return;
        if (hand.IsDown() && !hand.IsTapping()) hand.Release();
        if (hand.IsTapping()) return;
        if (aim_.Step(LookAtAim(*game), mind, dt)) {
            hand.Tap(ThumbPoint());
            return;
        }
        if (needle_.Step(hud->MeterShown(), hud->NeedleAngle(), mind, dt)) {
            hand.Tap(ThumbPoint());
            return;
        }
        ChooseReward(hand, mind, *hud, dt);
    }

private:
    void ChooseReward(BotHand& hand, BotMind& mind, const UIPaperDuel& hud, float dt) {
        const eng::CanvasGroup* buttons = hud.canvasButtons.Get();
        if (!buttons || !Shown(buttons) || buttons->alpha < 0.9f) {
            rewardWait_ = -1;
            return;
        }
        if (rewardWait_ < 0) {
            rewardWait_ = mind.Reaction() + 0.3f;  // reading the two offers
            slap_ = mind.rng.Chance(kSlapChance);
        }
        rewardWait_ -= dt;
        if (rewardWait_ > 0) return;
        const eng::Object* pick = nullptr;
        const eng::Transform& row = buttons->GetTransform();
        for (int i = 0; i < row.ChildCount(); ++i) {
            const eng::Object* b = row.Child(i)->GetObject();
            if (b->name == (slap_ ? "SlapButton" : "CashButton")) pick = b;
        }
        eng::Vec2 p;
        if (pick && IsTouchable(pick) && ScreenCentre(pick, p)) hand.Tap(p);
        rewardWait_ = 1;  // a press that found nothing is tried again a moment later
    }

    eng::Ref<SingleLevelController> level_;
    AimTiming aim_;
    NeedleTiming needle_;
    float rewardWait_ = -1;
    bool slap_ = false;
};

}  // namespace

bool AimTiming::Step(const DuelAimView& view, BotMind& mind, float dt) {
    t_ += dt;
    if (due_ >= 0) {
        if (t_ < due_) return false;
        due_ = -1;
        return true;
    }
    if (view.aiming && !decided_) {
        decided_ = true;
        attentive_ = mind.Attentive();
    }
    if (!view.aiming) {
        // A lapse is one throw's: the next aim is judged afresh.
        seen_ = committed_ = decided_ = false;
        return false;
    }
    if (!seen_) giveUpAt_ = t_ + mind.rng.Range(kPatienceMin, kPatienceMax);
    if (!committed_ && t_ >= giveUpAt_) {
        committed_ = true;
        due_ = t_ + mind.Reaction();
        return false;
    }
    eng::Vec2 last = last_;
    bool seen = seen_;
    last_ = view.marker;
    seen_ = true;
    if (committed_ || !seen || dt <= 0) return false;
    eng::Vec2 v = (view.marker - last) / dt;
    float speed2 = Dot2(v, v);
    if (speed2 < 1) return false;  // standing still, or turning at a stop
    // Where the marker's straight track comes closest to the tile, and when.
    eng::Vec2 toTile = view.tile - view.marker;
    float when = Dot2(toTile, v) / speed2;
    float miss = (view.marker + v * when - view.tile).Length();
    if (when < 0 || when > kLead || miss > kOnTile * view.tileSize) return false;
    // A dot on the way means the marker turns there before it reaches the tile.
    for (int i = 0; i < view.stopCount; ++i) {
        eng::Vec2 toStop = view.stops[i] - view.marker;
        float at = Dot2(toStop, v) / speed2;
        if (at > -0.05f && at < when && (view.marker + v * at - view.stops[i]).Length() < kOnTile * view.tileSize) return false;
    }
    committed_ = true;
    float delay = mind.Reaction();
    if (!attentive_) delay += mind.rng.Range(kLateMin, kLateMax);
    due_ = t_ + delay;
    return false;
}

bool NeedleTiming::Step(bool shown, float needleDegrees, BotMind& mind, float dt) {
    t_ += dt;
    if (due_ >= 0) {
        if (t_ < due_) return false;
        due_ = -1;
        return true;
    }
    if (!shown) {
        seen_ = committed_ = false;
        return false;
    }
    float last = last_;
    bool seen = seen_;
    last_ = needleDegrees;
    seen_ = true;
    if (committed_ || !seen || dt <= 0) return false;
    float w = (needleDegrees - last) / dt;
    // Only while it swings towards the top, and the top is about a reaction time away.
    if (w == 0 || needleDegrees * w >= 0) return false;
    float when = -needleDegrees / w;
    if (when > kLead) return false;
    committed_ = true;
    due_ = t_ + mind.Reaction();
    return false;
}

void RegisterDuelTactic(const char* levelType) {
    RegisterTactic(levelType, [](SingleLevelController& level) { return std::make_unique<DuelTactic>(level); });
}

}  // namespace game
