// Tik tak boom: the bomb clock's text and tick, the deaths count, the set-up on the board, the
// arrow's pick and the handover, passing by touch (and not straight back), the blast that knocks
// tiles out and kills the holder, the fall into the death zone, the revive onto a tile that still
// stands, the skip, the win; the holder's choice of victim; the auto-player's footing on its own;
// and on the booted game the auto-player on every template at several seasons and skills.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "frame/kit/deaths_count.h"
#include "frame/ads.h"
#include "frame/global_controller.h"
#include "frame/kit/pixel_map.h"
#include "frame/kit/revive_offer.h"
#include "frame/stage.h"
#include "minigames/arena/tik_tak_boom/boom_tactic.h"
#include "minigames/arena/tik_tak_boom/tik_tak_boom.h"
#include "minigames/arena/tik_tak_boom/ui_tik_tak_boom.h"
#include "characters/weapons.h"
#include "physics/collider.h"
#include "render/components.h"
#include "render/render_assets.h"
#include "render/texture.h"
#include "tests/minigames/kind_scene.h"
#include "tests/shell/bot_fixture.h"
#include "time/clock.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace game::testing {
namespace {

using eng::Vec2;
using eng::Vec3;

constexpr int kTileLayer = 12, kHitBoxLayer = 14;

// A picture from rows of letters, top row first: '.' is a hole.
eng::Texture Picture(const std::vector<std::string>& rows) {
    eng::Texture t;
    t.height = static_cast<int>(rows.size());
    t.width = static_cast<int>(rows[0].size());
    for (const std::string& row : rows)
        for (char ch : row) {
            std::array<uint8_t, 4> px = ch == '.' ? std::array<uint8_t, 4>{0, 0, 0, 0} : std::array<uint8_t, 4>{240, 214, 164, 255};
            t.rgba.insert(t.rgba.end(), px.begin(), px.end());
        }
    return t;
}

TEST(TikTakBoomText, TheClockShowsWholeSecondsAPointAndTheHundredthsCutTheCountIsRedOverTheTotal) {
    struct Case { float s, ms; const char* text; } cases[] = {
        {9, 100, "9.100"}, {9, 98.4f, "9.98"}, {9, 5.9f, "9.5"}, {0, 0.2f, "0.0"}, {12, 50, "12.50"}};
    for (const Case& c : cases) EXPECT_EQ(UITikTakBoom::ClockText(c.s, c.ms), c.text);
    EXPECT_EQ(DeathsCount::Text(2, 5), "<color=#FF0000>2</color>/5");
    EXPECT_EQ(DeathsCount::Text(0, 12), "<color=#FF0000>0</color>/12");
}

// A board of 7 x 5 tiles (1 m, no gap) in the middle of an empty world, a death zone below it,
// four computer characters and the player on the start cells, the arrow in the middle pointing
// at the first, and a display with its clock, count, hints, pad and revive offer. No camera rig.
class BoomScene : public KindScene {
protected:
    void SetUp() override {
        KindScene::SetUp();
        tile = {};
        eng::RegisterPrimitiveMeshes();
        // The floor is the board: the scene's own flat floor would catch whoever falls.
        if (eng::Object* f = world.Find("Floor")) f->SetActive(false);
    }
    void Build(int season = 1, std::vector<Vec2> starts = {{1, 2}, {3, 4}, {5, 2}, {3, 0}, {0, 0}}) {
        eng::GameClock().Reset();
        eng::Ui().Layout(540, 960);
        GlobalController::SeasonIndex = season;
        stage = RecordingStage::Put(world);
        picture = Picture({".aaaaaa", "aaaaaaa", "aaaaaaa", "aaaaaaa", "aaaaaaa"});
        other = Picture({"aaaaaaa", "aaaaaaa", "aaaaaaa", "aaaaaaa", "aaaaaaa"});

        game = world.CreateObject("Level")->AddComponent<TikTakBoom>();
        SingleLevelController::SetCurrent(game);
        game->GameField = Child("Field", game->GetObject(), {});
        game->bombDuration = 5;
        game->rayMask = 1u << kCharacterLayer;
        game->rayGroundMask = 1u << kTileLayer;
        eng::Object* boardObject = Child("Board", game->GetObject(), {});
        board = boardObject->AddComponent<PixelMap3DController>();
        board->DefaultCubeSize = 1;
        board->pixelGap = 0;
        board->pixelCubeTemplate = eng::Asset<eng::Prefab>(&TilePrefab());
        game->pixelMap = board;
        game->maps = {PixelMap{eng::Asset<eng::Texture>(&picture), starts, {}}, PixelMap{eng::Asset<eng::Texture>(&other), starts, {}}};
        eng::Object* zone = Child("DeathZone", nullptr, {0, -5, 0});
        zone->tag = "DeathZone";
        auto* volume = zone->AddComponent<eng::BoxCollider>();
        volume->isTrigger = true;
        volume->size = {60, 2, 60};

        game->bombPlaceholder = Child("Placeholder", nullptr, {0, 0.6f, 0});
        game->bombArrow = Child("Arrow", nullptr, {0, 0.1f, 0});
        // Pointing at the first start cell (1, 2): 2 m to the left of the middle.
        game->bombArrow->GetTransform().SetLocalEuler({0, -90, 0});
        game->arrowPointer = Child("Pointer", game->bombArrow.Get(), {0, 0.9f, 0.5f});
        game->chosen = Child("Chosen", nullptr, {});
        Child("Ring", game->chosen.Get(), {})->AddComponent<eng::MeshRenderer>();
        eng::Object* b = Child("Bomb", nullptr, {});
        game->bomb = b->AddComponent<TimedBomb>();
        game->bomb->meshRenderer = Child("Model", b, {})->AddComponent<eng::MeshRenderer>();

        game->player = Character(CharacterType::Player);
        HyperCharacter* tmpl = Character(CharacterType::AI);
        tmpl->GetObject()->SetActive(false);
        game->aiCharacterTemplate = tmpl;

        eng::Object* hud = SleepingDisplay();
        ui = hud->AddComponent<UITikTakBoom>();
        eng::Object* pad = Child("TouchPad", hud, {});
        pad->AddComponent<eng::RectTransform>()->SetStretch();
        ui->touchPad = pad->AddComponent<eng::Image>();
        ui->timer = Child("Timer", hud, {});
        ui->txtClock = Child("Clock", ui->timer.Get(), {})->AddComponent<eng::Text>();
        ui->txtDeathsCount = Child("Deaths", hud, {})->AddComponent<eng::Text>();
        for (const char* h : {"HintTap", "HintArrow", "HintPass"}) ui->tut.emplace_back(Child(h, hud, {}));
        offer = Revive(hud, ui->canvasRevive);
        game->offscreenCanvas = Child("Offscreen", hud, {});
        game->ui = ui;
        hud->SetActive(true);
        Frames(1);
        game->SetUp();
    }
    eng::Prefab& TilePrefab() {
        if (!tile.root) {
            tile.root = world.CreateAsset("Tile");
            tile.root->AddComponent<PixelCube>();
            eng::Object* box = world.CreateObject("Box", &tile.root->GetTransform());
            box->SetLayer(kTileLayer);
            box->GetTransform().SetLocalPosition({0, -0.3f, 0});
            box->GetTransform().SetLocalScale({1, 0.6f, 1});
            box->AddComponent<eng::BoxCollider>();
            box->AddComponent<eng::MeshRenderer>()->mesh = eng::FindMesh("Cube");
            tile.rootId = tile.root->GetId();
        }
        return tile;
    }
    // A character as on the templates: its hit box on its own layer and the point it holds the bomb at.
    HyperCharacter* Character(CharacterType type) {
        HyperCharacter* c = Runner({0, 0, -8}, MoveMode::CharacterMover, type);
        eng::Object* box = Child("HitBox", c->GetObject(), {});
        box->tag = "HitBox";
        box->SetLayer(kHitBoxLayer);
        auto* sphere = box->AddComponent<eng::SphereCollider>();
        sphere->radius = 0.5f;
        sphere->center = {0, 0.95f, 0};
        sphere->isTrigger = true;
        c->Box = box->AddComponent<HitBox>();
        c->CarryPoint = Child("CarryPoint", c->GetObject(), {0, 1.05f, 0.42f});
        c->rayTileMask = 1u << kTileLayer;
        return c;
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    bool Until(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) Frames(1);
        return done();
    }
    // The stage's tap once the camera has arrived, the arrow's spin, the handover and the clock.
    void StartPlay() {
        ASSERT_TRUE(Until([&] { return game->IsLevelReady; }, 3));
        stage->StartLevel();
        ASSERT_TRUE(Until([&] { return ui->isTimeRunning; }, 9));
    }
    HyperCharacter* Holder() { return game->IsHolder(game->taggedCharacter.Get()) ? game->taggedCharacter.Get() : nullptr; }
    HyperCharacter* Ai(int i) { return game->aiCharacters[static_cast<size_t>(i)].Get(); }
    bool BoxOn(HyperCharacter* c) { return game->IsHitBoxOn(c); }
    // Stands `c` still on cell (x, y) of the board. Still means no speed left over either: an idle
    // mover keeps whatever velocity its last run gave it and glides on.
    void Put(HyperCharacter* c, int x, int y) {
        Vec3 at = board->ArrayPixels(x, y)->GetTransform().Position();
        c->IsMovingToTile = false;
        c->followTarget.Reset();
        c->CurrentState = CharacterState::Idle;
        c->CurrentVelocity = {};
        c->GetTransform().SetPosition(at);
    }
    void PutBeside(HyperCharacter* c, HyperCharacter* other) {
        Put(c, 0, 1);
        c->GetTransform().SetPosition(other->GetTransform().Position() + Vec3{0.6f, 0, 0});
    }
    // Everyone still, in the board's corners and edges, well apart, with their boxes back on.
    void Apart() {
        const int cells[][2] = {{1, 0}, {6, 0}, {0, 3}, {6, 4}, {3, 4}};
        for (size_t i = 0; i < game->listCharacters.size(); ++i) {
            Freeze(game->listCharacters[i].Get());
            Put(game->listCharacters[i].Get(), cells[i][0], cells[i][1]);
        }
        Seconds(0.6f);
    }
    void Freeze(HyperCharacter* c) {
        c->IsMovingToTile = false;
        c->followTarget.Reset();
        c->MoveSpeedScale = 0;
        c->CurrentVelocity = {0, c->CurrentVelocity.y, 0};
    }

