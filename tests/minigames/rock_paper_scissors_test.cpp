// Rock, paper, scissors runs the duel of ddakji (tests/minigames/ddakji_test.cpp holds its rules)
// under its own names: its templates load its controller and display with their pieces wired,
// the reward buttons reach the controller through the duel's base, and the auto-player plays
// every template at several seasons.
#include <gtest/gtest.h>

#include "minigames/skill/rock_paper_scissors/rock_paper_scissors.h"
#include "shell/level_controller.h"
#include "shell/stage_controller.h"
#include "tests/minigames/duel_scene.h"
#include "tests/shell/bot_fixture.h"
#include "ui/button.h"
#include "ui/widgets.h"

namespace game::testing {
namespace {

using RockPaperScissorsGame = BotFixture;

TEST_F(RockPaperScissorsGame, EachTemplateLoadsItsDuelAndItsRewardButtonsReachIt) {
    std::vector<int> levels = LevelsOfKind(RockPaperScissors::kTypeName);
    ASSERT_EQ(levels.size(), 2u);
    for (int level : levels) {
        SCOPED_TRACE(level);
        SaveAt(level, 0);
        Launch();
        ToHomeScreen();
        auto* game = dynamic_cast<RockPaperScissors*>(LevelController::Instance()->Level.Get());
        ASSERT_TRUE(game);
        EXPECT_EQ(game->GameType, Game::RockPaperScissors);
        EXPECT_EQ(game->MissingToPlay(), nullptr);
        ASSERT_TRUE(dynamic_cast<UIRockPaperScissors*>(game->ui.Get()));
        EXPECT_EQ(game->ui->playerWinPapers.size(), static_cast<size_t>(game->winGoal));
        EXPECT_EQ(game->ui->challengerWinPapers.size(), static_cast<size_t>(game->winGoal));
        for (auto& piece : game->papers) EXPECT_EQ(piece->GetObject()->tag, "DDakjiPaper");
        // A won match: the cash button pays the bonus.
        Stage()->StartLevel();
        game->StopAllCoroutines();
        game->IsLevelReady = true;
        game->ui->SetButtonsActive(true);
        eng::Object* cash = game->ui->canvasButtons->GetTransform().FindInDescendants("CashButton")->GetObject();
        cash->GetComponent<eng::Button>()->onClick.Invoke();
        EXPECT_GE(Stage()->BonusEarning, 100);
        EXPECT_LE(Stage()->BonusEarning, 190);
        Shutdown();
        (void)std::system(("rm -rf '" + dataDir + "'").c_str());
        dataDir = MakeTempDir();
    }
}

TEST_F(RockPaperScissorsGame, ASkilledBotWinsMostMatchesOfEveryTemplateAtEverySeason) {
    std::vector<int> levels = LevelsOfKind(RockPaperScissors::kTypeName);
    ASSERT_EQ(levels.size(), 2u);
    EverySeason shares = PlayEverySeason(levels, "RockPaperScissors");
    EXPECT_GE(shares.skilledWins, shares.skilledGames * 3 / 4);
    EXPECT_LE(shares.clumsyWins, shares.clumsyGames / 2);
}

}  // namespace
}  // namespace game::testing
