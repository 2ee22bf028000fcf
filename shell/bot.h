// The auto-player: plays the game through the same pointer events a person's finger makes. Each
// frame it looks at what the screen shows (which screen, where the buttons are, what the level's
// own display tells), decides with a person's reaction time, and moves its one finger. Mini-games
// are played by a BotTactic of their kind; the shell's screens by the Bot itself.
//
//   Bot bot({seed, skill});
//   bot.Step(dt, touches);  // after each frame's layout; deliver `touches` at the next frame's start
//   while (bot.TakeResult(r)) print(ResultJson(r));
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/math.h"
#include "core/random.h"
#include "core/ref.h"
#include "ui/pointer.h"

namespace eng { class Object; }

namespace game {

class SingleLevelController;
class StageController;

struct BotSettings {
    uint64_t seed = 1;
    float skill = 1;            // 0..1: 1 reacts in time to every danger; below, misses some
    float videoChance = 0.2f;   // 0..1: how often it asks for the video payout or the video skip
    long stuckFrames = 18000;   // frames one screen may last before the game counts as stuck (5 min)
    float shopChance = 0.25f;   // 0..1: how often a home screen starts with a shop visit
};

// One level result as the player saw it.
struct BotResult {
    int level = 0;          // the level number played
    int templateIndex = 0;  // the Level_<n> template it was built from
    std::string game;       // the mini-game's name
    int season = 0;
    bool win = false;
    int coins = 0;          // saved coins once the payout is done
    long frames = 0;        // from the start tap to the result
};
// {"level":1,"template":1,"game":"RedLight","season":0,"result":"win","coins":400,"frames":1830}
std::string ResultJson(const BotResult& r);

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
struct BotMind {
    eng::Random rng;
    float skill = 1;
    float Reaction() { return rng.Range(0.2f, 0.35f); }
    // Whether it notices a danger in time (always at skill 1).
    bool ReactsInTime() { return skill >= 1 || rng.Value() < skill; }
};

// How the bot plays one kind of mini-game, stepped once per frame while the level is live.
class BotTactic {
public:
    virtual ~BotTactic() = default;
    virtual void Step(BotHand& hand, BotMind& mind, float dt) = 0;
};
// Red light, green light as the player sees it: the light and the doll's head. A turn of the
// head warns of a red light once the doll has stood with its back turned (the turn back after a
// red light is no danger). In time (always at skill 1) it lets go a reaction time after the
// warning, which beats the doll's 0.6-0.9 s turn; a miss is a stop 0.8-1.6 s late, or none.
class RedLightReflex {
public:
    // One frame; true while the finger should stay down and run.
    bool Step(bool redLight, bool dollTurning, BotMind& mind, float dt);

private:
    float t_ = 0;
    bool danger_ = false, settled_ = false, sawRed_ = false;
    float stopAt_ = -1, runAt_ = 0;
};

// The tactic for the level's kind; kinds without one get a plain hold-and-run-forward.
std::unique_ptr<BotTactic> MakeBotTactic(SingleLevelController& level);

// The centre of a laid-out element in pixels; false when it has no layout yet.
bool ScreenCentre(const eng::Object* element, eng::Vec2& out);
// True when a tap at the element's centre would reach it (shown, and nothing covers it).
bool IsTouchable(const eng::Object* element);

class Bot {
public:
    explicit Bot(const BotSettings& settings = {});
    ~Bot();
    // Looks at the screen the last layout placed and moves the finger; the new pointer events are
    // appended to `touches`. `dt`: seconds of real time since the last step.
    void Step(float dt, std::vector<BotTouch>& touches);
    // Hands over the oldest finished result; false when there is none.
    bool TakeResult(BotResult& out);
    // Empty while the game moves on; otherwise what the bot has been waiting for too long.
    const std::string& Stuck() const { return stuck_; }

private:
    enum class Screen { None, Home, Playing, Over, Reward, Loss, Rating, Ad };
    Screen Look(StageController* stage) const;
    void Act(Screen screen, StageController* stage, float dt);
    void TapButton(eng::Object* button);
    void FinishAttempt(StageController* stage);
    // A home screen's shop visit: open, buy the first affordable card in view, close. True while
    // the visit still needs the finger.
    bool VisitShop();
    // The first run's skin offer: a slot, then the confirm button. True while it is open.
    bool AnswerSkinOffer(StageController* stage);

    BotSettings settings_;
    BotMind mind_;
    BotHand hand_;
    std::unique_ptr<BotTactic> tactic_;
    eng::Ref<StageController> stage_;
    Screen screen_ = Screen::None;
    float now_ = 0;
    float adSince_ = -1;  // when the full-screen ad now showing appeared
    float actAt_ = 0;      // when the next decision on this screen is due
    int tries_ = 0;        // decisions made on this screen
    long screenFrames_ = 0;
    bool attempt_ = false; // a level was started and its result has not been handed over
    bool resultSeen_ = false;
    BotResult current_;
    std::vector<BotResult> results_;
    std::string stuck_;
    // Shopping draws from its own stream, so a visit never shifts the play's choices.
    eng::Random shopRng_;
    enum class Visit { Undecided, Skip, Going, Done } visit_ = Visit::Undecided;
    int visitTab_ = 0;
    bool bought_ = false;
};

}  // namespace game
