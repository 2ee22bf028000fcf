// Glass bridge: the season's bridge length, the glow, the choices by half of the screen, the fall
// through a wrong pane and the revive, the contestants' crossing, in a small world of a bridge 10 m
// over the floor built from a pair of plain panes; the auto-player's memory on its own; and on the
// booted game the revive and hint buttons and the auto-player on every template at several seasons.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "frame/game_data.h"
#include "frame/global_controller.h"
#include "frame/kit/revive_offer.h"
#include "frame/stage.h"
#include "minigames/course/glass_bridge/glass_bridge.h"
#include "minigames/course/glass_bridge/glass_models.h"
#include "minigames/course/glass_bridge/glass_tactic.h"
#include "minigames/course/glass_bridge/ui_glass_bridge.h"
#include "render/components.h"
#include "render/mesh_builders.h"
#include "shell/level_controller.h"
#include "store/kv_store.h"
#include "tests/minigames/booted_level.h"
#include "tests/minigames/kind_scene.h"
#include "tests/shell/bot_fixture.h"
#include "tests/shell/character_scene.h"
#include "tests/shell/game_fixture.h"
#include "time/clock.h"
#include "ui/rect_transform.h"
#include "ui/ui_system.h"
#include "ui/widgets.h"

namespace game::testing {
namespace {

using eng::Vec3;

TEST(GlassRules, TheBridgeGrowsWithTheSeasonAndTheCrowdUpToItsCap) {
    struct Case { int start, most, season, contestants, pairs; } cases[] = {
        {5, 10, 1, 8, 7}, {5, 10, 2, 8, 8}, {5, 10, 4, 8, 9}, {5, 10, 6, 8, 10}, {5, 10, 20, 8, 10},
        {5, 10, 0, 0, 5}, {5, 10, 1, 0, 5}, {5, 10, 3, 0, 7}, {5, 10, 5, 3, 8}, {4, 10, 0, 7, 5},
        {0, 10, 0, 0, 1},  // never a bridge without a pair to cross
        {8, 6, 0, 0, 6},   // the cap holds a template's own start too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "start " << c.start << ", season " << c.season << ", contestants " << c.contestants);
        EXPECT_EQ(GlassBridge::SeasonBridgeLength(c.start, c.most, c.season, c.contestants), c.pairs);
    }
}

TEST(GlassRules, ATapFromTheMiddleOfTheScreenOnChoosesTheRightPane) {
    struct Case { float x; int side; } cases[] = {{0, 0}, {269.9f, 0}, {270, 1}, {539, 1}};
    for (const Case& c : cases) EXPECT_EQ(UIGlassBridge::SideOf(c.x, 540), c.side) << c.x;
}

// A bridge of three pairs 3 m apart, 10 m over the floor, from a pair of the real pane models with
// a glow and a broken pane of three pieces; the player on its start, `contestants` behind it, and
// a display with its pad, hints, hint button and revive offer. No camera: the start sequence runs
// one second after the start, as when the camera has arrived.
class GlassScene : public KindScene {
protected:
    static constexpr float kHigh = 10, kSpread = 2.6f;
    void Build(int contestants) {
        eng::GameClock().Reset();
        eng::Ui().Layout(540, 960);
        GlobalController::SeasonIndex = 0;
        stage = RecordingStage::Put(world);

        game = world.CreateObject("Level")->AddComponent<GlassBridge>();
        SingleLevelController::SetCurrent(game);
        game->startBridgeLength = 3;
        game->maxBridgeLength = 3;
        game->glassPairSize = 3;
        game->destinationOffset = 4;
        eng::Object* bridge = Child("Bridge", game->GetObject(), {0, kHigh, 3});
        game->bridge = bridge;
        game->destination = Child("Destination", bridge, {0, 0, 0});
        game->glassPairTemplate = PairTemplate();
        game->playerCharacter = Runner({0, kHigh, -0.2f}, MoveMode::None, CharacterType::Player);
        game->playerCharacter->indicator = Child("Ring", game->playerCharacter->GetObject(), {});
        for (int k = 0; k < contestants; ++k)
            game->aiCharacters.emplace_back(Runner({-1.5f + k, kHigh, -2}, MoveMode::None));

        eng::Object* hud = SleepingDisplay();
        ui = hud->AddComponent<UIGlassBridge>();
        eng::Object* pad = Child("TouchPad", hud, {});
        pad->AddComponent<eng::RectTransform>()->SetStretch();
        ui->touchPad = pad->AddComponent<eng::Image>();
        for (const char* name : {"HintStart", "HintWatch", "HintChoose"}) ui->tut.emplace_back(Child(name, hud, {}));
        ui->canvasBtnHint = Child("HintButton", hud, {})->AddComponent<eng::CanvasGroup>();
        offer = Revive(hud, ui->canvasRevive);
        game->ui = ui;
        hud->SetActive(true);
        Frames(1);
        game->SetUp();
    }
    GlassPair* PairTemplate() {
        eng::Object* root = world.CreateObject("PairTemplate");
        root->SetActive(false);
        auto* pair = root->AddComponent<GlassPair>();
        for (float x : {-kSpread / 2, kSpread / 2}) {
            eng::Object* pane = Child(x < 0 ? "GlassA" : "GlassB", root, {x, 0, 0});
            pane->AddComponent<eng::MeshRenderer>();
            pane->AddComponent<GlassPaneModel>();
            (x < 0 ? pair->GlassA : pair->GlassB) = pane->GetComponent<eng::MeshRenderer>();
        }
        eng::Object* hint = Child("Hint", root, {});
        hint->AddComponent<eng::MeshRenderer>();
        hint->AddComponent<GlassGlowModel>();
        pair->Hint = hint->GetComponent<eng::MeshRenderer>();
        pair->fragment = Child("Fragment", root, {});
        for (float x : {-0.5f, 0.0f, 0.5f}) {
            eng::Object* piece = Child("Piece", pair->fragment.Get(), {x, -0.04f, 0});
            piece->AddComponent<eng::Rigidbody>()->mass = 0.4f;
            piece->AddComponent<eng::BoxCollider>()->size = {0.3f, 0.08f, 0.5f};
        }
        pair->refresh = true;
        return pair;
    }
    HyperCharacter* Player() const { return game->playerCharacter.Get(); }
    GlassPair* Pair(int i) const { return game->listGlassPairs[static_cast<size_t>(i)].Get(); }
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    bool Until(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) Frames(1);
        return done();
    }
    // The home screen's tap, then the glow to its end.
    void StartAndWatch() {
        stage->StartLevel();
        ASSERT_TRUE(Until([&] { return game->IsLevelReady; }, 12));
    }
    void TapSide(int side) { ui->OnPointerDown({{side ? 400.0f : 100.0f, 600}}); }
    // One jump to `side` of the next pair and its landing.
    void Jump(int side) {
        TapSide(side);
        Seconds(0.8f);
    }
    float Horizontal(Vec3 a, Vec3 b) const { return std::hypot(a.x - b.x, a.z - b.z); }

