#include "minigames/skill/marble_play/marble_tactic.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/object.h"
#include "core/ref.h"
#include "frame/camera_controller.h"
#include "minigames/skill/marble_play/marble_play.h"
#include "minigames/skill/marble_play/ui_marble_play.h"
#include "render/components.h"
#include "ui/ui_system.h"
#include "ui/widgets.h"

namespace game {

namespace {

// The mode it picks: mostly the plain one, sometimes the hacker mode's video, now and then pro.
constexpr float kHackerChance = 0.25f, kProChance = 0.15f;
// After a tap on a mode that changed nothing (no video came), it tries the free mode.
constexpr float kRetrySeconds = 1.5f;
// Its errors, as one standard deviation: the aim (degrees) and the strength (a share of it),
// at its sharpest and where its mind is elsewhere; the skill scales between them.
constexpr float kAimSharp = 0.5f, kAimCareless = 20;
constexpr float kStrengthSharp = 0.04f, kStrengthCareless = 0.5f;
// How long the thumb takes over a swipe, seconds.
constexpr float kSwipeSeconds = 0.15f;
constexpr float kDegrees = 3.14159265f / 180;
// What one watched shot may teach about the strength (a factor on it), and how far all the
// lessons of a level may take it; within half the hole's width of it, a shot was right.
constexpr float kLessonLeast = 0.8f, kLessonMost = 1.25f, kTrimLeast = 0.7f, kTrimMost = 1.5f, kHoleHalf = 0.35f;

// A rough bell curve from the bot's uniform source.
float Gauss(BotMind& mind) {
    float s = 0;
    for (int i = 0; i < 4; ++i) s += mind.rng.Range(-1.0f, 1.0f);
    return s * 0.866f;  // about unit deviation
}

const eng::Camera* GameCamera() {
    const CameraController* rig = CameraController::Instance();
    return rig && rig->GameCamera ? rig->GameCamera->GetComponent<eng::Camera>() : nullptr;
}

bool OnScreen(eng::Vec3 world, eng::Vec2& pixel) {
    eng::Vec2 size = eng::Ui().ScreenSize();
    const eng::Camera* cam = GameCamera();
    if (!cam) {
        pixel = ThumbPoint();
        return true;
    }
    eng::Vec3 p = cam->WorldToScreenPoint(world, size);
    pixel = {p.x, p.y};
    return p.z > 0 && p.x >= 0 && p.x <= size.x && p.y >= 0 && p.y <= size.y;
}

eng::Object* Named(eng::Object* root, const char* name) {
    if (!root) return nullptr;
    eng::Transform* t = root->GetTransform().FindInDescendants(name);
    return t ? t->GetObject() : nullptr;
}

class MarbleTactic : public BotTactic {
public:
    explicit MarbleTactic(SingleLevelController& level) : level_(&level) {}

    void Step(BotHand& hand, BotMind& mind, float dt) override {
        t_ += dt;
        if (!decided_) {
            decided_ = true;
            attentive_ = mind.Attentive();
            float roll = mind.rng.Value();
            wantedMode_ = roll < kHackerChance ? 2 : roll < kHackerChance + kProChance ? 1 : 0;
            // The lapse of an absent-minded level, and a little shakiness below full skill.
            care_ = attentive_ ? (1 - mind.skill) * 0.3f : 1;
        }
        auto* game = dynamic_cast<MarblePlay*>(level_.Get());
        UIMarblePlay* hud = game ? game->ui.Get() : nullptr;
        if (!hud) return;
        if (swiping_) {
            Swipe(hand, dt);
            return;
        }
        if (hand.IsTapping()) return;
        if (hand.IsDown()) hand.Release();
        if (hud->IsModeOptionShown()) {
            ChooseMode(hand, mind, *hud);
            return;
        }
        Marble* marble = game->currentMarble.Get();
        bool ready = game->IsLevelReady && hud->isTouchPadActive && marble && hud->panel && IsTouchable(hud->panel->GetObject());
        if (!ready) {
            actAt_ = -1;
            return;
        }
        if (actAt_ < 0) actAt_ = t_ + mind.Reaction() + (attentive_ ? 0 : mind.Hesitation(0.6f));
        if (t_ < actAt_) return;
        actAt_ = -1;
        Aim(hand, mind, *game, *hud, *marble);
    }

private:
    void ChooseMode(BotHand& hand, BotMind& mind, UIMarblePlay& hud) {
        if (modeAt_ < 0) modeAt_ = t_ + mind.Reaction() + 0.4f;  // it reads the three buttons first
        if (t_ < modeAt_) return;
        // A tap that brought nothing (no video to watch): the plain mode it is.
        if (modeTries_ > 0) wantedMode_ = 0;
        static const char* kButtons[] = {"ModeNoob", "ModePro", "ModeHacker"};
        eng::Object* button = Named(hud.canvasModeOption ? hud.canvasModeOption->GetObject() : nullptr, kButtons[wantedMode_]);
        eng::Vec2 p;
        if (!IsTouchable(button) || !ScreenCentre(button, p)) return;
        hand.Tap(p);
        chosenMode_ = wantedMode_;
        ++modeTries_;
        modeAt_ = t_ + kRetrySeconds + mind.Reaction();
    }

