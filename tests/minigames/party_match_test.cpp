// Party match: the floor's layout and the order of the matches, how a match deals its pictures,
// the match itself (free run, pictures, the host's picture, the countdown's 2, 1, 0, the drop, the
// floor coming back on the next match's picture), the knock-over, the win, the revive (also in the
// middle of a countdown, and when a rematch waited on it), the skip and the second death, in a
// small world of a 3 x 3 floor over a fall volume with two contestants; the auto-player's choice
// of tile; and on the booted game the auto-player on every template at several seasons and skills.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "frame/kit/deaths_count.h"
#include "characters/weapons.h"
#include "frame/global_controller.h"
#include "frame/kit/revive_offer.h"
#include "frame/stage.h"
#include "minigames/arena/party_match/party_match.h"
#include "minigames/arena/party_match/party_tactic.h"
#include "minigames/arena/party_match/ui_party_match.h"
#include "physics/collider.h"
#include "render/components.h"
#include "render/texture.h"
#include "tests/minigames/kind_scene.h"
#include "tests/shell/bot_fixture.h"
#include "time/clock.h"
#include "ui/rect_transform.h"
#include "ui/ui_system.h"
#include "ui/widgets.h"

namespace game::testing {
namespace {

using eng::Vec3;

TEST(PartyMatchRules, TheFloorIsCentredSquareRowByRowAndTheMatchesGoRoundFromTheRestart) {
    std::vector<Vec3> p = PartyMatch::FloorPositions(3, 2, 0.5f);
    ASSERT_EQ(p.size(), 9u);
    // Three tiles of 2 m with 0.5 m gaps span (2 + 0.5) x 3 - 2 = 5.5 m from the first centre to the
    // last: centres 2.75 m apart round the middle.
    const Vec3 want[] = {{-2.75f, 0, -2.75f}, {0, 0, -2.75f}, {2.75f, 0, -2.75f}, {-2.75f, 0, 0}, {0, 0, 0}, {2.75f, 0, 0}, {-2.75f, 0, 2.75f}};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_NEAR(p[i].x, want[i].x, 1e-5f) << i;
        EXPECT_NEAR(p[i].z, want[i].z, 1e-5f) << i;
    }
    struct Case { int index, count, restart, next; } cases[] = {{0, 4, 1, 1}, {2, 4, 1, 3}, {3, 4, 1, 1}, {3, 4, 0, 0},
                                                                {0, 1, 0, 0}, {3, 4, 9, 3}, {3, 4, -2, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(PartyMatch::NextMatchIndex(c.index, c.count, c.restart), c.next) << c.index << " of " << c.count << " from " << c.restart;
    EXPECT_EQ(DeathsCount::Text(3, 7), "<color=#FF0000>3</color>/7");
    // The seasons' step: a wanted tile fewer every few seasons, never under the least, and a match
    // that asks for fewer than that keeps its own.
    struct Step { int tiles, season, every, least, want; } steps[] = {
        {6, 0, 6, 2, 6}, {6, 5, 6, 2, 6}, {6, 6, 6, 2, 5}, {6, 20, 6, 2, 3}, {4, 20, 6, 2, 2}, {1, 20, 6, 2, 1}, {6, 20, 0, 2, 6}};
    for (const Step& c : steps)
        EXPECT_EQ(PartyMatch::SeasonMatchTiles(c.tiles, c.season, c.every, c.least), c.want)
            << c.tiles << " tiles in season " << c.season << ", one fewer every " << c.every << ", at least " << c.least;
}

TEST(PartyMatchTacticTest, TheBotRunsForTheNearestWantedTile) {
    EXPECT_EQ(NearestTile({0, 0, 0}, {}), -1);
    EXPECT_EQ(NearestTile({1, 0, 1}, {{-3, 0, 0}, {2, 5, 2}, {0, 0, 4}}), 1) << "height does not count";
}

// The pictures the small world deals.
struct Pictures {
    eng::Texture blank, star, heart, moon;
    Pictures() {
        for (auto* t : {&blank, &star, &heart, &moon}) {
            t->width = t->height = 1;
            t->rgba = {255, 255, 255, 255};
        }
    }
};

// A 3 x 3 floor of 2 m tiles 0.3 m apart over a fall volume (the scene's own floor taken away),
// the player in the middle, two contestants on a ring of 2.5 m, two matches, a short free run and
// a display with its clock, count, three hints, pad and revive offer. No camera rig: each camera
// move arrives when it would have.
class PartyScene : public KindScene {
protected:
    void Build(std::vector<PartyMatchInfo> infos = {}, int crowd = 2) {
        eng::GameClock().Reset();
        eng::Ui().Layout(540, 960);
        GlobalController::SeasonIndex = 0;
        if (eng::Object* floor = world.Find("Floor")) world.DestroyImmediate(floor);
        stage = RecordingStage::Put(world);
        eng::Object* fall = Child("FallZone", nullptr, {0, -4, 0});
        fall->tag = "FallZone";
        auto* volume = fall->AddComponent<eng::BoxCollider>();
        volume->isTrigger = true;
        volume->size = {60, 4, 60};

        game = world.CreateObject("Level")->AddComponent<PartyMatch>();
        SingleLevelController::SetCurrent(game);
        game->GameField = Child("GameField", game->GetObject(), {});
        game->tileFloorDimension = {3, 3};
        game->tileSize = 2;
        game->tileGap = 0.2f;
        game->numCharacters = crowd;
        game->characterGap = 2.5f;
        game->timeFreeRun = 2;
        if (infos.empty()) infos = {Match(&pics.star, 2, 9), Match(&pics.heart, 1, 6)};
        game->matchInfos = infos;
        game->partyMatchTileTemplate = TileTemplate();
        game->hostTile = Tile(Child("Host", nullptr, {0, 3, 6}));
        game->playerCharacter = Contestant({0, 0, 0}, CharacterType::Player);
        HyperCharacter* ai = Contestant({0, 0, -20}, CharacterType::AI);
        ai->GetObject()->SetActive(false);
        game->aiCharacterTemplate = ai;

        eng::Object* hud = SleepingDisplay();
        ui = hud->AddComponent<UIPartyMatch>();
        ui->txtClock = Child("Clock", hud, {})->AddComponent<eng::Text>();
        ui->animCountdown = ui->txtClock->GetObject();
        ui->txtDeathsCount = Child("Deaths", hud, {})->AddComponent<eng::Text>();
        ui->timer = Child("Timer", hud, {});
        for (const char* h : {"HintStart", "HintRun", "HintFind"}) ui->tut.emplace_back(Child(h, hud, {}));
        eng::Object* pad = Child("TouchPad", hud, {});
        pad->AddComponent<eng::RectTransform>()->SetStretch();
        ui->touchPad = pad->AddComponent<eng::Image>();
        offer = Revive(hud, ui->canvasRevive);
        game->ui = ui;
        hud->SetActive(true);
        Frames(1);
        game->SetUp();
    }
    PartyMatchInfo Match(const eng::Texture* wanted, int matches, int pictures) {
        PartyMatchInfo m;
        m.MatchSprite = wanted;
        m.PartySprites = {&pics.moon, wanted == &pics.star ? &pics.heart : &pics.star};
        m.NumMatchTiles = matches;
        m.NumPictureTiles = pictures;
        return m;
    }
    PartyMatchTile* Tile(eng::Object* o) {
        auto* tile = o->AddComponent<PartyMatchTile>();
        eng::Object* face = Child("Face", o, {0, 0.01f, 0});
        tile->meshRenderer = face->AddComponent<eng::MeshRenderer>();
        tile->meshRenderer->sharedMaterial = std::make_shared<eng::Material>();
        tile->emptySprite = &pics.blank;
        return tile;
    }
    PartyMatchTile* TileTemplate() {
        eng::Object* o = Child("TileTemplate", game->GetObject(), {0, 0, 30});
        o->tag = "PixelTile";
        auto* box = o->AddComponent<eng::BoxCollider>();
        box->center = {0, -0.2f, 0};
        box->size = {2, 0.4f, 2};
        PartyMatchTile* tile = Tile(o);
        o->SetActive(false);
        return tile;
    }
    // A runner of the real model with the hit box the templates give it.
    HyperCharacter* Contestant(Vec3 at, CharacterType type) {
        HyperCharacter* c = Runner(at, MoveMode::CharacterMover, type);
        eng::Object* box = Child("HitBox", c->GetObject(), {0, 0.9f, 0});
        box->tag = "HitBox";
        auto* sphere = box->AddComponent<eng::SphereCollider>();
        sphere->radius = 0.55f;
        sphere->isTrigger = true;
        c->Box = box->AddComponent<HitBox>();
        return c;
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    bool Until(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) Frames(1);
        return done();
    }
    HyperCharacter* Player() { return game->playerCharacter.Get(); }
    HyperCharacter* Ai(int i) { return game->listCharacters[static_cast<size_t>(i)].Get(); }
    // The home screen's tap once the camera is there, and the floor in play.
    void Start() {
        ASSERT_TRUE(Until([&] { return game->IsReadyToStart; }, 2));
        stage->StartLevel();
        ASSERT_TRUE(Until([&] { return game->IsLevelStarted; }, 2));
    }
    // On to the host showing the wanted picture; the countdown has begun.
    void ToCountdown() { ASSERT_TRUE(Until([&] { return game->isPictureRevealed; }, 10)); }
    // The k-th tile of the floor that shows the wanted picture, or that does not.
    PartyMatchTile* TileWhere(bool match, int k = 0) {
        for (auto& t : game->listTiles)
            if (t->IsMatch == match && k-- == 0) return t.Get();
        return nullptr;
    }
    // Stands `c` still in the middle of `tile`.
    void Put(HyperCharacter* c, PartyMatchTile* tile) {
        c->IsMovingToTile = false;
        c->CurrentVelocity = {};
        c->CurrentState = CharacterState::Idle;
        c->GetTransform().SetPosition(tile->GetTransform().Position() + Vec3{0, 0.02f, 0});
    }
    // Everybody where the test wants them a moment before the drop.
    void Stand(PartyMatchTile* player, PartyMatchTile* ai0, PartyMatchTile* ai1) {
        Put(Player(), player);
        Put(Ai(0), ai0);
        if (game->listCharacters.size() > 1) Put(Ai(1), ai1);
    }
    int TextureCount(const eng::Texture* t) {
        int n = 0;
        for (auto& tile : game->listTiles) n += tile->Shown() == t;
        return n;
    }