    GlassBridge* game = nullptr;
    UIGlassBridge* ui = nullptr;
    ReviveOffer* offer = nullptr;
};

TEST_F(GlassScene, SetUpLaysThePairsAlongTheBridgeWithTheGlowOnTheSafePaneAndTheLandingBeyond) {
    Build(2);
    ASSERT_EQ(game->bridgeLength, 3);
    ASSERT_EQ(game->listGlassPairs.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        GlassPair* pair = Pair(i);
        EXPECT_NEAR(pair->GetTransform().LocalPosition().z, 3.0f * static_cast<float>(i), 1e-4f);
        EXPECT_TRUE(pair->GetObject()->ActiveSelf());
        Vec3 glow = pair->Hint->GetTransform().Position(), safe = pair->PanePosition(pair->RightIndex);
        EXPECT_NEAR(Horizontal(glow, safe), 0, 1e-4f);
        EXPECT_NEAR(glow.y, safe.y + 0.01f, 1e-4f);
        EXPECT_NEAR(Horizontal(pair->fragment->GetTransform().Position(), pair->PanePosition(1 - pair->RightIndex)), 0, 1e-4f);
        EXPECT_FALSE(pair->fragment->ActiveSelf());
        EXPECT_EQ(pair->fragments.size(), 3u);
        EXPECT_EQ(pair->HintAlpha(), 0);
    }
    EXPECT_NEAR(game->destination->GetTransform().LocalPosition().z, 6 + 4, 1e-4f);
    EXPECT_TRUE(ui->tut[0]->ActiveSelf());
    EXPECT_EQ(stage->MainCharacter.Get(), Player());
    EXPECT_TRUE(Player()->indicator->ActiveSelf()) << "the player's marker shows among contestants";
    EXPECT_FLOAT_EQ(game->startY, kHigh);
    EXPECT_EQ(game->aiCharacterStepIndexes, (std::vector<int>{0, 0}));
}

TEST_F(GlassScene, AloneOnTheBridgeThePairsGlowOneByOneThenAllTogetherAndThenThePlayerMayChoose) {
    Build(0);
    EXPECT_FALSE(Player()->indicator->ActiveSelf());
    ui->OnPointerDown({{270, 600}});  // the first tap starts the level
    ui->OnPointerDown({{270, 600}});
    EXPECT_EQ(stage->starts, 1);
    EXPECT_TRUE(ui->tut[1]->ActiveSelf());
    EXPECT_FALSE(ui->tut[0]->ActiveSelf());
    // The start sequence begins when the camera is due (1 s); the first glow comes 1 s later and
    // each next one 0.3 s after it; then a second, and every pair at once.
    auto lit = [&] {
        std::vector<bool> on;
        for (int i = 0; i < 3; ++i) on.push_back(Pair(i)->HintAlpha() > 0.5f);
        return on;
    };
    Seconds(2.2f);
    EXPECT_EQ(lit(), (std::vector<bool>{true, false, false}));
    Seconds(0.3f);
    EXPECT_EQ(lit(), (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(game->IsLevelReady);
    TapSide(0);  // a tap while the glass glows chooses nothing
    Seconds(1.0f);
    EXPECT_EQ(lit(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(game->stepIndex, 0);
    EXPECT_FALSE(Player()->GetTransform().Position().z > 0);
    Seconds(0.8f);
    EXPECT_EQ(lit(), (std::vector<bool>{true, true, true})) << "all together at the end";
    ASSERT_TRUE(Until([&] { return game->IsLevelReady; }, 1));
    EXPECT_FALSE(ui->tut[1]->ActiveSelf());
    EXPECT_TRUE(ui->tut[2]->ActiveSelf());
    EXPECT_TRUE(ui->IsPadShown());
}

TEST_F(GlassScene, SafeStepsCrossTheBridgeToTheLandingAndWin) {
    Build(0);
    StartAndWatch();
    eng::CanvasGroup* hintButton = ui->canvasBtnHint.Get();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(game->IsLevelReady);
        int side = Pair(i)->RightIndex;
        TapSide(side);
        EXPECT_FALSE(game->IsLevelReady) << "no choice while in the air";
        TapSide(1 - side);  // ignored mid-jump
        Seconds(0.8f);
        EXPECT_TRUE(Pair(i)->IsRightIndexRevealed);
        EXPECT_EQ(Player()->CurrentState, CharacterState::Idle);
        if (i < 2) {
            EXPECT_LT(Horizontal(Player()->GetTransform().Position(), Pair(i)->PanePosition(side)), 1e-3f);
        }
        // The hint button comes with the second jump.
        EXPECT_EQ(Shown(hintButton), i >= 1);
    }
    ASSERT_TRUE(Until([&] { return Player()->CurrentState == CharacterState::Win; }, 2));
    Vec3 landed = Player()->GetTransform().Position(), spot = game->destination->GetTransform().Position();
    EXPECT_LT(Horizontal(landed, spot), 1e-3f);
    EXPECT_NEAR(landed.y, kHigh, 1e-3f);
    EXPECT_TRUE(stage->results.empty()) << "the result waits a second";
    Seconds(1.1f);
    EXPECT_EQ(stage->results, std::vector<bool>{true});
    EXPECT_FALSE(ui->IsPadShown());
    EXPECT_FALSE(ui->tut[2]->ActiveSelf());
    Seconds(0.3f);
    EXPECT_FALSE(Shown(hintButton));
}

TEST_F(GlassScene, AWrongPaneShattersThePlayerFallsThroughAndOneReviveCarriesOnFromThatPair) {
    Build(0);
    StartAndWatch();
    Jump(Pair(0)->RightIndex);
    GlassPair* pair = Pair(1);
    int wrong = 1 - pair->RightIndex;
    Jump(wrong);
    EXPECT_EQ(Player()->CurrentState, CharacterState::Die);
    EXPECT_FALSE(pair->Glass(wrong)->Enabled());
    EXPECT_TRUE(pair->Glass(1 - wrong)->Enabled());
    EXPECT_TRUE(pair->fragment->ActiveSelf());
    for (auto& piece : pair->fragments) EXPECT_FALSE(piece->isKinematic);
    EXPECT_FALSE(ui->IsPadShown());
    EXPECT_FALSE(Player()->indicator->ActiveSelf());
    // The body falls through the hole; the offer comes 2 s after the fall, and time stands still.
    Seconds(1.5f);
    EXPECT_LT(Player()->GetTransform().Position().y, kHigh - 3);
    EXPECT_FALSE(offer->WasOffered());
    ASSERT_TRUE(Until([&] { return offer->WasOffered(); }, 1));
    EXPECT_EQ(eng::GameClock().TimeScale(), 0);
    EXPECT_TRUE(stage->results.empty());

    game->Revive();  // the video paid
    EXPECT_EQ(Player()->CurrentState, CharacterState::Idle);
    EXPECT_FALSE(Player()->isTossed);
    ASSERT_TRUE(Until([&] { return game->IsLevelReady && eng::GameClock().TimeScale() == 1; }, 3));
    Vec3 at = Player()->GetTransform().Position();
    EXPECT_LT(Horizontal(at, pair->PanePosition(pair->RightIndex)), 1e-3f) << "on the safe pane of the pair it fell through";
    EXPECT_NEAR(at.y, kHigh, 1e-3f);
    EXPECT_EQ(game->stepIndex, 2);
    EXPECT_TRUE(Shown(ui->canvasBtnHint.Get())) << "the hint button is back";
    EXPECT_TRUE(ui->IsPadShown());
    EXPECT_FALSE(Player()->indicator->ActiveSelf()) << "alone, the player has no marker";

    // A second fall ends the level lost, a second after it, with no second offer.
    Jump(1 - Pair(2)->RightIndex);
    EXPECT_EQ(Player()->CurrentState, CharacterState::Die);
    Seconds(1.2f);
    EXPECT_EQ(stage->results, std::vector<bool>{false});
    EXPECT_EQ(eng::GameClock().TimeScale(), 1);
}

TEST_F(GlassScene, SkippingTheReviveLosesAndTakesTheHintButtonAway) {
    Build(0);
    StartAndWatch();
    Jump(Pair(0)->RightIndex);
    Jump(1 - Pair(1)->RightIndex);
    ASSERT_TRUE(Until([&] { return offer->IsShown(); }, 3));
    game->SkipRevive();
    EXPECT_EQ(stage->results, std::vector<bool>{false});
    Seconds(0.5f);
    EXPECT_FALSE(Shown(ui->canvasBtnHint.Get()));
}

TEST_F(GlassScene, AFallenPaneBreaksOnceAndWhoeverStepsThereNextFallsThroughTheHole) {
    Build(0);
    GlassPair* pair = Pair(0);
    int wrong = 1 - pair->RightIndex;
    EXPECT_FALSE(pair->OnStep(wrong));
    Seconds(0.2f);
    std::vector<Vec3> falling;
    for (auto& piece : pair->fragments) falling.push_back(piece->GetTransform().Position());
    EXPECT_FALSE(pair->OnStep(wrong));
    Frames(1);
    for (size_t k = 0; k < falling.size(); ++k)
        EXPECT_LT((pair->fragments[k]->GetTransform().Position() - falling[k]).Length(), 0.5f) << "not kicked again";
    EXPECT_TRUE(pair->OnStep(pair->RightIndex));
    StartAndWatch();
    Jump(wrong);
    EXPECT_EQ(Player()->CurrentState, CharacterState::Die);
}

TEST_F(GlassScene, ContestantsCrossOnTheirOwnAndTakeTheSafePaneOfARevealedPair) {
    Build(4);
    Pair(0)->OnStep(Pair(0)->RightIndex);  // someone has stood on the first pair
    stage->StartLevel();
    // The crossings start when the first glow ends; each contestant waits 1 to 3 s a jump.
    ASSERT_TRUE(Until([&] { return game->isLevelStarted; }, 6));
    Seconds(4.0f);
    GlassPair* first = Pair(0);
    eng::Vec2 half = first->PaneHalfSize(first->RightIndex);
    for (size_t c = 0; c < game->aiCharacters.size(); ++c) {
        SCOPED_TRACE(c);
        EXPECT_GE(game->aiCharacterStepIndexes[c], 1) << "every one landed safely on the first pair";
    }
    // Left to themselves a while, each ends on the far side or fallen; standing on the bridge
    // (at the glass's height) it is always on a pane, whatever spot of it a jump picked.
    int offPane = 0;
    for (int i = 0; i < 20 * 60; ++i) {
        Frames(1);
        for (auto& c : game->aiCharacters) {
            Vec3 p = c->GetTransform().Position();
            if (std::fabs(p.y - kHigh) > 1e-3f || p.z < 1.5f || p.z > 9.5f) continue;
            float pairZ = 3 + 3 * std::round((p.z - 3) / 3);
            float dx = std::min(std::fabs(p.x + kSpread / 2), std::fabs(p.x - kSpread / 2));
            offPane += dx > half.x || std::fabs(p.z - pairZ) > half.y;
        }
    }
    EXPECT_EQ(offPane, 0);
    for (auto& c : game->aiCharacters)
        EXPECT_TRUE(c->CurrentState == CharacterState::Win || c->CurrentState == CharacterState::Die);
    EXPECT_TRUE(stage->results.empty()) << "the contestants' falls and arrivals decide nothing";
}

// ---- the auto-player's memory

TEST(GlassMemoryTest, AttentiveItKeepsEveryGlowAbsentMindedSomeAndABrokenPaneAlways) {
    BotMind mind;
    mind.rng.Seed(5);
    GlassMemory sharp, vague;
    int kept = 0;
    for (int pair = 0; pair < 200; ++pair) {
        sharp.Glimpse(pair, pair % 2, true, mind);
        vague.Glimpse(pair, pair % 2, false, mind);
        EXPECT_EQ(sharp.Known(pair), pair % 2);
        if (vague.Known(pair) >= 0) {
            EXPECT_EQ(vague.Known(pair), pair % 2);
            ++kept;
        }
    }
    EXPECT_GT(kept, 30);
    EXPECT_LT(kept, 100);
    EXPECT_EQ(vague.Known(500), -1) << "never a pane it was not shown";
    vague.SeeBroken(500, 1);
    EXPECT_EQ(vague.Known(500), 0);
}

// ---- the booted game

class GlassGame : public BootedLevel<GlassBridge> {
protected:
    void TapSide(int side) { Tap({side ? 405.0f : 135.0f, 600}); }
    void StartAt(int level) {
        SaveLevel(level);
        Launch();
        ToHomeScreen();
        ASSERT_TRUE(Level());
        Tap({270, 480});  // the home screen's tap starts the stage
        ASSERT_TRUE(Until([&] { return Level()->IsLevelReady; }, 15));
    }
};

TEST_F(GlassGame, TheReviveButtonPutsThePlayerBackAndTheHintButtonReplaysTheGlow) {
    StartAt(LevelController::LevelsOfKind(RECESS_CONTENT_DIR, "GlassBridge").at(0));
    GlobalController::Instance()->ForTesting = true;  // the videos pay at once
    GlassBridge* level = Level();
    UIGlassBridge* hud = level->ui.Get();
    TapSide(level->listGlassPairs[0]->RightIndex);
    ASSERT_TRUE(Until([&] { return level->IsLevelReady; }, 2));
    GlassPair* pair = level->listGlassPairs[1].Get();
    TapSide(1 - pair->RightIndex);
    ReviveOffer* offer = ReviveOffer::On(hud->canvasRevive.Get(), nullptr);
    ASSERT_TRUE(Until([&] { return offer->IsShown(); }, 4));
    Tap(CentreOf(offer->btnRevive.Get()));
    ASSERT_TRUE(Until([&] { return level->IsLevelReady && eng::GameClock().TimeScale() == 1; }, 3));
    EXPECT_EQ(level->playerCharacter->CurrentState, CharacterState::Idle);
    EXPECT_EQ(level->stepIndex, 2);
    ASSERT_TRUE(Until([&] { return Shown(hud->canvasBtnHint.Get()); }, 1));

    eng::Object* button = hud->canvasBtnHint->GetTransform().Find("Button")->GetObject();
    Tap(CentreOf(button));
    // The glow starts over from the first pair a second later; the contestants carry on as they were.
    ASSERT_TRUE(Until([&] { return level->listGlassPairs[0]->HintAlpha() > 0.5f; }, 2));
    EXPECT_TRUE(level->IsLevelReady) << "the player may go on choosing meanwhile";
    EXPECT_FALSE(Stage()->IsOver);
}

using GlassBot = BotFixture;

TEST_F(GlassBot, ASkilledBotWinsEveryTemplateAtEverySeasonAndAClumsyOneMostlyLoses) {
    std::vector<int> levels = LevelsOfKind(GlassBridge::kTypeName);
    ASSERT_EQ(levels.size(), 2u);
    EverySeason shares = PlayEverySeason(levels, "GlassBridge");
    EXPECT_EQ(shares.skilledWins, shares.skilledGames);
    EXPECT_LE(shares.clumsyWins, shares.clumsyGames / 4);
}

}  // namespace
}  // namespace game::testing
