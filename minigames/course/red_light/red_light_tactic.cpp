#include "minigames/course/red_light/red_light_tactic.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "characters/hyper_character.h"
#include "core/object.h"
#include "minigames/course/red_light/red_light.h"
#include "ui/widgets.h"

namespace game {

namespace {
// A crate is 2.2 m wide: this far to one side clears it from wherever the runner met it.
constexpr float kSidestepMetres = 2.0f;
// From a crate's side to the runner's centre when passing it: the body's radius and a margin.
constexpr float kRunnerClearance = 0.8f;
// How far ahead a runner picks its way past a crate, and the walls it keeps inside.
constexpr float kLookAheadMetres = 8.0f;
constexpr float kFieldHalfWidth = 11.0f;
// The lanes a runner weighs when the way ahead is blocked: their spacing, what a metre aside
// costs against a metre of clear run, and the pull of the lane it already makes for.
constexpr float kLaneStep = 0.5f, kAsideCost = 0.5f, kKeepBonus = 0.5f;
// A contestant's body seen from above: its height along the way it points, its girth across.
constexpr float kBodyHalfLength = 0.9f, kBodyRadius = 0.3f;
// Absent-minded: the share of stops that come late, and how late beyond the reaction time.
constexpr float kLapseChance = 0.6f;
constexpr float kLateMin = 0.8f, kLateMax = 1.6f;
// The longest doubt before running again on green, at skill 0.
constexpr float kDoubtSeconds = 0.6f;

// What the player sees of a red light level in one frame.
struct RedLightView {
    bool live = false;
    bool red = false, turning = false;
    eng::Object* touchPad = nullptr;
    bool hasRunner = false;
    eng::Vec3 runner;  // where the player's character stands
};

RedLightView LookAtRedLight(SingleLevelController* level) {
    RedLightView v;
    auto* game = dynamic_cast<RedLightGreenLight*>(level);
    if (!game) return v;
    v.live = true;
    v.red = game->isRedLight;
    if (const HyperCharacter* player = game->playerCharacter.Get()) {
        v.hasRunner = true;
        v.runner = player->GetObject()->GetTransform().Position();
    }
    if (const Doll* doll = game->doll.Get()) v.turning = !doll->IsDoneRotating;
    if (const UIRedLight* hud = game->redLight.Get())
        if (eng::Image* pad = hud->touchPad.Get()) v.touchPad = pad->GetObject();
    return v;
}

// A crate in the field, or a contestant the doll caught, as seen from above: centre and half
// extents in metres.
struct Crate {
    float x, z, halfWidth, halfDepth;
};

void CollectCrates(const eng::Object* o, std::vector<Crate>& out) {
    if (!o->ActiveInHierarchy()) return;
    if (o->tag == "Obstacle") {
        const eng::Transform& t = o->GetTransform();
        eng::Vec3 at = t.Position(), size = t.LossyScale();
        out.push_back({at.x, at.z, std::fabs(size.x) * 0.5f, std::fabs(size.z) * 0.5f});
    }
    for (const eng::Transform* ch : o->GetTransform().Children()) CollectCrates(ch->GetObject(), out);
}

// The crate in the runner's lane within `reach` metres ahead, or null.
const Crate* CrateAhead(const std::vector<Crate>& crates, float x, float z, float reach) {
    const Crate* nearest = nullptr;
    for (const Crate& c : crates) {
        float front = c.z - c.halfDepth - z;
        if (front < -c.halfDepth * 2 || front > reach || std::fabs(c.x - x) >= c.halfWidth + kRunnerClearance) continue;
        if (!nearest || c.z < nearest->z) nearest = &c;
    }
    return nearest;
}

// Holds the touch pad and pushes forward while the reflex says run.
class RedLightTactic : public BotTactic {
public:
    explicit RedLightTactic(SingleLevelController& level) : level_(&level) {}

