// Party match drawn offscreen with the real renderer on the phones it must fit: the floor of
// blank tiles waiting for the start, and the countdown with the pictures turned over and the host
// showing the wanted one; the floor, the host's board and the player are in the picture and the
// display's pieces sit inside the screen. The pictures are kept in build/screens/ to look at.
#include <gtest/gtest.h>

#include <string>

#include "frame/camera_controller.h"
#include "minigames/arena/party_match/party_match.h"
#include "minigames/arena/party_match/ui_party_match.h"
#include "render/components.h"
#include "screen_fixture.h"
#include "shell/touch_controller.h"

namespace game::testing {
namespace {

using PartyMatchScreens = ScreenFixture;

TEST_F(PartyMatchScreens, TheWaitingFloorAndTheCountdownFitTallAndShortPhones) {
    std::vector<int> levels = LevelController::LevelsOfKind(RECESS_CONTENT_DIR, PartyMatch::kTypeName);
    ASSERT_FALSE(levels.empty());
    SaveAtLevel(levels.back());
    Launch();
    ToHomeScreen();
    auto* game = dynamic_cast<PartyMatch*>(LevelController::Instance()->Level.Get());
    ASSERT_TRUE(game && game->ui);
    UIPartyMatch* hud = game->ui.Get();
    const eng::Camera* cam = CameraController::Instance()->GameCamera->GetComponent<eng::Camera>();
    auto inView = [&](eng::Vec3 world, const Phone& s) {
        eng::Vec3 p = cam->WorldToScreenPoint(world, {float(s.w), float(s.h)});
        return p.z > 0 && p.x > 0 && p.x < s.w && p.y > 0 && p.y < s.h;
    };
    TouchController::Instance()->OnPointerDown({{270, 480}});
    ASSERT_TRUE(RunUntil([&] { return game->IsLevelStarted; }, 300));
    FramesLaidOut(10);
    for (const Phone& s : kPhones) {
        HoldPhone(s);
        std::string where = std::string("free run ") + s.name;
        ExpectOnScreen(ScreenRect(hud->txtDeathsCount->GetObject()), s, "deaths " + where);
        ExpectOnScreen(ScreenRect(hud->timer.Get()), s, "timer " + where);
        EXPECT_TRUE(inView(game->playerCharacter->GetTransform().Position(), s)) << "the player " << where;
        EXPECT_GT(DistinctColours(Shot(std::string("party_match_run_") + s.name, s.w, s.h)), 30) << where;
    }
    ASSERT_TRUE(RunUntil([&] { return game->IsDropDue() && hud->seconds < 2.5f; }, 900));
    FramesLaidOut(2);
    for (const Phone& s : kPhones) {
        HoldPhone(s);
        std::string where = std::string("countdown ") + s.name;
        ExpectOnScreen(ScreenRect(hud->timer.Get()), s, "timer " + where);
        ExpectOnScreen(ScreenRect(hud->tut[2].Get()), s, "hint " + where);
        EXPECT_TRUE(inView(game->hostTile->GetTransform().Position() + eng::Vec3{0, 4.4f, 0}, s)) << "the host " << where;
        EXPECT_TRUE(inView(game->playerCharacter->GetTransform().Position(), s)) << "the player " << where;
        EXPECT_GT(DistinctColours(Shot(std::string("party_match_countdown_") + s.name, s.w, s.h)), 30) << where;
    }
}

}  // namespace
}  // namespace game::testing
