/*
 * Plays one level through a hand, seeing only what lies on screen. Each step rebuilds the view
 * from the head-up display, the boxes and the open candy's unbroken pieces, then either waits,
 * plans a tap or makes the planned one. Nothing is remembered between steps but the timing, the
 * last carving tap and the choices already made. Choosing the piece is kept apart from the
 * components, so it works on plain screen points.
 */
#include "minigames/skill/candy_carve/candy_tactic.h"

#include <memory>

#include "core/object.h"
#include "core/ref.h"
#include "frame/camera_controller.h"
#include "frame/constants.h"
#include "minigames/skill/candy_carve/candy_carve.h"
#include "minigames/skill/candy_carve/ui_carve_candy.h"
#include "render/components.h"
#include "ui/ui_system.h"
#include "ui/widgets.h"

namespace game {

namespace {

// Absent-minded: the chance a tap lands inside the line, and the extra pause between taps, s.
constexpr float kSlipChance = 0.05f;
constexpr float kDawdleMin = 0.15f, kDawdleMax = 0.5f;
// How far above a box's foot a person taps it, metres.
constexpr float kBoxTapHeight = 0.4f;

const eng::Camera* GameCamera() {
    const CameraController* rig = CameraController::Instance();
    return rig && rig->GameCamera ? rig->GameCamera->GetComponent<eng::Camera>() : nullptr;
}

// False without a camera, behind it or outside the screen, edges included as inside. With a
// camera, `out` is written even when the answer is false, so read it only on true.
bool ToScreen(const eng::Camera* cam, eng::Vec3 world, eng::Vec2& out) {
    if (!cam) return false;
    eng::Vec2 size = eng::Ui().ScreenSize();
    eng::Vec3 p = cam->WorldToScreenPoint(world, size);
    out = {p.x, p.y};
    return p.z > 0 && p.x >= 0 && p.x <= size.x && p.y >= 0 && p.y <= size.y;
}

// What the player sees: boxes waiting to be chosen, or the open candy while the clock runs.
struct CarveView {
    bool panelLive = false;
    std::vector<eng::Vec2> boxes;  // closed boxes that may be chosen, on screen
    bool carving = false;
    std::vector<SeenPiece> pieces;
};

// Starts from an empty view, so every early return leaves nothing stale to tap. A null game, as
// when the level is of another kind, ends here too.
void Look(CandyCarve* game, CarveView& v) {
    v = {};
    const UICarveCandy* hud = game ? game->ui.Get() : nullptr;
    if (!hud || !hud->panel || !IsTouchable(hud->panel->GetObject())) return;
    v.panelLive = true;
    const eng::Camera* cam = GameCamera();
    bool asked = !hud->tut.empty() && hud->tut[0] && hud->tut[0]->ActiveInHierarchy();
    if (asked)
        for (auto& ref : game->listCandyBoxes) {
            const CandyBox* box = ref.Get();
            eng::Vec2 p;
            if (box && box->GetObject()->ActiveInHierarchy() &&
                ToScreen(cam, box->GetTransform().Position() + eng::Vec3{0, kBoxTapHeight, 0}, p))
                v.boxes.push_back(p);
        }
    // A box with no `top` counts as open; otherwise the pieces stay unseen until its lid is
    // inactive.
    const CandyBox* open = game->currentCandyBox.Get();
    v.carving = open && hud->IsClockShown() && !(open->top && open->top->ActiveInHierarchy());
    if (!v.carving) return;
    for (auto& ref : open->listPieces) {
        const CandyPiece* piece = ref.Get();
        if (!piece || piece->isBroken) continue;
        SeenPiece s;
        if (!ToScreen(cam, piece->TapPoint(), s.at)) continue;
        // A piece with neither tag is still listed, but NextCarveTap passes over it.
        const std::string& tag = piece->GetObject()->tag;
        s.outline = tag == Constants::Tag::CandyPieceToBreak;
        s.shape = tag == Constants::Tag::CandyPiece;
        v.pieces.push_back(s);
    }
}

class CandyCarveTactic : public BotTactic {
public:
    explicit CandyCarveTactic(SingleLevelController& level) : level_(&level) {}

    void Step(BotHand& hand, BotMind& mind, float dt) override {
        t_ += dt;
        // Drawn once, so the player stays attentive or absent-minded for the whole level.
        if (!decided_) {
            decided_ = true;
            attentive_ = mind.Attentive();
        }
        Look(dynamic_cast<CandyCarve*>(level_.Get()), view_);
        if (hand.IsTapping()) return;
        // Comes before the panel check, so a finger left down is lifted even when the panel takes
        // no touches.
        if (hand.IsDown()) hand.Release();
        if (!view_.panelLive) return;
        bool choosing = !view_.boxes.empty() && !chose_;
        if (!choosing && !view_.carving) {
            // -1 means no tap is planned; clearing it here gives the next thing to appear a fresh
            // reaction time.
            actAt_ = -1;
            return;
        }
        // The moment is fixed once and then waited for: at 3.0 s, a reaction of 0.3 and a dawdle
        // of 0.2 give a tap at 3.5 s.
        if (actAt_ < 0) actAt_ = t_ + mind.Reaction() + (attentive_ ? 0 : mind.rng.Range(kDawdleMin, kDawdleMax));
        if (t_ < actAt_) return;
        actAt_ = -1;
        if (choosing) {
            chose_ = true;
            hand.Tap(view_.boxes[static_cast<size_t>(mind.rng.Range(0, static_cast<int>(view_.boxes.size())))]);
            return;
        }
        bool slip = !attentive_ && mind.rng.Chance(kSlipChance);
        int next = NextCarveTap(view_.pieces, last_, slip);
        if (next < 0) return;
        // After a slip this is the shape piece's place, so the next groove piece is measured from
        // there.
        last_ = view_.pieces[static_cast<size_t>(next)].at;
        hand.Tap(last_);
    }

private:
    eng::Ref<SingleLevelController> level_;
    CarveView view_;
    eng::Vec2 last_;
    float t_ = 0, actAt_ = -1;
    bool decided_ = false, attentive_ = true, chose_ = false;
};

float Sq(eng::Vec2 v) { return v.x * v.x + v.y * v.y; }

}  // namespace

// Compares squared distances, which order the same as true ones. From (100, 100), groove pieces at
// (110, 100) and (100, 130) give 100 and 900, so the first wins; on a tie the earlier index stays.
int NextCarveTap(const std::vector<SeenPiece>& pieces, eng::Vec2 last, bool slip) {
    int best = -1;
    float bestDistance = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces[i].outline) continue;
        float d = Sq(pieces[i].at - last);
        if (best < 0 || d < bestDistance) best = static_cast<int>(i), bestDistance = d;
    }
    if (best < 0 || !slip) return best;
    // The finger lands short of the groove it aimed at, on the shape beside it.
    eng::Vec2 aim = pieces[static_cast<size_t>(best)].at;
    int inside = -1;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces[i].shape) continue;
        float d = Sq(pieces[i].at - aim);
        if (inside < 0 || d < bestDistance) inside = static_cast<int>(i), bestDistance = d;
    }
    // With no shape piece in sight a slip still taps the groove.
    return inside >= 0 ? inside : best;
}

void RegisterCandyCarveTactic() {
    RegisterTactic(CandyCarve::kTypeName,
                   [](SingleLevelController& level) { return std::make_unique<CandyCarveTactic>(level); });
}

}  // namespace game
