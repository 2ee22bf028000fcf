#include "minigames/course/red_light/red_light_tactic.h"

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

// A crate in the field, as seen from above: centre and half extents in metres.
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
            dir = Steer(view.runner, mind, dt);
        }
        Push(hand, PadPoint(view), dir);
    }

private:
    // A runner that makes no headway is pressed against a crate or the crowd: slide the thumb to
    // one side until it has stepped past, and to the other side when that way is blocked too.
    eng::Vec2 Steer(eng::Vec3 at, BotMind& mind, float dt) {
        sinceCheck_ += dt;
        // A turn toward the side takes the runner a while, so a sidestep is judged over longer.
        if (sinceCheck_ >= (side_ == 0 ? 0.5f : 1.5f)) {
            if (side_ == 0 && at.z - lastRunner_.z < 0.3f) {
                side_ = at.x > 8 ? -1.0f : at.x < -8 ? 1.0f : (mind.rng.Chance(0.5f) ? 1.0f : -1.0f);
                steerFromX_ = at.x;
            } else if (side_ != 0 && std::fabs(at.x - lastRunner_.x) < 0.1f) {
                side_ = -side_;
            }
            lastRunner_ = at;
            sinceCheck_ = 0;
        }
        if (side_ != 0 && std::fabs(at.x - steerFromX_) >= kSidestepMetres) side_ = 0;
        if (side_ != 0) return {side_, 0};
        return AroundCrates(at);
    }

    // Seen from afar, a crate in the lane is passed by its nearer free side, on a diagonal.
    eng::Vec2 AroundCrates(eng::Vec3 at) const {
        const Crate* crate = CrateAhead(crates_, at.x, at.z, kLookAheadMetres);
        if (!crate) return {0, 1};
        float left = crate->x - crate->halfWidth - kRunnerClearance;
        float right = crate->x + crate->halfWidth + kRunnerClearance;
        auto free = [&](float x) {
            return std::fabs(x) < kFieldHalfWidth && !CrateAhead(crates_, x, crate->z - crate->halfDepth - 1, 2);
        };
        bool goLeft = at.x - left < right - at.x;
        if (!free(goLeft ? left : right) && free(goLeft ? right : left)) goLeft = !goLeft;
        float aim = goLeft ? left : right;
        return eng::Vec2{aim - at.x, 1}.Normalized();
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
    float steerFromX_ = 0;
    std::vector<Crate> crates_;
    bool cratesSeen_ = false;
};
}  // namespace

bool RedLightReflex::Step(bool red, bool turning, BotMind& mind, float dt) {
    t_ += dt;
    if (!danger_) {
        if (!red && !turning) settled_ = true;
        if (red || (turning && settled_)) {
            danger_ = true;
            settled_ = false;
            sawRed_ = red;
            if (mind.ReactsInTime()) stopAt_ = t_ + mind.Reaction();
            else stopAt_ = mind.rng.Chance(0.5f) ? t_ + mind.Reaction() + mind.rng.Range(0.8f, 1.6f) : -1;
        }
    } else {
        sawRed_ = sawRed_ || red;
        if (!red && (sawRed_ || !turning)) {
            danger_ = false;
            runAt_ = t_ + mind.Reaction();
        }
    }
    if (danger_) return stopAt_ < 0 || t_ < stopAt_;
    return t_ >= runAt_;
}

void RegisterRedLightTactic() {
    RegisterTactic(RedLightGreenLight::kTypeName,
                   [](SingleLevelController& level) { return std::make_unique<RedLightTactic>(level); });
}

}  // namespace game
