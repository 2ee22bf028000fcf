#include "minigames/arena/bloody_factory/factory_tactic.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "characters/hunting.h"
#include "characters/vision.h"
#include "core/ref.h"
#include "minigames/arena/bloody_factory/bloody_factory.h"
#include "minigames/arena/bloody_factory/ui_bloody_factory.h"
#include "nav/nav_crowd.h"
#include "ui/widgets.h"

namespace game {

namespace {

using eng::Vec2;
using eng::Vec3;

// The role it wants: the quicker hide and the huggy each now and then, for their videos.
constexpr float kSpeedChance = 0.2f, kHuggyChance = 0.3f;
// After a tap on a video button that brought nothing, it hides for free.
constexpr float kRetrySeconds = 1.5f;
// How often it looks again and picks its way, seconds.
constexpr float kThinkSeconds = 0.15f;
// A hunter this near, or a danger this high where it stands, and the hider moves off.
constexpr float kWatchDanger = 10;
// How far ahead it looks along each way out, metres, and how many ways it weighs.
constexpr float kStride = 2.2f;
constexpr int kWays = 16;
constexpr float kPi = 3.14159265f;

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

eng::NavQuery* Query() {
    eng::NavCrowd& crowd = eng::GameNavCrowd();
    return crowd.Surface() ? &crowd.Query() : nullptr;
}

// Whether the floor lets it walk straight from `a` to `b` (the machines and walls are in plain sight).
bool OpenWay(Vec3 a, Vec3 b) {
    eng::NavQuery* q = Query();
    if (!q) return true;
    eng::NavHit hit;
    return !q->Raycast(a, b, hit);
}

// The first corner of the way round the machines from `from` to `to`, or `to` itself.
Vec3 NextCorner(Vec3 from, Vec3 to, eng::NavPath& path) {
    eng::NavQuery* q = Query();
    if (!q || OpenWay(from, to)) return to;
    q->FindPath(from, to, path);
    for (const Vec3& c : path.corners)
        if (Flat(c - from).Length() > 0.4f) return c;
    return to;
}

bool Free(const HyperCharacter* c) {
    return c && c->CurrentState != CharacterState::Die && c->CurrentState != CharacterState::Stunned;
}

class FactoryTactic : public BotTactic {
public:
    explicit FactoryTactic(SingleLevelController& level) : level_(&level) {}

    void Step(BotHand& hand, BotMind& mind, float dt) override {
        t_ += dt;
        if (!decided_) {
            decided_ = true;
            attentive_ = mind.Attentive();
            float roll = mind.rng.Value();
            wanted_ = roll < kHuggyChance ? Want::Huggy : roll < kHuggyChance + kSpeedChance ? Want::Speed : Want::Hide;
        }
        auto* game = dynamic_cast<BloodyFactory*>(level_.Get());
        UIBloodyFactory* hud = game ? game->ui.Get() : nullptr;
        if (!hud) return;
        if (hand.IsTapping()) return;
        if (hud->IsRoleOptionShown()) {
            if (hand.IsDown()) hand.Release();
            ChooseRole(hand, mind, *hud);
            return;
        }
        HyperCharacter* p = game->Player.Get();
        if (!p || !game->IsLevelReady || !Free(p)) {
            if (hand.IsDown()) hand.Release();
            return;
        }
        if (t_ >= thinkAt_) {
            thinkAt_ = t_ + kThinkSeconds + (attentive_ ? 0 : mind.rng.Range(0.3f, 0.9f));
            way_ = game->PlayerRole() == CharacterRole::Killer ? Hunt(*game, *p, mind) : Hide(*game, *p, mind);
        }
        if (way_.SqrLength() < 1e-4f) {
            if (hand.IsDown()) hand.Release();
            return;
        }
        Vec3 w = way_.Normalized();
        // The stick's right is the hall's +x and its top the hall's +z.
        Push(hand, ThumbPoint(), {w.x, w.z});
    }

private:
    enum class Want { Hide, Speed, Huggy };

