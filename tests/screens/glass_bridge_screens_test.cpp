// Glass bridge drawn offscreen with the real renderer on the phones it must fit: before the start,
// while the glass glows and while the player chooses, with the hint showing, the hint button and
// the safe panes' glow on the screen. The pictures are kept in build/screens/ to look at.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include "../shell/game_fixture.h"
#include "frame/camera_controller.h"
#include "frame/game_data.h"
#include "frame/global_controller.h"
#include "minigames/course/glass_bridge/glass_bridge.h"
#include "minigames/course/glass_bridge/ui_glass_bridge.h"
#include "render/components.h"
#include "render/offscreen_gl.h"
#include "render/png.h"
#include "render/renderer.h"
#include "shell/game_ui_controller.h"
#include "shell/level_controller.h"
#include "shell/touch_controller.h"
#include "store/kv_store.h"
#include "ui/rect_transform.h"
#include "ui/ui_system.h"
#include "ui/widgets.h"

namespace game::testing {
namespace {

struct Phone {
    int w, h;
    const char* name;
};
constexpr Phone kPhones[] = {{768, 1024, "3x4"}, {540, 960, "9x16"}, {540, 1170, "9x19.5"}, {540, 1260, "9x21"}};

class GlassScreens : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        std::string error;
        ASSERT_TRUE(context.Create({540, 960}, &error)) << error;
        renderer = eng::CreateGLRenderer();
        ASSERT_TRUE(renderer);
        mkdir(RECESS_SCREENS_DIR, 0755);
    }
    void TearDown() override {
        renderer.reset();
        GameFixture::TearDown();
    }
    void Layout(int w, int h) {
        screen = {w, h};
        GlobalController::ScreenPixels = {static_cast<float>(w), static_cast<float>(h)};
        eng::Ui().Layout(w, h);
    }
    void FramesLaidOut(int n) {
        for (int i = 0; i < n; ++i) {
            Frames(1);
            Layout(screen.w, screen.h);
        }
    }
    // The scalers follow the phone's aspect as they would have in a scene started on it.
    void HoldPhone(const Phone& p) {
        Layout(p.w, p.h);
        GameUIController::Instance()->Start();
        std::vector<eng::CanvasScaler*> scalers;
        LevelController::Instance()->Level->GetObject()->GetComponentsInChildren<eng::CanvasScaler>(scalers, true);
        for (eng::CanvasScaler* scaler : scalers) scaler->matchWidthOrHeight = GlobalController::IsUIMatchWidth() ? 0.0f : 1.0f;
        FramesLaidOut(2);
    }
    // The number of distinct colours among a sample of the picture's pixels.
    int Shot(const std::string& name, int w, int h) {
        if (w != context.Width() || h != context.Height()) context.Resize(w, h);
        Layout(w, h);
        eng::UiDrawList ui;
        eng::Ui().Build(ui);
        context.Bind();
        renderer->Render(eng::GameWorld(), &ui, w, h);
        std::vector<uint8_t> rgba;
        int pw = 0, ph = 0;
        EXPECT_TRUE(renderer->ReadPixels(rgba, pw, ph));
        EXPECT_TRUE(eng::WritePng(std::string(RECESS_SCREENS_DIR) + "/" + name + ".png", pw, ph, rgba));
        std::set<uint32_t> seen;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4 * 97)
            seen.insert(static_cast<uint32_t>(rgba[i] >> 3) << 10 | static_cast<uint32_t>(rgba[i + 1] >> 3) << 5 | (rgba[i + 2] >> 3));
        return static_cast<int>(seen.size());
    }
    static eng::Rect ScreenRect(eng::Object* o) {
        eng::Vec2 c[4];
        o->GetComponent<eng::RectTransform>()->GetScreenCorners(c);
        float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
        float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
        return {x0, y0, x1 - x0, y1 - y0};
    }
    void ExpectOnScreen(const eng::Rect& r, const Phone& s, const std::string& what) const {
        EXPECT_GT(r.width, 10) << what;
        EXPECT_GE(r.x, -0.5f) << what;
        EXPECT_LE(r.xMax(), s.w + 0.5f) << what;
        EXPECT_GE(r.y, -0.5f) << what;
        EXPECT_LE(r.yMax(), s.h + 0.5f) << what;
    }
    eng::OffscreenContext context;
    std::unique_ptr<eng::Renderer> renderer;
    struct {
        int w = 540, h = 960;
    } screen;
};

TEST_F(GlassScreens, TheHintsTheHintButtonAndEveryGlowStayOnTallAndShortPhones) {
    {
        eng::KeyValueStore store;
        ASSERT_TRUE(store.Open(dataDir));
        GameData data;
        data.LevelIndex = 6;
        store.SetInt("Data163920210421", 0);
        store.SetString("com.zo." ".gamedata", data.ToJson());
        ASSERT_TRUE(store.Flush());
    }
    Launch();
    ToHomeScreen();
    auto* game = dynamic_cast<GlassBridge*>(LevelController::Instance()->Level.Get());
    ASSERT_TRUE(game && game->ui);
    UIGlassBridge* hud = game->ui.Get();
    const eng::Camera* cam = CameraController::Instance()->GameCamera->GetComponent<eng::Camera>();
    auto check = [&](const char* moment, int hint, bool glows) {
        for (const Phone& s : kPhones) {
            HoldPhone(s);
            std::string where = std::string(moment) + " " + s.name;
            eng::Object* shown = hud->tut[static_cast<size_t>(hint)].Get();
            ASSERT_TRUE(shown->ActiveInHierarchy()) << where;
            ExpectOnScreen(ScreenRect(shown), s, "hint " + where);
            ExpectOnScreen(ScreenRect(hud->canvasBtnHint->GetObject()), s, "hint button " + where);
            // Every pair's safe pane, where its glow shows, is in the picture.
            if (glows)
                for (auto& pair : game->listGlassPairs) {
                    eng::Vec3 p = cam->WorldToScreenPoint(pair->Hint->GetTransform().Position(), {float(s.w), float(s.h)});
                    EXPECT_GT(p.z, 0) << where;
                    EXPECT_TRUE(p.x > 0 && p.x < s.w && p.y > 0 && p.y < s.h) << "a glow off the screen " << where;
                }
            EXPECT_GT(Shot(std::string("glass_bridge_") + moment + "_" + s.name, s.w, s.h), 30) << where;
        }
    };
    FramesLaidOut(30);
    check("home", 0, false);
    TouchController::Instance()->OnPointerDown({{270, 480}});
    ASSERT_TRUE(RunUntil([&] { return game->listGlassPairs[1]->HintAlpha() > 0.9f; }, 300));
    check("glow", 1, true);
    ASSERT_TRUE(RunUntil([&] { return game->IsLevelReady; }, 600));
    FramesLaidOut(10);
    check("play", 2, true);
}

}  // namespace
}  // namespace game::testing
