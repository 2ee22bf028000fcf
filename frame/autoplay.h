// What the auto-player's mini-game tactics stand on: its one finger (every change becomes a
// pointer event, as a person's touch would), its judgement (random source, skill, reaction time),
// the tactic interface and the list of tactics by the level controller's type name. A kind
// registers its tactic with its components; the auto-player (shell/bot.h) asks for the level's.
//
//   RegisterTactic("TugOfWar", [](SingleLevelController& l) { return std::make_unique<TugTactic>(l); });
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/math.h"
#include "core/random.h"
#include "ui/pointer.h"

namespace eng { class Object; class CanvasGroup; }

namespace game {

class SingleLevelController;

struct BotTouch {
    eng::PointerPhase phase;
    eng::Vec2 pixel;
    int finger;
};

// The bot's single finger. Every change becomes a pointer event in `events`.
class BotHand {
public:
    void Press(eng::Vec2 pixel);
    void MoveTo(eng::Vec2 pixel);
    void Release();
    // A press now and the lift a few frames later (Update lifts it).
    void Tap(eng::Vec2 pixel);
    void Update(float dt);
    bool IsDown() const { return down_; }
    bool IsTapping() const { return tapLeft_ > 0; }
    eng::Vec2 Position() const { return at_; }
    eng::Vec2 PressPosition() const { return pressedAt_; }
    std::vector<BotTouch> events;

private:
    bool down_ = false;
    eng::Vec2 at_, pressedAt_;
    float tapLeft_ = 0;
};

// The bot's judgement: its random source, its skill and its reaction times.
//
// The skill is about the share of early levels it wins, in every kind: each level, a tactic asks
// once whether the bot keeps its mind on it (`Attentive`, the chance of the skill). An attentive
// level is played as well as the bot can play it; an absent-minded one with a person's lapses (a
// stop that comes too late, a lost rhythm), which mostly lose it. Drawn per level rather than per
// danger, one lapse costs one level: a run of dangers does not multiply the misses.
struct BotMind {
    eng::Random rng;
    float skill = 1;  // 0..1
    float Reaction() { return rng.Range(0.2f, 0.35f); }
    // Once per level: whether it plays this one attentively (always at skill 1, never at 0).
    bool Attentive() { return skill >= 1 || rng.Value() < skill; }
    // A moment of doubt before acting on good news, longer the lower the skill: none at skill 1,
    // up to `most` seconds at 0.
    float Hesitation(float most) { return skill >= 1 ? 0 : rng.Range(0.0f, most) * (1 - skill); }
};

// How the bot plays one kind of mini-game, stepped once per frame while the level is live (and
// no revive offer shows: the auto-player answers that itself).
class BotTactic {
public:
    virtual ~BotTactic() = default;
    virtual void Step(BotHand& hand, BotMind& mind, float dt) = 0;
};

using TacticMaker = std::function<std::unique_ptr<BotTactic>(SingleLevelController& level)>;
// `levelType` is the level controller's type name ("RedLightGreenLight").
void RegisterTactic(const std::string& levelType, TacticMaker make);
// The tactic for the level's kind; null when its kind registered none.
std::unique_ptr<BotTactic> MakeTactic(SingleLevelController& level);

// ---- what a person sees and where the thumb goes

// A point of the screen by fractions of its width and height (0,0 top left).
eng::Vec2 ScreenPoint(float fx, float fy);
// Where a person puts the thumb to start or to run: low in the middle of an upright phone.
eng::Vec2 ThumbPoint();
// The centre of a laid-out element in pixels; false when it has no layout yet.
bool ScreenCentre(const eng::Object* element, eng::Vec2& out);
// True when a tap at the element's centre would reach it (shown, and nothing covers it).
bool IsTouchable(const eng::Object* element);
// A panel that shows and takes touches.
bool Shown(const eng::CanvasGroup* group);
bool IsInside(const eng::Object* o, const eng::Object* root);
// Holds the finger down at `from` and slides it the way of `dir` (x right, y forward, which is up
// the screen), as a thumb pushes a stick.
void Push(BotHand& hand, eng::Vec2 from, eng::Vec2 dir);

}  // namespace game
