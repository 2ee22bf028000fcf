// Bloody factory drawn offscreen with the real renderer on the phones it must fit: the role panel
// over the hall, and the hide with the countdown, then the hunt with the clock, the caught dots
// and the stick's hint; the player and a huggy are in the picture. The pictures are kept in
// build/screens/ to look at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/hunting.h"
#include "frame/camera_controller.h"
#include "frame/global_controller.h"
#include "minigames/arena/bloody_factory/bloody_factory.h"
#include "minigames/arena/bloody_factory/ui_bloody_factory.h"
#include "render/components.h"
#include "screen_fixture.h"
#include "shell/level_controller.h"
#include "shell/touch_controller.h"

namespace game::testing {
namespace {

using FactoryScreens = ScreenFixture;

TEST_F(FactoryScreens, TheRolePanelTheCountdownAndTheHuntFitTallAndShortPhones) {
    std::vector<int> levels = LevelController::LevelsOfKind(RECESS_CONTENT_DIR, BloodyFactory::kTypeName);
    ASSERT_EQ(levels.size(), 2u);
    SaveAtLevel(levels[1]);
    Launch();
    ToHomeScreen();
    auto* game = dynamic_cast<BloodyFactory*>(LevelController::Instance()->Level.Get());
    ASSERT_TRUE(game && game->ui);
    UIBloodyFactory* hud = game->ui.Get();
    const eng::Camera* cam = CameraController::Instance()->GameCamera->GetComponent<eng::Camera>();
    auto named = [&](const char* name) { return hud->GetTransform().FindInDescendants(name)->GetObject(); };
    auto inView = [&](eng::Vec3 world, const Phone& s) {
        eng::Vec3 p = cam->WorldToScreenPoint(world, {float(s.w), float(s.h)});
        return p.z > 0 && p.x > 0 && p.x < s.w && p.y > 0 && p.y < s.h;
    };
    TouchController::Instance()->OnPointerDown({{270, 480}});
    ASSERT_TRUE(RunUntil([&] { return hud->IsRoleOptionShown(); }, 300));
    const Phone phones[] = {kPhones[1], kPhones[2]};
    for (const Phone& s : phones) {
        HoldPhone(s);
        std::string where = std::string("roles ") + s.name;
        for (const char* b : {"Title", "HideButton", "SpeedButton", "HuggyButton", "HuggyButtonSub"})
            ExpectOnScreen(ScreenRect(named(b)), s, b + (" " + where));
        EXPECT_GT(DistinctColours(Shot(std::string("bloody_factory_roles_") + s.name, s.w, s.h)), 30) << where;
    }
    hud->OnButtonHide();
    ASSERT_TRUE(RunUntil([&] { return game->IsLevelReady; }, 300));
    FramesLaidOut(10);
    for (const Phone& s : phones) {
        HoldPhone(s);
        std::string where = std::string("hide ") + s.name;
        ExpectOnScreen(ScreenRect(hud->txtCountDown->GetObject()), s, "countdown " + where);
        ExpectOnScreen(ScreenRect(hud->tut[0].Get()), s, "hint " + where);
        EXPECT_TRUE(inView(game->Player->GetTransform().Position(), s)) << "the player " << where;
        EXPECT_GT(DistinctColours(Shot(std::string("bloody_factory_hide_") + s.name, s.w, s.h)), 30) << where;
    }
    ASSERT_TRUE(RunUntil([&] { return game->IsHunting(); }, 600));
    // A catch, so a dot shows (until someone lets it out); a huggy brought into view, cone and all.
    game->Hider(3)->GetHit({0, 0, 20}, true);
    Huggy* huggy = game->Hunter(0);
    eng::Vec3 at = game->Player->GetTransform().Position() + eng::Vec3{-2.5f, 0, 3.5f};
    huggy->Stop();
    huggy->GetTransform().SetPosition(at);
    FramesLaidOut(90);
    for (const Phone& s : phones) {
        HoldPhone(s);
        std::string where = std::string("hunt ") + s.name;
        ExpectOnScreen(ScreenRect(hud->timer.Get()), s, "clock " + where);
        for (auto& dot : hud->humanCaughtDots) ExpectOnScreen(ScreenRect(dot->GetTransform().Parent()->GetObject()), s, "dot " + where);
        int lit = 0;
        for (auto& dot : hud->humanCaughtDots) lit += dot->ActiveInHierarchy();
        EXPECT_EQ(lit, game->numHumansCaught) << where;
        EXPECT_TRUE(inView(game->Player->GetTransform().Position(), s)) << "the player " << where;
        EXPECT_TRUE(inView(huggy->GetTransform().Position(), s)) << "the huggy " << where;
        EXPECT_GT(DistinctColours(Shot(std::string("bloody_factory_hunt_") + s.name, s.w, s.h)), 30) << where;
    }
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// The lead huggy's hunt: the camera over the player's huggy, in its own fur, with its cone.
TEST_F(FactoryScreens, TheHuggysHuntFitsTallAndShortPhones) {
    std::vector<int> levels = LevelController::LevelsOfKind(RECESS_CONTENT_DIR, BloodyFactory::kTypeName);
    ASSERT_EQ(levels.size(), 2u);
    SaveAtLevel(levels[0]);
    Launch();
    ToHomeScreen();
    auto* game = dynamic_cast<BloodyFactory*>(LevelController::Instance()->Level.Get());
    ASSERT_TRUE(game && game->ui);
    UIBloodyFactory* hud = game->ui.Get();
    const eng::Camera* cam = CameraController::Instance()->GameCamera->GetComponent<eng::Camera>();
    TouchController::Instance()->OnPointerDown({{270, 480}});
    ASSERT_TRUE(RunUntil([&] { return hud->IsRoleOptionShown(); }, 300));
    GlobalController::Instance()->ForTesting = true;  // the video pays at once
    hud->OnButtonPlayAsHuggy();
    ASSERT_EQ(game->Player.Get(), game->Hunter(0));
    ASSERT_TRUE(RunUntil([&] { return game->IsLevelReady; }, 600));
    FramesLaidOut(30);
    for (const Phone& s : {kPhones[1], kPhones[2]}) {
        HoldPhone(s);
        std::string where = std::string("huggy ") + s.name;
        eng::Vec3 p = cam->WorldToScreenPoint(game->Player->GetTransform().Position(), {float(s.w), float(s.h)});
        EXPECT_TRUE(p.z > 0 && p.x > 0 && p.x < s.w && p.y > 0 && p.y < s.h) << "the huggy " << where;
        ExpectOnScreen(ScreenRect(hud->timer.Get()), s, "clock " + where);
        EXPECT_GT(DistinctColours(Shot(std::string("bloody_factory_huggy_") + s.name, s.w, s.h)), 30) << where;
    }
}

}  // namespace
}  // namespace game::testing
