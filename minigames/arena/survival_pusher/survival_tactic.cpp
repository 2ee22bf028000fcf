#include "minigames/arena/survival_pusher/survival_tactic.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "characters/hazards.h"
#include "core/ref.h"
#include "frame/constants.h"
#include "minigames/arena/survival_pusher/survival_pusher.h"
#include "minigames/arena/survival_pusher/ui_survival_pusher.h"
#include "physics/collider.h"
#include "physics/rigidbody.h"
#include "ui/widgets.h"

namespace game {

namespace {

// The weapon it picks: mostly the longest free one, sometimes the video's.
constexpr float kVideoWeaponChance = 0.3f;
// How far from the edge it starts to turn back, metres.
constexpr float kEdgeMargin = 1.6f;
// A careless level's stick wanders this often, seconds.
constexpr float kWanderSeconds = 3.0f;
// Degrees from upright the needle may be at a sharp tap.
constexpr float kSharpNeedle = 9;
constexpr float kScanSeconds = 0.25f;
// How far it keeps from fighters it is not going for, metres.
constexpr float kCrowdDistance = 1.8f;
// While the crowd thins itself out: how far it keeps from everyone, and how near a lone fighter
// must come before it strikes, metres; and from which second on the clock it hunts.
constexpr float kCrowdKeep = 4.5f, kLoneStrike = 3.0f;
constexpr int kHuntFrom = 35;

eng::Vec2 Flat(eng::Vec3 v) { return {v.x, v.z}; }

eng::Object* Named(eng::Object* root, const char* name) {
    if (!root) return nullptr;
    eng::Transform* t = root->GetTransform().FindInDescendants(name);
    return t ? t->GetObject() : nullptr;
}

class SurvivalTactic : public BotTactic {
public:
    explicit SurvivalTactic(SingleLevelController& level) : level_(&level) {}

    void Step(BotHand& hand, BotMind& mind, float dt) override {
        t_ += dt;
        if (!decided_) {
            decided_ = true;
            attentive_ = mind.Attentive();
            wantsVideo_ = mind.rng.Value() < kVideoWeaponChance;
        }
        auto* game = dynamic_cast<SurvivalPusher*>(level_.Get());
        UISurvivalPusher* hud = game ? game->ui.Get() : nullptr;
        if (!hud) return;
        if (hud->IsWeaponSelectionShown()) {
            if (hand.IsDown()) hand.Release();
            ChooseWeapon(hand, mind, *hud);
            return;
        }
        if (game->IsDuelOn()) {
            if (hand.IsDown() && !hand.IsTapping()) hand.Release();
            Duel(hand, mind, *hud);
            return;
        }
        HyperCharacter* me = game->playerCharacter.Get();
        bool steering = hud->IsTouchPadActive() && me && me->CurrentState != CharacterState::Die &&
                        (game->IsReadyToStart || game->IsLevelReady) && !game->isFinalRound;
        if (!steering) {
            if (hand.IsDown() && !hand.IsTapping()) hand.Release();
            return;
        }
        if (startAt_ < 0) startAt_ = t_ + mind.Reaction();
        if (t_ < startAt_) return;
        Arena(hand, mind, *game, *me);
    }

private:
    void ChooseWeapon(BotHand& hand, BotMind& mind, UISurvivalPusher& hud) {
        if (chooseAt_ < 0) chooseAt_ = t_ + mind.Reaction() + 0.5f;
        if (t_ < chooseAt_ || hand.IsTapping()) return;
        // A tap on the video's weapon that brought nothing: the free one it is.
        const char* name = wantsVideo_ && tries_ == 0 ? "WeaponVideo" : "WeaponBat";
        eng::Object* root = hud.canvasWeaponSelection ? hud.canvasWeaponSelection->GetObject() : nullptr;
        eng::Object* button = Named(root, name);
        eng::Vec2 p;
        if (!IsTouchable(button) || !ScreenCentre(button, p)) return;
        hand.Tap(p);
        ++tries_;
        chooseAt_ = t_ + 1.5f;
    }

    void Scan(SurvivalPusher& game) {
        bombs_.clear();
        rocks_.clear();
        bombScan_.clear();
        rockScan_.clear();
        game.GetObject()->GetComponentsInChildren(bombScan_, false);
        for (Bomb* b : bombScan_)
            if (b->col && b->col->Enabled()) bombs_.push_back(b->GetTransform().Position());
        game.GetObject()->GetComponentsInChildren(rockScan_, false);
        for (Obstacle* o : rockScan_)
            if (o->mesh && o->mesh->ActiveSelf()) rocks_.push_back(o->GetTransform().Position());
        if (!zone_) {
            std::vector<eng::Collider*> cols;
            game.GetObject()->GetComponentsInChildren(cols, true);
            for (eng::Collider* c : cols)
                if (c->GetObject()->tag == Constants::Tag::SafeZone) zone_ = c->GetObject();
        }
    }

