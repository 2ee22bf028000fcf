// Ddakji: the duel's rules in a small scene of its own (the flip read from the tile as it lies,
// the turns, the throw with real impulses and contacts, the marker, the display's presses, the
// reward and the slaps, the match's end either way), the auto-player's timing, and the
// auto-player playing every template of the booted game at several seasons.
#include <gtest/gtest.h>

#include "minigames/skill/ddakji/ddakji.h"
#include "minigames/skill/duel/duel_tactic.h"
#include "tests/minigames/duel_scene.h"
#include "tests/shell/bot_fixture.h"

namespace game::testing {
namespace {

using eng::Quat;
using eng::Vec3;

TEST(DuelRules, TheSlapsStrengthFollowsTheNeedle) {
    struct Case { float needle, force; } cases[] = {
        {0, 1}, {9, 0.9f}, {-9, 0.9f}, {30, 2.0f / 3}, {44.9f, 45.1f / 90}, {45, 0.5f}, {-45, 0.5f}, {60, 0.5f}, {-90, 0.5f}, {120, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.needle);
        EXPECT_NEAR(PaperDuel::SlapForceAt(c.needle), c.force, 1e-5f);
    }
}

TEST(DuelRules, TheMarkerGlidesFasterEachSeasonUpToItsCap) {
    struct Case { float perSeason, most; int season; float pace; } cases[] = {
        {0.03f, 1.6f, 0, 1}, {0.03f, 1.6f, 10, 1.3f}, {0.03f, 1.6f, 20, 1.6f}, {0.03f, 1.6f, 40, 1.6f},
        {0, 1.6f, 20, 1}, {0.03f, 1, 20, 1}, {0.03f, 0.5f, 5, 1}, {0.03f, 1.6f, -3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.perSeason << " " << c.most << " " << c.season);
        EXPECT_NEAR(PaperDuel::SeasonPace(c.perSeason, c.most, c.season), c.pace, 1e-5f);
    }
}

// A throw counts on the tile it comes down on, not on one it only skims on the way past.
TEST(DuelRules, AThrowStrikesTheTileItComesDownOn) {
    struct Case { Vec3 at, velocity; bool strikes; } cases[] = {
        {{0, 0.3f, -0.1f}, {0, -6, 4}, true},      // coming down steeply just short of the middle
        {{0.3f, 0.25f, 0}, {0, -5, 0}, true},      // straight down on its edge
        {{0, 0.3f, -0.3f}, {0, -2, 9}, false},     // low and fast, aimed a metre beyond
        {{0, 0.3f, 0.3f}, {0, -2, -9}, false},     // the same from Red's side
        {{0.5f, 0.2f, 0}, {0, -5, 0}, false},      // beside it
        {{0, 0.02f, 0.1f}, {0, 0, 0}, true}};      // already down on it
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.at.x << " " << c.at.y << " " << c.at.z);
        EXPECT_EQ(DDakjiPaper::ComesDownOn(c.at, c.velocity, {0, 0.02f, 0}, 0.36f, 9.81f), c.strikes);
    }
}

using DdakjiScene = DuelScene<Ddakji, UIDdakji>;

// The marker glides at one even speed, the drawn one times the season's pace.
TEST_F(DdakjiScene, ALaterSeasonsMarkerGlidesFaster) {
    GlobalController::SeasonIndex = 10;
    game->aimSpeedPerSeason = 0.03f;
    game->aimSpeedSeasonMax = 1.6f;
    Press();
    ASSERT_TRUE(Until([&] { return hud->isAiming; }, 5));
    EXPECT_NEAR(game->aimMoveSpeed, 1.2f * 1.3f, 1e-4f);
    float moved = 0;
    Vec3 before = game->moveAim->GetTransform().Position();
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        moved += eng::Distance(game->moveAim->GetTransform().Position(), before);
        before = game->moveAim->GetTransform().Position();
    }
    EXPECT_NEAR(moved, 1.56f, 0.1f);
    GlobalController::SeasonIndex = 0;
}

