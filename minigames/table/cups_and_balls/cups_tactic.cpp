#include "minigames/table/cups_and_balls/cups_tactic.h"

#include <algorithm>
#include <memory>

#include "core/object.h"
#include "core/ref.h"
#include "frame/camera_controller.h"
#include "minigames/table/cups_and_balls/cup_models.h"
#include "minigames/table/cups_and_balls/cups_and_balls.h"
#include "minigames/table/cups_and_balls/ui_cups_and_balls.h"
#include "render/components.h"
#include "ui/ui_system.h"
#include "ui/widgets.h"

namespace game {

void CupFollower::Start(int index, const eng::Vec2* screen, int count) {
    followed_ = index >= 0 && index < count ? index : -1;
    if (followed_ >= 0) at_ = screen[followed_];
    velocity_ = {};
    close_.fill(false);
}

namespace {

// How close two cups pass on the screen, as a share of its width, for the eye to mix them up.
constexpr float kCloseShare = 0.16f;
// An absent-minded eye holds on at the speed of the first moves; every fifth faster than that
// makes a close pass likelier to steal it, up to this chance.
constexpr float kComfort = 1.15f, kSlipPerSpeed = 1.5f, kMostSlip = 0.8f;
// A shell lifted this far off the table shows what is under it, metres.
constexpr float kLiftedShows = 0.2f;

const eng::Camera* GameCamera() {
    const CameraController* rig = CameraController::Instance();
    return rig && rig->GameCamera ? rig->GameCamera->GetComponent<eng::Camera>() : nullptr;
}

eng::Vec2 ToScreen(const eng::Camera* cam, eng::Vec3 world) {
    eng::Vec2 size = eng::Ui().ScreenSize();
    if (!cam) return size * 0.5f;
    eng::Vec3 p = cam->WorldToScreenPoint(world, size);
    return {p.x, p.y};
}

// The middle of the cup's shell, where a finger lands on it.
eng::Vec3 CupMiddle(const ShellGameCup& cup) {
    eng::Transform* shell = cup.GetTransform().FindInDescendants("Shell");
    const CupModel* model = shell ? shell->GetObject()->GetComponent<CupModel>() : nullptr;
    float half = model ? model->height / 2 : 0.25f;
    return (shell ? shell->Position() : cup.GetTransform().Position()) + eng::Vec3{0, half, 0};
}

bool Lifted(const ShellGameCup& cup) {
    eng::Transform* shell = cup.GetTransform().FindInDescendants("Shell");
    return shell && shell->LocalPosition().y > kLiftedShows;
}

class CupsTactic : public BotTactic {
public:
    explicit CupsTactic(SingleLevelController& level) : level_(&level) {}

    void Step(BotHand& hand, BotMind& mind, float dt) override {
        t_ += dt;
        if (!decided_) {
            decided_ = true;
            attentive_ = mind.Attentive();
        }
        auto* game = dynamic_cast<CupsAndBalls*>(level_.Get());
        UICupsAndBalls* hud = game ? game->ui.Get() : nullptr;
        CABShellGame* set = game ? game->shellGame.Get() : nullptr;
        if (!hud || !set) return;
        if (hand.IsTapping()) return;
        if (hand.IsDown()) hand.Release();
        // The display's own start, when the level waits for it.
        if (!game->HasStarted()) {
            eng::Vec2 p;
            if (hud->panel && IsTouchable(hud->panel->GetObject()) && ScreenCentre(hud->panel->GetObject(), p) && t_ > startAt_) {
                hand.Tap(p);
                startAt_ = t_ + 1;
            }
            return;
        }
        Look(*set);
        Watch(mind, *set, dt);
        bool asked = hud->tuts.size() > 1 && hud->tuts[1] && hud->tuts[1]->ActiveInHierarchy();
        if (!asked) {
            pickAt_ = -1;
            return;
        }
        if (pickAt_ < 0) pickAt_ = t_ + mind.Reaction() + (attentive_ ? 0 : mind.Hesitation(0.8f));
        if (t_ < pickAt_) return;
        pickAt_ = t_ + 1.5f;  // a tap that took nothing is tried again
        int pick = Choose(mind, *set);
        if (pick < 0) return;
        hand.Tap(screen_[static_cast<size_t>(pick)]);
        tried_[static_cast<size_t>(pick)] = true;
    }

private:
    void Look(const CABShellGame& set) {
        const eng::Camera* cam = GameCamera();
        count_ = std::min<int>(static_cast<int>(set.cups.size()), CupFollower::kMost);
        for (int i = 0; i < count_; ++i) {
            const ShellGameCup* cup = set.cups[static_cast<size_t>(i)].Get();
            screen_[static_cast<size_t>(i)] = cup ? ToScreen(cam, CupMiddle(*cup)) : eng::Vec2{-1e4f, -1e4f};
            lifted_[static_cast<size_t>(i)] = cup && Lifted(*cup);
        }
    }