    void Aim(BotHand& hand, BotMind& mind, MarblePlay& game, UIMarblePlay& hud, Marble& marble) {
        const eng::MeshRenderer* goal = game.goalMesh.Get();
        eng::Vec3 m = marble.GetTransform().Position();
        eng::Vec3 g = goal ? goal->GetTransform().Position() : m + eng::Vec3{0, 0, 5};
        eng::Vec2 from, hole;
        bool marbleSeen = OnScreen(m, from), holeSeen = OnScreen(g, hole);
        // Without the hole in sight it throws straight and moderately, as a person would.
        if (!holeSeen) g = m + eng::Vec3{0, 0, 5};
        float angle = (kAimSharp + (kAimCareless - kAimSharp) * care_) * Gauss(mind);
        float strength = (kStrengthSharp + (kStrengthCareless - kStrengthSharp) * care_) * Gauss(mind);
        if (attentive_) Learn(g);
        strength = (1 + strength) * trim_ - 1;
        last_ = &marble;
        lastFrom_ = m;
        const RangeFloat& bounds = game.modeForceRanges[static_cast<size_t>(std::clamp(game.mode, 0, 2))];
        eng::Vec2 swipe = aim_.Swipe(m, g, game.forceRatio, bounds, angle, strength) * hud.PixelsPerUnit();
        eng::Vec2 size = eng::Ui().ScreenSize();
        if (!marbleSeen) from = ThumbPoint();
        // The thumb starts on the marble, kept on the screen with room for the whole swipe.
        from.x = std::clamp(from.x, size.x * 0.1f, size.x * 0.9f);
        from.y = std::clamp(from.y, size.y * 0.3f, size.y * 0.95f);
        eng::Vec2 to = from + swipe;
        if (to.y < size.y * 0.02f) {
            float shift = size.y * 0.02f - to.y;
            from.y = std::min(from.y + shift, size.y * 0.99f);
            to = from + swipe;
        }
        from_ = from;
        to_ = to;
        swipeT_ = 0;
        swiping_ = true;
        hand.Press(from_);
    }

    // Where the last marble came to rest, short of the hole or past it, tells a watching player
    // how much harder or softer the next must go: the roll's length grows with the square of
    // the flick. A marble in the hole, or one stopped by another, teaches little, so each lesson
    // is held to a small step.
    void Learn(eng::Vec3 hole) {
        Marble* before = last_.Get();
        last_.Reset();
        if (!before || before->Speed() > 0.05f) return;
        eng::Vec3 stop = before->GetTransform().Position();
        if (stop.y < 0) return;  // it went in
        eng::Vec2 rolled{stop.x - lastFrom_.x, stop.z - lastFrom_.z}, wanted{hole.x - lastFrom_.x, hole.z - lastFrom_.z};
        float got = rolled.Length(), want = wanted.Length();
        if (got < 0.5f || std::fabs(got - want) < kHoleHalf) return;
        trim_ = std::clamp(trim_ * std::clamp(std::sqrt(want / got), kLessonLeast, kLessonMost), kTrimLeast, kTrimMost);
    }

    void Swipe(BotHand& hand, float dt) {
        swipeT_ += dt;
        float k = std::min(1.0f, swipeT_ / kSwipeSeconds);
        hand.MoveTo(from_ + (to_ - from_) * k);
        if (k < 1) return;
        hand.Release();
        swiping_ = false;
    }

    eng::Ref<SingleLevelController> level_;
    eng::Ref<Marble> last_;  // the marble of its last shot, watched to learn from
    eng::Vec3 lastFrom_;
    float trim_ = 1;         // what it has learnt to add to (or take from) its feel for the strength
    MarbleAim aim_;
    float t_ = 0, actAt_ = -1, modeAt_ = -1, swipeT_ = 0, care_ = 0;
    eng::Vec2 from_, to_;
    bool decided_ = false, attentive_ = true, swiping_ = false;
    int wantedMode_ = 0, chosenMode_ = -1, modeTries_ = 0;
};

}  // namespace

eng::Vec2 MarbleAim::Swipe(eng::Vec3 marble, eng::Vec3 hole, float ratio, const RangeFloat& bounds, float angleError,
                           float strengthError) const {
    float dx = hole.x - marble.x, dz = std::max(0.5f, hole.z - marble.z);
    float d = std::sqrt(dx * dx + dz * dz);
    float forward = feelSlip * std::sqrt(feelArrive * feelArrive + 2 * feelDecel * d) * dz / d;
    forward *= std::max(0.2f, 1 + strengthError);
    // What the mode lets through: a person soon learns how little a harder swipe adds.
    float lo = std::min(bounds.Min, bounds.Max), hi = std::max(bounds.Min, bounds.Max);
    float thrown = std::clamp(forward, lo, hi);
    float heading = std::atan2(dx, dz) + angleError * kDegrees;
    float side = thrown * std::tan(heading);
    if (ratio <= 1e-6f) ratio = 1;
    // Up the screen for forward, half the sideways swipe becomes sideways impulse.
    return {2 * side / ratio, -forward / ratio};
}

void RegisterMarbleTactic() {
    RegisterTactic(MarblePlay::kTypeName, [](SingleLevelController& level) { return std::make_unique<MarbleTactic>(level); });
}

}  // namespace game