    void Arena(BotHand& hand, BotMind& mind, SurvivalPusher& game, HyperCharacter& me) {
        if (t_ >= scanAt_) {
            Scan(game);
            scanAt_ = t_ + kScanSeconds;
        }
        SteerInput in;
        in.self = Flat(me.GetTransform().Position());
        if (eng::Object* z = zone_.Get()) {
            in.centre = Flat(z->GetTransform().Position());
            eng::Vec3 s = z->GetTransform().LocalScale();
            in.half = {s.x / 2, s.z / 2};
        } else {
            in.centre = in.self;
            in.half = {100, 100};
        }
        if (!attentive_) {
            // Its mind is elsewhere: the thumb drifts, the edge and the rocks go unheeded.
            if (t_ >= wanderAt_) {
                float a = mind.rng.Range(0.0f, 6.2831853f);
                wander_ = {std::cos(a), std::sin(a)};
                wanderAt_ = t_ + kWanderSeconds;
            }
            Push(hand, ThumbPoint(), wander_);
            return;
        }
        // Early on it lets the crowd thin itself out, keeping clear of everyone and turning on
        // whoever comes too close; with the clock at half time or few left, it hunts the nearest.
        alive_.clear();
        for (const auto& c : game.aiCharacters) {
            HyperCharacter* h = c.Get();
            if (h && h->CurrentState != CharacterState::Die) alive_.push_back(Flat(h->GetTransform().Position()));
        }
        int nearest = -1;
        float best = 1e9f;
        for (size_t i = 0; i < alive_.size(); ++i) {
            float d = (alive_[i] - in.self).Length();
            if (d < best) {
                best = d;
                nearest = static_cast<int>(i);
            }
        }
        UISurvivalPusher* hud = game.ui.Get();
        bool hunting = (hud && hud->IsClockRunning() && hud->time <= kHuntFrom) || alive_.size() <= 3;
        // Whoever comes close is met face on: a back turned to it is a blow taken.
        bool near = nearest >= 0 && best < kLoneStrike;
        if (nearest >= 0 && (hunting || near)) {
            in.hasPrey = true;
            in.prey = alive_[static_cast<size_t>(nearest)];
        }
        dangers_.clear();
        for (size_t i = 0; i < alive_.size(); ++i) {
            if (in.hasPrey && static_cast<int>(i) == nearest) continue;
            dangers_.push_back({alive_[i].x, alive_[i].y, hunting ? kCrowdDistance : kCrowdKeep});
        }
        for (eng::Vec3 b : bombs_) dangers_.push_back({b.x, b.z, 1.4f});
        for (eng::Vec3 r : rocks_)
            if (r.y > 0.8f) dangers_.push_back({r.x, r.z, 2.0f});
        in.dangers = dangers_.data();
        in.dangerCount = static_cast<int>(dangers_.size());
        eng::Vec2 dir = SteerDirection(in);
        if (dir.Length() < 1e-3f) {
            if (hand.IsDown()) hand.Release();
            return;
        }
        Push(hand, ThumbPoint(), dir);
    }

    void Duel(BotHand& hand, BotMind& mind, UISurvivalPusher& hud) {
        if (!hud.isRunningAttackMeter || !hud.IsMeterShown()) {
            tapAt_ = -1;
            return;
        }
        if (hand.IsTapping()) return;
        if (!attentive_) {
            // It taps when it feels like it, whatever the needle shows.
            if (tapAt_ < 0) tapAt_ = t_ + mind.rng.Range(0.3f, 1.6f);
            if (t_ >= tapAt_) {
                hand.Tap(ThumbPoint());
                tapAt_ = -1;
            }
            return;
        }
        // The needle as drawn: upright at 0.
        float r = std::fmod(hud.slapMeter ? hud.slapMeter->GetTransform().LocalEuler().z : 0.0f, 360.0f);
        if (r > 180) r -= 360;
        if (r < -180) r += 360;
        float window = kSharpNeedle + 20 * (1 - mind.skill);
        if (std::fabs(r) <= window) hand.Tap(ThumbPoint());
    }

    eng::Ref<SingleLevelController> level_;
    eng::Ref<eng::Object> zone_;
    std::vector<Bomb*> bombScan_;
    std::vector<Obstacle*> rockScan_;
    std::vector<eng::Vec3> bombs_, rocks_, dangers_;
    std::vector<eng::Vec2> alive_;
    float t_ = 0, chooseAt_ = -1, startAt_ = -1, scanAt_ = 0, wanderAt_ = 0, tapAt_ = -1;
    eng::Vec2 wander_{0, 1};
    bool decided_ = false, attentive_ = true, wantsVideo_ = false;
    int tries_ = 0;
};

}  // namespace

eng::Vec2 SteerDirection(const SteerInput& in) {
    eng::Vec2 want;
    if (in.hasPrey) {
        eng::Vec2 d = in.prey - in.self;
        if (d.Length() > 1e-3f) want = d.Normalized();
    } else {
        // Nobody left to chase: back to the middle, out of harm's way.
        eng::Vec2 d = in.centre - in.self;
        if (d.Length() > 0.5f) want = d.Normalized() * 0.6f;
    }
    // The edge pushes back harder the closer it is; a prey near the edge is still worth a swing,
    // but never a step over it.
    eng::Vec2 rel = in.self - in.centre;
    auto edge = [](float at, float half) {
        float left = half - std::fabs(at);
        if (left >= kEdgeMargin) return 0.0f;
        float k = 1 - std::max(0.0f, left) / kEdgeMargin;
        return (at > 0 ? -1.0f : 1.0f) * k * 3;
    };
    want.x += edge(rel.x, in.half.x);
    want.y += edge(rel.y, in.half.y);
    for (int i = 0; i < in.dangerCount; ++i) {
        eng::Vec3 d = in.dangers[i];
        eng::Vec2 away = in.self - eng::Vec2{d.x, d.y};
        float dist = away.Length();
        if (dist >= d.z || dist < 1e-4f) continue;
        want += away.Normalized() * (3 * (1 - dist / d.z));
    }
    float len = want.Length();
    return len > 1e-3f ? want / len : eng::Vec2{};
}

void RegisterSurvivalTactic() {
    RegisterTactic(SurvivalPusher::kTypeName, [](SingleLevelController& level) { return std::make_unique<SurvivalTactic>(level); });
}

}  // namespace game
