#include "frame/autoplay.h"

#include <map>

#include "core/object.h"
#include "frame/single_level_controller.h"
#include "ui/rect_transform.h"
#include "ui/ui_system.h"
#include "ui/widgets.h"

namespace game {

namespace {
constexpr float kTapSeconds = 0.08f;
constexpr float kDragPixels = 60;
constexpr float kDragStepPixels = 12;

std::map<std::string, TacticMaker>& Tactics() {
    static std::map<std::string, TacticMaker> tactics;
    return tactics;
}
}  // namespace

void RegisterTactic(const std::string& levelType, TacticMaker make) { Tactics()[levelType] = std::move(make); }

std::unique_ptr<BotTactic> MakeTactic(SingleLevelController& level) {
    auto it = Tactics().find(level.TypeName());
    return it == Tactics().end() ? nullptr : it->second(level);
}

eng::Vec2 ScreenPoint(float fx, float fy) {
    eng::Vec2 s = eng::Ui().ScreenSize();
    return {s.x * fx, s.y * fy};
}

// Where a person puts the thumb to start or to run: low in the middle of an upright phone.
eng::Vec2 ThumbPoint() { return ScreenPoint(0.5f, 0.72f); }

bool IsInside(const eng::Object* o, const eng::Object* root) {
    for (; o; o = o->Parent())
        if (o == root) return true;
    return false;
}

bool Shown(const eng::CanvasGroup* g) {
    return g && g->GetObject()->ActiveInHierarchy() && g->interactable && g->alpha > 0.5f;
}

bool ScreenCentre(const eng::Object* element, eng::Vec2& out) {
    const eng::RectTransform* rt = element ? element->GetComponent<eng::RectTransform>() : nullptr;
    if (!rt || !rt->LaidOut()) return false;
    out = rt->LocalToScreenPoint(rt->GetRect().Center());
    return true;
}

bool IsTouchable(const eng::Object* element) {
    eng::Vec2 p;
    if (!element || !element->ActiveInHierarchy() || !ScreenCentre(element, p)) return false;
    return IsInside(eng::Ui().Raycast(p), element);
}

// Holds the finger down at `from` and slides it the way of `dir` (x right, y forward, which is up
// the screen), as a thumb pushes a stick. The stick centres where the slide begins: one short step
// from the press.
void Push(BotHand& hand, eng::Vec2 from, eng::Vec2 dir) {
    if (hand.IsTapping()) return;
    if (!hand.IsDown()) {
        hand.Press(from);
        return;
    }
    eng::Vec2 press = hand.PressPosition();
    eng::Vec2 centre{press.x, press.y - kDragStepPixels};
    eng::Vec2 at = hand.Position();
    if (at == press) {
        hand.MoveTo(centre);
        return;
    }
    eng::Vec2 target{centre.x + dir.x * kDragPixels, centre.y - dir.y * kDragPixels};
    eng::Vec2 way = target - at;
    float length = way.Length();
    if (length < 0.5f) return;
    hand.MoveTo(length <= kDragStepPixels ? target : at + way * (kDragStepPixels / length));
}

void BotHand::Press(eng::Vec2 pixel) {
    if (down_) Release();
    down_ = true;
    at_ = pressedAt_ = pixel;
    events.push_back({eng::PointerPhase::Down, pixel, 0});
}

void BotHand::MoveTo(eng::Vec2 pixel) {
    if (!down_) return;
    at_ = pixel;
    events.push_back({eng::PointerPhase::Move, pixel, 0});
}

void BotHand::Release() {
    if (!down_) return;
    down_ = false;
    tapLeft_ = 0;
    events.push_back({eng::PointerPhase::Up, at_, 0});
}

void BotHand::Tap(eng::Vec2 pixel) {
    Press(pixel);
    tapLeft_ = kTapSeconds;
}

void BotHand::Update(float dt) {    if (tapLeft_ <= 0) return;
    tapLeft_ -= dt;
    if (tapLeft_ <= 0) Release();
}

}  // namespace game