// A tile counts as turned over when its top faces the ground, however its angles read: a tile
// tipped a hair the other way (about z: -1, read 359) lies face up.
TEST_F(DdakjiScene, ATileIsTurnedOverWhenItsTopFacesTheGround) {
    struct Case { Vec3 euler; bool over; } cases[] = {
        {{0, 0, 0}, false}, {{0, 0, -1}, false}, {{0, 0, 359}, false}, {{0, 37, 2}, false}, {{0, 0, 180}, true},
        {{180, 0, 0}, true}, {{0, 120, 178}, true}, {{0, 0, 100}, true}, {{0, 0, 80}, false}, {{-2, 10, 181}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.euler.x << " " << c.euler.y << " " << c.euler.z);
        Theirs()->GetTransform().SetLocalRotation(Quat::Euler(c.euler));
        EXPECT_EQ(Theirs()->IsUpsideDown(), c.over);
    }
}

TEST_F(DdakjiScene, SetUpHidesThePlayersTileAndTheFirstPressStartsOneMatch) {
    EXPECT_FALSE(Mine()->GetObject()->ActiveSelf());
    EXPECT_TRUE(Mine()->Rigid->isKinematic);
    EXPECT_FALSE(Theirs()->Rigid->isKinematic);
    EXPECT_TRUE(game->IsReadyToStart) << "no camera: the first view is reached at once";
    EXPECT_TRUE(hud->tut[3]->ActiveSelf());
    Press();
    Press();
    EXPECT_EQ(stage->starts, 1);
    EXPECT_TRUE(game->IsLevelReady);
    EXPECT_FALSE(hud->tut[3]->ActiveSelf());
    game->StartLevel();  // a second start changes nothing
    Seconds(2.2f);
    EXPECT_EQ(hud->txtPlayers[0]->text, "Your Turn");
    EXPECT_TRUE(hud->isAiming);
    EXPECT_TRUE(hud->tut[0]->ActiveSelf());
    EXPECT_EQ(Mine()->GetTransform().Parent(), &game->moveAim->GetTransform());
}

// With two stops the marker shuttles between them, at the drawn speed, never resting.
TEST_F(DdakjiScene, WithTwoStopsTheMarkerShuttlesBetweenThem) {
    game->movePoints.resize(2);
    Press();
    Seconds(2.1f);
    ASSERT_TRUE(hud->isAiming);
    int arrivals = 0, last = game->currentPointIndex;
    float moved = 0;
    Vec3 before = game->moveAim->GetTransform().Position();
    for (int i = 0; i < 300; ++i) {
        Frames(1);
        Vec3 now = game->moveAim->GetTransform().Position();
        moved += eng::Distance(now, before);
        before = now;
        EXPECT_NE(game->nextPointIndex, game->currentPointIndex);
        if (game->currentPointIndex != last) {
            ++arrivals;
            last = game->currentPointIndex;
        }
    }
    EXPECT_GE(arrivals, 3);  // 1.4 m apart at 1.2 m/s: 5 s make three and more trips
    EXPECT_NEAR(moved, 1.2f * 5, 0.15f);
}

// The throw is the real thing: the player's tile flies at the ring, strikes the tile on the
// ground through their trigger boxes, the struck tile is knocked up spinning and comes to rest
// on one face or the other. Every struck tile that rests upside down scored, every other one
// passed the turn; and a throw with the ring on the tile turns it over more often than not (a
// thrown tile caught only once it lay flat on the other would hold that one down under it).
TEST_F(DdakjiScene, AStruckTileReallyFlipsOrNotAndOnlyAFlipScores) {
    game->winGoal = 99;
    Press();
    int throws = 0, flips = 0;
    for (int attempt = 0; attempt < 8; ++attempt) {
        ASSERT_TRUE(Until([&] { return hud->isAiming && game->turn == 0; }, 30));
        const float off = (attempt % 2 ? 1 : -1) * (0.1f + 0.02f * static_cast<float>(attempt % 4));
        Until([&] { return std::fabs(game->aimCentre->GetTransform().Position().x - off) < 0.03f; }, 10);
        int pointsBefore = game->playerWinCount;
        Press();
        ASSERT_TRUE(Until([&] { return game->shouldCheckResult; }, 5)) << "the thrown tile landed";
        ASSERT_TRUE(Until([&] { return !game->shouldCheckResult; }, 9)) << "the struck tile came to rest";
        ++throws;
        bool over = Theirs()->IsUpsideDown();
        EXPECT_LT(Theirs()->Rigid->AngularVelocity().Length(), 0.01f);
        EXPECT_EQ(game->playerWinCount - pointsBefore, over ? 1 : 0);
        flips += over;
        EXPECT_EQ(game->turn, 1) << "turns alternate after every throw";
        game->turn = 1;  // Red's turn runs out by itself; wait for the player's again
    }
    EXPECT_EQ(throws, 8);
    EXPECT_GT(flips, throws / 2);
}

