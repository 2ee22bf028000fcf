/*
 * Plays the game by touch and reports each finished level. On each frame Step asks Look which
 * screen is showing, resets the per-screen counters if that changed, lets Act choose a touch, and
 * hands the finger's events to the caller. Menus are answered after a reaction delay kept in
 * actAt_, while play is passed to a tactic made for the current level. An attempt opens with the
 * first start tap on the home screen, is marked over when its stage ends, and becomes a result on
 * the next return home.
 */
#include "shell/bot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "core/log.h"
#include "core/object.h"
#include "core/world.h"
#include "frame/data_controller.h"
#include "frame/global_controller.h"
#include "frame/kit/revive_offer.h"
#include "frame/single_level_controller.h"
#include "services/ads_controller.h"
#include "services/operator_settings.h"
#include "shell/game_ui_controller.h"
#include "shell/level_controller.h"
#include "shell/reward_room.h"
#include "shell/skin_options.h"
#include "shell/stage_controller.h"
#include "shell/ui_shop.h"
#include "ui/button.h"
#include "ui/rect_transform.h"
#include "ui/ui_system.h"
#include "ui/widgets.h"

namespace game {

namespace {
// A person tries again when a tap seemed to do nothing (no video ready, a missed button).
constexpr float kRetrySeconds = 1.0f;
// A second life is worth a video more often than a payout is.
constexpr float kReviveVideoChance = 0.5f;

eng::Object* FindNamed(eng::Object* root, const char* name) {
    // The root itself may match, and a null root gives null, so callers can pass on an object they
    // have not checked.
    if (!root || root->name == name) return root;
    eng::Transform* found = root->GetTransform().FindInDescendants(name);
    return found ? found->GetObject() : nullptr;
}

// Kinds without a tactic of their own: hold and run forward until the level ends.
class ForwardTactic : public BotTactic {
public:
    void Step(BotHand& hand, BotMind&, float) override { Push(hand, ThumbPoint(), {0, 1}); }
};

// The number in a template's name ("Level_3" -> 3), or 0.
int TemplateNumber(const std::string& name) {
    size_t at = name.rfind('_');
    if (at == std::string::npos) return 0;
    char* end = nullptr;
    long n = std::strtol(name.c_str() + at + 1, &end, 10);
    // The number must run to the end of the name: "Level_3b" gives 0, and so does "Level_", where
    // no digits leave n at 0. Act then works the template out from the level number.
    return end && *end == '\0' && n > 0 ? static_cast<int>(n) : 0;
}

}  // namespace

const char* Bot::ScreenName(Screen screen) {
    static constexpr const char* kNames[] = {"loading", "home", "level", "result", "reward", "loss", "rating", "ad"};
    static_assert(std::size(kNames) == static_cast<size_t>(Screen::Count), "every screen needs its name");
    size_t i = static_cast<size_t>(screen);
    return i < std::size(kNames) ? kNames[i] : "unknown";
}

// One line of JSON per result. `game` goes in unescaped, so it must not contain a quote or a
// backslash.
std::string ResultJson(const BotResult& r) {
    return "{\"level\":" + std::to_string(r.level) + ",\"template\":" + std::to_string(r.templateIndex) +
           ",\"game\":\"" + r.game + "\",\"season\":" + std::to_string(r.season) + ",\"result\":\"" +
           (r.win ? "win" : "lose") + "\",\"coins\":" + std::to_string(r.coins) +
           ",\"frames\":" + std::to_string(r.frames) + "}";
}

Bot::Bot(const BotSettings& settings) : settings_(settings) {
    // Its own stream, so the bot's choices never shift the game's draws.
    mind_.rng.Seed(settings.seed ^ 0x9E3779B97F4A7C15ull);
    mind_.skill = settings.skill;
    // Shop visits and skin picks draw from a second stream, so those draws take no numbers from
    // mind_.rng.
    shopRng_.Seed(settings.seed ^ 0xC2B2AE3D27D4EB4Full);
}

Bot::~Bot() = default;

// Hands results out oldest first. When there is none, `out` is left as it was.
bool Bot::TakeResult(BotResult& out) {
    if (results_.empty()) return false;
    out = results_.front();
    results_.erase(results_.begin());
    return true;
}

// The order matters. An ad counts even with no stage, and the rating, reward and loss panels are
// tested before the stage, because a finished InGame stage would otherwise be reported as Over
// while one of them waits for an answer.
Bot::Screen Bot::Look(StageController* stage) const {
    if (AdNetworkHost::ShownFullScreenAd()) return Screen::Ad;
    GameUIController* ui = GameUIController::Instance();
    if (!stage || !ui) return Screen::None;
    if (UIRateUs* rate = ui->rateUI.Get(); rate && Shown(rate->canvas.Get())) return Screen::Rating;
    if (UIRewardRoom* reward = stage->uiReward.Get(); reward && Shown(reward->canvas.Get())) return Screen::Reward;
    if (Shown(ui->resultButtons.Get()) && ui->btnReplay && ui->btnReplay->ActiveInHierarchy()) return Screen::Loss;
    if (stage->CurrentStage == StageScreen::InGame) return stage->IsOver ? Screen::Over : Screen::Playing;
    if (stage->CurrentStage == StageScreen::Home && !stage->IsOver && ui->tapToStart && ui->tapToStart->ActiveInHierarchy())
        return Screen::Home;
    return Screen::None;
}

void Bot::FinishAttempt(StageController*) {
    DataController* dc = DataController::Instance();
    // Read on the return home, after the result screens, so a payout taken there is in the figure.
    current_.coins = dc ? dc->Data.Coin : 0;
    results_.push_back(current_);
    attempt_ = resultSeen_ = false;
}

void Bot::TapButton(eng::Object* button) {
    if (hand_.IsTapping()) return;
    // A held finger cannot tap. It is lifted now, and as actAt_ does not move, the tap can follow
    // on a later frame.
    if (hand_.IsDown()) {
        hand_.Release();
        return;
    }
    eng::Vec2 p;
    if (!IsTouchable(button) || !ScreenCentre(button, p)) return;
    hand_.Tap(p);
    // Counts taps really made. A button that cannot be touched yet returns above, with no retry
    // delay, so it is tried again on the next frame.
    ++tries_;
    actAt_ = now_ + kRetrySeconds + mind_.Reaction();
}

void Bot::Step(float dt, std::vector<BotTouch>& touches) {
    now_ += dt;
    hand_.Update(dt);
    StageController* stage = StageController::Instance();
    if (stage != stage_.Get()) {
        // A new scene: whatever the finger held is gone.
        stage_ = stage;
        tactic_.reset();
        if (hand_.IsDown()) hand_.Release();
    }
    Screen screen = Look(stage);
    if (screen != screen_) {
        // Leaving play drops the tactic and lifts the finger it held, which would otherwise stay
        // pressed on the next screen. A tap in progress is left to finish.
        if (screen_ == Screen::Playing) {
            tactic_.reset();
            if (hand_.IsDown() && !hand_.IsTapping()) hand_.Release();
        }
        screen_ = screen;
        screenFrames_ = 0;
        tries_ = 0;
        // Every new screen gets its own reaction delay; the cases in Act that wait for actAt_ do
        // nothing until then.
        actAt_ = now_ + mind_.Reaction();
        if (screen == Screen::Reward) current_.win = true;
        if (screen == Screen::Loss) current_.win = false;
        // Both flags are needed: if the home screen flickers away and back after the start tap,
        // resultSeen_ is still false and the attempt goes on.
        if (screen == Screen::Home && attempt_ && resultSeen_) FinishAttempt(stage);
        if (screen == Screen::Home) visit_ = Visit::Undecided;
    }
    if (attempt_ && !resultSeen_) {
        ++current_.frames;
        // The frame that first sees the stage over, or gone, is the last one counted, so time on
        // the result screens is left out.
        if (!stage || stage->IsOver) resultSeen_ = true;
    }
    Act(screen, stage, dt);

    // Raised after Act, so the ad case can hold it down by setting it to 0. With stuckFrames at
    // 600, the message is made on the 601st frame of one screen, and only once, as stuck_ is then
    // no longer empty.
    if (++screenFrames_ > settings_.stuckFrames && stuck_.empty()) {
        stuck_ = std::string("nothing changed for ") + std::to_string(settings_.stuckFrames) + " frames on the " +
                 ScreenName(screen) + " screen";
        LevelController* lc = LevelController::Instance();
        SingleLevelController* level = lc ? lc->Level.Get() : nullptr;
        if (stage) stuck_ += " of level " + std::to_string(stage->currentLevel);
        if (screen == Screen::Playing && level && std::strcmp(level->TypeName(), PlainLevel::kTypeName) == 0)
            stuck_ += std::string(" (a placeholder level: no ") + GameName(level->GameType) +
                      " mini-game behind it yet, so it never ends)";
    }
    touches.insert(touches.end(), hand_.events.begin(), hand_.events.end());
    // Cleared once copied, so that each event is delivered a single time.
    hand_.events.clear();
}

ReviveOffer* Bot::ShownReviveOffer() const {
    // Searches the level on each call and keeps no pointer, so an offer that appears or goes
    // during play is noticed on the next frame.
    SingleLevelController* level = SingleLevelController::Current();
    if (!level) return nullptr;
    std::vector<ReviveOffer*> offers;
    level->GetObject()->GetComponentsInChildren<ReviveOffer>(offers);
    for (ReviveOffer* offer : offers)
        if (offer->IsShown()) return offer;
    return nullptr;
}

void Bot::AnswerRevive(ReviveOffer& offer) {
    if (hand_.IsTapping()) return;
    if (hand_.IsDown()) hand_.Release();
    // A negative reviveAt_ means this offer has not been considered yet. The delay and the choice
    // of video are drawn once here; drawing them each frame would let the choice flip while the
    // bot waits.
    if (reviveAt_ < 0) {
        reviveAt_ = playTime_ + mind_.Reaction();
        reviveVideo_ = mind_.rng.Chance(kReviveVideoChance);
    }
    if (playTime_ < reviveAt_) return;
    // The video first, sometimes; when no video came, the skip.
    eng::Object* revive = offer.btnRevive.Get();
    eng::Object* choice = reviveTries_ == 0 && revive && reviveVideo_ ? revive : offer.btnSkip.Get();
    eng::Vec2 p;
    if (!IsTouchable(choice) || !ScreenCentre(choice, p)) return;
    hand_.Tap(p);
    // Only the first tap may go to the video, so a second one falls to the skip button.
    ++reviveTries_;
    reviveAt_ = playTime_ + kRetrySeconds + mind_.Reaction();
}

bool Bot::VisitShop() {
    Shop* shop = Shop::Instance();
    // Decided once per arrival on the home screen, as Step sets visit_ back to Undecided only when
    // that screen appears. Without a shop no chance is drawn.
    if (visit_ == Visit::Undecided) visit_ = shop && shopRng_.Chance(settings_.shopChance) ? Visit::Going : Visit::Skip;
    if (visit_ != Visit::Going) return false;
    if (!shop->IsShown()) {
        // bought_ means the shop was dealt with and has closed again. Otherwise the star is tapped
        // up to four times (tries_ 0 to 3) before the bot gives up.
        if (bought_ || tries_ > 3) {
            // Closed again (or it never opened): on to the level.
            visit_ = Visit::Done;
            bought_ = false;
            return false;
        }
        eng::Object* star = eng::GameWorld().Find("ShopButton");
        if (!IsTouchable(star)) {
            visit_ = Visit::Done;
            return false;
        }
        visitTab_ = 0;
        TapButton(star);
        return true;
    }
    eng::Object* close = eng::GameWorld().Find("ShopClose");
    // At most one item is bought per visit: headsets are looked through first, then skins. Once
    // bought_ is set, later calls go straight to the close button.
    if (!bought_ && DataController::Instance()) {
        int coins = DataController::Instance()->Data.Coin;
        for (auto& card : shop->Items(visitTab_ ? ItemType::Skin : ItemType::Headset)) {
            // A price equal to the coins in hand can still be paid.
            if (!card || !card->btnPurchase || !card->Data || ShopPrice(*card->Data) > coins) continue;
            eng::Object* buy = card->btnPurchase->GetObject();
            if (!IsTouchable(buy)) continue;
            eng::Log::Info("bot: buys %s %d for %d coins", visitTab_ ? "skin" : "headset", card->Data->ID,
                           ShopPrice(*card->Data));
            bought_ = true;
            TapButton(buy);
            return true;
        }
        if (visitTab_ == 0 && shop->tabCanvasGroups.size() > 1 && shop->tabCanvasGroups[1]) {
            visitTab_ = 1;
            TapButton(shop->tabCanvasGroups[1]->GetObject());
            return true;
        }
    }
    bought_ = true;  // nothing it can afford: done either way
    TapButton(close);
    return true;
}

bool Bot::AnswerSkinOffer(StageController* stage) {
    SkinOptions* offer = stage ? stage->skinOptions.Get() : nullptr;
    // False lets Act lift the finger as on any waiting screen; true means the offer is being dealt
    // with.
    if (!offer || !offer->GetObject()->ActiveInHierarchy() || offer->options.empty() || hand_.IsTapping()) return false;
    if (!offer->selected || !offer->selected->GetObject()->ActiveSelf()) return true;  // still growing in
    // Taps alternate between choosing and confirming: tries_ 0 picks a random slot, 1 confirms, 2
    // picks slot 0, 3 and 4 confirm, and 5 picks slot 0 again.
    if (tries_ == 0 || tries_ % 3 == 2) {
        // A paid slot whose video never came falls back to the free one.
        size_t slot = tries_ == 0 ? static_cast<size_t>(shopRng_.Range(0, static_cast<int>(offer->options.size()))) : 0;
        TapButton(offer->options[slot] ? offer->options[slot]->GetObject() : nullptr);
    } else {
        TapButton(FindNamed(offer->GetObject(), "Confirm"));
    }
    return true;
}

void Bot::Act(Screen screen, StageController* stage, float dt) {
    GameUIController* ui = GameUIController::Instance();
    // -1 marks that no ad is being timed, so the next ad starts its own clock.
    if (screen != Screen::Ad) adSince_ = -1;
    switch (screen) {
    case Screen::Ad: {
        // Watched to the end like a player who wants the reward, then closed.
        if (adSince_ < 0) adSince_ = now_;
        // An ad may rightly run for minutes (up to 600 s): the wait for the game counts only from
        // when the video has paid and the finger goes for the close button.
        if (now_ - adSince_ < Operator().testRewardedLength) screenFrames_ = 0;
        if (now_ - adSince_ >= Operator().testRewardedLength + mind_.Reaction())
            if (eng::Object* ad = AdNetworkHost::ShownFullScreenAd()) TapButton(FindNamed(ad, "Close"));
        return;
    }
    case Screen::None:
        // The skin offer is not among the screens Look knows, so it is met here, under None.
        if (now_ >= actAt_ && AnswerSkinOffer(stage)) return;
        if (hand_.IsDown() && !hand_.IsTapping()) hand_.Release();
        return;
    case Screen::Over:
        if (hand_.IsDown() && !hand_.IsTapping()) hand_.Release();
        return;
    case Screen::Home: {
        if (now_ < actAt_ || hand_.IsTapping()) return;
        // Before the attempt starts, so a visit counts in no level's frames.
        if (!attempt_ && VisitShop()) return;
        // Skipped on repeated start taps, so a tap that did nothing keeps the same record and its
        // frame count.
        if (!attempt_) {
            LevelController* lc = LevelController::Instance();
            SingleLevelController* level = lc ? lc->Level.Get() : nullptr;
            current_ = {};
            current_.level = stage->currentLevel;
            int named = level ? TemplateNumber(level->GetObject()->name) : 0;
            current_.templateIndex = named > 0 ? named : LevelController::TemplateIndex(stage->currentLevel, stage->levelLimit);
            current_.game = level ? GameName(level->GameType) : "";
            current_.season = GlobalController::SeasonIndex;
            attempt_ = true;
            resultSeen_ = false;
        }
        hand_.Tap(ThumbPoint());
        actAt_ = now_ + kRetrySeconds;
        return;
    }
    case Screen::Playing: {
        // Made on the first playing frame that has a level; until then nothing is pressed. An ad
        // in the middle of play makes Step drop the tactic, so the play clock and the revive state
        // start afresh afterwards.
        if (!tactic_) {
            LevelController* lc = LevelController::Instance();
            if (SingleLevelController* level = lc ? lc->Level.Get() : nullptr) {
                tactic_ = MakeTactic(*level);
                if (!tactic_) tactic_ = std::make_unique<ForwardTactic>();
                playTime_ = 0;
                reviveAt_ = -1;
                reviveTries_ = 0;
            }
        }
        if (!tactic_) return;
        playTime_ += dt;
        // While an offer is up the tactic gets no steps, so the two never move the finger in the
        // same frame.
        if (ReviveOffer* offer = ShownReviveOffer()) {
            AnswerRevive(*offer);
            return;
        }
        reviveAt_ = -1;
        reviveTries_ = 0;
        tactic_->Step(hand_, mind_, dt);
        return;
    }
    case Screen::Reward: {
        if (now_ < actAt_) return;
        UIRewardRoom* reward = stage->uiReward.Get();
        eng::Object* root = reward ? reward->GetObject() : nullptr;
        // Only the first tap on this screen may choose the video. If it led nowhere, the next one
        // goes to Take.
        bool video = tries_ == 0 && mind_.rng.Chance(settings_.videoChance);
        TapButton(FindNamed(root, video ? "EarnX" : "Take"));
        return;
    }
    case Screen::Loss: {
        if (now_ < actAt_) return;
        bool video = tries_ == 0 && mind_.rng.Chance(settings_.videoChance);
        // `ui` needs no null test here: Look reports Loss only when the controller and its replay
        // button exist.
        TapButton(video ? ui->btnNextByAds.Get() : ui->btnReplay.Get());
        return;
    }
    case Screen::Rating: {
        if (now_ < actAt_) return;
        UIRateUs* rate = ui->rateUI.Get();
        if (rate->stars.empty()) return;
        int star = mind_.rng.Range(0, static_cast<int>(rate->stars.size()));
        TapButton(rate->stars[static_cast<size_t>(star)].Get());
        return;
    }
    case Screen::Count:
        return;
    }
}

}  // namespace game
