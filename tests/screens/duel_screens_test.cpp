// Both duel kinds drawn offscreen with the real renderer on the phones it must fit: the start
// hint on the home screen, the aim (the marker, the tile on the ground and every stop in the
// picture, the score rows and the hint on the screen), the reward choice and the slap meter.
// The pictures are kept in build/screens/ to look at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/camera_controller.h"
#include "minigames/skill/ddakji/ddakji.h"
#include "minigames/skill/duel/ddakji_paper.h"
#include "minigames/skill/duel/paper_duel.h"
#include "minigames/skill/duel/ui_paper_duel.h"
#include "minigames/skill/rock_paper_scissors/rock_paper_scissors.h"
#include "render/components.h"
#include "screen_fixture.h"
#include "shell/touch_controller.h"
#include "tests/shell/bot_fixture.h"

namespace game::testing {
namespace {

using DuelScreens = ScreenFixture;

TEST_F(DuelScreens, EveryMomentOfBothDuelsStaysOnTallAndShortPhones) {
    // The first template of each kind: ddakji's and rock, paper, scissors'.
    for (auto [type, kind] : {std::pair{Ddakji::kTypeName, "ddakji"}, std::pair{RockPaperScissors::kTypeName, "rps"}}) {
        SCOPED_TRACE(kind);
        std::vector<int> levels = LevelsOfKind(type);
        ASSERT_FALSE(levels.empty());
        SaveAtLevel(levels[0]);
        Launch();
        ToHomeScreen();
        auto* game = dynamic_cast<PaperDuel*>(LevelController::Instance()->Level.Get());
        ASSERT_TRUE(game && game->ui);
        UIPaperDuel* hud = game->ui.Get();
        const eng::Camera* cam = CameraController::Instance()->GameCamera->GetComponent<eng::Camera>();
        auto check = [&](const char* moment, std::vector<eng::Object*> parts, bool field) {
            for (const Phone& s : {kPhones[1], kPhones[2]}) {
                HoldPhone(s);
                std::string where = std::string(moment) + " " + s.name;
                for (eng::Object* part : parts) {
                    ASSERT_TRUE(part->ActiveInHierarchy()) << part->name << " " << where;
                    ExpectOnScreen(ScreenRect(part), s, part->name + " " + where);
                }
                if (field) {
                    std::vector<eng::Vec3> seen = {game->papers[1]->GetTransform().Position()};
                    for (auto& stop : game->movePoints) seen.push_back(stop->GetTransform().Position() - eng::Vec3{0, 0.75f, 0});
                    for (eng::Vec3 w : seen) {
                        eng::Vec3 p = cam->WorldToScreenPoint(w, {float(s.w), float(s.h)});
                        EXPECT_GT(p.z, 0) << where;
                        EXPECT_TRUE(p.x > 0 && p.x < s.w && p.y > 0 && p.y < s.h) << "off the screen " << where;
                    }
                }
                EXPECT_GT(DistinctColours(Shot(std::string(kind) + "_" + moment + "_" + s.name, s.w, s.h)), 30) << where;
            }
        };
        FramesLaidOut(150);  // the camera reaches its first view
        check("home", {hud->tut[3].Get()}, false);
        TouchController::Instance()->OnPointerDown({{270, 480}});
        ASSERT_TRUE(RunUntil([&] { return hud->isAiming; }, 300));
        FramesLaidOut(40);
        eng::Object* score = hud->playerWinPapers[0]->GetTransform().Parent()->Parent()->GetObject();
        eng::Object* redScore = hud->challengerWinPapers[0]->GetTransform().Parent()->Parent()->GetObject();
        check("aim", {hud->tut[0].Get(), score, redScore}, true);
        // The match won: the reward choice, then the slap meter.
        game->StopAllCoroutines();
        hud->isAiming = false;
        hud->SetTutActive(0, false);
        hud->UpdateWinCount(0, 0);
        hud->UpdateWinCount(1, 1);
        game->StartPunishOptions();
        FramesLaidOut(30);
        eng::Transform& buttons = hud->canvasButtons->GetTransform();
        check("reward", {hud->tut[1].Get(), buttons.FindInDescendants("CashButton")->GetObject(),
                         buttons.FindInDescendants("SlapButton")->GetObject()}, false);
        game->ChoosePunishOption(1);
        ASSERT_TRUE(RunUntil([&] { return hud->MeterShown(); }, 120));
        FramesLaidOut(20);
        check("slap", {hud->slapMeter->GetTransform().Parent()->GetObject(), hud->slapMeter->GetObject()}, false);
        Shutdown();
        (void)std::system(("rm -rf '" + dataDir + "'").c_str());
        dataDir = MakeTempDir();
    }
}

}  // namespace
}  // namespace game::testing
