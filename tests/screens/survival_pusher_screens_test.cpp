// Survival pusher drawn offscreen with the real renderer on the phones it must fit: the weapon
// choice over the arena, the fight with its clock, count, map and hint, and the duel with its hit
// bars and meter; the player and the elite are in the picture. The pictures are kept in
// build/screens/ to look at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/camera_controller.h"
#include "minigames/arena/survival_pusher/survival_pusher.h"
#include "minigames/arena/survival_pusher/ui_survival_pusher.h"
#include "render/components.h"
#include "screen_fixture.h"
#include "shell/level_controller.h"
#include "shell/touch_controller.h"
#include "ui/widgets.h"

namespace game::testing {
namespace {

using SurvivalScreens = ScreenFixture;

// One launch is walked through all three phases in turn, because each is reached by playing on
// from the one before. Arriving at a phase is an ASSERT, since every later check would otherwise
// measure the wrong screen; what is seen on a phone is an EXPECT, so one bad phone does not hide
// the others.
TEST_F(SurvivalScreens, TheWeaponChoiceTheFightAndTheDuelFitEveryPhone) {
    std::vector<int> levels = LevelController::LevelsOfKind(RECESS_CONTENT_DIR, SurvivalPusher::kTypeName);
    ASSERT_FALSE(levels.empty());
    // Only the last level of this kind is played. The ASSERT above guards back(), which is
    // undefined on an empty vector.
    SaveAtLevel(levels.back());
    Launch();
    ToHomeScreen();
    auto* game = dynamic_cast<SurvivalPusher*>(LevelController::Instance()->Level.Get());
    ASSERT_TRUE(game && game->ui);
    UISurvivalPusher* hud = game->ui.Get();
    const eng::Camera* cam = CameraController::Instance()->GameCamera->GetComponent<eng::Camera>();
    auto named = [&](const char* name) { return hud->GetTransform().FindInDescendants(name)->GetObject(); };
    // Projects with the phone's own size in pixels, so the bounds are that phone's edges. The z
    // test is needed because a point behind the camera can still project inside them. Only a
    // single point is tested, not the whole body.
    auto inView = [&](eng::Vec3 world, const Phone& s) {
        eng::Vec3 p = cam->WorldToScreenPoint(world, {float(s.w), float(s.h)});
        return p.z > 0 && p.x > 0 && p.x < s.w && p.y > 0 && p.y < s.h;
    };
    TouchController::Instance()->OnPointerDown({{270, 480}});
    ASSERT_TRUE(RunUntil([&] { return hud->IsWeaponSelectionShown(); }, 600));
    for (const Phone& s : kPhones) {
        HoldPhone(s);
        std::string where = std::string("weapons ") + s.name;
        for (const char* b : {"WeaponPlank", "WeaponBat", "WeaponVideo", "WeaponVideoSub"})
            ExpectOnScreen(ScreenRect(named(b)), s, b + (" " + where));
        // More than 30 colours tells a drawn scene from a blank or nearly flat picture; it does
        // not compare the picture with an expected one.
        EXPECT_GT(DistinctColours(Shot(std::string("survival_pusher_weapons_") + s.name, s.w, s.h)), 30) << where;
    }
    // The weapon is picked by calling the game directly, so the buttons above are checked for
    // their place and not for taking a touch.
    game->OnWeaponChosen(1);
    hud->OnPress();
    ASSERT_TRUE(RunUntil([&] { return hud->IsClockRunning(); }, 60));
    FramesLaidOut(40);
    for (const Phone& s : kPhones) {
        HoldPhone(s);
        std::string where = std::string("fight ") + s.name;
        ExpectOnScreen(ScreenRect(hud->txtClock->GetObject()), s, "clock " + where);
        // Measures the parent of the text, so the box around the number has to fit as well as the
        // digits.
        ExpectOnScreen(ScreenRect(hud->txtDeathsCount->GetObject()->GetTransform().Parent()->GetObject()), s, "count " + where);
        ExpectOnScreen(ScreenRect(hud->map.Get()), s, "map " + where);
        EXPECT_TRUE(inView(game->playerCharacter->GetTransform().Position(), s)) << "the player " << where;
        EXPECT_GT(DistinctColours(Shot(std::string("survival_pusher_fight_") + s.name, s.w, s.h)), 30) << where;
    }
    // Every contestant down: the stairs rise, the climb, the duel.
    for (const auto& c : game->aiCharacters)
        if (c && c->CurrentState != CharacterState::Die) c->GetHit({}, false);
    // The limit is three times that of the weapon choice, 1800 against 600, as the stairs and the
    // climb pass first.
    ASSERT_TRUE(RunUntil([&] { return hud->isRunningAttackMeter; }, 1800));
    FramesLaidOut(30);
    for (const Phone& s : kPhones) {
        HoldPhone(s);
        std::string where = std::string("duel ") + s.name;
        for (const char* b : {"BarPlayer", "BarElite", "Meter", "HintDuel"}) ExpectOnScreen(ScreenRect(named(b)), s, b + (" " + where));
        // Looks one unit above the character's position, unlike the fight, which checks the
        // position itself.
        EXPECT_TRUE(inView(game->playerCharacter->GetTransform().Position() + eng::Vec3{0, 1, 0}, s)) << "the player " << where;
        EXPECT_TRUE(inView(game->guardElite->GetTransform().Position() + eng::Vec3{0, 1, 0}, s)) << "the elite " << where;
        EXPECT_GT(DistinctColours(Shot(std::string("survival_pusher_duel_") + s.name, s.w, s.h)), 30) << where;
    }
}

}  // namespace
}  // namespace game::testing