TEST_F(DdakjiScene, AThrowThatMissesTheTilePassesTheTurnWithoutAPoint) {
    Press();
    ASSERT_TRUE(Until([&] { return hud->isAiming; }, 5));
    Until([&] { return game->aimCentre->GetTransform().Position().x < -0.9f; }, 10);  // far from the tile
    Press();
    ASSERT_TRUE(Until([&] { return game->turn == 1; }, 8));
    EXPECT_EQ(game->winCount, 0);
    EXPECT_FALSE(Theirs()->IsUpsideDown());
    ASSERT_TRUE(Until([&] { return hud->txtPlayers[1]->GetObject()->ActiveSelf(); }, 2));
    EXPECT_EQ(hud->txtPlayers[1]->text, "Red's Turn");
}

// A tile caught on the way down (resting on the thrower's arm, here held where it is) never
// touches the ground: it lands as a miss and the turn passes.
TEST_F(DdakjiScene, AThrowCaughtOnTheWayDownIsAMissAndTheTurnPasses) {
    Press();
    ASSERT_TRUE(Until([&] { return hud->isAiming; }, 5));
    Press();
    ASSERT_TRUE(Until([&] { return Mine()->IsInTurn; }, 3));
    Mine()->Rigid->isKinematic = true;
    Mine()->Stop();
    ASSERT_TRUE(Until([&] { return game->turn == 1; }, 5));
    EXPECT_EQ(game->winCount, 0);
}

TEST_F(DdakjiScene, TheMatchEndsAtItsGoalAndATieGoesToRed) {
    struct Case { int goal; std::vector<int> scorers; bool playerWins; } cases[] = {
        {3, {0, 0}, false}, {3, {0, 1, 0}, true}, {3, {1, 1, 0}, false}, {4, {0, 1, 0, 1}, false}, {1, {0}, true}, {1, {1}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goal);
        game->winGoal = c.goal;
        game->winCount = game->playerWinCount = 0;
        game->IsLevelReady = true;
        for (size_t k = 0; k < c.scorers.size(); ++k) {
            game->turn = c.scorers[k];
            game->StopAllCoroutines();
            Score();
            bool last = game->winCount == c.goal;
            EXPECT_TRUE(hud->playerWinPapers[k]->ActiveSelf() == (c.scorers[k] == 0));
            EXPECT_TRUE(hud->challengerWinPapers[k]->ActiveSelf() == (c.scorers[k] == 1));
            if (!last) {
                EXPECT_EQ(game->turn, 1 - c.scorers[k]) << "a point that does not end the match passes the turn";
            }
        }
        if (c.scorers.size() < 3 && c.goal == 3) {
            EXPECT_TRUE(game->IsLevelReady) << "the match goes on";
        } else {
            EXPECT_EQ(hud->txtPlayers[c.playerWins ? 0 : 1]->text, c.playerWins ? "You Win!" : "Red Wins");
            EXPECT_EQ(game->IsLevelReady, c.playerWins);
        }
        for (auto* row : {&hud->playerWinPapers, &hud->challengerWinPapers})
            for (auto& icon : *row) icon->SetActive(false);
        for (auto& label : hud->txtPlayers) label->text.clear();
    }
}

