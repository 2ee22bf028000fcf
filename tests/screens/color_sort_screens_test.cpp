// Colour sort drawn offscreen with the real renderer on the phones it must fit: the first view
// with its start hint over the home screen, the play view with every tube of the board in the
// picture, the hand, the clock and the how-to hint, a ball lifted over its tube; and the revive
// offer. The pictures are kept in build/screens/ to look at.
#include <gtest/gtest.h>

#include <string>

#include "frame/camera_controller.h"
#include "frame/kit/revive_offer.h"
#include "minigames/table/color_sort/color_sort.h"
#include "minigames/table/color_sort/ui_color_sort.h"
#include "render/components.h"
#include "screen_fixture.h"
#include "shell/touch_controller.h"

namespace game::testing {
namespace {

using SortScreens = ScreenFixture;

TEST_F(SortScreens, ThePlayViewShowsEveryTubeAndTheHudFitsTallAndShortPhones) {
    std::vector<int> levels = LevelController::LevelsOfKind(RECESS_CONTENT_DIR, ColorSort::kTypeName);
    ASSERT_EQ(levels.size(), 2u);
    for (int level : levels) {
        SCOPED_TRACE(::testing::Message() << "level " << level);
        SaveAtLevel(level);
        Launch();
        ToHomeScreen();
        auto* game = dynamic_cast<ColorSort*>(LevelController::Instance()->Level.Get());
        ASSERT_TRUE(game && game->ui && game->gameBoard);
        UIColorSort* hud = game->ui.Get();
        const eng::Camera* cam = CameraController::Instance()->GameCamera->GetComponent<eng::Camera>();
        auto inView = [&](eng::Vec3 world, const Phone& s) {
            eng::Vec3 p = cam->WorldToScreenPoint(world, {float(s.w), float(s.h)});
            return p.z > 0 && p.x > 0 && p.x < s.w && p.y > 0 && p.y < s.h;
        };
        std::string tag = "color_sort_" + std::to_string(level == levels[0] ? 1 : 2) + "_";
        ASSERT_TRUE(RunUntil([&] { return game->IsReadyToStart; }, 200));
        FramesLaidOut(20);
        for (const Phone& s : kPhones) {
            HoldPhone(s);
            ExpectOnScreen(ScreenRect(hud->tuts[0].Get()), s, std::string("start hint ") + s.name);
            EXPECT_GT(DistinctColours(Shot(tag + "home_" + s.name, s.w, s.h)), 30) << s.name;
        }
        TouchController::Instance()->OnPointerDown({{270, 480}});
        ASSERT_TRUE(RunUntil([&] { return game->IsPlaying(); }, 300));
        ColorSortBoard* board = game->gameBoard.Get();
        board->containers[0]->OnTap();
        board->containers[board->containers.size() - 1]->OnTap();  // the clock starts
        FramesLaidOut(60);
        board->containers[1]->OnTap();  // a ball lifted over its tube
        FramesLaidOut(30);
        for (const Phone& s : kPhones) {
            HoldPhone(s);
            std::string where = std::string("play ") + s.name;
            ExpectOnScreen(ScreenRect(hud->timer->GetTransform().FindInDescendants("Back")->GetObject()), s, "clock " + where);
            ExpectOnScreen(ScreenRect(hud->tuts[1].Get()), s, "hint " + where);
            for (auto& c : board->containers) {
                EXPECT_TRUE(inView(c->SlotPosition(0), s)) << "tube " << c->ID << " foot " << where;
                EXPECT_TRUE(inView(c->PortPosition() + eng::Vec3{0, 0.2f, 0}, s)) << "tube " << c->ID << " port " << where;
            }
            EXPECT_GT(DistinctColours(Shot(tag + "play_" + s.name, s.w, s.h)), 30) << where;
        }
        if (level == levels[0]) {
            game->TimeOut();
            ASSERT_TRUE(RunUntil([&] { return ReviveOffer::On(hud->canvasRevive.Get(), nullptr)->IsShown(); }, 200));
            FramesLaidOut(200);  // the skip button comes after 3 s
            for (const Phone& s : kPhones) {
                HoldPhone(s);
                ReviveOffer* offer = ReviveOffer::On(hud->canvasRevive.Get(), nullptr);
                ExpectOnScreen(ScreenRect(offer->btnRevive.Get()), s, std::string("revive ") + s.name);
                ExpectOnScreen(ScreenRect(offer->btnSkip.Get()), s, std::string("skip ") + s.name);
                EXPECT_GT(DistinctColours(Shot(tag + "revive_" + s.name, s.w, s.h)), 20) << s.name;
            }
        }
        Shutdown();
    }
}

}  // namespace
}  // namespace game::testing
