// The booted game drawn offscreen with the real renderer, on the phones its screens must fit.
// Each screen test derives from ScreenFixture: it lays the screen out at a phone's size, turns the
// canvases to that phone's aspect, takes a picture (kept in build/screens/ to look at) and finds
// where an interface element sits on the screen.
#pragma once
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../shell/game_fixture.h"
#include "frame/game_data.h"
#include "frame/global_controller.h"
#include "render/offscreen_gl.h"
#include "render/png.h"
#include "render/renderer.h"
#include "shell/game_ui_controller.h"
#include "shell/level_controller.h"
#include "store/kv_store.h"
#include "ui/rect_transform.h"
#include "ui/ui_system.h"
#include "ui/widgets.h"

namespace game::testing {

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    eng::Color At(int x, int y) const {
        const uint8_t* p = &rgba[static_cast<size_t>((y * w + x) * 4)];
        return eng::Color::Rgb255(p[0], p[1], p[2]);
    }
};

// The number of distinct colours among a sample of the picture's pixels: a screen that drew
// nothing, or one flat colour, has a handful.
inline int DistinctColours(const Picture& p) {
    std::set<uint32_t> seen;
    for (size_t i = 0; i + 3 < p.rgba.size(); i += 4 * 97)
        seen.insert(static_cast<uint32_t>(p.rgba[i] >> 3) << 10 | static_cast<uint32_t>(p.rgba[i + 1] >> 3) << 5 |
                    static_cast<uint32_t>(p.rgba[i + 2] >> 3));
    return static_cast<int>(seen.size());
}

// The phones the screens must fit: the widest and the tallest a person holds upright, and the
// common ones between.
struct Phone {
    int w, h;
    const char* name;
};
constexpr Phone kPhones[] = {{768, 1024, "3x4"}, {540, 960, "9x16"}, {540, 1170, "9x19.5"}, {540, 1260, "9x21"}};

class ScreenFixture : public GameFixture {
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
    // A save that opens on `level`, with the starting-skin offer already answered.
    void SaveAtLevel(int level) {
        eng::KeyValueStore store;
        ASSERT_TRUE(store.Open(dataDir));
        GameData data;
        data.LevelIndex = level;
        store.SetInt("Data163920210421", 0);
        store.SetString("com.zo." ".gamedata", data.ToJson());
        ASSERT_TRUE(store.Flush());
    }
    // The screen every later frame is laid out on, as the host lays out each frame.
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
    // Turns the phone to another size: the scalers follow its aspect as they would have in a
    // scene started on it: the main HUD's at its start, the level display's canvases when it woke.
    void HoldPhone(const Phone& p, int frames = 2) {
        Layout(p.w, p.h);
        GameUIController::Instance()->Start();
        if (LevelController* lc = LevelController::Instance(); lc && lc->Level) {
            std::vector<eng::CanvasScaler*> scalers;
            lc->Level->GetObject()->GetComponentsInChildren<eng::CanvasScaler>(scalers, true);
            for (eng::CanvasScaler* scaler : scalers) scaler->matchWidthOrHeight = GlobalController::IsUIMatchWidth() ? 0.0f : 1.0f;
        }
        FramesLaidOut(frames);
    }
    // Draws the frame at w x h and keeps it as build/screens/<name>.png.
    Picture Shot(const std::string& name, int w = 540, int h = 960) {
        if (w != context.Width() || h != context.Height()) context.Resize(w, h);
        Layout(w, h);
        eng::UiDrawList ui;
        eng::Ui().Build(ui);
        context.Bind();
        renderer->Render(eng::GameWorld(), &ui, w, h);
        Picture p;
        EXPECT_TRUE(renderer->ReadPixels(p.rgba, p.w, p.h));
        EXPECT_TRUE(eng::WritePng(std::string(RECESS_SCREENS_DIR) + "/" + name + ".png", p.w, p.h, p.rgba));
        return p;
    }
    static eng::Rect ScreenRect(eng::Object* o) {
        eng::Vec2 c[4];
        o->GetComponent<eng::RectTransform>()->GetScreenCorners(c);
        float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
        float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // An element of some size, wholly on the screen.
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

}  // namespace game::testing
