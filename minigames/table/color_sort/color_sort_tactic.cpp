#include "minigames/table/color_sort/color_sort_tactic.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/object.h"
#include "core/ref.h"
#include "frame/autoplay.h"
#include "frame/camera_controller.h"
#include "frame/stage.h"
#include "minigames/table/color_sort/color_sort.h"
#include "minigames/table/color_sort/color_sort_solver.h"
#include "minigames/table/color_sort/ui_color_sort.h"
#include "render/components.h"
#include "ui/ui_system.h"
#include "ui/widgets.h"

namespace game {

namespace {

// The share of its moves that are wasted: at full skill none; falling with the skill on an
// attentive level, and many on an absent-minded one.
constexpr float kWasteAtZeroSkill = 0.12f, kWasteAbsent = 0.4f;
// Seconds it may stare at the board before a move when its mind is elsewhere.
constexpr float kDitherAbsent = 1.6f;
// Positions the plan's search may look at.
constexpr int kSearchBudget = 30000;

const eng::Camera* GameCamera() {
    const CameraController* rig = CameraController::Instance();
    return rig && rig->GameCamera ? rig->GameCamera->GetComponent<eng::Camera>() : nullptr;
}

// Where a container shows on the screen: the middle of its stack of slots.
bool OnScreen(const ColorSortContainer& c, eng::Vec2& pixel) {
    const eng::Camera* cam = GameCamera();
    if (!cam) return false;
    eng::Vec3 mid = (c.SlotPosition(0) + c.SlotPosition(3)) * 0.5f;
    eng::Vec2 size = eng::Ui().ScreenSize();
    eng::Vec3 p = cam->WorldToScreenPoint(mid, size);
    pixel = {p.x, p.y};
    return p.z > 0 && p.x >= 0 && p.x <= size.x && p.y >= 0 && p.y <= size.y;
}

class ColorSortTactic : public BotTactic {
public:
    explicit ColorSortTactic(SingleLevelController& level) : level_(&level) {}

    void Step(BotHand& hand, BotMind& mind, float dt) override {
        t_ += dt;
        if (!decided_) {
            decided_ = true;
            attentive_ = mind.Attentive();
            waste_ = attentive_ ? (1 - mind.skill) * kWasteAtZeroSkill : kWasteAbsent;
        }
        auto* game = dynamic_cast<ColorSort*>(level_.Get());
        if (!game || hand.IsTapping()) return;
        if (hand.IsDown()) hand.Release();
        UIColorSort* hud = game->ui.Get();
        // The display's own start, should the home screen's tap not have started it.
        if (game->IsReadyToStart && hud && hud->touchPad && IsTouchable(hud->touchPad->GetObject())) {
            if (Wait(mind)) hand.Tap(ThumbPoint());
            return;
        }
        ColorSortBoard* board = game->gameBoard.Get();
        if (!board || !game->IsPlaying() || board->isTargetMoving()) {
            actAt_ = -1;
            return;
        }
        if (!Wait(mind)) return;
        ColorSortContainer* selected = board->selectedContainer.Get();
        if (selected) {
            // The second tap of the move it began, or a stray lifted ball put back first.
            int to = selected->ID == move_.from ? move_.to : selected->ID;
            Tap(hand, *board, to);
            return;
        }
        SortPuzzle seen = SortPuzzle::Of(*board);
        if (seen.IsSolved()) return;
        if (!(plan_.size() > next_ && seen.stacks == expected_.stacks)) {
            SolveSortPuzzle(seen, plan_, kSearchBudget);
            next_ = 0;
        }
        if (next_ >= plan_.size()) return;
        move_ = plan_[next_];
        if (waste_ > 0 && mind.rng.Value() < waste_) {
            // A move the plan never asked for; the next look at the board plans again.
            std::vector<SortMove> allowed;
            AllowedSortMoves(seen, allowed);
            allowed.erase(std::remove(allowed.begin(), allowed.end(), move_), allowed.end());
            if (!allowed.empty()) {
                move_ = allowed[static_cast<size_t>(mind.rng.Range(0, static_cast<int>(allowed.size())))];
                plan_.clear();
            }
        }
        if (!plan_.empty()) ++next_;
        expected_ = seen;
        if (IsSortMoveAllowed(expected_, move_)) ApplySortMove(expected_, move_);
        Tap(hand, *board, move_.from);
    }

private:
    // True once a reaction time (and, dithering, a little more) has passed since it was last ready.
    bool Wait(BotMind& mind) {
        if (actAt_ < 0) {
            float dither = attentive_ ? mind.Hesitation(0.5f) : mind.rng.Range(0.3f, kDitherAbsent);
            actAt_ = t_ + mind.Reaction() + dither;
        }
        if (t_ < actAt_) return false;
        actAt_ = -1;
        return true;
    }

    void Tap(BotHand& hand, const ColorSortBoard& board, int index) {
        if (index < 0 || index >= static_cast<int>(board.containers.size())) return;
        const ColorSortContainer* c = board.containers[static_cast<size_t>(index)].Get();
        eng::Vec2 p;
        if (c && OnScreen(*c, p)) hand.Tap(p);
    }

    eng::Ref<SingleLevelController> level_;
    std::vector<SortMove> plan_;
    size_t next_ = 0;
    SortPuzzle expected_;
    SortMove move_;
    float t_ = 0, actAt_ = -1, waste_ = 0;
    bool decided_ = false, attentive_ = true;
};

}  // namespace

void RegisterColorSortTactic() {
    RegisterTactic(ColorSort::kTypeName, [](SingleLevelController& level) { return std::make_unique<ColorSortTactic>(level); });
}

}  // namespace game
