// Glass bridge drawn offscreen with the real renderer on the phones it must fit: before the start,
// while the glass glows and while the player chooses, with the hint showing, the hint button and
// the safe panes' glow on the screen. The pictures are kept in build/screens/ to look at.
#include <gtest/gtest.h>

#include <string>

#include "frame/camera_controller.h"
#include "minigames/course/glass_bridge/glass_bridge.h"
#include "minigames/course/glass_bridge/ui_glass_bridge.h"
#include "render/components.h"
#include "screen_fixture.h"
#include "shell/touch_controller.h"

namespace game::testing {
namespace {

using GlassScreens = ScreenFixture;

TEST_F(GlassScreens, TheHintsTheHintButtonAndEveryGlowStayOnTallAndShortPhones) {
    SaveAtLevel(LevelController::LevelsOfKind(RECESS_CONTENT_DIR, "GlassBridge").at(0));
    Launch();
    ToHomeScreen();
    auto* game = dynamic_cast<GlassBridge*>(LevelController::Instance()->Level.Get());
    ASSERT_TRUE(game && game->ui);
    UIGlassBridge* hud = game->ui.Get();
    const eng::Camera* cam = CameraController::Instance()->GameCamera->GetComponent<eng::Camera>();
    auto check = [&](const char* moment, int hint, bool glows) {
        for (const Phone& s : kPhones) {
            HoldPhone(s);
            std::string where = std::string(moment) + " " + s.name;
            eng::Object* shown = hud->tut[static_cast<size_t>(hint)].Get();
            ASSERT_TRUE(shown->ActiveInHierarchy()) << where;
            ExpectOnScreen(ScreenRect(shown), s, "hint " + where);
            ExpectOnScreen(ScreenRect(hud->canvasBtnHint->GetObject()), s, "hint button " + where);
            // Every pair's safe pane, where its glow shows, is in the picture.
            if (glows)
                for (auto& pair : game->listGlassPairs) {
                    eng::Vec3 p = cam->WorldToScreenPoint(pair->Hint->GetTransform().Position(), {float(s.w), float(s.h)});
                    EXPECT_GT(p.z, 0) << where;
                    EXPECT_TRUE(p.x > 0 && p.x < s.w && p.y > 0 && p.y < s.h) << "a glow off the screen " << where;
                }
            EXPECT_GT(DistinctColours(Shot(std::string("glass_bridge_") + moment + "_" + s.name, s.w, s.h)), 30) << where;
        }
    };
    FramesLaidOut(30);
    check("home", 0, false);
    TouchController::Instance()->OnPointerDown({{270, 480}});
    ASSERT_TRUE(RunUntil([&] { return game->listGlassPairs[1]->HintAlpha() > 0.9f; }, 300));
    check("glow", 1, true);
    ASSERT_TRUE(RunUntil([&] { return game->IsLevelReady; }, 600));
    FramesLaidOut(10);
    check("play", 2, true);
}

}  // namespace
}  // namespace game::testing
