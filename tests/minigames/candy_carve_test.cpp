// Candy carve: the candy's pieces and how they tile it; the whole level in a small world of one table
// with two boxes holding a little star candy (two pieces of shape, four of outline, two outside),
// the display's clock and hints, the camera's ray to the pieces; the auto-player's choice of piece;
// and on the booted game the auto-player on every template at several seasons.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "anim/animator.h"
#include "characters/character_anim.h"
#include "frame/constants.h"
#include "frame/global_controller.h"
#include "frame/kit/blink.h"
#include "frame/stage.h"
#include "minigames/skill/candy_carve/candy_carve.h"
#include "minigames/skill/candy_carve/candy_models.h"
#include "minigames/skill/candy_carve/candy_tactic.h"
#include "minigames/skill/candy_carve/ui_carve_candy.h"
#include "physics/rigidbody.h"
#include "render/components.h"
#include "sdk/analytics_log.h"
#include "tests/minigames/kind_scene.h"
#include "tests/shell/bot_fixture.h"
#include "tests/shell/character_scene.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace game::testing {
namespace {

using eng::Vec2;
using eng::Vec3;

float StripArea(const CandyPieceModel::Strip& s) {
    // The piece's outline: along the inner edge, back along the outer one.
    std::vector<Vec2> ring(s.inner.begin(), s.inner.end());
    ring.insert(ring.end(), s.outer.rbegin(), s.outer.rend());
    float twice = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        Vec2 a = ring[i], b = ring[(i + 1) % ring.size()];
        twice += a.x * b.y - a.y * b.x;
    }
    return std::fabs(twice) / 2;
}

TEST(CandyShapes, ThePiecesOfEveryShapeTileTheWholeCandyAndAFingerLandsOnEachOne) {
    // The shipped candy: a ring cut fine, some forty pieces, each only a few samples of the curve.
    const float radius = 1.1f, size = 0.72f, band = 0.2f;
    for (const char* shape : {"Circle", "Triangle", "Star", "Heart"}) {
        SCOPED_TRACE(shape);
        std::vector<Vec2> outline = CandyShapeOutline(shape, size);
        ASSERT_FALSE(outline.empty());
        float total = 0;
        for (auto [part, count] : {std::pair{CandyPart::Shape, 6}, {CandyPart::Outline, 44}, {CandyPart::Outer, 10}})
            for (int k = 0; k < count; ++k) {
                CandyPieceModel::Strip s = CandyPieceModel::Build(shape, part, k, count, radius, size, band);
                ASSERT_GE(s.inner.size(), 2u);
                total += StripArea(s);
                // The finger's spot lies on the piece: in the groove for its ring, inside or outside it otherwise.
                float angle = std::atan2(s.inside.x, s.inside.y), r = std::sqrt(s.inside.x * s.inside.x + s.inside.y * s.inside.y);
                float line = OutlineRadius(outline, angle);
                if (part == CandyPart::Outline) {
                    EXPECT_NEAR(r, line, 1e-3f);
                } else if (part == CandyPart::Shape) {
                    EXPECT_LT(r, line - band / 2);
                } else if (part == CandyPart::Outer) {
                    EXPECT_GT(r, line + band / 2);
                }
            }
        // Sampled curves: a few parts in a thousand short of the true disc, never over it.
        float disc = 3.14159265f * radius * radius;
        EXPECT_NEAR(total, disc, disc * 0.005f);
    }
    EXPECT_TRUE(CandyShapeOutline("Umbrella", size).empty());
    EXPECT_TRUE(CandyPieceModel::Build("Star", CandyPart::Outline, 4, 4, radius, size, band).inner.empty());
}

// Later seasons take time off the clock, never below the template's floor.
TEST(CandyRules, LaterSeasonsShortenTheClockDownToItsFloor) {
    struct Case { int duration, season; float less; int least, seconds; };
    for (const Case& c : {Case{34, 0, 0.5f, 25, 34}, Case{34, 1, 0.5f, 25, 34}, Case{34, 2, 0.5f, 25, 33},
                          Case{34, 9, 0.5f, 25, 30}, Case{34, 40, 0.5f, 25, 25}, Case{26, 7, 0, 22, 26},
                          Case{20, 10, 1, 30, 20}}) {
        SCOPED_TRACE(::testing::Message() << c.duration << " s in season " << c.season);
        EXPECT_EQ(CandyCarve::SeasonDuration(c.duration, c.season, c.less, c.least), c.seconds);
    }
}