    void Step(BotHand& hand, BotMind& mind, float dt) override {
        RedLightView view = LookAtRedLight(level_.Get());
        if (!view.live) {
            if (hand.IsDown() && !hand.IsTapping()) hand.Release();
            return;
        }
        bool run = reflex_.Step(view.red, view.turning, mind, dt);
        if (hand.IsTapping()) return;
        if (!run) {
            if (hand.IsDown()) hand.Release();
            return;
        }
        // The pad wakes only once the camera has arrived: press where it takes the finger, and
        // put down again a finger that went down on something else.
        if (view.touchPad && !IsTouchable(view.touchPad)) return;
        if (hand.IsDown() && !onPad_) {
            hand.Release();
            return;
        }
        onPad_ = true;
        eng::Vec2 dir{0, 1};
        if (view.hasRunner) {
            if (!hand.IsDown()) {
                // Give the runner a moment to get going before judging its progress.
                lastRunner_ = view.runner;
                sinceCheck_ = -0.3f;
            }
            if (!cratesSeen_) {
                cratesSeen_ = true;
                if (SingleLevelController* level = level_.Get()) CollectCrates(level->GetObject(), crates_);
            }
            SeeObstacles();
            dir = Steer(view.runner, mind, dt);
        }
        Push(hand, PadPoint(view), dir);
    }

private:
    // The crates, and the contestants the doll caught (struck still, or lying where they fell):
    // they block the lane as a crate does, and a person steers round them as early.
    void SeeObstacles() {
        obstacles_.assign(crates_.begin(), crates_.end());
        auto* game = dynamic_cast<RedLightGreenLight*>(level_.Get());
        if (!game) return;
        for (const auto& c : game->listAICharacters) {
            const HyperCharacter* who = c.Get();
            if (!who || (who->CurrentState != CharacterState::Die && who->CurrentState != CharacterState::Stunned)) continue;
            // Upright it takes its girth; lying, its length along the way it fell.
            const eng::Transform& t = who->GetObject()->GetTransform();
            eng::Vec3 up = t.Up(), middle = t.Position() + up * kBodyHalfLength;
            obstacles_.push_back({middle.x, middle.z, kBodyRadius + kBodyHalfLength * std::fabs(up.x),
                                  kBodyRadius + kBodyHalfLength * std::fabs(up.z)});
        }
    }

    // A runner that makes no headway is pressed against a crate or the crowd: slide the thumb to
    // one side until it has stepped past, and to the other side when that way is blocked too.
    eng::Vec2 Steer(eng::Vec3 at, BotMind& mind, float dt) {
        sinceCheck_ += dt;
        // A turn toward the side takes the runner a while, so a sidestep is judged over longer.
        if (sinceCheck_ >= (side_ == 0 ? 0.5f : 1.5f)) {
            if (side_ == 0 && at.z - lastRunner_.z < 0.3f) {
                side_ = at.x > 8 ? -1.0f : at.x < -8 ? 1.0f : FreerSide(at, mind);
                steerFromX_ = at.x;
                backOff_ = false;
            } else if (side_ != 0 && std::fabs(at.x - lastRunner_.x) < 0.1f) {
                // Hemmed in both ways (a crate on one side, someone pressing on the other): the
                // second try backs out of the press on a diagonal.
                side_ = -side_;
                backOff_ = true;
            }
            lastRunner_ = at;
            sinceCheck_ = 0;
        }
        if (side_ != 0 && std::fabs(at.x - steerFromX_) >= kSidestepMetres) side_ = 0;
        if (side_ != 0) return backOff_ ? eng::Vec2{side_, -0.7f}.Normalized() : eng::Vec2{side_, 0};
        return OpenWay(at);
    }