    // Before the shuffle: the cup lifted over the balls is the one to follow. Then follow it.
    void Watch(BotMind& mind, const CABShellGame& set, float dt) {
        if (!shuffleSeen_) {
            const eng::Object* balls = set.Balls.Get();
            int shown = -1;
            for (int i = 0; i < count_; ++i)
                if (lifted_[static_cast<size_t>(i)]) shown = i;
            if (shown >= 0 && balls && balls->ActiveInHierarchy()) {
                // The balls show on the table: the lifted cup nearest to them on the screen.
                eng::Vec2 b = ToScreen(GameCamera(), balls->GetTransform().Position());
                float best = 1e30f;
                for (int i = 0; i < count_; ++i) {
                    float d = (screen_[static_cast<size_t>(i)] - b).Length();
                    if (lifted_[static_cast<size_t>(i)] && d < best) best = d, shown = i;
                }
                follower_.Start(shown, screen_.data(), count_);
                sawBalls_ = true;
            }
            if (sawBalls_ && !lifted_[static_cast<size_t>(follower_.Followed())] && AnyMoving()) shuffleSeen_ = true;
            Remember();
            if (!shuffleSeen_) return;
        }
        if (!follower_.Started()) return;
        float closeness = eng::Ui().ScreenSize().x * kCloseShare;
        follower_.Track(screen_.data(), count_, dt, closeness, [&](float speed) {
            if (comfort_ <= 0 && speed > 1) comfort_ = speed;
            if (attentive_ || comfort_ <= 0) return false;
            float over = speed / comfort_ - kComfort;
            return over > 0 && mind.rng.Value() < std::min(kMostSlip, over * kSlipPerSpeed);
        });
        Remember();
    }

    bool AnyMoving() const {
        for (int i = 0; i < count_; ++i)
            if ((screen_[static_cast<size_t>(i)] - last_[static_cast<size_t>(i)]).Length() > 0.5f) return true;
        return false;
    }
    void Remember() { last_ = screen_; }

    // The cup it followed; after a wrong one (it shows open and empty), a guess among the others.
    int Choose(BotMind& mind, const CABShellGame&) {
        int followed = follower_.Followed();
        if (followed >= 0 && !tried_[static_cast<size_t>(followed)]) return followed;
        int left[CupFollower::kMost], n = 0;
        for (int i = 0; i < count_; ++i)
            if (!tried_[static_cast<size_t>(i)] && !lifted_[static_cast<size_t>(i)]) left[n++] = i;
        if (n == 0) return followed >= 0 ? followed : 0;
        return left[mind.rng.Range(0, n)];
    }

    eng::Ref<SingleLevelController> level_;
    CupFollower follower_;
    std::array<eng::Vec2, CupFollower::kMost> screen_{}, last_{};
    std::array<bool, CupFollower::kMost> lifted_{}, tried_{};
    int count_ = 0;
    float t_ = 0, pickAt_ = -1, startAt_ = 0, comfort_ = 0;
    bool decided_ = false, attentive_ = true, sawBalls_ = false, shuffleSeen_ = false;
};

}  // namespace

void RegisterCupsTactic() {
    RegisterTactic(CupsAndBalls::kTypeName, [](SingleLevelController& level) { return std::make_unique<CupsTactic>(level); });
}

}  // namespace game