TEST(CandyTactic, ItTracesTheGrooveFromItsLastTapAndASlipLandsOnTheShapeBesideIt) {
    std::vector<SeenPiece> pieces = {{{100, 100}, true, false}, {{300, 100}, true, false},
                                     {{290, 140}, false, true}, {{120, 150}, false, true}, {{400, 400}, false, false}};
    EXPECT_EQ(NextCarveTap(pieces, {310, 90}, false), 1);
    EXPECT_EQ(NextCarveTap(pieces, {90, 90}, false), 0);
    EXPECT_EQ(NextCarveTap(pieces, {310, 90}, true), 2);
    EXPECT_EQ(NextCarveTap(pieces, {90, 90}, true), 3);
    EXPECT_EQ(NextCarveTap({{{5, 5}, false, true}}, {0, 0}, false), -1) << "nothing left to carve";
}

// A table with two boxes 3 m apart (the first at the origin), each a closed collider with a lid and
// the box's own animator; one inactive star candy of eight pieces; the player behind the table with
// no guard to shoot it (so a loss ends in its plain death); a display with its panel, clock and three
// hints, the tutorial hand; and a camera 5 m over the first box looking straight down. No camera
// controller: every camera move arrives when it would have.
class CandyScene : public KindScene {
protected:
    void SetUp() override {
        KindScene::SetUp();
        Constants::DefineLayers();
        RegisterCandyBoxAnimation();
        GlobalController::SeasonIndex = 0;
        stage = RecordingStage::Put(world);

        game = world.CreateObject("Level")->AddComponent<CandyCarve>();
        SingleLevelController::SetCurrent(game);
        game->duration = 30;
        game->listCandyTemplates.emplace_back(Candy("Star"));
        for (float x : {0.0f, 3.0f}) game->listCandyBoxes.emplace_back(Box(x));
        game->playerCharacter = Runner({0, 0, 3}, MoveMode::None, CharacterType::Player);
        game->tutHand = Child("Hand", game->GetObject(), {});

        eng::Object* hud = SleepingDisplay();
        ui = hud->AddComponent<UICarveCandy>();
        eng::Object* panel = Child("Panel", hud, {});
        panel->AddComponent<eng::RectTransform>()->SetStretch();
        ui->panel = panel->AddComponent<eng::Image>();
        ui->timer = Child("Timer", hud, {});
        eng::Object* clock = Child("Clock", ui->timer.Get(), {});
        ui->txtClock = clock->AddComponent<eng::Text>();
        ui->animClockBlinkin = clock->AddComponent<UIBlink>();
        for (const char* name : {"HintChoose", "HintOutline", "HintStart"}) ui->tut.emplace_back(Child(name, hud, {}));
        ui->theGame = game;
        game->ui = ui;
        hud->SetActive(true);

        eng::Object* cam = Child("Camera", nullptr, {0, 0.2f + 5, 0});
        cam->GetTransform().SetLocalEuler({90, 0, 0});
        camera = cam->AddComponent<eng::Camera>();
        Frames(1);
        game->SetUp();
    }
    void TearDown() override {
        eng::AnalyticsEvents().Close();
        KindScene::TearDown();
    }
    eng::Object* Candy(const char* shape) {
        eng::Object* root = world.CreateObject(shape);
        root->SetActive(false);
        const struct { CandyPart part; int count; const char* tag; } parts[] = {
            {CandyPart::Shape, 2, "CandyPiece"}, {CandyPart::Outline, 4, "CandyPieceToBreak"}, {CandyPart::Outer, 2, "Untagged"}};
        for (auto& p : parts)
            for (int k = 0; k < p.count; ++k) {
                eng::Object* o = Child("Piece", root, {});
                o->tag = p.tag;
                auto* model = o->AddComponent<CandyPieceModel>();
                model->shape = shape;
                model->part = static_cast<int>(p.part);
                model->index = k;
                model->count = p.count;
                o->AddComponent<CandyPiece>();
            }
        return root;
    }
    CandyBox* Box(float x) {
        eng::Object* o = Child("CandyBox", nullptr, {x, 0, 0});
        auto* animator = o->AddComponent<eng::Animator>();
        animator->controllerName = "CandyBox";
        auto* relay = o->AddComponent<AnimationEventController>();
        auto* closed = o->AddComponent<eng::BoxCollider>();
        closed->center = {0, 0.3f, 0};
        closed->size = {2.8f, 0.6f, 2.8f};
        auto* box = o->AddComponent<CandyBox>();
        box->anim = animator;
        box->animEvent = relay;
        box->box = closed;
        box->top = Child("Top", o, {0, 0.35f, 0});
        box->CandyBase = Child("CandyBase", o, {0, 0.2f, 0});
        return box;
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    CandyBox* First() const { return game->listCandyBoxes[0].Get(); }
    // Tapped boxes open; the camera reaches the candy 0.75 s later and the carving begins.
    void StartCarving() {
        stage->StartLevel();
        Seconds(0.6f);
        First()->OnTap();
        Seconds(1.0f);
        ASSERT_TRUE(game->IsLevelReady);
    }
    std::vector<CandyPiece*> Pieces(const char* tag) const {
        std::vector<CandyPiece*> out;
        for (auto& p : First()->listPieces)
            if (p->GetObject()->tag == tag) out.push_back(p.Get());
        return out;
    }
    Vec2 OnScreen(Vec3 world) const {
        Vec3 p = camera->WorldToScreenPoint(world, kScreen);
        return {p.x, p.y};
    }
    static constexpr Vec2 kScreen{540, 960};
    CandyCarve* game = nullptr;
    UICarveCandy* ui = nullptr;
    eng::Camera* camera = nullptr;
};

TEST_F(CandyScene, SetUpFilesThePiecesByTagAndHidesTheBoxesUntilTheChoice) {
    for (auto& ref : game->listCandyBoxes) {
        CandyBox* box = ref.Get();
        EXPECT_FALSE(box->GetObject()->ActiveSelf());
        EXPECT_EQ(box->CandyName, "Star") << "boxes may hold the same candy";
        EXPECT_EQ(box->listPieces.size(), 8u);
        EXPECT_EQ(box->listPieceToBreak.size(), 4u);
        EXPECT_EQ(box->listOuterPieces.size(), 6u);
        for (auto& p : box->listPieces) {
            EXPECT_TRUE(p->Col);
            EXPECT_EQ(p->GetObject()->Layer(), eng::Layers::NameToLayer("CandyPiece"));
            bool shape = p->GetObject()->tag == Constants::Tag::CandyPiece;
            EXPECT_EQ(p->GetTransform().Parent() == &box->CandyCore->GetTransform(), shape);
        }
    }
    // Before the camera's first view, nothing waits for the start; then hint 2 asks for it.
    EXPECT_FALSE(game->IsReadyToStart);
    Seconds(1.1f);
    EXPECT_TRUE(game->IsReadyToStart);
    EXPECT_TRUE(ui->tut[2]->ActiveSelf());
}

TEST_F(CandyScene, EveryOutlinePieceOutWinsWithTheShapeInTheHandAndTheRestDropped) {
    Seconds(1.1f);
    ui->OnPointerClick({});  // the display's own start tap
    ui->OnPointerClick({});
    EXPECT_EQ(stage->starts, 1);
    EXPECT_FALSE(ui->tut[2]->ActiveSelf());
    for (auto& b : game->listCandyBoxes) EXPECT_TRUE(b->IsReady);
    Seconds(0.6f);
    EXPECT_TRUE(ui->tut[0]->ActiveSelf());
    First()->OnTap();
    game->listCandyBoxes[1]->OnTap();  // a second choice is refused
    EXPECT_EQ(game->currentCandyBox.Get(), First());
    EXPECT_FALSE(game->listCandyBoxes[1]->anim->IsInState("Open"));
    EXPECT_FALSE(ui->tut[0]->ActiveSelf());
    EXPECT_TRUE(First()->anim->IsInState("Open"));
    Seconds(1.0f);
    // The lid came off on the animation's event, and the clock and the tutorial are up.
    EXPECT_FALSE(First()->top->ActiveSelf());
    EXPECT_FALSE(First()->box->Enabled());
    ASSERT_TRUE(game->IsLevelReady);
    EXPECT_EQ(ui->txtClock->text, "00:30");
    EXPECT_TRUE(ui->tut[1]->ActiveSelf());
    EXPECT_TRUE(game->tutHand->ActiveSelf());

    std::vector<CandyPiece*> ring = Pieces(Constants::Tag::CandyPieceToBreak);
    for (CandyPiece* p : ring) p->OnTap();
    EXPECT_FALSE(game->IsLevelReady);
    EXPECT_FALSE(ui->tut[1]->ActiveSelf());
    for (auto& p : First()->listOuterPieces) {
        EXPECT_TRUE(p->isBroken);
        EXPECT_TRUE(p->GetObject()->GetComponent<eng::Rigidbody>());
        EXPECT_TRUE(p->Col->convex);
    }
    for (CandyPiece* p : Pieces(Constants::Tag::CandyPiece)) EXPECT_FALSE(p->isBroken);
    Seconds(0.4f);
    EXPECT_TRUE(stage->results.empty());
    Seconds(1.2f);  // 0.5 s, then the camera's 1 s to the celebration
    ASSERT_EQ(stage->results, std::vector<bool>{true});
    eng::Transform* held = First()->CandyCore->GetTransform().Parent();
    ASSERT_TRUE(held);
    EXPECT_EQ(held->GetObject()->name, "forearmR");
    EXPECT_EQ(game->playerCharacter->CurrentState, CharacterState::Win);
    // The clock stopped with the win.
    std::string shown = ui->txtClock->text;
    Seconds(2);
    EXPECT_EQ(ui->txtClock->text, shown);
}

TEST_F(CandyScene, ALooseOuterPieceOnlyCracksAndTheFirstShapePieceLosesWithTheGuardsExecution) {
    const std::string log = ::testing::TempDir() + "candy_carve_analytics.jsonl";
    std::remove(log.c_str());
    eng::AnalyticsEvents().Open(log);
    StartCarving();
    CandyPiece* loose = Pieces("Untagged")[0];
    loose->OnTap();
    EXPECT_TRUE(loose->isBroken);
    EXPECT_TRUE(game->IsLevelReady);
    EXPECT_FALSE(ui->tut[1]->ActiveSelf());
    EXPECT_FALSE(game->tutHand->ActiveSelf());
    EXPECT_EQ(First()->listPieceToBreak.size(), 4u);

    Pieces(Constants::Tag::CandyPiece)[0]->OnTap();
    EXPECT_FALSE(game->IsLevelReady);
    std::string shown = ui->txtClock->text;
    // A tap after the loss still drops the piece and changes nothing.
    CandyPiece* late = Pieces(Constants::Tag::CandyPieceToBreak)[0];
    late->OnTap();
    EXPECT_TRUE(late->isBroken);
    EXPECT_EQ(First()->listPieceToBreak.size(), 4u);
    Seconds(2.2f);  // the camera's 1 s after a 1 s delay, then 0.5 s before the shot
    EXPECT_TRUE(stage->results.empty());
    Seconds(0.6f);
    ASSERT_EQ(stage->results, std::vector<bool>{false});
    EXPECT_EQ(game->playerCharacter->CurrentState, CharacterState::Die);
    EXPECT_EQ(ui->txtClock->text, shown);
    std::vector<eng::AnalyticsRecord> events;
    eng::ReadAnalyticsLog(log, events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "candy_fail_Star");
}

TEST_F(CandyScene, TheClockTurnsRedAtItsFirstTickBlinksAtZeroAndLosesOneSecondLater) {
    game->duration = 5;
    StartCarving();
    ui->txtClock->color = {1, 1, 1, 1};  // the label's own colour
    EXPECT_EQ(ui->txtClock->text, "00:05");
    Seconds(1);
    EXPECT_EQ(ui->txtClock->text, "00:04");
    EXPECT_EQ(ui->txtClock->color.g, 0) << "red from 9 on, so at once for a clock of 5";
    Seconds(3);
    EXPECT_EQ(ui->txtClock->text, "00:01");
    EXPECT_FALSE(ui->animClockBlinkin->Enabled());
    Seconds(1);
    EXPECT_EQ(ui->txtClock->text, "00:00");
    EXPECT_TRUE(ui->animClockBlinkin->Enabled());
    EXPECT_TRUE(game->IsLevelReady);
    Seconds(1);
    EXPECT_FALSE(game->IsLevelReady) << "time is up a second after 00:00";
    // The last outline pieces after the time-out win nothing.
    for (CandyPiece* p : Pieces(Constants::Tag::CandyPieceToBreak)) p->OnTap();
    Seconds(3);
    EXPECT_EQ(stage->results, std::vector<bool>{false});
}

TEST_F(CandyScene, TapsOnTheCandyBeforeTheCarvingBeginsLeaveItWhole) {
    stage->StartLevel();
    Seconds(0.6f);
    First()->OnTap();
    Seconds(0.65f);  // the lid is off; the camera is still on its way
    ASSERT_FALSE(First()->top->ActiveSelf());
    ASSERT_FALSE(game->IsLevelReady);
    CandyPiece* early = Pieces(Constants::Tag::CandyPieceToBreak)[0];
    early->OnTap();
    EXPECT_FALSE(early->isBroken);
    Seconds(0.2f);
    ASSERT_TRUE(game->IsLevelReady);
    for (CandyPiece* p : Pieces(Constants::Tag::CandyPieceToBreak)) p->OnTap();
    Seconds(2);
    EXPECT_EQ(stage->results, std::vector<bool>{true});
}

TEST_F(CandyScene, TheCamerasRayOpensTheClosedBoxThenPicksThePieceUnderTheFingerAndPassesTheBrokenOnes) {
    stage->StartLevel();
    Seconds(0.6f);
    Frames(20);  // the boxes pop up to their size
    Vec2 middle = OnScreen(First()->GetTransform().Position());
    game->TapAt(middle, kScreen);
    EXPECT_TRUE(First()->isChosen);
    EXPECT_EQ(game->currentCandyBox.Get(), First());
    Seconds(1);
    ASSERT_TRUE(game->IsLevelReady);
    Frames(2);  // the pieces' colliders now stand in the box's place
    CandyPiece* groove = Pieces(Constants::Tag::CandyPieceToBreak)[1];
    game->TapAt(OnScreen(groove->TapPoint()), kScreen);
    EXPECT_TRUE(groove->isBroken);
    int broken = 0;
    for (auto& p : First()->listPieces) broken += p->isBroken;
    EXPECT_EQ(broken, 1) << "only the piece under the finger";
    // A second tap at the same spot finds the broken piece in the way as it drops and reaches past
    // it, to nothing: its neighbours are untouched.
    Frames(1);
    game->TapAt(OnScreen(groove->TapPoint()), kScreen);
    broken = 0;
    for (auto& p : First()->listPieces) broken += p->isBroken;
    EXPECT_EQ(broken, 1);
    EXPECT_TRUE(game->IsLevelReady);
}

TEST_F(CandyScene, ACandyWithNothingRoundItsShapePointsTheHandAtItsMiddle) {
    CandyBox* box = First();
    box->listOuterPieces.clear();
    Vec3 at = box->GetRandomPiecePos();
    Vec3 base = box->CandyBase->GetTransform().Position();
    EXPECT_NEAR((at - base).Length(), 0, 1e-5f);
    box->GetObject()->SetActive(true);
    box->listOuterPieces.emplace_back(Pieces("Untagged")[0]);
    Vec3 onPiece = box->GetRandomPiecePos();
    EXPECT_LT((onPiece - base).Length(), 1.2f);
}

// ---- the auto-player on the booted game

using CandyBot = BotFixture;

TEST_F(CandyBot, ASkilledBotWinsEveryTemplateAtEverySeasonAndAClumsyOneMostlyLoses) {
    std::vector<int> levels = LevelsOfKind(CandyCarve::kTypeName);
    ASSERT_EQ(levels.size(), 2u);
    EverySeason shares = PlayEverySeason(levels, "CarveCandy");
    EXPECT_GE(shares.skilledWins, shares.skilledGames - 1);
    EXPECT_LE(shares.clumsyWins, shares.clumsyGames / 4);
}

}  // namespace
}  // namespace game::testing
