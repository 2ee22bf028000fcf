// The auto-player: plays the game through the same pointer events a person's finger makes. Each
// frame it looks at what the screen shows (which screen, where the buttons are, what the level's
// own display tells), decides with a person's reaction time, and moves its one finger. Mini-games
// are played by a BotTactic of their kind; the shell's screens and every kind's revive offer by
// the Bot itself.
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
#include "frame/autoplay.h"
#include "ui/pointer.h"

namespace eng { class Object; }

namespace game {

class ReviveOffer;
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
    enum class Screen { None, Home, Playing, Over, Reward, Loss, Rating, Ad, Count };
    static const char* ScreenName(Screen screen);  // for the stuck message: "home", "ad", ...
    Screen Look(StageController* stage) const;
    void Act(Screen screen, StageController* stage, float dt);
    void TapButton(eng::Object* button);
    void FinishAttempt(StageController* stage);
    // A home screen's shop visit: open, buy the first affordable card in view, close. True while
    // the visit still needs the finger.
    bool VisitShop();
    // The first run's skin offer: a slot, then the confirm button. True while it is open.
    bool AnswerSkinOffer(StageController* stage);
    // The revive offer of the level being played while it shows, or null. Every kind's display
    // carries one, so the answer is the same for all: the finger lifted, a reaction time, the
    // video sometimes, and the skip when no video came.
    ReviveOffer* ShownReviveOffer() const;
    void AnswerRevive(ReviveOffer& offer);

    BotSettings settings_;
    BotMind mind_;
    BotHand hand_;
    std::unique_ptr<BotTactic> tactic_;
    float playTime_ = 0;   // seconds of play since the tactic took over
    float reviveAt_ = -1;  // when the next answer to the revive offer is due; -1: none showing
    int reviveTries_ = 0;
    bool reviveVideo_ = false;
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
