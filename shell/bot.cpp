#include "shell/bot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "characters/hyper_character.h"
#include "core/object.h"
#include "core/world.h"
#include "minigames/course/red_light/red_light.h"
#include "services/ads_controller.h"
#include "services/operator_settings.h"
#include "frame/data_controller.h"
#include "shell/game_ui_controller.h"
#include "frame/global_controller.h"
#include "shell/level_controller.h"
#include "shell/reward_room.h"
#include "shell/skin_options.h"
#include "shell/stage_controller.h"
#include "core/log.h"
#include "shell/ui_shop.h"
#include "ui/button.h"
#include "ui/rect_transform.h"
#include "ui/ui_system.h"
#include "ui/widgets.h"

namespace game {

namespace {
constexpr float kTapSeconds = 0.08f;
// A person tries again when a tap seemed to do nothing (no video ready, a missed button).
constexpr float kRetrySeconds = 1.0f;
constexpr float kDragPixels = 60;
constexpr float kDragStepPixels = 12;
// A crate is 2.2 m wide: this far to one side clears it from wherever the runner met it.
constexpr float kSidestepMetres = 2.0f;
// From a crate's side to the runner's centre when passing it: the body's radius and a margin.
constexpr float kRunnerClearance = 0.8f;
// How far ahead a runner picks its way past a crate, and the walls it keeps inside.
constexpr float kLookAheadMetres = 8.0f;
constexpr float kFieldHalfWidth = 11.0f;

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

eng::Object* FindNamed(eng::Object* root, const char* name) {
    if (!root || root->name == name) return root;
    eng::Transform* found = root->GetTransform().FindInDescendants(name);
    return found ? found->GetObject() : nullptr;
}

bool Shown(const eng::CanvasGroup* g) {
    return g && g->GetObject()->ActiveInHierarchy() && g->interactable && g->alpha > 0.5f;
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

// Kinds without a tactic of their own: hold and run forward until the level ends.
class ForwardTactic : public BotTactic {
public:
    void Step(BotHand& hand, BotMind&, float) override { Push(hand, ThumbPoint(), {0, 1}); }
};

// What the player sees of a red light level in one frame.
struct RedLightView {
    bool live = false;
    bool red = false, turning = false;
    eng::CanvasGroup* revivePanel = nullptr;
    eng::Object* skipButton = nullptr;
    eng::Object* touchPad = nullptr;
    bool hasRunner = false;
    eng::Vec3 runner;  // where the player's character stands
};

RedLightView LookAtRedLight(SingleLevelController* level) {
    RedLightView v;
    auto* game = dynamic_cast<RedLightGreenLight*>(level);
    if (!game) return v;
    v.live = true;
    v.red = game->isRedLight;
    if (const HyperCharacter* player = game->playerCharacter.Get()) {
        v.hasRunner = true;
        v.runner = player->GetObject()->GetTransform().Position();
    }
    if (const Doll* doll = game->doll.Get()) v.turning = !doll->IsDoneRotating;
    if (const UIRedLight* hud = game->redLight.Get()) {
        v.revivePanel = hud->canvasRevive.Get();
        v.skipButton = hud->btnSkipRevive.Get();
        if (eng::Image* pad = hud->touchPad.Get()) v.touchPad = pad->GetObject();
    }
    return v;
}

// A crate in the field, as seen from above: centre and half extents in metres.
struct Crate {
    float x, z, halfWidth, halfDepth;
};

void CollectCrates(const eng::Object* o, std::vector<Crate>& out) {
    if (!o->ActiveInHierarchy()) return;
    if (o->tag == "Obstacle") {
        const eng::Transform& t = o->GetTransform();
        eng::Vec3 at = t.Position(), size = t.LossyScale();
        out.push_back({at.x, at.z, std::fabs(size.x) * 0.5f, std::fabs(size.z) * 0.5f});
    }
    for (const eng::Transform* ch : o->GetTransform().Children()) CollectCrates(ch->GetObject(), out);
}

// The crate in the runner's lane within `reach` metres ahead, or null.
const Crate* CrateAhead(const std::vector<Crate>& crates, float x, float z, float reach) {
    const Crate* nearest = nullptr;
    for (const Crate& c : crates) {
        float front = c.z - c.halfDepth - z;
        if (front < -c.halfDepth * 2 || front > reach || std::fabs(c.x - x) >= c.halfWidth + kRunnerClearance) continue;
        if (!nearest || c.z < nearest->z) nearest = &c;
    }
    return nearest;
}

// Holds the touch pad and pushes forward while the reflex says run; answers the revive panel.
class RedLightTactic : public BotTactic {
public:
    explicit RedLightTactic(SingleLevelController& level) : level_(&level) {}

    void Step(BotHand& hand, BotMind& mind, float dt) override {
        t_ += dt;
        RedLightView view = LookAtRedLight(level_.Get());
        if (!view.live) {
            if (hand.IsDown() && !hand.IsTapping()) hand.Release();
            return;
        }
        if (Shown(view.revivePanel)) {
            Revive(hand, mind, view);
            return;
        }
        reviveAt_ = -1;
        reviveTries_ = 0;
        bool run = reflex_.Step(view.red, view.turning, mind, dt);
        if (hand.IsTapping()) return;
        if (!run) {
            if (hand.IsDown()) hand.Release();
            return;
        }
        // The pad wakes only once the camera has arrived: press where it takes the finger, and
        // put down again a finger that went down on something else.
        if (view.touchPad && !IsTouchable(view.touchPad)) return;
        if (hand.IsDown() && !onPad_) {
            hand.Release();
            return;
        }
        onPad_ = true;
        eng::Vec2 dir{0, 1};
        if (view.hasRunner) {
            if (!hand.IsDown()) {
                // Give the runner a moment to get going before judging its progress.
                lastRunner_ = view.runner;
                sinceCheck_ = -0.3f;
            }
            if (!cratesSeen_) {
                cratesSeen_ = true;
                if (SingleLevelController* level = level_.Get()) CollectCrates(level->GetObject(), crates_);
            }
            dir = Steer(view.runner, mind, dt);
        }
        Push(hand, PadPoint(view), dir);
    }

private:
    // A runner that makes no headway is pressed against a crate or the crowd: slide the thumb to
    // one side until it has stepped past, and to the other side when that way is blocked too.
    eng::Vec2 Steer(eng::Vec3 at, BotMind& mind, float dt) {
        sinceCheck_ += dt;
        // A turn toward the side takes the runner a while, so a sidestep is judged over longer.
        if (sinceCheck_ >= (side_ == 0 ? 0.5f : 1.5f)) {
            if (side_ == 0 && at.z - lastRunner_.z < 0.3f) {
                side_ = at.x > 8 ? -1.0f : at.x < -8 ? 1.0f : (mind.rng.Chance(0.5f) ? 1.0f : -1.0f);
                steerFromX_ = at.x;
            } else if (side_ != 0 && std::fabs(at.x - lastRunner_.x) < 0.1f) {
                side_ = -side_;
            }
            lastRunner_ = at;
            sinceCheck_ = 0;
        }
        if (side_ != 0 && std::fabs(at.x - steerFromX_) >= kSidestepMetres) side_ = 0;
        if (side_ != 0) return {side_, 0};
        return AroundCrates(at);
    }

    // Seen from afar, a crate in the lane is passed by its nearer free side, on a diagonal.
    eng::Vec2 AroundCrates(eng::Vec3 at) const {
        const Crate* crate = CrateAhead(crates_, at.x, at.z, kLookAheadMetres);
        if (!crate) return {0, 1};
        float left = crate->x - crate->halfWidth - kRunnerClearance;
        float right = crate->x + crate->halfWidth + kRunnerClearance;
        auto free = [&](float x) {
            return std::fabs(x) < kFieldHalfWidth && !CrateAhead(crates_, x, crate->z - crate->halfDepth - 1, 2);
        };
        bool goLeft = at.x - left < right - at.x;
        if (!free(goLeft ? left : right) && free(goLeft ? right : left)) goLeft = !goLeft;
        float aim = goLeft ? left : right;
        return eng::Vec2{aim - at.x, 1}.Normalized();
    }

    static eng::Vec2 PadPoint(const RedLightView& view) {
        eng::Vec2 p;
        return ScreenCentre(view.touchPad, p) ? p : ThumbPoint();
    }

    void Revive(BotHand& hand, BotMind& mind, const RedLightView& view) {
        if (hand.IsTapping()) return;
        if (hand.IsDown()) hand.Release();
        onPad_ = false;
        if (reviveAt_ < 0) {
            reviveAt_ = t_ + mind.Reaction();
            wantsVideo_ = mind.rng.Chance(0.5f);
        }
        if (t_ < reviveAt_) return;
        eng::Object* skip = view.skipButton;
        eng::Object* revive = nullptr;
        std::vector<eng::Button*> buttons;
        view.revivePanel->GetObject()->GetComponentsInChildren<eng::Button>(buttons);
        for (eng::Button* b : buttons)
            if (!skip || !IsInside(b->GetObject(), skip)) {
                revive = b->GetObject();
                break;
            }
        // The video first, sometimes; when no video comes, the skip.
        eng::Object* choice = reviveTries_ == 0 && revive && wantsVideo_ ? revive : skip;
        eng::Vec2 p;
        if (choice && IsTouchable(choice) && ScreenCentre(choice, p)) {
            hand.Tap(p);
            ++reviveTries_;
            reviveAt_ = t_ + kRetrySeconds + mind.Reaction();
        }
    }

    eng::Ref<SingleLevelController> level_;
    RedLightReflex reflex_;
    float t_ = 0;
    float reviveAt_ = -1;
    int reviveTries_ = 0;
    bool wantsVideo_ = false;
    bool onPad_ = false;  // the finger went down on the touch pad
    eng::Vec3 lastRunner_;
    float sinceCheck_ = 0;
    float side_ = 0;       // -1 left, 1 right, 0 straight on
    float steerFromX_ = 0;
    std::vector<Crate> crates_;
    bool cratesSeen_ = false;
};

// The number in a template's name ("Level_3" -> 3), or 0.
int TemplateNumber(const std::string& name) {
    size_t at = name.rfind('_');
    if (at == std::string::npos) return 0;
    char* end = nullptr;
    long n = std::strtol(name.c_str() + at + 1, &end, 10);
    return end && *end == '\0' && n > 0 ? static_cast<int>(n) : 0;
}

const char* ScreenName(int screen) {
    static const char* names[] = {"loading", "home", "level", "result", "reward", "loss", "rating"};
    return names[screen];
}
}  // namespace

std::string ResultJson(const BotResult& r) {
    return "{\"level\":" + std::to_string(r.level) + ",\"template\":" + std::to_string(r.templateIndex) +
           ",\"game\":\"" + r.game + "\",\"season\":" + std::to_string(r.season) + ",\"result\":\"" +
           (r.win ? "win" : "lose") + "\",\"coins\":" + std::to_string(r.coins) +
           ",\"frames\":" + std::to_string(r.frames) + "}";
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

void BotHand::Update(float dt) {
    if (tapLeft_ <= 0) return;
    tapLeft_ -= dt;
    if (tapLeft_ <= 0) Release();
}

bool RedLightReflex::Step(bool red, bool turning, BotMind& mind, float dt) {
    t_ += dt;
    if (!danger_) {
        if (!red && !turning) settled_ = true;
        if (red || (turning && settled_)) {
            danger_ = true;
            settled_ = false;
            sawRed_ = red;
            if (mind.ReactsInTime()) stopAt_ = t_ + mind.Reaction();
            else stopAt_ = mind.rng.Chance(0.5f) ? t_ + mind.Reaction() + mind.rng.Range(0.8f, 1.6f) : -1;
        }
    } else {
        sawRed_ = sawRed_ || red;
        if (!red && (sawRed_ || !turning)) {
            danger_ = false;
            runAt_ = t_ + mind.Reaction();
        }
    }
    if (danger_) return stopAt_ < 0 || t_ < stopAt_;
    return t_ >= runAt_;
}

std::unique_ptr<BotTactic> MakeBotTactic(SingleLevelController& level) {
    // Matched by name: a level of a kind whose mini-game is not built yet is a plain level.
    if (level.GameType == Game::RedLight && std::strcmp(level.TypeName(), RedLightGreenLight::kTypeName) == 0)
        return std::make_unique<RedLightTactic>(level);
    return std::make_unique<ForwardTactic>();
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

Bot::Bot(const BotSettings& settings) : settings_(settings) {
    // Its own stream, so the bot's choices never shift the game's draws.
    mind_.rng.Seed(settings.seed ^ 0x9E3779B97F4A7C15ull);
    mind_.skill = settings.skill;
    shopRng_.Seed(settings.seed ^ 0xC2B2AE3D27D4EB4Full);
}

Bot::~Bot() = default;

bool Bot::TakeResult(BotResult& out) {
    if (results_.empty()) return false;
    out = results_.front();
    results_.erase(results_.begin());
    return true;
}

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
    current_.coins = dc ? dc->Data.Coin : 0;
    results_.push_back(current_);
    attempt_ = resultSeen_ = false;
}

void Bot::TapButton(eng::Object* button) {
    if (hand_.IsTapping()) return;
    if (hand_.IsDown()) {
        hand_.Release();
        return;
    }
    eng::Vec2 p;
    if (!IsTouchable(button) || !ScreenCentre(button, p)) return;
    hand_.Tap(p);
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
        if (screen_ == Screen::Playing) {
            tactic_.reset();
            if (hand_.IsDown() && !hand_.IsTapping()) hand_.Release();
        }
        screen_ = screen;
        screenFrames_ = 0;
        tries_ = 0;
        actAt_ = now_ + mind_.Reaction();
        if (screen == Screen::Reward) current_.win = true;
        if (screen == Screen::Loss) current_.win = false;
        if (screen == Screen::Home && attempt_ && resultSeen_) FinishAttempt(stage);
        if (screen == Screen::Home) visit_ = Visit::Undecided;
    }
    if (attempt_ && !resultSeen_) {
        ++current_.frames;
        if (!stage || stage->IsOver) resultSeen_ = true;
    }
    Act(screen, stage, dt);

    if (++screenFrames_ > settings_.stuckFrames && stuck_.empty()) {
        stuck_ = std::string("nothing changed for ") + std::to_string(settings_.stuckFrames) + " frames on the " +
                 ScreenName(static_cast<int>(screen)) + " screen";
        LevelController* lc = LevelController::Instance();
        SingleLevelController* level = lc ? lc->Level.Get() : nullptr;
        if (stage) stuck_ += " of level " + std::to_string(stage->currentLevel);
        if (screen == Screen::Playing && level && std::strcmp(level->TypeName(), PlainLevel::kTypeName) == 0)
            stuck_ += std::string(" (a placeholder level: no ") + GameName(level->GameType) +
                      " mini-game behind it yet, so it never ends)";
    }
    touches.insert(touches.end(), hand_.events.begin(), hand_.events.end());
    hand_.events.clear();
}

bool Bot::VisitShop() {
    Shop* shop = Shop::Instance();
    if (visit_ == Visit::Undecided) visit_ = shop && shopRng_.Chance(settings_.shopChance) ? Visit::Going : Visit::Skip;
    if (visit_ != Visit::Going) return false;
    if (!shop->IsShown()) {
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
    if (!bought_ && DataController::Instance()) {
        int coins = DataController::Instance()->Data.Coin;
        for (auto& card : shop->Items(visitTab_ ? ItemType::Skin : ItemType::Headset)) {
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
    if (!offer || !offer->GetObject()->ActiveInHierarchy() || offer->options.empty() || hand_.IsTapping()) return false;
    if (!offer->selected || !offer->selected->GetObject()->ActiveSelf()) return true;  // still growing in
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
    if (screen != Screen::Ad) adSince_ = -1;
    switch (screen) {
    case Screen::Ad: {
        // Watched to the end like a player who wants the reward, then closed.
        if (adSince_ < 0) adSince_ = now_;
        if (now_ - adSince_ >= Operator().testRewardedLength + mind_.Reaction())
            if (eng::Object* ad = AdNetworkHost::ShownFullScreenAd()) TapButton(FindNamed(ad, "Close"));
        return;
    }
    case Screen::None:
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
        if (!tactic_) {
            LevelController* lc = LevelController::Instance();
            if (SingleLevelController* level = lc ? lc->Level.Get() : nullptr) tactic_ = MakeBotTactic(*level);
        }
        if (tactic_) tactic_->Step(hand_, mind_, dt);
        return;
    }
    case Screen::Reward: {
        if (now_ < actAt_) return;
        UIRewardRoom* reward = stage->uiReward.Get();
        eng::Object* root = reward ? reward->GetObject() : nullptr;
        bool video = tries_ == 0 && mind_.rng.Chance(settings_.videoChance);
        TapButton(FindNamed(root, video ? "EarnX" : "Take"));
        return;
    }
    case Screen::Loss: {
        if (now_ < actAt_) return;
        bool video = tries_ == 0 && mind_.rng.Chance(settings_.videoChance);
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
    }
}

}  // namespace game