    void ChooseRole(BotHand& hand, BotMind& mind, UIBloodyFactory& hud) {
        if (roleAt_ < 0) roleAt_ = t_ + mind.Reaction() + 0.4f;  // it reads the buttons first
        if (t_ < roleAt_) return;
        if (roleTries_ > 0) wanted_ = Want::Hide;
        static const char* kButtons[] = {"HideButton", "SpeedButton", "HuggyButton"};
        eng::Object* panel = hud.canvasRoleOption ? hud.canvasRoleOption->GetObject() : nullptr;
        eng::Transform* t = panel ? panel->GetTransform().FindInDescendants(kButtons[static_cast<int>(wanted_)]) : nullptr;
        Vec2 at;
        if (!t || !IsTouchable(t->GetObject()) || !ScreenCentre(t->GetObject(), at)) return;
        hand.Tap(at);
        ++roleTries_;
        roleAt_ = t_ + kRetrySeconds + mind.Reaction();
    }

    void SeeHunters(BloodyFactory& game, const HyperCharacter& self) {
        hunters_.clear();
        for (size_t i = 0; i < game.ListHuggyWuggys.size(); ++i) {
            Huggy* g = game.Hunter(i);
            if (!g || g == &self || g->CurrentState == CharacterState::Die) continue;
            Vec3 f = Flat(g->GetTransform().Forward());
            hunters_.push_back({g->GetTransform().Position(), f.SqrLength() > 1e-6f ? f.Normalized() : Vec3{0, 0, 1}});
        }
    }

    // The hider: stays still where no hunter is coming, else takes the safest open way; a free
    // moment near a cage goes to the caged friend.
    Vec3 Hide(BloodyFactory& game, HyperCharacter& self, BotMind& mind) {
        Vec3 here = self.GetTransform().Position();
        SeeHunters(game, self);
        if (!attentive_) return Wander(here, mind, &self);
        float danger = threat_.Danger(here, hunters_);
        // A friend in a cage, with no hunter near it and the way there clear.
        if (danger < kWatchDanger * 0.5f && game.IsHunting()) {
            for (size_t i = 0; i < game.ListHumans.size(); ++i) {
                Human* h = game.Hider(i);
                if (!h || h == &self || !h->IsCaged()) continue;
                Vec3 cage = h->CagePoint();
                if (threat_.Danger(cage, hunters_) > kWatchDanger * 0.5f || Flat(cage - here).Length() > 14) continue;
                Vec3 to = NextCorner(here, cage, path_);
                if (threat_.Danger(here + Flat(to - here).Normalized() * kStride, hunters_) > kWatchDanger) continue;
                return Flat(to - here);
            }
        }
        if (danger < kWatchDanger) return {};
        Vec3 best{};
        float bestScore = danger;
        for (int k = 0; k < kWays; ++k) {
            float a = 2 * kPi * static_cast<float>(k) / kWays;
            Vec3 dir{std::sin(a), 0, std::cos(a)};
            Vec3 to = here + dir * kStride;
            if (!OpenWay(here, to)) continue;
            // Where it would stand, and a little further: a dead end is no way out.
            float score = threat_.Danger(to, hunters_) * 0.7f + threat_.Danger(here + dir * (kStride * 2), hunters_) * 0.3f;
            if (!OpenWay(to, here + dir * (kStride * 2))) score += 6;
            if (score < bestScore) {
                bestScore = score;
                best = dir;
            }
        }
        return best;
    }

