// Marble play drawn offscreen with the real renderer on the phones it must fit: the mode choice,
// and the shooting view with a marble ready, the swipe hint, the counter and the shot icons; the
// marble and the hole are in the picture. The pictures are kept in build/screens/ to look at.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "frame/camera_controller.h"
#include "minigames/skill/marble_play/marble_play.h"
#include "minigames/skill/marble_play/ui_marble_play.h"
#include "render/components.h"
#include "screen_fixture.h"
#include "shell/touch_controller.h"

namespace game::testing {
namespace {

// Tries Level_1.json, Level_2.json and so on, and returns the first number whose first component
// has type MarblePlay. The search ends at the first number with no file, so a level beyond a gap
// is not found. Numbers start at 1, which leaves 0 free to mean none.
int FirstMarbleLevel() {
    for (int n = 1; n < 500; ++n) {
        std::ifstream f(std::string(RECESS_CONTENT_DIR) + "/StageLevel/Level_" + std::to_string(n) + ".json");
        if (!f) break;
        // With exceptions off, malformed JSON gives a discarded value that fails is_object(), so a
        // broken file is passed over instead of ending the search.
        auto doc = nlohmann::json::parse(f, nullptr, false);
        if (doc.is_object() && doc["components"][0]["type"] == "MarblePlay") return n;
    }
    return 0;
}

using MarbleScreens = ScreenFixture;

TEST_F(MarbleScreens, TheModeChoiceAndTheShootingViewFitTallAndShortPhones) {
    int level = FirstMarbleLevel();
    ASSERT_GT(level, 0);
    // The save has to be on disk before Launch() for the game to open on this level.
    SaveAtLevel(level);
    Launch();
    ToHomeScreen();
    auto* game = dynamic_cast<MarblePlay*>(LevelController::Instance()->Level.Get());
    ASSERT_TRUE(game && game->ui);
    UIMarblePlay* hud = game->ui.Get();
    const eng::Camera* cam = CameraController::Instance()->GameCamera->GetComponent<eng::Camera>();
    auto named = [&](const char* name) { return hud->GetTransform().FindInDescendants(name)->GetObject(); };
    // Tests a single point, so an object cut by the screen's edge still passes if its origin is
    // inside. The depth test matters because a point behind the camera can still project to pixels
    // within the screen.
    auto inView = [&](eng::Vec3 world, const Phone& s) {
        eng::Vec3 p = cam->WorldToScreenPoint(world, {float(s.w), float(s.h)});
        return p.z > 0 && p.x > 0 && p.x < s.w && p.y > 0 && p.y < s.h;
    };
    TouchController::Instance()->OnPointerDown({{270, 480}});
    ASSERT_TRUE(RunUntil([&] { return hud->IsModeOptionShown(); }, 300));
    for (const Phone& s : kPhones) {
        HoldPhone(s);
        std::string where = std::string("modes ") + s.name;
        // The inner parentheses make a std::string first; b + " " alone would add two pointers and
        // not compile.
        for (const char* b : {"Title", "ModeNoob", "ModePro", "ModeHacker", "ModeHackerSub"}) ExpectOnScreen(ScreenRect(named(b)), s, b + (" " + where));
        EXPECT_GT(DistinctColours(Shot(std::string("marble_play_modes_") + s.name, s.w, s.h)), 30) << where;
    }
    // Called only after every phone has been checked, since the choice lets the level move on. The
    // wait below runs at the last phone's size, 540 x 1260.
    hud->OnModeChosen(0);
    ASSERT_TRUE(RunUntil([&] { return game->IsLevelReady; }, 600));
    FramesLaidOut(10);
    for (const Phone& s : kPhones) {
        HoldPhone(s);
        std::string where = std::string("play ") + s.name;
        ExpectOnScreen(ScreenRect(hud->countField.Get()), s, "counter " + where);
        ExpectOnScreen(ScreenRect(hud->tut[0].Get()), s, "hint " + where);
        for (int i = 0; i < 5; ++i) ExpectOnScreen(ScreenRect(hud->marbles[static_cast<size_t>(i)].Get()), s, "icon " + where);
        EXPECT_TRUE(inView(game->currentMarble->GetTransform().Position(), s)) << "the marble " << where;
        EXPECT_TRUE(inView(game->goalMesh->GetTransform().Position(), s)) << "the hole " << where;
        EXPECT_GT(DistinctColours(Shot(std::string("marble_play_play_") + s.name, s.w, s.h)), 30) << where;
    }
}

}  // namespace
}  // namespace game::testing
