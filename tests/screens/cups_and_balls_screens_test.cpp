// Cups and balls drawn offscreen with the real renderer on the phones it must fit: the home screen
// over the first view, the balls shown under their cup, the pick with its hint, and the
// announcement after the pick; every cup is in the picture. The pictures are kept in
// build/screens/ to look at.
#include <gtest/gtest.h>

#include <string>

#include "frame/camera_controller.h"
#include "minigames/table/cups_and_balls/cups_and_balls.h"
#include "minigames/table/cups_and_balls/ui_cups_and_balls.h"
#include "render/components.h"
#include "screen_fixture.h"
#include "shell/touch_controller.h"

namespace game::testing {
namespace {

using CupsScreens = ScreenFixture;

TEST_F(CupsScreens, TheShownBallsThePickAndTheAnnouncementFitEveryPhone) {
    std::vector<int> levels = LevelController::LevelsOfKind(RECESS_CONTENT_DIR, CupsAndBalls::kTypeName);
    ASSERT_EQ(levels.size(), 2u);
    for (size_t k = 0; k < levels.size(); ++k) {
        int level = levels[k];
        SCOPED_TRACE(level);
        SaveAtLevel(level);
        Launch();
        ToHomeScreen();
        auto* game = dynamic_cast<CupsAndBalls*>(LevelController::Instance()->Level.Get());
        ASSERT_TRUE(game && game->ui && game->shellGame);
        UICupsAndBalls* hud = game->ui.Get();
        CABShellGame* set = game->shellGame.Get();
        const eng::Camera* cam = CameraController::Instance()->GameCamera->GetComponent<eng::Camera>();
        auto inView = [&](eng::Vec3 world, const Phone& s) {
            eng::Vec3 p = cam->WorldToScreenPoint(world, {float(s.w), float(s.h)});
            return p.z > 0 && p.x > 0 && p.x < s.w && p.y > 0 && p.y < s.h;
        };
        auto cupsInView = [&](const Phone& s, const std::string& where) {
            for (auto& cup : set->cups) {
                eng::Vec3 c = cup->GetTransform().Position();
                for (float dx : {-0.28f, 0.28f}) EXPECT_TRUE(inView(c + eng::Vec3{dx, 0.25f, 0}, s)) << "a cup " << where;
            }
        };
        std::string tag = "cups_and_balls_" + std::to_string(k + 1) + "_";
        // The home screen over the first view, with the level's own hint.
        ASSERT_TRUE(RunUntil([&] { return game->IsReadyToStart; }, 200));
        for (const Phone& s : kPhones) {
            HoldPhone(s);
            ExpectOnScreen(ScreenRect(hud->tuts[0].Get()), s, std::string("start hint ") + s.name);
            EXPECT_GT(DistinctColours(Shot(tag + "home_" + s.name, s.w, s.h)), 30) << s.name;
        }
        TouchController::Instance()->OnPointerDown({{270, 480}});
        // The right cup lifted over the balls.
        ASSERT_TRUE(RunUntil([&] { return set->RightCup()->anim->IsInState("reveal") && set->RightCup()->anim->NormalizedTime() >= 1; }, 400));
        for (const Phone& s : kPhones) {
            HoldPhone(s, 1);
            std::string where = std::string("shown ") + s.name;
            cupsInView(s, where);
            EXPECT_TRUE(inView(set->Balls->GetTransform().Position(), s)) << "the balls " << where;
            EXPECT_GT(DistinctColours(Shot(tag + "shown_" + s.name, s.w, s.h)), 30) << where;
        }
        ASSERT_TRUE(RunUntil([&] { return set->CanPickCup; }, 1500));
        FramesLaidOut(10);
        for (const Phone& s : kPhones) {
            HoldPhone(s);
            std::string where = std::string("pick ") + s.name;
            ExpectOnScreen(ScreenRect(hud->tuts[1].Get()), s, "hint " + where);
            cupsInView(s, where);
            EXPECT_GT(DistinctColours(Shot(tag + "pick_" + s.name, s.w, s.h)), 30) << where;
        }
        set->PickCup(set->RightCupIndex);
        ASSERT_TRUE(RunUntil([&] { return hud->IsAnnounced(); }, 60));
        FramesLaidOut(20);
        for (const Phone& s : kPhones) {
            HoldPhone(s);
            ExpectOnScreen(ScreenRect(hud->txtAnnounce->GetObject()), s, std::string("announcement ") + s.name);
            Shot(tag + "correct_" + s.name, s.w, s.h);
        }
        Shutdown();
        (void)std::system(("rm -rf '" + dataDir + "'").c_str());
        dataDir = MakeTempDir();
    }
}

}  // namespace
}  // namespace game::testing