    eng::Texture picture, other;
    eng::Prefab tile;
    TikTakBoom* game = nullptr;
    PixelMap3DController* board = nullptr;
    UITikTakBoom* ui = nullptr;
    ReviveOffer* offer = nullptr;
};

TEST_F(BoomScene, SetUpPutsTheComputersAndThenThePlayerOnTheStartTilesFacingTheMiddle) {
    Build();
    ASSERT_EQ(game->aiCharacters.size(), 4u);
    ASSERT_EQ(game->listCharacters.size(), 5u);
    EXPECT_EQ(game->listCharacters.back().Get(), game->player.Get()) << "the player last";
    EXPECT_EQ(game->player->ID, TikTakBoom::kPlayerID);
    EXPECT_EQ(game->cube.Get(), board->ArrayPixels(0, 0));
    for (int i = 0; i < 4; ++i) {
        HyperCharacter* c = Ai(i);
        EXPECT_EQ(c->ID, i);
        EXPECT_EQ(c->GetObject()->name, "Character AI 0" + std::to_string(i));
        EXPECT_EQ(c->MoveMode, MoveMode::CharacterMover);
        EXPECT_GE(c->MoveSpeed, game->player->MoveSpeed * 0.7f - 1e-4f);
        EXPECT_LE(c->MoveSpeed, game->player->MoveSpeed * 0.9f + 1e-4f);
        Vec3 tile = c->CurrentTile->GetTransform().Position(), at = c->GetTransform().Position();
        EXPECT_NEAR(at.x, tile.x, 1e-4f);
        EXPECT_NEAR(at.z, tile.z, 1e-4f);
        Vec3 toMiddle = (Vec3{0, at.y, 0} - at).Normalized();
        EXPECT_GT(eng::Dot(c->GetTransform().Forward(), toMiddle), 0.99f);
    }
    EXPECT_EQ(ui->txtDeathsCount->text, "<color=#FF0000>0</color>/4");
    EXPECT_FALSE(game->IsLevelReady) << "the camera still travels";
}

TEST_F(BoomScene, TheSeasonPicksTheFloorAndAStartOffThePictureStartsNobody) {
    struct Case { int season, map; } cases[] = {{0, 1}, {1, 0}, {2, 1}, {5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.season);
        Build(c.season);
        EXPECT_EQ(game->currentMapID, c.map);
        TearDown();
        SetUp();
    }
    // (0, 4) is the picture's transparent corner, (9, 9) lies outside it.
    Build(1, {{0, 4}, {1, 2}, {9, 9}, {3, 0}});
    EXPECT_EQ(game->aiCharacters.size(), 1u);
    EXPECT_EQ(game->listCharacters.size(), 2u);
}

TEST_F(BoomScene, TapsWaitForTheCameraThenTheArrowPicksTheCharacterItStopsOnAndHandsItTheBomb) {
    Build();
    // Before the camera arrives a tap starts nothing.
    ui->OnPadPress();
    Seconds(0.5f);
    EXPECT_FALSE(game->IsStarted());
    ASSERT_TRUE(Until([&] { return game->IsLevelReady; }, 2));
    EXPECT_TRUE(ui->tut[0]->ActiveSelf());
    EXPECT_TRUE(ui->IsTouchPadLive());
    // A drag before the start tap turns nobody.
    game->OnControlDrag({1, 0});
    ui->OnPadPress();
    ui->OnPadPress();  // a second tap does nothing more
    EXPECT_EQ(stage->starts, 1);
    EXPECT_TRUE(ui->tut[1]->ActiveSelf());
    EXPECT_FALSE(ui->tut[0]->ActiveSelf());
    EXPECT_FALSE(game->IsLevelStarted);
    // The arrow spins 1080 to 1439 degrees over 4 s: it stops where it stops, on whoever is there.
    ASSERT_TRUE(Until([&] { return game->IsLevelStarted; }, 8));
    HyperCharacter* holder = Holder();
    ASSERT_TRUE(holder);
    EXPECT_FALSE(game->bombArrow->ActiveSelf()) << "the arrow has done its work";
    EXPECT_EQ(game->bomb->GetTransform().Parent(), &holder->CarryPoint->GetTransform());
    ASSERT_TRUE(Until([&] { return ui->isTimeRunning; }, 1));
    Frames(1);
    EXPECT_TRUE(ui->timer->ActiveSelf());
    EXPECT_TRUE(ui->tut[2]->ActiveSelf());
    EXPECT_FALSE(ui->tut[1]->ActiveSelf());
    // The clock of 5 s shows a fresh second on its first frame.
    EXPECT_EQ(ui->txtClock->text, "4.100");
}

TEST_F(BoomScene, ATouchPassesTheBombAndBothBoxesStayOffSoItCannotComeStraightBack) {
    Build();
    StartPlay();
    Apart();
    HyperCharacter* holder = Holder();
    ASSERT_TRUE(holder);
    HyperCharacter* other = holder == Ai(0) ? Ai(1) : Ai(0);
    Put(other, 3, 2);
    PutBeside(holder, other);
    Frames(2);
    EXPECT_TRUE(game->IsHolder(other));
    EXPECT_FALSE(holder->IsTagged);
    EXPECT_EQ(game->bomb->GetTransform().Parent(), &other->CarryPoint->GetTransform());
    EXPECT_FALSE(BoxOn(holder));
    EXPECT_FALSE(BoxOn(other));
    // Still touching: nothing goes back while the boxes are off; once they are on, it does.
    Seconds(0.3f);
    EXPECT_TRUE(game->IsHolder(other));
    ASSERT_TRUE(Until([&] { return game->IsHolder(holder); }, 0.5f));
    // A shielded character cannot take it.
    Put(other, 0, 3);
    Seconds(0.6f);
    HyperCharacter* third = Ai(2) == holder ? Ai(3) : Ai(2);
    third->ShieldOn = true;
    Put(third, 5, 2);
    PutBeside(holder, third);
    Frames(3);
    EXPECT_TRUE(game->IsHolder(holder));
}

TEST_F(BoomScene, TheBlastKnocksOutTheTileUnderTheBombAndANeighbourKillsTheHolderAndTheBombGoesOn) {
    Build();
    StartPlay();
    for (auto& c : game->listCharacters) Freeze(c.Get());
    HyperCharacter* holder = Holder();
    ASSERT_TRUE(holder);
    Put(holder, 3, 2);
    Frames(2);
    PixelCube* under = board->ArrayPixels(3, 2);
    int standing = 0;
    for (auto& t : board->ListPixelCubes) standing += t->IsPresent();
    game->TimeUp();
    EXPECT_FALSE(under->IsPresent());
    int after = 0;
    for (auto& t : board->ListPixelCubes) after += t->IsPresent();
    EXPECT_EQ(after, standing - 2) << "the tile under the bomb and one of its neighbours";
    EXPECT_EQ(holder->CurrentState, CharacterState::Die);
    EXPECT_EQ(game->listCharacters.size(), 4u);
    EXPECT_EQ(ui->txtDeathsCount->text, "<color=#FF0000>1</color>/4");
    EXPECT_FALSE(game->bomb->IsShown());
    // Half a second later someone alive has a fresh bomb and a fresh clock.
    Seconds(0.6f);
    HyperCharacter* next = Holder();
    ASSERT_TRUE(next);
    EXPECT_NE(next, holder);
    EXPECT_TRUE(game->bomb->IsShown());
    EXPECT_TRUE(ui->isTimeRunning);
    EXPECT_GT(ui->seconds, 3);
}

TEST_F(BoomScene, TheClockRunsOutOnceAboutItsTimeLaterAndABlastOverAHoleStillKillsTheHolder) {
    Build();
    StartPlay();
    float started = eng::GameClock().Time();
    // Everyone else well away from the blast, so the holder is the only one it takes.
    Apart();
    HyperCharacter* holder = Holder();
    ASSERT_TRUE(holder);
    Put(holder, 3, 2);
    ASSERT_TRUE(Until([&] { return holder->CurrentState == CharacterState::Die; }, 6));
    EXPECT_NEAR(eng::GameClock().Time() - started, 5, 0.15f);
    EXPECT_EQ(game->listCharacters.size(), 4u);
    // The next holder's bomb goes off over the picture's hole in the corner: no tile goes.
    ASSERT_TRUE(Until([&] { return Holder() != nullptr; }, 1));
    HyperCharacter* next = Holder();
    Freeze(next);
    int standing = 0;
    for (auto& t : board->ListPixelCubes) standing += t->IsPresent();
    game->bomb->GetTransform().SetPosition(board->ArrayPixels(1, 4)->GetTransform().Position() + Vec3{-1, 0.5f, 0});
    game->TimeUp();
    int after = 0;
    for (auto& t : board->ListPixelCubes) after += t->IsPresent();
    EXPECT_EQ(after, standing);
    EXPECT_EQ(next->CurrentState, CharacterState::Die);
    EXPECT_EQ(game->listCharacters.size(), 3u);
}

TEST_F(BoomScene, AComputerWalkingIntoAHoleFallsIntoTheDeathZoneAndDies) {
    Build();
    StartPlay();
    HyperCharacter* walker = Holder() == Ai(3) ? Ai(2) : Ai(3);
    board->ArrayPixels(4, 0)->GetObject()->SetActive(false);
    walker->CurrentTile = board->ArrayPixels(4, 0);
    walker->MoveToTile(nullptr);
    ASSERT_TRUE(Until([&] { return walker->CurrentState == CharacterState::Die; }, 4));
    EXPECT_LT(walker->GetTransform().Position().y, -0.1f) << "it went down the hole";
    EXPECT_FALSE(BoxOn(walker));
    EXPECT_EQ(game->listCharacters.size(), 4u);
    // A fall that slips past the death zone (its box off after a touch just then) kills all the
    // same: nobody lives on out of reach below the floor.
    world.Find("DeathZone")->SetActive(false);
    HyperCharacter* second = nullptr;
    for (int i = 0; i < 4 && !second; ++i)
        if (Ai(i) != walker && !game->IsHolder(Ai(i))) second = Ai(i);
    ASSERT_TRUE(second);
    Put(second, 5, 1);
    board->ArrayPixels(5, 0)->GetObject()->SetActive(false);
    second->CurrentTile = board->ArrayPixels(5, 0);
    second->MoveToTile(nullptr);
    ASSERT_TRUE(Until([&] { return second->CurrentState == CharacterState::Die; }, 4));
    for (auto& c : game->listCharacters) EXPECT_NE(c.Get(), second) << "it has left the living";
}

// The ad network as the level meets it: an interstitial it shows is told of a moment later.
struct CoveringAds : AdService {
    bool showing = false;
    int inters = 0;
    void ShowBanner() override {}
    void HideBanner() override {}
    bool ShowInter() override { return ++inters, true; }
    void ShowRewarded(std::function<void()>) override {}
    bool IsShowingFullscreen() const override { return showing; }
};

TEST_F(BoomScene, AComputerFallingWithoutTheBombAsksForAnAdAndTheBombWaitsWhileTheAdCoversThePlay) {
    CoveringAds ads;
    GlobalController::Ads = &ads;
    world.CreateObject("Global")->AddComponent<GlobalController>();
    Build();
    StartPlay();
    HyperCharacter* holder = Holder();
    ASSERT_TRUE(holder);
    std::vector<HyperCharacter*> others;
    for (int i = 0; i < 4; ++i)
        if (Ai(i) != holder) others.push_back(Ai(i));
    others[0]->GetHit({}, false);
    EXPECT_EQ(ads.inters, 1);
    ads.showing = true;
    const float left = ui->totalMiliseconds;
    const Vec3 at = holder->GetTransform().Position();
    Seconds(4);
    EXPECT_EQ(ui->totalMiliseconds, left) << "the bomb's clock stands still under the ad";
    EXPECT_LT((holder->GetTransform().Position() - at).Length(), 1e-3f) << "and so does its holder";
    ads.showing = false;
    Frames(2);
    EXPECT_EQ(eng::GameClock().TimeScale(), 1);
    Frames(6);
    EXPECT_LT(ui->totalMiliseconds, left);
    // An ad asked for that never shows holds the game only a moment.
    others[1]->GetHit({}, false);
    EXPECT_EQ(ads.inters, 2);
    ASSERT_TRUE(Until([] { return eng::GameClock().TimeScale() == 1; }, 2));
    EXPECT_FALSE(game->IsHeldForAd());
    GlobalController::Ads = nullptr;
}

TEST_F(BoomScene, ThePlayersFirstDeathOffersTheReviveWhichStandsItOnATileThatStillStands) {
    Build();
    StartPlay();
    HyperCharacter* p = game->player.Get();
    for (auto& c : game->listCharacters) Freeze(c.Get());
    // A blast took the start tile: the revive must not drop the player through the same hole.
    game->cube->GetObject()->SetActive(false);
    Put(p, 0, 0);
    ASSERT_TRUE(Until([&] { return p->CurrentState == CharacterState::Die; }, 3));
    EXPECT_EQ(eng::GameClock().TimeScale(), 0) << "the game stands still at once";
    EXPECT_EQ(game->listCharacters.size(), 4u);
    ASSERT_TRUE(Until([&] { return offer->IsShown(); }, 2));
    EXPECT_TRUE(game->isRevived);
    EXPECT_TRUE(stage->results.empty());

    game->Revive();
    EXPECT_EQ(game->listCharacters.size(), 5u);
    EXPECT_TRUE(BoxOn(p)) << "its box is back, or it could neither take the bomb nor fall to its death";
    ASSERT_TRUE(Until([&] { return eng::GameClock().TimeScale() == 1; }, 2));
    Seconds(1);
    EXPECT_NE(p->CurrentState, CharacterState::Die);
    EXPECT_GT(p->GetTransform().Position().y, -0.2f);
    ASSERT_TRUE(p->CurrentTile);
    EXPECT_TRUE(p->CurrentTile->IsPresent());
    EXPECT_EQ(p->CurrentTile.Get(), game->RevivalTile());
    Vec3 start = game->cube->GetTransform().Position(), at = p->GetTransform().Position();
    EXPECT_LT(Vec2(at.x - start.x, at.z - start.z).Length(), 1.5f) << "the standing tile nearest the start";

    // The second death is the character's own: the level is lost, with no second offer.
    Put(p, 0, 0);
    ASSERT_TRUE(Until([&] { return !stage->results.empty(); }, 4));
    EXPECT_EQ(stage->results, std::vector<bool>{false});
}

TEST_F(BoomScene, SkippingTheReviveLosesTheLevel) {
    Build();
    StartPlay();
    HyperCharacter* p = game->player.Get();
    game->cube->GetObject()->SetActive(false);
    ASSERT_TRUE(Until([&] { return offer->IsShown(); }, 4));
    game->SkipRevive();
    ASSERT_TRUE(Until([&] { return !stage->results.empty(); }, 4));
    EXPECT_EQ(stage->results, std::vector<bool>{false});
    EXPECT_EQ(p->CurrentState, CharacterState::Die);
}

TEST_F(BoomScene, TheLastOneStandingWinsAndTheDeathsCountReachesTheTotal) {
    Build();
    StartPlay();
    HyperCharacter* p = game->player.Get();
    Freeze(p);
    for (int i = 0; i < 4; ++i) Ai(i)->GetHit({}, false);
    EXPECT_EQ(ui->txtDeathsCount->text, "<color=#FF0000>4</color>/4");
    EXPECT_FALSE(game->IsLevelReady);
    EXPECT_FALSE(ui->isTimeRunning);
    EXPECT_EQ(p->CurrentState, CharacterState::Win);
    ASSERT_TRUE(Until([&] { return !stage->results.empty(); }, 4));
    EXPECT_EQ(stage->results, std::vector<bool>{true});
    EXPECT_FALSE(offer->WasOffered());
}

TEST_F(BoomScene, AComputerHolderGoesAfterAnotherComputerMoreOftenTheMoreThereAre) {
    Build();
    HyperCharacter* p = game->player.Get();
    auto playerShare = [&](HyperCharacter* holder) {
        int player = 0;
        for (int i = 0; i < 2000; ++i) player += game->GetRandomTarget(holder) == p;
        return player / 2000.0f;
    };
    // Three others besides the holder: the player with chance 1/8.
    game->taggedCharacter = Ai(0);
    Ai(0)->IsTagged = true;
    EXPECT_NEAR(playerShare(Ai(0)), 0.125f, 0.04f);
    // One computer left besides the player: half and half.
    Ai(2)->GetHit({}, false);
    Ai(3)->GetHit({}, false);
    EXPECT_NEAR(playerShare(Ai(0)), 0.5f, 0.05f);
    // With the player dead the victim is anyone else alive, never the holder.
    p->CurrentState = CharacterState::Die;
    for (int i = 0; i < 50; ++i) EXPECT_EQ(game->GetRandomTarget(Ai(0)), Ai(1));
    Ai(1)->CurrentState = CharacterState::Die;
    EXPECT_EQ(game->GetRandomTarget(Ai(0)), nullptr) << "nobody left to chase, and no endless draw";
}

// The auto-player's footing: of the headings, it takes none whose run ends over a hole.
TEST_F(BoomScene, TheBotsHeadingStaysOnTheFloorAndGoesTheWayItWantsWhereTheFloorAllows) {
    Build();
    FloorView floor{board};
    Vec3 middle = board->ArrayPixels(3, 2)->GetTransform().Position();
    EXPECT_TRUE(floor.Stands(middle.x, middle.z));
    EXPECT_FALSE(floor.Stands(middle.x + 10, middle.z));
    // Open floor: straight the way it wants.
    Vec2 d = SafeHeading(floor, middle, {0, 1}, 3, {1, 0}, 0.4f);
    EXPECT_GT(d.x, 0.9f);
    // The column to its right knocked out: it will not run that way.
    for (int y = 0; y < 5; ++y) board->ArrayPixels(4, y)->GetObject()->SetActive(false);
    d = SafeHeading(floor, middle, {0, 1}, 3, {1, 0}, 0.5f);
    EXPECT_LT(d.x, 0.5f);
    EXPECT_GT(d.Length(), 0.5f);
    // At the hole's very edge, facing it, no run keeps the whole body clear of it, not even its
    // first step: the way back leads onto the middle of the tile.
    Vec3 edge = middle + Vec3{0.45f, 0, 0.1f};
    EXPECT_LT(SafeHeading(floor, edge, {1, 0}, 3, {1, 0}, 0.35f).Length(), 0.5f);
    d = EdgeRetreat(floor, edge);
    EXPECT_LT(d.x, -0.9f);
    EXPECT_LT(EdgeRetreat(floor, middle).Length(), 0.5f) << "in the middle already";
    EXPECT_LT(EdgeRetreat(floor, middle + Vec3{30, 0, 0}).Length(), 0.5f) << "no floor near";
}

// ---- the booted game

using TikTakBoomBot = BotFixture;

TEST_F(TikTakBoomBot, ASkilledBotWinsMostTemplatesAtEverySeasonAndAClumsyOneLosesMore) {
    std::vector<int> levels = LevelsOfKind(TikTakBoom::kTypeName);
    ASSERT_EQ(levels.size(), 2u);
    EverySeason shares = PlayEverySeason(levels, "TikTakBoom", true, 0.2f);
    std::printf("tik tak boom: skilled %d/%d, clumsy %d/%d\n", shares.skilledWins, shares.skilledGames, shares.clumsyWins,
                shares.clumsyGames);
    EXPECT_GE(shares.skilledWins, shares.skilledGames * 3 / 4);
    EXPECT_LE(shares.clumsyWins, shares.clumsyGames / 2);
}

}  // namespace
}  // namespace game::testing
