#include "minigames/course/red_light/red_light_tactic.h"

#include <vector>

#include "characters/hyper_character.h"
#include "core/object.h"
#include "minigames/course/doll/course_steering.h"
#include "minigames/course/red_light/red_light.h"
#include "ui/widgets.h"

namespace game {

namespace {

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
            if (!hand.IsDown()) steering_.Restart(view.runner);
            if (!cratesSeen_) {
                cratesSeen_ = true;
                if (SingleLevelController* level = level_.Get()) CollectCrates(level->GetObject(), crates_);
            }
            steering_.obstacles.assign(crates_.begin(), crates_.end());
            if (auto* game = dynamic_cast<RedLightGreenLight*>(level_.Get())) CollectFallen(game->listAICharacters, steering_.obstacles);
            dir = steering_.Steer(view.runner, mind, dt);
        }
        Push(hand, PadPoint(view), dir);
    }

private:
    static eng::Vec2 PadPoint(const RedLightView& view) {
        eng::Vec2 p;
        return ScreenCentre(view.touchPad, p) ? p : ThumbPoint();
    }

    eng::Ref<SingleLevelController> level_;
    RedLightReflex reflex_;
    bool onPad_ = false;  // the finger went down on the touch pad
    CourseSteering steering_;
    std::vector<Crate> crates_;
    bool cratesSeen_ = false;
};
}  // namespace

void RegisterRedLightTactic() {
    RegisterTactic(RedLightGreenLight::kTypeName,
                   [](SingleLevelController& level) { return std::make_unique<RedLightTactic>(level); });
}

}  // namespace game