TEST_F(DdakjiScene, TheCashBonusIsTenTimesTenToNineteenAndEndsInAWin) {
    Press();
    game->StopAllCoroutines();
    game->winGoal = 1;
    Score();
    EXPECT_TRUE(hud->canvasButtons->interactable);
    EXPECT_TRUE(hud->tut[1]->ActiveSelf());
    game->ChoosePunishOption(0);
    game->ChoosePunishOption(1);  // one choice only
    EXPECT_FALSE(hud->canvasButtons->interactable);
    EXPECT_FALSE(hud->tut[1]->ActiveSelf());
    EXPECT_EQ(stage->BonusEarning % 10, 0);
    EXPECT_GE(stage->BonusEarning, 100);
    EXPECT_LE(stage->BonusEarning, 190);
    EXPECT_FALSE(hud->MeterShown());
    Seconds(1.1f);
    EXPECT_EQ(stage->results, std::vector<bool>{true});
    EXPECT_EQ(game->player->CurrentState, CharacterState::Win);
    for (int draw = 10; draw <= 19; ++draw) EXPECT_EQ(PaperDuel::CashBonus(draw), draw * 10);
}

TEST_F(DdakjiScene, TheSlapMeterSetsTheBlowAndRedIsKnockedFlying) {
    Press();
    game->StopAllCoroutines();
    game->winGoal = 1;
    game->IsLevelReady = true;
    Score();
    game->ChoosePunishOption(1);
    ASSERT_TRUE(hud->MeterShown());
    ASSERT_TRUE(hud->isRunningSlapMeter);
    // The needle swings side to side, a second each way.
    float lowest = 0, highest = 0;
    for (int i = 0; i < 130; ++i) {
        Frames(1);
        lowest = std::min(lowest, hud->NeedleAngle());
        highest = std::max(highest, hud->NeedleAngle());
    }
    EXPECT_LT(lowest, -85);
    EXPECT_GT(highest, 85);
    ASSERT_TRUE(Until([&] { return std::fabs(hud->NeedleAngle()) < 4; }, 2));
    Press();
    float stopped = hud->NeedleAngle();
    Seconds(0.3f);
    EXPECT_EQ(hud->NeedleAngle(), stopped) << "the press stops the needle where it is";
    Seconds(0.3f);
    EXPECT_FALSE(hud->MeterShown());
    EXPECT_GT(game->slapForce, 0.95f);
    float redZ = game->challenger->RigidRagdoll->GetTransform().Position().z;
    ASSERT_TRUE(Until([&] { return !stage->results.empty(); }, 4));
    EXPECT_EQ(stage->results, std::vector<bool>{true});
    EXPECT_TRUE(game->challenger->isTossed);
    EXPECT_GT(game->challenger->RigidRagdoll->GetTransform().Position().z, redZ + 1) << "thrown away from the player";
    EXPECT_EQ(stage->BonusEarning, 0);
}

TEST_F(DdakjiScene, ALostMatchEndsWithThePlayerSlapped) {
    game->winGoal = 1;
    game->IsLevelReady = true;
    game->turn = 1;
    Score();
    EXPECT_FALSE(game->IsLevelReady);
    EXPECT_EQ(hud->txtPlayers[1]->text, "Red Wins");
    ASSERT_TRUE(Until([&] { return !stage->results.empty(); }, 4));
    EXPECT_EQ(stage->results, std::vector<bool>{false});
    EXPECT_TRUE(game->player->isTossed);
    EXPECT_TRUE(stage->blood);
    Press();  // nothing runs: a press does nothing
    EXPECT_FALSE(hud->MeterShown());
}

// ---- the auto-player

