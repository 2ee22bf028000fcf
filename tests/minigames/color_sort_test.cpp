// Colour sort: the whole level in a small world of one board of four tubes a metre apart (two
// half-sorted stacks, two empty tubes), built by the tubes' own editing aid; the moves and the
// board shown matching the tubes' contents; the tutorial and the clock; the time-out, the revive
// and the loss; bad content; the search, on every board of the templates; and on the booted game,
// a board finished by taps on the screen and the auto-player on every template at several seasons.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/content.h"
#include "core/log.h"
#include "frame/camera_controller.h"
#include "frame/global_controller.h"
#include "frame/kit/blink.h"
#include "frame/kit/revive_offer.h"
#include "minigames/table/color_sort/color_sort.h"
#include "minigames/table/color_sort/color_sort_solver.h"
#include "minigames/table/color_sort/register.h"
#include "minigames/table/color_sort/ui_color_sort.h"
#include "physics/collider.h"
#include "render/components.h"
#include "tests/minigames/booted_level.h"
#include "tests/minigames/kind_scene.h"
#include "tests/shell/bot_fixture.h"
#include "time/clock.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace game::testing {
namespace {

using eng::Vec3;

constexpr const char* kLetters = "GPRYBC";

std::vector<int> Colours(const std::string& letters) {
    std::vector<int> out;
    for (char ch : letters) out.push_back(static_cast<int>(std::string(kLetters).find(ch)));
    return out;
}

SortPuzzle Puzzle(const std::vector<std::string>& stacks) {
    SortPuzzle p;
    for (const std::string& s : stacks) {
        p.stacks.push_back(Colours(s));
        p.capacity.push_back(4);
    }
    return p;
}

// ---- the search

TEST(ColorSortSolver, ItFinishesABoardWithinTheRulesAndPlansNothingForAFinishedOne) {
    struct Case {
        const char* what;
        std::vector<std::string> stacks;
    };
    const Case cases[] = {
        {"two colours", {"GGGP", "PPPG", "", ""}},
        {"three colours", {"RPGP", "GPRG", "GRPR", "", ""}},
        {"six colours", {"RBBY", "PGYC", "YCPP", "RPRG", "YRGB", "CGBC", "", ""}},
        {"one empty tube", {"GPGP", "PGPG", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SortPuzzle p = Puzzle(c.stacks);
        std::vector<SortMove> plan;
        ASSERT_TRUE(SolveSortPuzzle(p, plan));
        for (SortMove m : plan) {
            ASSERT_TRUE(IsSortMoveAllowed(p, m)) << m.from << " -> " << m.to;
            ApplySortMove(p, m);
        }
        EXPECT_TRUE(p.IsSolved());
    }
    std::vector<SortMove> plan{{0, 1}};
    EXPECT_TRUE(SolveSortPuzzle(Puzzle({"GGGG", "", "PPPP"}), plan));
    EXPECT_TRUE(plan.empty());
    // A finished tube gives nothing and takes nothing; a full one takes nothing; colours never matter.
    SortPuzzle p = Puzzle({"GGGG", "PPPG", "Y", ""});
    EXPECT_FALSE(IsSortMoveAllowed(p, {0, 3}));
    EXPECT_FALSE(IsSortMoveAllowed(p, {2, 0}));
    EXPECT_FALSE(IsSortMoveAllowed(p, {2, 1}));
    EXPECT_TRUE(IsSortMoveAllowed(p, {1, 2}));
    EXPECT_FALSE(IsSortMoveAllowed(p, {3, 2})) << "an empty tube has nothing to give";
    // Two tubes and no room at all: no move is left, and the search says so.
    EXPECT_FALSE(SolveSortPuzzle(Puzzle({"GPGP", "PGPG"}), plan));
}

TEST(ColorSortSeasons, TheBoardComesByTheSeasonRoundTheTemplatesBoards) {
    struct Case {
        int season, count, board;
    };
    for (Case c : {Case{0, 3, 0}, Case{1, 3, 0}, Case{2, 3, 1}, Case{3, 3, 2}, Case{4, 3, 0}, Case{5, 3, 1}, Case{-2, 3, 0},
                   Case{7, 1, 0}, Case{3, 0, -1}}) {
        EXPECT_EQ(ColorSort::BoardIndex(c.season, c.count), c.board) << "season " << c.season << " of " << c.count;
    }
}

// ---- the small world

// A board of four tubes along x, a metre apart: "GGGP" and "PPPG" (bottom first) and two empty
// ones, the hand pointing from the first to the third; the player behind, and no guard (a loss
// ends in the player's plain fall). No camera rig: every camera move arrives when it would have.
class SortScene : public KindScene {
protected:
    void SetUp() override {
        KindScene::SetUp();
        GlobalController::SeasonIndex = 0;
        stage = RecordingStage::Put(world);
    }
    void Build(const std::vector<std::string>& stacks = {"GGGP", "PPPG", "", ""}) {
        game = world.CreateObject("Level")->AddComponent<ColorSort>();
        SingleLevelController::SetCurrent(game);
        game->timeLimit = 20;
        eng::Object* ball = Child("BallTemplate", game->GetObject(), {});
        ball->SetActive(false);
        ballTemplate = ball->AddComponent<ColorSortTarget>();
        game->boards.emplace_back(Template(stacks));
        game->board = Child("BoardRoot", game->GetObject(), {});
        game->player = Runner({-2, 0, -2}, MoveMode::None, CharacterType::Player);
        game->tutHand = Child("Hand", game->GetObject(), {});

        eng::Object* hud = SleepingDisplay();
        ui = hud->AddComponent<UIColorSort>();
        eng::Object* panel = Child("Panel", hud, {});
        panel->AddComponent<eng::RectTransform>()->SetStretch();
        ui->touchPad = panel->AddComponent<eng::Image>();
        ui->timer = Child("Timer", hud, {});
        eng::Object* clock = Child("Clock", ui->timer.Get(), {});
        ui->txtClock = clock->AddComponent<eng::Text>();
        ui->animClockBlinkin = clock->AddComponent<UIBlink>();
        for (const char* name : {"HintStart", "HintHow"}) ui->tuts.emplace_back(Child(name, hud, {}));
        offer = Revive(hud, ui->canvasRevive);
        ui->game = game;
        game->ui = ui;
        hud->SetActive(true);
        Frames(1);
        game->SetUp();
    }
    ColorSortBoard* Template(const std::vector<std::string>& stacks) {
        eng::Object* o = world.CreateObject("BoardTemplate");
        o->SetActive(false);
        auto* board = o->AddComponent<ColorSortBoard>();
        for (size_t i = 0; i < stacks.size(); ++i) {
            eng::Object* t = Child("Tube", o, {static_cast<float>(i), 0, 0});
            auto* box = t->AddComponent<eng::BoxCollider>();
            box->center = {0, 1.1f, 0};
            box->size = {0.6f, 2.2f, 0.6f};
            auto* c = t->AddComponent<ColorSortContainer>();
            c->Slots.clear();
            for (int s = 0; s < 4; ++s) c->Slots.push_back({0, 0.27f + 0.36f * static_cast<float>(s), 0});
            c->Port = {0, 2, 0};
            c->Colors.assign(4, ColorSortColor::Green);
            std::vector<int> colours = Colours(stacks[i]);
            for (size_t k = 0; k < colours.size(); ++k) c->Colors[k] = static_cast<ColorSortColor>(colours[k]);
            c->PreinstalledSlots = static_cast<int>(colours.size());
            c->ColorTargetTemplate = ballTemplate;
            c->Refresh();  // the editing aid lays the starting balls
            board->containers.emplace_back(c);
        }
        board->tutContainerIndexes = {0, 2};
        board->eComplete = Child("Sparkle", o, {});
        return board;
    }
    void TearDown() override {
        ColorSortContainer::TargetMoveSpeed = 10;
        KindScene::TearDown();
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    bool Until(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) Frames(1);
        return done();
    }
    // The video's reward comes at once, as the revive button's would. Kept asleep: a waking
    // controller would start the game's services.
    void VideosPay() {
        eng::Object* o = world.CreateObject("Global");
        o->SetActive(false);
        auto* global = o->AddComponent<GlobalController>();
        global->ForTesting = true;
        GlobalController::SetInstance(global);
    }
    ColorSortBoard* Live() const { return game->gameBoard.Get(); }
    ColorSortContainer* Tube(int i) const { return Live()->containers[static_cast<size_t>(i)].Get(); }
    void Tap(int i) { Tube(i)->OnTap(); }
    // Both taps of a move, and the time the ball takes to land.
    void Move(int from, int to) {
        Tap(from);
        Seconds(0.1f);
        Tap(to);
        Seconds(0.6f);
    }
    // The first view, the start tap, the play view.
    void Play() {
        Seconds(1.05f);
        ASSERT_TRUE(game->IsReadyToStart);
        stage->StartLevel();
        Seconds(1.05f);
        ASSERT_TRUE(game->IsPlaying());
    }
    std::string Contents(int i) const {
        std::string s;
        for (auto& t : Tube(i)->Targets) s.push_back(kLetters[static_cast<int>(t->Color)]);
        return s;
    }
    // What the screen shows is what the tubes hold: every ball settled in its own tube's slot, a
    // child of that tube; none left hovering.
    void ExpectBoardShownAsHeld() const {
        for (auto& ref : Live()->containers) {
            ColorSortContainer* c = ref.Get();
            for (size_t i = 0; i < c->Targets.size(); ++i) {
                ColorSortTarget* ball = c->Targets[i].Get();
                ASSERT_TRUE(ball);
                EXPECT_LT((ball->GetTransform().Position() - c->SlotPosition(static_cast<int>(i))).Length(), 1e-3f)
                    << "tube " << c->ID << ", ball " << i;
                EXPECT_EQ(ball->GetTransform().Parent(), &c->GetTransform());
            }
        }
    }
    bool Lifted(int i) const {
        ColorSortTarget* top = Tube(i)->Top();
        return top && (top->GetTransform().Position() - Tube(i)->PortPosition()).Length() < 1e-3f;
    }
    ColorSort* game = nullptr;
    UIColorSort* ui = nullptr;
    ColorSortTarget* ballTemplate = nullptr;
    ReviveOffer* offer = nullptr;
};

TEST_F(SortScene, SetUpPlacesACopyOfTheBoardFrozenUntilPlayAndTheStartTapMovesToThePlayView) {
    Build();
    ColorSortBoard* board = Live();
    ASSERT_TRUE(board);
    EXPECT_NE(board, game->boards[0].Get());
    EXPECT_EQ(board->GetTransform().Parent(), &game->board->GetTransform());
    EXPECT_EQ(board->TheGame.Get(), game);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Tube(i)->Board.Get(), board);
        EXPECT_EQ(Tube(i)->ID, i);
    }
    EXPECT_EQ(Contents(0), "GGGP");
    EXPECT_EQ(Contents(1), "PPPG");
    ExpectBoardShownAsHeld();
    EXPECT_FALSE(game->tutHand->ActiveSelf());
    EXPECT_FALSE(ui->IsClockShown());
    // Frozen: a tap lifts nothing.
    Tap(0);
    EXPECT_FALSE(board->selectedContainer);
    EXPECT_FALSE(game->IsReadyToStart);
    Seconds(1.05f);
    ASSERT_TRUE(game->IsReadyToStart);
    EXPECT_TRUE(ui->tuts[0]->ActiveSelf());
    EXPECT_TRUE(ui->IsTouchPadActive());
    // The display's own click starts the stage, once.
    ui->OnPointerClick({});
    ui->OnPointerClick({});
    EXPECT_EQ(stage->starts, 1);
    EXPECT_FALSE(game->IsReadyToStart);
    EXPECT_TRUE(game->IsLevelReady);
    EXPECT_FALSE(ui->tuts[0]->ActiveSelf());
    EXPECT_FALSE(game->IsPlaying()) << "the camera is still on its way";
    Seconds(1.05f);
    EXPECT_TRUE(game->IsPlaying());
    EXPECT_TRUE(ui->tuts[1]->ActiveSelf());
    EXPECT_FALSE(ui->IsTouchPadActive());
    EXPECT_FALSE(board->isTargetMoving());
    ASSERT_TRUE(game->tutHand->ActiveSelf());
    // The hand over the first tutorial tube's top slot, nearer the camera, bobbing over it.
    Vec3 hand = game->tutHand->GetTransform().Position(), top = Tube(0)->SlotPosition(3);
    EXPECT_NEAR(hand.x, top.x, 1e-4f);
    EXPECT_NEAR(hand.z, top.z - 0.22f, 1e-4f);
    EXPECT_GT(hand.y, top.y);
}

TEST_F(SortScene, AHomeScreenTapBeforeTheFirstViewStartsTheLevelWhenTheCameraArrives) {
    Build();
    Seconds(0.3f);
    stage->StartLevel();
    EXPECT_FALSE(game->IsLevelReady);
    Seconds(0.8f);
    EXPECT_FALSE(ui->tuts[0]->ActiveSelf()) << "no second start tap is asked for";
    EXPECT_TRUE(game->IsLevelReady);
    Seconds(1.05f);
    EXPECT_TRUE(game->IsPlaying());
    EXPECT_EQ(stage->starts, 1);
}

TEST_F(SortScene, TheMovesSortTheBoardAndTheLastFinishedTubeWinsWithTheClockStopped) {
    Build();
    Play();
    Tap(0);
    EXPECT_TRUE(Live()->selectedContainer.Get() == Tube(0));
    Seconds(0.3f);
    EXPECT_TRUE(Lifted(0));
    // The hand moves to the second tutorial tube; the second tap starts the clock and sends it off.
    Vec3 hand = game->tutHand->GetTransform().Position(), second = Tube(2)->SlotPosition(3);
    EXPECT_NEAR(hand.x, second.x, 1e-4f);
    EXPECT_NEAR(hand.z, second.z - 0.12f, 1e-4f);
    EXPECT_FALSE(ui->IsClockShown());
    Tap(2);
    EXPECT_TRUE(Live()->isTargetMoving());
    EXPECT_FALSE(game->tutHand->ActiveSelf());
    ASSERT_TRUE(ui->IsClockShown());
    EXPECT_EQ(ui->txtClock->text, "00:20");
    Tap(1);  // while the ball flies: no tap counts but the tutorial's
    EXPECT_FALSE(Live()->selectedContainer);
    Seconds(0.6f);
    EXPECT_EQ(Contents(0), "GGG");
    EXPECT_EQ(Contents(2), "P");
    ExpectBoardShownAsHeld();
    Move(1, 3);
    EXPECT_FALSE(ui->tuts[1]->ActiveSelf()) << "hidden from the fifth tap on";
    Move(2, 1);
    EXPECT_EQ(Contents(1), "PPPP");
    EXPECT_TRUE(Tube(1)->IsComplete());
    // A finished tube takes no taps: nothing lifts.
    Tap(1);
    EXPECT_FALSE(Live()->selectedContainer);
    EXPECT_TRUE(stage->results.empty());
    Move(3, 0);
    EXPECT_EQ(Contents(0), "GGGG");
    ExpectBoardShownAsHeld();
    EXPECT_FALSE(ui->IsClockShown());
    EXPECT_FALSE(game->IsLevelReady);
    std::string shown = ui->txtClock->text;
    Seconds(0.8f);
    EXPECT_TRUE(stage->results.empty());
    Seconds(0.8f);
    ASSERT_EQ(stage->results, std::vector<bool>{true});
    EXPECT_EQ(game->player->CurrentState, CharacterState::Win);
    EXPECT_TRUE(game->eConfetti.Get() == nullptr || game->eConfetti->ActiveSelf());
    EXPECT_EQ(ui->txtClock->text, shown);
    EXPECT_FALSE(offer->WasOffered());
}

TEST_F(SortScene, AnyBallDropsOnAnyTubeWithRoomAndAnInvalidDropSetsTheLiftedBallBackInItsOwnTube) {
    Build({"GGGP", "PPPG", "", "Y"});
    Play();
    // Colours are not compared: a green lands on a yellow.
    Move(1, 3);
    EXPECT_EQ(Contents(3), "YG");
    // Lifted and tapped again: it settles back, and the board takes taps once it has.
    Tap(0);
    Seconds(0.3f);
    ASSERT_TRUE(Lifted(0));
    Tap(0);
    EXPECT_TRUE(Live()->isTargetMoving());
    EXPECT_FALSE(Live()->selectedContainer);
    Seconds(0.3f);
    EXPECT_FALSE(Live()->isTargetMoving());
    ExpectBoardShownAsHeld();
    // An empty tube selected and tapped again leaves the board free.
    Tap(2);
    Tap(2);
    EXPECT_FALSE(Live()->isTargetMoving());
    EXPECT_FALSE(Live()->selectedContainer);
    // A drop on a full tube is refused: the lifted ball goes back down into its own tube, so no
    // ball is left hovering over its port for the next one to join.
    ASSERT_TRUE(Tube(0)->IsFull());
    Tap(1);
    Seconds(0.3f);
    ASSERT_TRUE(Lifted(1));
    Tap(0);
    EXPECT_TRUE(Live()->isTargetMoving());
    EXPECT_FALSE(Live()->selectedContainer);
    Seconds(0.4f);
    EXPECT_FALSE(Lifted(1));
    EXPECT_FALSE(Live()->isTargetMoving());
    EXPECT_EQ(Contents(0), "GGGP");
    EXPECT_EQ(Contents(1), "PPP");
    ExpectBoardShownAsHeld();
    // The next ball for that tube flies alone to its port and lands on top.
    Move(3, 1);
    EXPECT_EQ(Contents(1), "PPPG");
    EXPECT_EQ(Contents(3), "Y");
    ExpectBoardShownAsHeld();
}

TEST_F(SortScene, TapsBeforeThePlayViewCountForNothingSoTheClockStillStartsAndTheLevelCanBeLost) {
    Build();
    Tap(0);
    Tap(1);
    Seconds(1.05f);
    Tap(0);
    Tap(2);
    stage->StartLevel();
    Tap(0);  // the camera is still on its way to the play view
    Seconds(1.05f);
    EXPECT_EQ(game->tutStepIndex, 0);
    EXPECT_TRUE(game->tutHand->ActiveSelf());
    Move(0, 2);
    ASSERT_TRUE(ui->IsClockShown());
    EXPECT_FALSE(game->tutHand->ActiveSelf());
    Seconds(22.5f);
    EXPECT_TRUE(offer->IsShown()) << "the clock ran out";
}

TEST_F(SortScene, TheClockTurnsRedBelowTenBlinksAtZeroAndTheReviveGivesThirtySecondsThenTheLossComes) {
    Build();
    game->timeLimit = 11;
    Play();
    Move(0, 2);
    EXPECT_EQ(ui->txtClock->text, "00:11");
    Seconds(1);
    EXPECT_EQ(ui->txtClock->text, "00:10");
    EXPECT_EQ(ui->txtClock->color.g, 1) << "white at 10";
    Seconds(1);
    EXPECT_EQ(ui->txtClock->text, "00:09");
    EXPECT_EQ(ui->txtClock->color.g, 0) << "red below 10";
    Seconds(8);
    EXPECT_EQ(ui->txtClock->text, "00:01");
    EXPECT_FALSE(ui->animClockBlinkin->Enabled());
    Tap(1);  // a ball lifted as time runs out
    Seconds(1);
    EXPECT_EQ(ui->txtClock->text, "00:00");
    EXPECT_TRUE(ui->animClockBlinkin->Enabled());
    EXPECT_TRUE(game->IsLevelReady);
    Seconds(1);
    EXPECT_FALSE(game->IsLevelReady) << "time is up a second after 00:00";
    // Frozen from the time-out on: the lifted ball goes nowhere.
    Tap(3);
    EXPECT_EQ(Contents(3), "");
    Seconds(1.05f);
    ASSERT_TRUE(offer->IsShown());
    EXPECT_TRUE(game->isRevived);
    EXPECT_EQ(eng::GameClock().TimeScale(), 0);
    EXPECT_TRUE(stage->results.empty());

    game->WatchAdsRevive();  // no video came: nothing changes
    EXPECT_TRUE(offer->IsShown());
    game->SkipRevive();
    EXPECT_FALSE(offer->IsShown());
    ASSERT_TRUE(Until([&] { return !stage->results.empty(); }, 3));
    EXPECT_EQ(stage->results, std::vector<bool>{false});
    EXPECT_EQ(game->player->CurrentState, CharacterState::Die);
}

TEST_F(SortScene, AfterTheReviveTheClockReadsThirtyInWhiteTheBoardIsFreeAndASecondTimeOutLoses) {
    Build();
    game->timeLimit = 3;
    Play();
    Move(0, 2);
    Tap(1);
    Seconds(5.1f);
    ASSERT_TRUE(offer->IsShown());
    EXPECT_TRUE(ui->animClockBlinkin->Enabled());
    VideosPay();
    game->WatchAdsRevive();
    EXPECT_FALSE(offer->IsShown());
    EXPECT_EQ(ui->txtClock->text, "00:30");
    EXPECT_EQ(ui->txtClock->color.g, 1) << "30 seconds are not red";
    EXPECT_FALSE(ui->animClockBlinkin->Enabled());
    EXPECT_TRUE(game->IsLevelReady);
    EXPECT_FALSE(Live()->isTargetMoving());
    // The ball lifted before the time-out is still over its tube and can be played on.
    EXPECT_TRUE(Live()->selectedContainer.Get() == Tube(1));
    Seconds(0.7f);  // time comes back over 0.4 s after 0.2 s of real time
    Tap(3);
    Seconds(0.6f);
    EXPECT_EQ(Contents(3), "G");
    Seconds(1.5f);
    EXPECT_EQ(ui->txtClock->text, "00:28");
    Seconds(30);
    EXPECT_FALSE(offer->IsShown()) << "one offer a level";
    ASSERT_TRUE(Until([&] { return !stage->results.empty(); }, 3));
    EXPECT_EQ(stage->results, std::vector<bool>{false});
}

TEST_F(SortScene, ABallLandingAfterTheTimeOutKeepsTheBoardFrozenAndItsWinWaitsForTheRevive) {
    Build({"GGG", "PPPG", "P", ""});
    game->timeLimit = 1;
    ColorSortContainer::TargetMoveSpeed = 2;  // slow flights, so one straddles the time-out
    Play();
    Move(3, 2);  // nothing to lift in the empty tube: still two taps, and the clock runs
    ASSERT_TRUE(ui->IsClockShown());
    Seconds(0.5f);
    Tap(1);
    Seconds(0.5f);
    Tap(0);  // its green onto "GGG": the last move but one, landing after the time-out
    Seconds(1.0f);
    EXPECT_EQ(Contents(0), "GGGG");
    EXPECT_EQ(Contents(1), "PPP");
    ExpectBoardShownAsHeld();
    EXPECT_TRUE(Live()->isTargetMoving()) << "the end keeps the board";
    EXPECT_FALSE(game->IsPlaying());
    ColorSortContainer::TargetMoveSpeed = 10;
    Seconds(0.8f);
    ASSERT_TRUE(offer->IsShown());
    EXPECT_TRUE(stage->results.empty());
    VideosPay();
    game->WatchAdsRevive();
    EXPECT_FALSE(Live()->isTargetMoving());
    Tap(2);
    Tap(1);
    ASSERT_TRUE(Until([&] { return !stage->results.empty(); }, 4));
    EXPECT_EQ(stage->results, std::vector<bool>{true});
}

TEST_F(SortScene, ABoardThatStartsFinishedIsWonAsSoonAsPlayBegins) {
    Build({"GGGG", "", "PPPP"});
    Seconds(1.05f);
    stage->StartLevel();
    EXPECT_TRUE(stage->results.empty());
    Seconds(1.05f);
    ASSERT_TRUE(Until([&] { return !stage->results.empty(); }, 2));
    EXPECT_EQ(stage->results, std::vector<bool>{true});
}

TEST_F(SortScene, ATapOnTheScreenGoesDownTheCamerasRayToTheTubeUnderIt) {
    Build();
    Play();
    eng::Object* cam = Child("Camera", nullptr, {1.5f, 1.2f, -6});
    auto* camera = cam->AddComponent<eng::Camera>();
    Frames(1);
    const eng::Vec2 screen{540, 960};
    auto pixelOf = [&](Vec3 w) {
        Vec3 p = camera->WorldToScreenPoint(w, screen);
        return eng::Vec2{p.x, p.y};
    };
    game->TapAt(pixelOf(Tube(1)->SlotPosition(1)), screen);
    EXPECT_TRUE(Live()->selectedContainer.Get() == Tube(1));
    Seconds(0.3f);
    // The lifted ball is tapped where it hovers, over its own tube.
    game->TapAt(pixelOf(Tube(1)->PortPosition()), screen);
    EXPECT_FALSE(Live()->selectedContainer);
    game->TapAt(pixelOf(Vec3{1.5f, 3.5f, 0}), screen);  // above the tubes: nothing
    EXPECT_FALSE(Live()->selectedContainer);
}

// ---- bad content

TEST(ColorSortContent, BadTubesAreReportedWithTheFileAndTheField) {
    eng::World world;
    eng::ComponentRegistry::Add<ColorSortContainer>();
    eng::ComponentRegistry::Add<ColorSortTarget>();
    std::vector<std::string> errors;
    eng::Log::SetSink([&](eng::LogLevel l, const std::string& s) {
        if (l == eng::LogLevel::Error) errors.push_back(s);
    });
    struct Case {
        const char* fields;
        const char* expected;
    };
    const Case cases[] = {
        {R"("Slots": [[0, 0.3, 0], [0, 0.7, 0], [0, 1.1, 0]])", "Tube/ColorSortContainer.Slots: expected at least 4 slots"},
        {R"("Slots": [[0, 0.3, 0], [0, 0.7, 0], [0, 1.1, 0], [0, 1.5, 0]], "Colors": [0, 1, 7, 2])", "Tube/ColorSortContainer.Colors: expected colours from 0"},
        {R"("Slots": [[0, 0.3, 0], [0, 0.7, 0], [0, 1.1, 0], [0, 1.5, 0]], "PreinstalledSlots": 5)",
         "Tube/ColorSortContainer.PreinstalledSlots: expected 0 to the length of Colors"},
    };
    for (const Case& c : cases) {
        errors.clear();
        eng::Json node = eng::Json::parse(std::string(R"({"name": "Tube", "components": [{"type": "ColorSortContainer", )") + c.fields + "}]}");
        eng::Object* o = eng::Content::Build(world, node, "StageLevel/Level_9");
        ASSERT_TRUE(o);
        ASSERT_EQ(errors.size(), 1u) << c.fields;
        EXPECT_NE(errors[0].find("StageLevel/Level_9"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
        EXPECT_GE(o->GetComponent<ColorSortContainer>()->Slots.size(), 4u) << "it still plays";
    }
    errors.clear();
    eng::Json ball = eng::Json::parse(R"({"name": "Ball", "components": [{"type": "ColorSortTarget", "Color": 6}]})");
    eng::Content::Build(world, ball, "StageLevel/Level_9");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Ball/ColorSortTarget.Color: expected a colour"), std::string::npos) << errors[0];
    eng::Log::SetSink(nullptr);
    world.Clear();
}

// ---- the templates

// The colours of every board of a template file, bottom first, and its clock.
struct TemplateBoards {
    int timeLimit = 0;
    std::vector<std::vector<std::string>> boards;
};

TemplateBoards ReadBoards(int level) {
    TemplateBoards out;
    std::ifstream f(std::string(RECESS_CONTENT_DIR) + "/StageLevel/Level_" + std::to_string(level) + ".json");
    nlohmann::json doc = nlohmann::json::parse(f);
    std::map<std::string, const nlohmann::json*> byId;
    std::vector<const nlohmann::json*> boards;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& n) {
        if (n.contains("id")) byId["#" + n["id"].get<std::string>()] = &n;
        if (n.contains("components"))
            for (auto& c : n["components"]) {
                if (c["type"] == "ColorSortBoard") boards.push_back(&n);
                if (c["type"] == "ColorSort") out.timeLimit = c.value("timeLimit", 0);
            }
        if (n.contains("children"))
            for (auto& ch : n["children"]) walk(ch);
    };
    walk(doc);
    auto component = [](const nlohmann::json& n, const char* type) -> const nlohmann::json& {
        for (auto& c : n["components"])
            if (c["type"] == type) return c;
        throw std::runtime_error(type);
    };
    for (const nlohmann::json* b : boards) {
        std::vector<std::string> stacks;
        for (auto& ref : component(*b, "ColorSortBoard")["containers"]) {
            const nlohmann::json& tube = component(*byId.at(ref.get<std::string>()), "ColorSortContainer");
            std::string s;
            for (auto& ball : tube["Targets"]) s.push_back(kLetters[component(*byId.at(ball.get<std::string>()), "ColorSortTarget")["Color"].get<int>()]);
            EXPECT_EQ(tube["Colors"].size(), 4u);
            stacks.push_back(s);
        }
        out.boards.push_back(stacks);
    }
    return out;
}

TEST(ColorSortTemplates, EveryBoardCanBeFinishedAndEachLaterBoardOfATemplateHasMoreColours) {
    std::vector<int> levels = LevelsOfKind(ColorSort::kTypeName);
    ASSERT_EQ(levels.size(), 2u);
    for (int level : levels) {
        SCOPED_TRACE(::testing::Message() << "level " << level);
        TemplateBoards t = ReadBoards(level);
        ASSERT_GE(t.boards.size(), 2u);
        EXPECT_GE(t.timeLimit, 10);
        EXPECT_LE(t.timeLimit, 59) << "the clock reads 00:SS";
        size_t colours = 0;
        for (size_t b = 0; b < t.boards.size(); ++b) {
            SCOPED_TRACE(::testing::Message() << "board " << b);
            SortPuzzle p = Puzzle(t.boards[b]);
            EXPECT_FALSE(p.IsSolved());
            std::vector<SortMove> plan;
            ASSERT_TRUE(SolveSortPuzzle(p, plan, 400000));
            for (SortMove m : plan) ApplySortMove(p, m);
            EXPECT_TRUE(p.IsSolved());
            std::string all;
            for (auto& s : t.boards[b]) all += s;
            std::sort(all.begin(), all.end());
            size_t distinct = static_cast<size_t>(std::unique(all.begin(), all.end()) - all.begin());
            EXPECT_GT(distinct, colours);
            colours = distinct;
        }
    }
}

// ---- the booted game

class SortGame : public BootedLevel<ColorSort> {};

TEST_F(SortGame, TheHomeTapStartsTheLevelAndTapsOnTheScreenFinishTheBoard) {
    std::vector<int> levels = LevelsOfKind(ColorSort::kTypeName);
    ASSERT_EQ(levels.size(), 2u);
    SaveLevel(levels[0]);
    Launch();
    ToHomeScreen();
    ColorSort* level = Level();
    ASSERT_TRUE(level);
    Tap({270, 480});
    ASSERT_TRUE(Until([&] { return level->IsPlaying(); }, 5));
    const eng::Camera* cam = CameraController::Instance()->GameCamera->GetComponent<eng::Camera>();
    ColorSortBoard* board = level->gameBoard.Get();
    std::vector<SortMove> plan;
    ASSERT_TRUE(SolveSortPuzzle(SortPuzzle::Of(*board), plan));
    auto tapTube = [&](int i) {
        const ColorSortContainer* c = board->containers[static_cast<size_t>(i)].Get();
        Vec3 p = cam->WorldToScreenPoint(c->SlotPosition(1), {540, 960});
        Tap({p.x, p.y});
    };
    for (SortMove m : plan) {
        ASSERT_TRUE(Until([&] { return !board->isTargetMoving(); }, 2));
        tapTube(m.from);
        ASSERT_TRUE(board->selectedContainer.Get() == board->containers[static_cast<size_t>(m.from)].Get());
        Frame();
        tapTube(m.to);
        EXPECT_TRUE(board->isTargetMoving());
    }
    ASSERT_TRUE(Until([&] { return Stage()->IsOver; }, 4));
    EXPECT_TRUE(SortPuzzle::Of(*board).IsSolved());
    EXPECT_EQ(level->player->CurrentState, CharacterState::Win);
}

using SortBot = BotFixture;

TEST_F(SortBot, ASkilledBotWinsEveryTemplateAtEverySeasonAndAClumsyOneLosesMore) {
    std::vector<int> levels = LevelsOfKind(ColorSort::kTypeName);
    ASSERT_EQ(levels.size(), 2u);
    EverySeason shares = PlayEverySeason(levels, "ColorSort", true, 0.2f);
    EXPECT_GE(shares.skilledWins, shares.skilledGames - 1);
    EXPECT_LE(shares.clumsyWins, shares.clumsyGames / 2);
}

}  // namespace
}  // namespace game::testing
