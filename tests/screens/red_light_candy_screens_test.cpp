// Red light, green light with candy drawn offscreen with the real renderer on the phones it must
// fit: ready to run (the hint), the race under way on green (the clock, the GO sign and its bar,
// the stick under a held thumb) and on red (the STOP sign), with the doll, the player and a bomb in the picture.
// The pictures are kept in build/screens/ to look at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/hazards.h"
#include "frame/camera_controller.h"
#include "frame/game_data.h"
#include "minigames/course/red_light_candy/red_light_candy.h"
#include "render/components.h"
#include "screen_fixture.h"
#include "shell/touch_controller.h"
#include "tests/shell/bot_fixture.h"
#include "ui/joystick.h"

namespace game::testing {
namespace {

using CandyRaceScreens = ScreenFixture;

TEST_F(CandyRaceScreens, TheRaceOnGreenAndOnRedFitsTallAndShortPhones) {
    std::vector<int> levels = LevelsOfKind(RedLightGreenLightCandy::kTypeName);
    ASSERT_FALSE(levels.empty());
    {
        // Five seasons behind it: the bombs are out.
        eng::KeyValueStore store;
        ASSERT_TRUE(store.Open(dataDir));
        GameData data;
        data.LevelIndex = levels.back();
        data.LevelCycleCount = 5;
        store.SetInt("Data163920210421", 0);
        store.SetString("com.zo." ".gamedata", data.ToJson());
        ASSERT_TRUE(store.Flush());
    }
    Launch();
    ToHomeScreen();
    auto* game = dynamic_cast<RedLightGreenLightCandy*>(LevelController::Instance()->Level.Get());
    ASSERT_TRUE(game && game->redLight);
    UIRedLightCandy* hud = game->redLight.Get();
    const eng::Camera* cam = CameraController::Instance()->GameCamera->GetComponent<eng::Camera>();
    auto inView = [&](eng::Vec3 world, const Phone& s) {
        eng::Vec3 p = cam->WorldToScreenPoint(world, {float(s.w), float(s.h)});
        return p.z > 0 && p.x > 0 && p.x < s.w && p.y > 0 && p.y < s.h;
    };
    std::vector<Bomb*> bombs;
    game->ground->GetObject()->GetComponentsInChildren(bombs, false);
    ASSERT_FALSE(bombs.empty());

    TouchController* touch = TouchController::Instance();
    touch->OnPointerDown({{270, 480}});
    touch->OnPointerUp({{270, 480}});
    ASSERT_TRUE(RunUntil([&] { return game->IsLevelReady; }, 300));
    FramesLaidOut(5);
    // Ready: the hint asks for the first run.
    for (const Phone& s : kPhones) {
        HoldPhone(s);
        std::string where = std::string("ready ") + s.name;
        ASSERT_TRUE(hud->tut->ActiveInHierarchy()) << where;
        ExpectOnScreen(ScreenRect(hud->tut.Get()), s, "hint " + where);
        EXPECT_GT(DistinctColours(Shot(std::string("red_light_candy_ready_") + s.name, s.w, s.h)), 30) << where;
    }
    for (const Phone& s : kPhones) {
        HoldPhone(s);
        std::string where = std::string("green ") + s.name;
        eng::Vec2 thumb{s.w * 0.5f, s.h * 0.8f};
        touch->OnPointerDown({thumb});
        touch->OnBeginDrag({thumb});
        touch->OnDrag({thumb + eng::Vec2{40, -60}});
        FramesLaidOut(3);
        EXPECT_FALSE(hud->tut->ActiveInHierarchy()) << "the hint outstays the first run " << where;
        EXPECT_TRUE(hud->joystick->IsHeld()) << where;
        for (eng::Object* o : {hud->txtClock->GetObject(), hud->greenLight.Get(), hud->progress->GetObject()})
            ExpectOnScreen(ScreenRect(o), s, o->name + " " + where);
        ExpectOnScreen(ScreenRect(hud->greenLight->GetTransform().Find("Plate")->GetObject()), s, "GO plate " + where);
        EXPECT_TRUE(inView(game->playerCharacter->GetTransform().Position(), s)) << "the player " << where;
        EXPECT_TRUE(inView(game->doll->head->GetTransform().Position(), s)) << "the doll " << where;
        bool bombInView = false;
        for (Bomb* b : bombs) bombInView = bombInView || inView(b->GetTransform().Position(), s);
        EXPECT_TRUE(bombInView) << where;
        EXPECT_GT(DistinctColours(Shot(std::string("red_light_candy_green_") + s.name, s.w, s.h)), 30) << where;
        touch->OnPointerUp({thumb});
        FramesLaidOut(1);
    }
    ASSERT_TRUE(RunUntil([&] { return game->isRedLight; }, 900));
    FramesLaidOut(5);
    for (const Phone& s : kPhones) {
        HoldPhone(s);
        std::string where = std::string("red ") + s.name;
        ASSERT_TRUE(hud->redLight->ActiveInHierarchy()) << where;
        ExpectOnScreen(ScreenRect(hud->redLight->GetTransform().Find("Plate")->GetObject()), s, "STOP plate " + where);
        ExpectOnScreen(ScreenRect(hud->txtClock->GetObject()), s, "clock " + where);
        EXPECT_GT(DistinctColours(Shot(std::string("red_light_candy_red_") + s.name, s.w, s.h)), 30) << where;
    }
}

}  // namespace
}  // namespace game::testing