TEST(DuelTiming, AnAttentivePressLandsWhenTheMarkerReachesTheTileAndALapseComesLate) {
    for (float skill : {1.0f, 0.0f}) {
        SCOPED_TRACE(skill);
        BotMind mind;
        mind.rng.Seed(5);
        mind.skill = skill;
        AimTiming timing;
        const float dt = 1.0f / 60, speed = 300;  // pixels a second, right along y = 500
        float pressAt = -1;
        for (int i = 0; i < 240 && pressAt < 0; ++i) {
            float t = i * dt;
            DuelAimView v{true, {100 + speed * t, 500}, {400, 505}, 60};
            if (timing.Step(v, mind, dt)) pressAt = t;
        }
        ASSERT_GE(pressAt, 0);
        float arrives = 300 / speed;
        if (skill >= 1) EXPECT_NEAR(pressAt, arrives, 0.1f);
        else EXPECT_GT(pressAt, arrives + 0.3f);
    }
}

// A lapse belongs to one throw: over a match's aims a middling player is sometimes attentive and
// sometimes not (one lapse held for the whole match made every throw late, for ever).
TEST(DuelTiming, EachAimIsJudgedAttentiveOrNotAfresh) {
    BotMind mind;
    mind.rng.Seed(7);
    mind.skill = 0.5f;
    AimTiming timing;
    const float dt = 1.0f / 60;
    int attentive = 0;
    const int aims = 30;
    for (int aim = 0; aim < aims; ++aim) {
        for (int i = 0; i < 120; ++i) timing.Step(DuelAimView{true, {100 + 300 * i * dt, 500}, {400, 505}, 60}, mind, dt);
        attentive += timing.Attentive();
        for (int i = 0; i < 90; ++i) timing.Step(DuelAimView{}, mind, dt);  // the throw, Red's turn
    }
    EXPECT_GT(attentive, 0);
    EXPECT_LT(attentive, aims);
}

TEST(DuelTiming, ATrackThatPassesWideOfTheTileIsNotPressed) {
    BotMind mind;
    mind.rng.Seed(2);
    AimTiming timing;
    for (int i = 0; i < 150; ++i) {  // 2.5 s, well short of the patience
        float t = i / 60.0f;
        EXPECT_FALSE(timing.Step({true, {100 + 300 * t, 500}, {400, 620}, 60}, mind, 1.0f / 60));
    }
}

// The marker turns at each white dot: a track aimed at the tile that ends at a dot short of it
// never gets there, and a person does not throw at it.
TEST(DuelTiming, ATrackThatTurnsAtADotShortOfTheTileIsNotPressed) {
    BotMind mind;
    mind.rng.Seed(4);
    AimTiming timing;
    DuelAimView v{true, {}, {400, 500}, 60};
    v.stops[0] = {340, 500};
    v.stopCount = 1;
    for (int i = 0; i < 52; ++i) {  // 300 px/s towards the tile up to the dot, then away down the screen
        float t = static_cast<float>(i);
        v.marker = i < 12 ? eng::Vec2{280 + 5 * t, 500} : eng::Vec2{340, 500 + 5 * (t - 12)};
        EXPECT_FALSE(timing.Step(v, mind, 1.0f / 60)) << "frame " << i;
    }
}

TEST(DuelTiming, TheSlapLandsNearTheTop) {
    BotMind mind;
    mind.rng.Seed(3);
    NeedleTiming timing;
    float at = 999;
    for (int i = 0; i < 240; ++i) {
        float t = i / 60.0f, phase = std::fmod(t, 2.0f);
        float needle = phase < 1 ? -90 + 180 * phase : 90 - 180 * (phase - 1);
        if (timing.Step(true, needle, mind, 1.0f / 60)) {
            at = needle;
            break;
        }
    }
    EXPECT_LT(std::fabs(at), 20) << "within the green";
}

using DdakjiBot = BotFixture;

TEST_F(DdakjiBot, ASkilledBotWinsMostMatchesOfEveryTemplateAtEverySeason) {
    std::vector<int> levels = LevelsOfKind(Ddakji::kTypeName);
    ASSERT_EQ(levels.size(), 2u);
    EverySeason shares = PlayEverySeason(levels, "DDakji");
    EXPECT_GE(shares.skilledWins, shares.skilledGames * 3 / 4);
    EXPECT_LE(shares.clumsyWins, shares.clumsyGames / 2);
}

}  // namespace
}  // namespace game::testing