    Pictures pics;
    PartyMatch* game = nullptr;
    UIPartyMatch* ui = nullptr;
    ReviveOffer* offer = nullptr;
};

TEST_F(PartyScene, AMatchDealsItsPicturesAndOnlyTheEmptyTilesDropWhenEveryPictureIsWanted) {
    Build({Match(&pics.star, 3, 7), Match(&pics.heart, 4, 4)});
    ASSERT_EQ(game->listTiles.size(), 9u);
    EXPECT_EQ(game->listMatchedTiles.size(), 3u);
    EXPECT_EQ(game->listPictureTiles.size(), 7u);
    int empty = 0, match = 0;
    std::set<const eng::Texture*> others;
    for (auto& t : game->listTiles) {
        empty += t->IsEmpty;
        match += t->IsMatch;
        EXPECT_EQ(t->Shown(), &pics.blank) << "every tile starts blank";
        if (!t->IsEmpty && !t->IsMatch) others.insert(t->mainTexSprite.Get());
        if (t->IsMatch) { EXPECT_EQ(t->mainTexSprite.Get(), &pics.star); }
    }
    EXPECT_EQ(empty, 2);
    EXPECT_EQ(match, 3);
    for (const eng::Texture* o : others) EXPECT_TRUE(o == &pics.moon || o == &pics.heart);
    EXPECT_EQ(game->hostTile->Shown(), &pics.blank);
    EXPECT_EQ(game->hostTile->mainTexSprite.Get(), &pics.star) << "stored, not shown yet";

    // The second match wants every picture it deals: its drop takes the empty tiles only.
    Start();
    ASSERT_TRUE(Until([&] { return game->isPictureRevealed; }, 10));
    Stand(TileWhere(true), TileWhere(true, 1), TileWhere(true, 2));
    EXPECT_EQ(game->listMatchedTiles.size(), 3u) << "the first match still plays";
    game->TimeUp();
    Seconds(2.5f);
    ASSERT_TRUE(Until([&] { return game->currentMatchIndex == 1; }, 6));
    EXPECT_EQ(game->listMatchedTiles.size(), 4u);
    EXPECT_EQ(game->listPictureTiles.size(), 4u);
    ASSERT_TRUE(Until([&] { return game->IsDropDue(); }, 10));
    Stand(TileWhere(true), TileWhere(true, 1), TileWhere(true, 2));
    game->TimeUp();
    Seconds(1.2f);
    int down = 0;
    for (auto& t : game->listTiles) {
        EXPECT_EQ(t->IsUp(), t->IsMatch);
        down += !t->IsUp();
    }
    EXPECT_EQ(down, 5);
}

TEST_F(PartyScene, AMatchRunsFreeShowsThePicturesThenTheHostCountsDownAndDropsTheRestWithWhoeverStandsThere) {
    Build();
    EXPECT_FALSE(ui->IsTouchPadActive()) << "deaf until the camera is there";
    Start();
    EXPECT_TRUE(ui->IsTouchPadActive());
    EXPECT_TRUE(ui->timer->ActiveSelf());
    EXPECT_FALSE(ui->tut[0]->ActiveSelf());
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(Ai(i)->IsMovingToTile) << "the crowd runs about";
    EXPECT_EQ(Ai(0)->GetObject()->name, "Character AI 00");
    EXPECT_EQ(Player()->ID, PartyMatch::kPlayerId);
    // Free run: blank tiles; then the pictures, and a second later the host's.
    Seconds(1.9f);
    EXPECT_EQ(TextureCount(&pics.blank), 9);
    ASSERT_TRUE(Until([&] { return TextureCount(&pics.star) == 2; }, 0.5f));
    EXPECT_EQ(game->hostTile->Shown(), &pics.blank);
    EXPECT_FALSE(game->isPictureRevealed);
    ToCountdown();
    EXPECT_EQ(game->hostTile->Shown(), &pics.star);
    EXPECT_TRUE(ui->tut[2]->ActiveSelf());
    PartyMatchTile* wanted = TileWhere(true);
    PartyMatchTile* other = TileWhere(false);
    Stand(wanted, other, TileWhere(true, 1));
    // The clock shows 2, 1 and 0 a second apart, then drops.
    Frames(2);
    EXPECT_EQ(ui->txtClock->text, "2");
    Frames(61);
    EXPECT_EQ(ui->txtClock->text, "1");
    Frames(61);
    EXPECT_EQ(ui->txtClock->text, "0");
    EXPECT_TRUE(other->IsUp());
    ASSERT_TRUE(Until([&] { return !other->IsUp(); }, 1.1f));
    EXPECT_TRUE(wanted->IsUp());
    ASSERT_TRUE(Until([&] { return Ai(0)->CurrentState == CharacterState::Die; }, 2));
    EXPECT_EQ(game->deathsCount, 1);
    EXPECT_EQ(ui->txtDeathsCount->text, "<color=#FF0000>1</color>/2");
    EXPECT_NE(Ai(1)->CurrentState, CharacterState::Die);
    EXPECT_NE(Player()->CurrentState, CharacterState::Die) << "the player on a wanted tile stays";
    EXPECT_FALSE(offer->WasOffered());
    // The floor comes back blank, and the next match plays the second picture.
    ASSERT_TRUE(Until([&] { return game->currentMatchIndex == 1; }, 5));
    for (auto& t : game->listTiles) EXPECT_TRUE(t->IsUp());
    EXPECT_EQ(game->hostTile->mainTexSprite.Get(), &pics.heart);
    EXPECT_EQ(TextureCount(&pics.blank), 9);
    EXPECT_TRUE(stage->results.empty());
}

TEST_F(PartyScene, TheLastContestantDownWinsAndOnlyARunningPlayerKnocksOneOver) {
    Build();
    Start();
    ToCountdown();
    HyperCharacter* ai = Ai(1);
    // On the middle tile, standing still against a contestant knocks nobody over.
    auto place = [&](HyperCharacter* c, float x, float z = 0) {
        c->IsMovingToTile = false;
        c->CurrentState = CharacterState::Idle;
        c->CurrentVelocity = {};
        c->GetTransform().SetPosition({x, 0.02f, z});
    };
    place(Ai(0), 2.3f, 2.3f);
    place(ai, 0.7f);
    place(Player(), -0.8f);
    Player()->GetTransform().SetRotation(eng::Quat::LookRotation({1, 0, 0}));
    Frames(2);
    place(Player(), 0.1f);
    Frames(3);
    EXPECT_NE(ai->CurrentState, CharacterState::Stunned);
    // Running into it throws it up and away, stunned for 2 s.
    place(Player(), -0.8f);
    Frames(2);
    Player()->HandleControl({1, 0});
    ASSERT_TRUE(Until([&] { return ai->CurrentState == CharacterState::Stunned; }, 1));
    EXPECT_TRUE(ai->isTossed);
    game->OnControlRelease();
    // Both contestants go down with the drop: the level is won a second later.
    Put(Ai(0), TileWhere(false));
    ai->GetTransform().SetPosition(TileWhere(false)->GetTransform().Position() + Vec3{0, 0.5f, 0});
    Put(Player(), TileWhere(true));
    ASSERT_TRUE(Until([&] { return game->AliveCharacters() == 0; }, 6));
    EXPECT_TRUE(stage->results.empty());
    ASSERT_TRUE(Until([&] { return !stage->results.empty(); }, 1.2f));
    EXPECT_EQ(stage->results, std::vector<bool>{true});
    EXPECT_EQ(Player()->CurrentState, CharacterState::Win);
    EXPECT_FALSE(offer->WasOffered());
}

TEST_F(PartyScene, ADeathMidCountdownOffersTheReviveAndTheRevivedPlayerStillSeesTheDrop) {
    Build();
    Start();
    ToCountdown();
    Stand(TileWhere(true), TileWhere(false), TileWhere(true, 1));
    Seconds(1.2f);
    // Off the edge while the clock runs: the clock stops, and a second later the offer freezes time.
    Player()->GetTransform().SetPosition({6, 0.5f, 0});
    ASSERT_TRUE(Until([&] { return Player()->CurrentState == CharacterState::Die; }, 2));
    EXPECT_FALSE(ui->isTimeRunning);
    EXPECT_FALSE(ui->timer->ActiveSelf());
    ASSERT_TRUE(Until([&] { return offer->IsShown(); }, 1.5f));
    EXPECT_EQ(eng::GameClock().TimeScale(), 0);
    EXPECT_TRUE(game->IsDropDue());
    game->Revive();  // the video paid
    EXPECT_NE(Player()->CurrentState, CharacterState::Die);
    Vec3 at = Player()->GetTransform().Position();
    bool onWanted = false;
    for (auto& t : game->listMatchedTiles)
        onWanted = onWanted || (std::abs(t->GetTransform().Position().x - at.x) < 0.01f && std::abs(t->GetTransform().Position().z - at.z) < 0.01f);
    EXPECT_TRUE(onWanted) << "back on a wanted tile";
    for (auto& t : game->listMatchedTiles)
        if (std::abs(t->GetTransform().Position().x - at.x) > 0.01f || std::abs(t->GetTransform().Position().z - at.z) > 0.01f) Put(Ai(1), t.Get());
    EXPECT_TRUE(ui->isTimeRunning) << "the countdown runs on from where it stopped";
    EXPECT_TRUE(ui->timer->ActiveSelf());
    // The drop still comes, and takes the contestant on the wrong tile.
    ASSERT_TRUE(Until([&] { return !game->IsDropDue(); }, 3));
    ASSERT_TRUE(Until([&] { return Ai(0)->CurrentState == CharacterState::Die; }, 2));
    EXPECT_NE(Player()->CurrentState, CharacterState::Die);
    EXPECT_TRUE(stage->results.empty());
    // A second death ends the level lost, with no second offer.
    Player()->GetTransform().SetPosition({6, 0.5f, 0});
    ASSERT_TRUE(Until([&] { return !stage->results.empty(); }, 3));
    EXPECT_EQ(stage->results, std::vector<bool>{false});
}

TEST_F(PartyScene, ARevivedPlayerWhoseCountdownStartedWhileDeadGetsTheWholeOfItStill) {
    Build();
    Start();
    ASSERT_TRUE(Until([&] { return TextureCount(&pics.star) == 2; }, 3));
    // Off the edge a moment before the host shows: the clock starts while the player lies dead.
    Seconds(0.4f);
    Player()->GetTransform().SetPosition({6, 0.5f, 0});
    ASSERT_TRUE(Until([&] { return offer->IsShown(); }, 3));
    ASSERT_TRUE(game->IsDropDue());
    ASSERT_TRUE(ui->isTimeRunning);
    float left = ui->seconds;
    game->Revive();
    Frames(1);
    EXPECT_TRUE(game->IsDropDue()) << "no drop at once";
    for (auto& t : game->listTiles) EXPECT_TRUE(t->IsUp());
    EXPECT_EQ(ui->seconds, left);
    ASSERT_TRUE(Until([&] { return !game->IsDropDue(); }, 4));
}

TEST_F(PartyScene, ARematchThatWaitedOnTheReviveComesAfterIt) {
    Build({}, 1);
    Start();
    ToCountdown();
    // The last contestant survives the drop; the player falls late, after the cooldown's check.
    Stand(TileWhere(true), TileWhere(true, 1), nullptr);
    ASSERT_TRUE(Until([&] { return !game->IsDropDue(); }, 4));
    Seconds(1.9f);
    Player()->GetTransform().SetPosition({6, 0.5f, 0});
    ASSERT_TRUE(Until([&] { return Player()->CurrentState == CharacterState::Die; }, 1));
    ASSERT_TRUE(Until([&] { return offer->IsShown(); }, 1.5f));
    EXPECT_EQ(game->currentMatchIndex, 0);
    game->Revive();
    ASSERT_TRUE(Until([&] { return game->currentMatchIndex == 1; }, 5)) << "the matches go on";
    ASSERT_TRUE(Until([&] { return game->IsDropDue(); }, 10));
}

TEST_F(PartyScene, SkippingTheOfferLosesTheLevel) {
    Build();
    Start();
    Player()->GetTransform().SetPosition({6, 0.5f, 0});
    ASSERT_TRUE(Until([&] { return offer->IsShown(); }, 3));
    game->SkipRevive();
    EXPECT_FALSE(offer->IsShown());
    ASSERT_TRUE(Until([&] { return !stage->results.empty(); }, 2));
    EXPECT_EQ(stage->results, std::vector<bool>{false});
}

// ---- the booted game

using PartyMatchBot = BotFixture;

// The templates' floor: a runner crossing where four tiles meet runs on over the seams. A body
// wider than a seam wedges in it there, running on the spot until the floor drops.
TEST_F(PartyMatchBot, ARunnerCrossesTheCornerWhereFourTilesMeet) {
    for (int level : LevelsOfKind(PartyMatch::kTypeName)) {
        SCOPED_TRACE(level);
        SaveAt(level, 1);
        skinOfferAnswered = true;
        Launch(1);
        PartyMatch* game = nullptr;
        ASSERT_TRUE(RunUntil([&] {
            game = dynamic_cast<PartyMatch*>(SingleLevelController::Current());
            return game && game->IsReadyToStart;
        }));
        HyperCharacter* p = game->playerCharacter.Get();
        ASSERT_TRUE(p);
        // From the first tile's middle across the corner to the middle of the next row's second.
        const int n = static_cast<int>(game->tileFloorDimension.x);
        const Vec3 from = game->GameField->GetTransform().Position() + game->listPos[0];
        const Vec3 to = game->GameField->GetTransform().Position() + game->listPos[static_cast<size_t>(n + 1)];
        p->GetTransform().SetPosition(from + Vec3{0, 0.05f, 0});
        p->GetTransform().SetRotation(eng::Quat::LookRotation((to - from).Normalized(), Vec3::Up()));
        float lowest = 0;
        bool arrived = false;
        for (int i = 0; i < 150 && !arrived; ++i) {
            p->HandleControl({to.x - from.x, to.z - from.z});
            p->RevertMoveSpeedScale();
            eng::GameWorld().Frame(1.0f / 60.0f);
            Vec3 at = p->GetTransform().Position();
            lowest = std::min(lowest, at.y);
            arrived = eng::Vec2(at.x - to.x, at.z - to.z).Length() < 0.5f;
        }
        EXPECT_TRUE(arrived) << "stuck at " << p->GetTransform().Position().x << ", " << p->GetTransform().Position().z;
        EXPECT_GT(lowest, -0.05f) << "it dipped into a seam";
    }
}

TEST_F(PartyMatchBot, ASkilledBotWinsEveryTemplateAtEverySeasonAndAClumsyOneLosesMore) {
    std::vector<int> levels = LevelsOfKind(PartyMatch::kTypeName);
    ASSERT_EQ(levels.size(), 2u);
    EverySeason shares = PlayEverySeason(levels, "PartyMatch", true, 0.2f);
    EXPECT_GE(shares.skilledWins, shares.skilledGames - 1);
    EXPECT_LE(shares.clumsyWins, shares.clumsyGames / 2);
}

}  // namespace
}  // namespace game::testing
