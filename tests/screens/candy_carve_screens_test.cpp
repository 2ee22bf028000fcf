// Candy carve drawn offscreen with the real renderer on the phones it must fit: before the start,
// while the boxes wait to be chosen and while the candy is carved, with the hint showing, every box
// and then every piece of the candy on the screen, and the clock inside it. The pictures are kept
// in build/screens/ to look at.
#include <gtest/gtest.h>

#include <algorithm>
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
using eng::Vec3;

// The screen rectangle (least and most corner) round the box between corners[0] and corners[1],
// in the space of `space` (the world when null).
void ScreenBox(const eng::Camera* cam, const Phone& s, const Vec3 (&corners)[2], const eng::Transform* space, eng::Vec2 out[2]) {
    out[0] = {1e9f, 1e9f};
    out[1] = {-1e9f, -1e9f};
    for (int k = 0; k < 8; ++k) {
        Vec3 c{corners[k & 1].x, corners[(k >> 1) & 1].y, corners[(k >> 2) & 1].z};
        if (space) c = space->TransformPoint(c);
        Vec3 p = cam->WorldToScreenPoint(c, {float(s.w), float(s.h)});
        out[0] = {std::min(out[0].x, p.x), std::min(out[0].y, p.y)};
        out[1] = {std::max(out[1].x, p.x), std::max(out[1].y, p.y)};
    }
}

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
            if (hint == 1) {
                for (auto& piece : game->currentCandyBox->listPieces) inPicture(piece->TapPoint(), s, "a piece " + where);
                // The pointing hand shows where to tap without hiding the candy it points at.
                eng::Vec2 candy[2], hand[2];
                Vec3 mid = game->currentCandyBox->CandyBase->GetTransform().Position();
                ScreenBox(cam, s, {mid - Vec3{1.1f, 0, 1.1f}, mid + Vec3{1.1f, 0, 1.1f}}, nullptr, candy);
                const eng::MeshRenderer* glove = game->tutHand->GetComponentInChildren<eng::MeshRenderer>();
                ASSERT_TRUE(glove && glove->mesh) << where;
                Vec3 lo, hi;
                glove->mesh->Bounds(lo, hi);
                ScreenBox(cam, s, {lo, hi}, &glove->GetTransform(), hand);
                float area = [](const eng::Vec2* b) { return (b[1].x - b[0].x) * (b[1].y - b[0].y); }(hand);
                EXPECT_LT(area, 0.1f * (candy[1].x - candy[0].x) * (candy[1].y - candy[0].y)) << "the hand's size " << where;
            }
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
