/*
 * Plays the candy race for the bot, one Step at a time. The light and the doll's turning go to the
 * reflex, which decides whether to run; when it says run and the signs are up, the obstacles are
 * listed afresh, the steering picks a direction and the thumb pushes that way. Otherwise a held
 * finger is lifted. Crates and bombs are searched for once and kept between steps.
 */
#include "minigames/course/red_light_candy/red_light_candy_tactic.h"

#include <cmath>
#include <vector>

#include "characters/hazards.h"
#include "core/object.h"
#include "frame/autoplay.h"
#include "minigames/course/doll/course_steering.h"
#include "minigames/course/doll/light_reflex.h"
#include "minigames/course/red_light_candy/red_light_candy.h"

namespace game {

namespace {

// A bomb seen from above: its body's half width, and room for the runner's swinging arms.
constexpr float kBombHalfWidth = 0.5f, kBombMargin = 0.3f;

class RedLightCandyTactic : public BotTactic {
public:
    explicit RedLightCandyTactic(SingleLevelController& level) : level_(&level) {}

    void Step(BotHand& hand, BotMind& mind, float dt) override {
        auto* game = dynamic_cast<RedLightGreenLightCandy*>(level_.Get());
        // Once the level is gone, a held finger is let go, but a tap in progress is left to
        // finish.
        if (!game) {
            if (hand.IsDown() && !hand.IsTapping()) hand.Release();
            return;
        }
        const Doll* doll = game->doll.Get();
        // Stepped before the early returns below, so the reflex keeps following the light and the
        // time during a tap or before the signs show.
        bool run = reflex_.Step(game->isRedLight, doll && doll->IsTurning(), mind, dt);
        if (hand.IsTapping()) return;
        // The race is on once the signs show; a finger down before that stirs nobody.
        if (!run || !SignsShown(*game)) {
            if (hand.IsDown()) hand.Release();
            return;
        }
        eng::Vec2 dir{0, 1};
        if (const HyperCharacter* player = game->playerCharacter.Get()) {
            eng::Vec3 at = player->GetObject()->GetTransform().Position();
            // A finger that is up means a new run, so the steering starts again from where the
            // runner now stands.
            if (!hand.IsDown()) steering_.Restart(at);
            See(*game);
            dir = steering_.Steer(at, mind, dt);
        }
        Push(hand, ThumbPoint(), dir);
    }

private:
    static bool SignsShown(const RedLightGreenLightCandy& game) {
        const UIRedLightCandy* hud = game.redLight.Get();
        // Without a display there are no signs to wait for, so the level's own ready flag decides.
        if (!hud) return game.IsLevelReady;
        for (const auto& sign : {hud->greenLight, hud->redLight})
            if (sign && sign->ActiveInHierarchy()) return true;
        return false;
    }

    // The crates and the bombs lie where they were put; the fallen and the bombs that went off
    // change as the race goes.
    void See(RedLightGreenLightCandy& game) {
        // Left until the first run because SetUp puts the bombs in the field; a search made
        // earlier could miss them.
        if (!seen_) {
            seen_ = true;
            CollectCrates(game.GetObject(), crates_);
            std::vector<Bomb*> found;
            if (Ground* ground = game.ground.Get()) ground->GetObject()->GetComponentsInChildren(found, false);
            for (Bomb* b : found) bombs_.emplace_back(b);
        }
        // Starts the list over on each step; otherwise the bombs and the fallen added below would
        // pile up.
        steering_.obstacles.assign(crates_.begin(), crates_.end());
        for (const auto& ref : bombs_) {
            const Bomb* b = ref.Get();
            if (!b || !b->GetObject()->ActiveInHierarchy()) continue;
            if (b->mesh && !b->mesh->GetObject()->ActiveInHierarchy()) continue;  // gone off
            const eng::Transform& t = b->GetObject()->GetTransform();
            eng::Vec3 p = t.Position(), s = t.LossyScale();
            // Scales of 2 in x and -3 in z give 0.5 * 3 + 0.3 = 1.8. The larger size serves both
            // axes, and fabs keeps a mirrored bomb from shrinking.
            float half = kBombHalfWidth * std::fmax(std::fabs(s.x), std::fabs(s.z)) + kBombMargin;
            steering_.obstacles.push_back({p.x, p.z, half, half});
        }
        CollectFallen(game.listAICharacters, steering_.obstacles);
    }

    eng::Ref<SingleLevelController> level_;
    RedLightReflex reflex_;
    CourseSteering steering_;
    std::vector<Crate> crates_;
    std::vector<eng::Ref<Bomb>> bombs_;
    bool seen_ = false;
};

}  // namespace

void RegisterRedLightCandyTactic() {
    RegisterTactic(RedLightGreenLightCandy::kTypeName,
                   [](SingleLevelController& level) { return std::make_unique<RedLightCandyTactic>(level); });
}

}  // namespace game