    // The side with no crate or body beside the runner; either, by lot, when both are open.
    float FreerSide(eng::Vec3 at, BotMind& mind) const {
        bool left = !CrateAhead(obstacles_, at.x - kSidestepMetres, at.z - 1, 2.5f);
        bool right = !CrateAhead(obstacles_, at.x + kSidestepMetres, at.z - 1, 2.5f);
        if (left != right) return left ? -1.0f : 1.0f;
        return mind.rng.Chance(0.5f) ? 1.0f : -1.0f;
    }

    // Seen from afar, a crate or a body in the lane is passed by the open way: of the lanes
    // across the field that the runner can reach without cutting through anything beside it,
    // the one that stays clear the farthest, a short step aside before a long one. It heads there
    // on a diagonal, flatter the closer the crate ahead.
    eng::Vec2 OpenWay(eng::Vec3 at) {
        const Crate* ahead = CrateAhead(obstacles_, at.x, at.z, kLookAheadMetres);
        if (!ahead) {
            aimed_ = false;
            return {0, 1};
        }
        float best = at.x, bestScore = -1e9f;
        for (int way : {-1, 1}) {
            for (float x = at.x;; x += way * kLaneStep) {
                float aside = std::fabs(x - at.x);
                if (std::fabs(x) > kFieldHalfWidth) break;
                const Crate* c = CrateAhead(obstacles_, x, at.z, kLookAheadMetres);
                float clear = c ? c->z - c->halfDepth - at.z : kLookAheadMetres;
                // Something level with the runner walls that side off.
                if (aside > 0 && clear < kRunnerClearance) break;
                float score = clear - kAsideCost * aside + (aimed_ && std::fabs(x - aim_) < kLaneStep ? kKeepBonus : 0);
                if (score > bestScore) {
                    bestScore = score;
                    best = x;
                }
            }
        }
        aim_ = best;
        aimed_ = true;
        float room = ahead->z - ahead->halfDepth - at.z;
        float forward = std::clamp((room - kRunnerClearance) / 2, 0.1f, 1.0f);
        return eng::Vec2{best - at.x, forward}.Normalized();
    }

    static eng::Vec2 PadPoint(const RedLightView& view) {
        eng::Vec2 p;
        return ScreenCentre(view.touchPad, p) ? p : ThumbPoint();
    }

    eng::Ref<SingleLevelController> level_;
    RedLightReflex reflex_;
    bool onPad_ = false;  // the finger went down on the touch pad
    eng::Vec3 lastRunner_;
    float sinceCheck_ = 0;
    float side_ = 0;       // -1 left, 1 right, 0 straight on
    bool backOff_ = false;  // the sidestep backs away too
    float aim_ = 0;         // the lane it makes for round what blocks the way
    bool aimed_ = false;
    float steerFromX_ = 0;
    std::vector<Crate> crates_, obstacles_;
    bool cratesSeen_ = false;
};
}  // namespace

bool RedLightReflex::Step(bool red, bool turning, BotMind& mind, float dt) {
    if (!decided_) {
        decided_ = true;
        attentive_ = mind.Attentive();
    }
    t_ += dt;
    if (!danger_) {
        if (!red && !turning) settled_ = true;
        if (red || (turning && settled_)) {
            danger_ = true;
            settled_ = false;
            sawRed_ = red;
            stopAt_ = t_ + mind.Reaction();
            if (!attentive_ && mind.rng.Chance(kLapseChance)) stopAt_ += mind.rng.Range(kLateMin, kLateMax);
        }
    } else {
        sawRed_ = sawRed_ || red;
        if (!red && (sawRed_ || !turning)) {
            danger_ = false;
            runAt_ = t_ + mind.Reaction() + mind.Hesitation(kDoubtSeconds);
        }
    }
    if (danger_) return t_ < stopAt_;
    return t_ >= runAt_;
}

void RegisterRedLightTactic() {
    RegisterTactic(RedLightGreenLight::kTypeName,
                   [](SingleLevelController& level) { return std::make_unique<RedLightTactic>(level); });
}

}  // namespace game
