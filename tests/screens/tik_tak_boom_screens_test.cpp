// Tik tak boom drawn offscreen with the real renderer on the phones it must fit: the arrow picking
// the first holder, and the running view with the bomb clock, the deaths count and the hint; the
// player and the board are in the picture. The pictures are kept in build/screens/ to look at.
#include <gtest/gtest.h>

#include <string>

#include "frame/camera_controller.h"
#include "minigames/arena/tik_tak_boom/tik_tak_boom.h"
#include "minigames/arena/tik_tak_boom/ui_tik_tak_boom.h"
#include "render/components.h"
#include "screen_fixture.h"
#include "shell/touch_controller.h"
#include "ui/widgets.h"

namespace game::testing {
namespace {

using TikTakBoomScreens = ScreenFixture;

TEST_F(TikTakBoomScreens, TheArrowAndTheRunningViewFitTallAndShortPhones) {
    std::vector<int> levels = LevelController::LevelsOfKind(RECESS_CONTENT_DIR, TikTakBoom::kTypeName);
    ASSERT_FALSE(levels.empty());
    for (int level : levels) {
        SCOPED_TRACE(level);
        SaveAtLevel(level);
        Launch();
        ToHomeScreen();
        auto* game = dynamic_cast<TikTakBoom*>(LevelController::Instance()->Level.Get());
        ASSERT_TRUE(game && game->ui);
        UITikTakBoom* hud = game->ui.Get();
        const eng::Camera* cam = CameraController::Instance()->GameCamera->GetComponent<eng::Camera>();
        auto inView = [&](eng::Vec3 world, const Phone& s) {
            eng::Vec3 p = cam->WorldToScreenPoint(world, {float(s.w), float(s.h)});
            return p.z > 0 && p.x > 0 && p.x < s.w && p.y > 0 && p.y < s.h;
        };
        TouchController::Instance()->OnPointerDown({{270, 480}});
        ASSERT_TRUE(RunUntil([&] { return game->IsStarted() && hud->tut[1]->ActiveInHierarchy(); }, 300));
        FramesLaidOut(90);  // the camera over the arrow, which spins
        std::string name = "tik_tak_boom_" + std::to_string(level);
        for (const Phone& s : kPhones) {
            HoldPhone(s);
            std::string where = "arrow " + std::string(s.name);
            ExpectOnScreen(ScreenRect(hud->tut[1].Get()), s, "hint " + where);
            EXPECT_TRUE(inView(game->bombArrow->GetTransform().Position(), s)) << where;
            EXPECT_GT(DistinctColours(Shot(name + "_arrow_" + s.name, s.w, s.h)), 30) << where;
        }
        ASSERT_TRUE(RunUntil([&] { return hud->isTimeRunning; }, 600));
        FramesLaidOut(40);
        for (const Phone& s : kPhones) {
            HoldPhone(s);
            std::string where = "play " + std::string(s.name);
            ExpectOnScreen(ScreenRect(hud->timer.Get()), s, "clock " + where);
            ExpectOnScreen(ScreenRect(hud->txtDeathsCount->GetObject()), s, "deaths " + where);
            ExpectOnScreen(ScreenRect(hud->tut[2].Get()), s, "hint " + where);
            EXPECT_TRUE(inView(game->player->GetTransform().Position(), s)) << "the player " << where;
            EXPECT_GT(DistinctColours(Shot(name + "_play_" + s.name, s.w, s.h)), 30) << where;
        }
        Shutdown();
    }
}

}  // namespace
}  // namespace game::testing
