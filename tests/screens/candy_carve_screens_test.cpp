// Candy carve drawn offscreen with the real renderer on the phones it must fit: before the start,
// while the boxes wait to be chosen and while the candy is carved, with the hint showing, every box
// and then every piece of the candy on the screen, and the clock inside it. The pictures are kept
// in build/screens/ to look at.
#include <gtest/gtest.h>

#include <string>

#include "../shell/bot_fixture.h"
#include "frame/camera_controller.h"
#include "minigames/skill/candy_carve/candy_carve.h"
#include "minigames/skill/candy_carve/ui_carve_candy.h"
#include "render/components.h"
#include "screen_fixture.h"
#include "shell/touch_controller.h"

namespace game::testing {
namespace {

using CandyScreens = ScreenFixture;

TEST_F(CandyScreens, TheHintsTheClockTheBoxesAndTheWholeCandyStayOnTallAndShortPhones) {
    std::vector<int> levels = LevelsOfKind(CandyCarve::kTypeName);
    ASSERT_FALSE(levels.empty());
    SaveAtLevel(levels.back());  // the table of four boxes, the widest
    Launch();
    ToHomeScreen();
    auto* game = dynamic_cast<CandyCarve*>(LevelController::Instance()->Level.Get());
    ASSERT_TRUE(game && game->ui);
    UICarveCandy* hud = game->ui.Get();
    const eng::Camera* cam = CameraController::Instance()->GameCamera->GetComponent<eng::Camera>();
    auto inPicture = [&](eng::Vec3 world, const Phone& s, const std::string& what) {
        eng::Vec3 p = cam->WorldToScreenPoint(world, {float(s.w), float(s.h)});
        EXPECT_GT(p.z, 0) << what;
        EXPECT_TRUE(p.x > 0 && p.x < s.w && p.y > 0 && p.y < s.h) << what << " off the screen";
    };
    auto check = [&](const char* moment, int hint) {
        for (const Phone& s : kPhones) {
            HoldPhone(s);
            std::string where = std::string(moment) + " " + s.name;
            eng::Object* shown = hud->tut[static_cast<size_t>(hint)].Get();
            ASSERT_TRUE(shown->ActiveInHierarchy()) << where;
            ExpectOnScreen(ScreenRect(shown), s, "hint " + where);
            if (hud->IsClockShown()) ExpectOnScreen(ScreenRect(hud->txtClock->GetObject()), s, "clock " + where);
            if (hint == 0)
                for (auto& box : game->listCandyBoxes) inPicture(box->GetTransform().Position(), s, "a box " + where);
            if (hint == 1)
                for (auto& piece : game->currentCandyBox->listPieces) inPicture(piece->TapPoint(), s, "a piece " + where);
            EXPECT_GT(DistinctColours(Shot(std::string("candy_carve_") + moment + "_" + s.name, s.w, s.h)), 30) << where;
        }
    };
    ASSERT_TRUE(RunUntil([&] { return game->IsReadyToStart; }, 300));
    FramesLaidOut(10);
    check("home", 2);
    TouchController::Instance()->OnPointerDown({{270, 480}});
    ASSERT_TRUE(RunUntil([&] { return hud->tut[0]->ActiveInHierarchy(); }, 300));
    FramesLaidOut(40);  // the boxes pop up
    check("choose", 0);
    // A finger on the first box, through the display's panel and the camera's ray.
    Layout(540, 960);
    eng::Vec3 p = cam->WorldToScreenPoint(game->listCandyBoxes[0]->GetTransform().Position(), {540, 960});
    eng::Ui().Pointer(eng::PointerPhase::Down, {p.x, p.y}, 0);
    eng::Ui().Pointer(eng::PointerPhase::Up, {p.x, p.y}, 0);
    ASSERT_EQ(game->currentCandyBox.Get(), game->listCandyBoxes[0].Get());
    ASSERT_TRUE(RunUntil([&] { return game->IsLevelReady; }, 300));
    FramesLaidOut(10);
    check("carve", 1);
}

}  // namespace
}  // namespace game::testing