    // Absent-minded: it strolls about, now here, now there, without minding who looks; more often
    // than not it goes over to have a look at a hunter, as a careless player walks into one.
    Vec3 Wander(Vec3 here, BotMind& mind, const HyperCharacter* hider = nullptr) {
        if (t_ >= wanderUntil_) {
            wanderUntil_ = t_ + mind.rng.Range(1.5f, 4.0f);
            float a = mind.rng.Range(0.0f, 2 * kPi);
            float roll = mind.rng.Value();
            wander_ = roll < 0.15f ? Vec3{} : Vec3{std::sin(a), 0, std::cos(a)};
            curious_ = hider && roll > 0.3f && !hunters_.empty() ? mind.rng.Range(0, static_cast<int>(hunters_.size())) : -1;
            if (curious_ >= 0) wanderUntil_ += 3;
        }
        if (curious_ >= 0 && curious_ < static_cast<int>(hunters_.size())) {
            Vec3 at = hunters_[static_cast<size_t>(curious_)].at;
            // Close enough to stare at it.
            if (Flat(at - here).Length() < 1.4f) return {};
            Vec3 to = NextCorner(here, at, path_);
            if (Flat(to - here).SqrLength() > 1e-4f) return Flat(to - here).Normalized();
        }
        if (wander_.SqrLength() > 0 && !OpenWay(here, here + wander_ * 1.2f)) wanderUntil_ = t_;
        return wander_;
    }

    // The huggy: the nearest free human, round the machines; one it gains nothing on for a while
    // it leaves for another.
    Vec3 Hunt(BloodyFactory& game, HyperCharacter& self, BotMind& mind) {
        Vec3 here = self.GetTransform().Position();
        if (!attentive_ && t_ < huntDoubtUntil_) return Wander(here, mind);
        const Human* prey = nullptr;
        float nearest = 1e9f;
        for (size_t i = 0; i < game.ListHumans.size(); ++i) {
            Human* h = game.Hider(i);
            if (!Free(h) || h->IsCaged() || (h == given_.Get() && t_ < givenUntil_)) continue;
            float d = Flat(h->GetTransform().Position() - here).Length();
            if (!OpenWay(here, h->GetTransform().Position())) d += 4;  // round a machine is further
            if (d < nearest) {
                nearest = d;
                prey = h;
            }
        }
        if (!attentive_ && mind.rng.Value() < 0.06f) huntDoubtUntil_ = t_ + mind.rng.Range(2.0f, 5.0f);
        if (!prey) return {};
        if (prey != chased_.Get()) {
            chased_ = const_cast<Human*>(prey);
            bestGap_ = nearest;
            gainedAt_ = t_;
        } else if (nearest < bestGap_ - 0.5f) {
            bestGap_ = nearest;
            gainedAt_ = t_;
        } else if (t_ - gainedAt_ > 2.5f) {
            given_ = chased_;
            givenUntil_ = t_ + 3;
            chased_.Reset();
        }
        Vec3 to = NextCorner(here, prey->GetTransform().Position(), path_);
        return Flat(to - here);
    }

    eng::Ref<SingleLevelController> level_;
    eng::Ref<Human> chased_, given_;
    float bestGap_ = 0, gainedAt_ = 0, givenUntil_ = 0;
    FactoryThreat threat_;
    std::vector<FactoryThreat::Hunter> hunters_;
    eng::NavPath path_;
    Vec3 way_, wander_;
    float t_ = 0, thinkAt_ = 0, roleAt_ = -1, wanderUntil_ = 0, huntDoubtUntil_ = 0;
    bool decided_ = false, attentive_ = true;
    Want wanted_ = Want::Hide;
    int roleTries_ = 0, curious_ = -1;
};

}  // namespace

float FactoryThreat::Danger(Vec3 point, const std::vector<Hunter>& hunters) const {
    float danger = 0;
    const float cosHalf = std::cos(coneHalfAngle * kPi / 180);
    for (const Hunter& h : hunters) {
        Vec3 v = Flat(point - h.at);
        float d = v.Length();
        if (d < circleRadius + margin) danger += 100;
        if (d < coneDepth + margin && d > 1e-4f && (v * (1 / d)).x * h.facing.x + (v * (1 / d)).z * h.facing.z > cosHalf)
            danger += 100;
        danger += 40 / (d + 1);
        // Walking this way: it will be here soon.
        if (d > 1e-4f && d < 9 && ((v * (1 / d)).x * h.facing.x + (v * (1 / d)).z * h.facing.z) > 0.6f) danger += 8;
    }
    return danger;
}

void RegisterFactoryTactic() {
    RegisterTactic(BloodyFactory::kTypeName, [](SingleLevelController& level) { return std::make_unique<FactoryTactic>(level); });
}

}  // namespace game
