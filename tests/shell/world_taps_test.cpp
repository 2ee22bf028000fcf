/*
 * Sends pointer events at a screen position and checks that they reach an object in the 3D scene.
 * The test launches the game, goes to the home screen, switches off the touch surface, places a
 * box in front of the main camera and projects its centre to a pixel for the presses.
 */
#include "game_fixture.h"
#include "physics/collider.h"
#include "shell/touch_controller.h"
#include "physics/physics_world.h"
#include "render/components.h"
#include "ui/pointer.h"
#include "ui/ui_system.h"

namespace game::testing {
namespace {

struct TapTarget : eng::Behaviour<TapTarget>, eng::PointerHandler {
    static constexpr const char* kTypeName = "TapTarget";
    int downs = 0, clicks = 0, drags = 0;
    void OnPointerDown(const eng::PointerEvent&) override { ++downs; }
    void OnPointerClick(const eng::PointerEvent&) override { ++clicks; }
    void OnDrag(const eng::PointerEvent&) override { ++drags; }
};

class WorldTapsTest : public GameFixture {};

TEST_F(WorldTapsTest, ATouchMissingTheScreenElementsReachesTheObjectUnderTheFinger) {
    Launch();
    ToHomeScreen();
    TouchController* surface = TouchController::Instance();
    ASSERT_TRUE(surface);
    surface->GetObject()->SetActive(false);  // let touches through to the scene, as in play
    eng::World& w = eng::GameWorld();
    eng::Camera* cam = eng::Camera::Main(w);
    ASSERT_TRUE(cam);
    eng::Object* cup = w.CreateObject("cup");
    // Eight units along the camera's forward axis, so the box is in view wherever the camera
    // stands.
    eng::Vec3 at = cam->GetTransform().Position() + cam->GetTransform().Forward() * 8.0f;
    cup->GetTransform().SetPosition(at);
    cup->AddComponent<eng::BoxCollider>();
    auto* target = cup->AddComponent<TapTarget>();
    Frames(2);  // the collider joins the physics world
    eng::Vec2 screen{540, 960};
    // Layout and projection must use the same screen size, or the pixel would not match the box.
    eng::Ui().Layout(540, 960);
    eng::Vec3 p = cam->WorldToScreenPoint(at, screen);
    eng::Vec2 pixel{p.x, p.y};
    eng::Ui().Pointer(eng::PointerPhase::Down, pixel, 0);
    eng::Ui().Pointer(eng::PointerPhase::Up, pixel, 0);
    EXPECT_EQ(target->downs, 1);
    EXPECT_EQ(target->clicks, 1);
    // A drag is not a click.
    eng::Ui().Pointer(eng::PointerPhase::Down, pixel, 0);
    // The 40 pixel move between press and release makes this a drag, so clicks stays at 1 while
    // downs rises to 2.
    eng::Ui().Pointer(eng::PointerPhase::Move, pixel + eng::Vec2{0, 40}, 0);
    eng::Ui().Pointer(eng::PointerPhase::Up, pixel + eng::Vec2{0, 40}, 0);
    EXPECT_EQ(target->clicks, 1);
    EXPECT_GE(target->drags, 1);
    // Empty sky: nothing is hit, nothing breaks.
    eng::Ui().Pointer(eng::PointerPhase::Down, {5, 5}, 0);
    eng::Ui().Pointer(eng::PointerPhase::Up, {5, 5}, 0);
    // Still 2, from the tap and the drag: the press in the corner added none.
    EXPECT_EQ(target->downs, 2);
}

}  // namespace
}  // namespace game::testing
