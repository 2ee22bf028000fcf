// Draws each screen of the game offscreen with the real renderer, keeps the pictures in
// build/screens/ and checks what a player would see first: something drawn, the level numbers
// where the layout puts them, and the home screen's parts apart from each other.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>

#include "../shell/game_fixture.h"
#include "render/offscreen_gl.h"
#include "render/png.h"
#include "render/renderer.h"
#include "shell/game_ui_controller.h"
#include "frame/global_controller.h"
#include "shell/level_controller.h"
#include "shell/reward_room.h"
#include "shell/touch_controller.h"
#include "shell/ui_shop.h"
#include "frame/game_data.h"
#include "frame/kit/canvas_match.h"
#include "minigames/skill/tug_of_war/tug_of_war.h"
#include "minigames/skill/tug_of_war/ui_tug_of_war.h"
#include "store/kv_store.h"
#include "ui/rect_transform.h"
#include "ui/ui_system.h"

namespace game::testing {
namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    eng::Color At(int x, int y) const {
        const uint8_t* p = &rgba[static_cast<size_t>((y * w + x) * 4)];
        return eng::Color::Rgb255(p[0], p[1], p[2]);
    }
};

class ScreensTest : public GameFixture {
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
        GlobalController::ScreenPixels = {static_cast<float>(w), static_cast<float>(h)};
        eng::Ui().Layout(w, h);
    }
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
    void FramesLaidOut(int n) {
        for (int i = 0; i < n; ++i) {
            Frames(1);
            Layout(540, 960);
        }
    }
    static eng::Rect ScreenRect(eng::Object* o) {
        eng::Vec2 c[4];
        o->GetComponent<eng::RectTransform>()->GetScreenCorners(c);
        float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
        float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
        return {x0, y0, x1 - x0, y1 - y0};
    }
    eng::OffscreenContext context;
    std::unique_ptr<eng::Renderer> renderer;
};

int DistinctColours(const Picture& p) {
    std::set<uint32_t> seen;
    for (size_t i = 0; i + 3 < p.rgba.size(); i += 4 * 97)
        seen.insert(static_cast<uint32_t>(p.rgba[i] >> 3) << 10 | static_cast<uint32_t>(p.rgba[i + 1] >> 3) << 5 |
                    static_cast<uint32_t>(p.rgba[i + 2] >> 3));
    return static_cast<int>(seen.size());
}

TEST_F(ScreensTest, HomeScreenShowsTheLevelNumbersWhereTheLayoutPutsThem) {
    Launch();
    ToHomeScreen();
    FramesLaidOut(30);
    Picture home = Shot("home");
    EXPECT_GT(DistinctColours(home), 40);
    auto* ui = GameUIController::Instance();
    for (eng::Text* label : {ui->txtLevelCurrent.Get(), ui->txtLevelNext.Get()}) {
        eng::Rect r = ScreenRect(label->GetObject());
        ASSERT_GT(r.width, 10);
        // The digit is dark on a light badge: count dark pixels inside the label's rect.
        int dark = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
                eng::Color c = home.At(x, y);
                if (c.r + c.g + c.b < 0.9f) ++dark;
            }
        EXPECT_GT(dark, 30) << label->text;
    }
}

TEST_F(ScreensTest, HomeScreenPartsStayApartOnTallAndWideScreens) {
    Launch();
    ToHomeScreen();
    auto* ui = GameUIController::Instance();
    struct Size { int w, h; const char* name; } sizes[] = {{540, 960, "9x16"}, {540, 1170, "9x19.5"}, {768, 1024, "3x4"}};
    for (auto s : sizes) {
        Layout(s.w, s.h);
        ui->Start();  // the scalers follow the new aspect, as at a scene start
        FramesLaidOut(2);
        Layout(s.w, s.h);
        std::vector<eng::Object*> parts = {eng::GameWorld().Find("ShopButton"), eng::GameWorld().Find("CoinPill"),
                                           ui->levelFillProgress->GetObject(), ui->tapToStart.Get()};
        for (size_t i = 0; i < parts.size(); ++i) {
            ASSERT_TRUE(parts[i]) << i;
            eng::Rect a = ScreenRect(parts[i]);
            EXPECT_GE(a.x, 0) << parts[i]->name << " " << s.name;
            EXPECT_LE(a.xMax(), s.w + 0.5f) << parts[i]->name << " " << s.name;
            EXPECT_GE(a.y, 0) << parts[i]->name << " " << s.name;
            for (size_t j = i + 1; j < parts.size(); ++j) {
                eng::Rect b = ScreenRect(parts[j]);
                bool overlap = a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
                EXPECT_FALSE(overlap) << parts[i]->name << " and " << parts[j]->name << " at " << s.name;
            }
        }
        Shot(std::string("home_") + s.name, s.w, s.h);
    }
}

TEST_F(ScreensTest, EveryResultScreenDraws) {
    Launch();
    ToHomeScreen();
    TouchController::Instance()->OnPointerDown({{270, 480}});
    FramesLaidOut(20);
    EXPECT_GT(DistinctColours(Shot("in_game")), 20);
    Stage()->End(true);
    ASSERT_TRUE(RunUntil([&] { return Stage()->rewardRoom->GetObject()->ActiveInHierarchy(); }));
    FramesLaidOut(150);
    EXPECT_GT(DistinctColours(Shot("reward_room")), 20);
    Stage()->Next();
    ToNextHomeScreen();
    TouchController::Instance()->OnPointerDown({{270, 480}});
    Stage()->End(false);
    ASSERT_TRUE(RunUntil([&] { auto* ui = GameUIController::Instance(); return ui->resultButtons->interactable; }));
    FramesLaidOut(20);
    EXPECT_GT(DistinctColours(Shot("loss_screen")), 20);
    GameUIController::Instance()->rateUI->GetObject()->SetActive(true);
    GameUIController::Instance()->rateUI->Show();
    GameUIController::Instance()->ShowNewDay();
    FramesLaidOut(20);
    EXPECT_GT(DistinctColours(Shot("rating_and_season")), 20);
}

TEST_F(ScreensTest, ShopCardsStayInsideTheScreenOnTallAndWideScreens) {
    Launch();
    ToHomeScreen();
    auto* ui = GameUIController::Instance();
    // The star button opens the shop as a tap would.
    eng::GameWorld().Find("ShopButton")->GetComponent<eng::Button>()->Click();
    FramesLaidOut(30);
    Shop* shop = Shop::Instance();
    ASSERT_TRUE(shop && shop->IsShown());
    Picture first = Shot("shop");
    EXPECT_GT(DistinctColours(first), 40);
    // A purchase: the card turns to worn, the preview puts it on, confetti bursts.
    DataController::Instance()->Data.Coin = 1000;
    shop->Refresh();
    for (auto& card : shop->listHeadsetItems)
        if (card->Data->ID == 1) card->OnPurchase();
    FramesLaidOut(20);
    EXPECT_GT(DistinctColours(Shot("shop_bought")), 40);
    struct Size { int w, h; const char* name; } sizes[] = {{540, 960, "9x16"}, {540, 1170, "9x19.5"}, {768, 1024, "3x4"}};
    for (int tab = 0; tab < 2; ++tab) {
        shop->OnTabSelect(tab);
        for (auto s : sizes) {
            Layout(s.w, s.h);
            ui->Start();
            FramesLaidOut(2);
            Layout(s.w, s.h);
            std::string where = std::string(tab ? "skins " : "headsets ") + s.name;
            eng::Rect view = ScreenRect(shop->scrolls[static_cast<size_t>(tab)]->GetObject());
            EXPECT_GE(view.x, -0.5f) << where;
            EXPECT_LE(view.xMax(), s.w + 0.5f) << where;
            EXPECT_GE(view.y, -0.5f) << where;
            EXPECT_LE(view.yMax(), s.h + 0.5f) << where;
            auto& cards = tab ? shop->listSkinItems : shop->listHeadsetItems;
            ASSERT_FALSE(cards.empty()) << where;
            int whole = 0;
            for (auto& card : cards) {
                eng::Rect r = ScreenRect(card->GetObject());
                // Rows sit inside the list; columns scroll, so only the ones in view must fit it.
                EXPECT_GE(r.y, view.y - 0.5f) << card->GetObject()->name << " " << where;
                EXPECT_LE(r.yMax(), view.yMax() + 0.5f) << card->GetObject()->name << " " << where;
                if (r.x >= view.x - 0.5f && r.xMax() <= view.xMax() + 0.5f) ++whole;
            }
            EXPECT_GE(whole, 4) << where;
            EXPECT_GE(ScreenRect(cards[0]->GetObject()).x, view.x - 0.5f) << where;
            // The close button stays on screen and clear of the list.
            eng::Rect close = ScreenRect(eng::GameWorld().Find("ShopClose"));
            EXPECT_LE(close.xMax(), s.w + 0.5f) << where;
            EXPECT_GE(close.y, -0.5f) << where;
            EXPECT_LE(close.yMax(), s.h + 0.5f) << where;
            EXPECT_FALSE(close.y < view.yMax() && view.y < close.yMax()) << where;
            Shot(std::string("shop_") + (tab ? "skins_" : "headsets_") + s.name, s.w, s.h);
        }
    }
}

// Tug of war before and during the contest: the power bar, its pointer and zone and the hint
// showing stay on the screen, on a 9:16 and a 9:19.5 phone.
TEST_F(ScreensTest, TugOfWarsBarAndHintsStayOnTallAndShortPhones) {
    {
        eng::KeyValueStore store;
        ASSERT_TRUE(store.Open(dataDir));
        GameData data;
        data.LevelIndex = 4;
        store.SetInt("Data163920210421", 0);
        store.SetString("com.zo." ".gamedata", data.ToJson());
        ASSERT_TRUE(store.Flush());
    }
    Launch();
    ToHomeScreen();
    auto* game = dynamic_cast<TugOfWar*>(LevelController::Instance()->Level.Get());
    ASSERT_TRUE(game && game->ui);
    UITugOfWar* hud = game->ui.Get();
    auto* ui = GameUIController::Instance();
    struct Size { int w, h; const char* name; } sizes[] = {{540, 960, "9x16"}, {540, 1170, "9x19.5"}};
    auto check = [&](const char* screen, int hint) {
        for (auto s : sizes) {
            Layout(s.w, s.h);
            ui->Start();
            MatchCanvasScalers(hud->canvasScalers);  // as the display does when a level starts
            FramesLaidOut(2);
            Layout(s.w, s.h);
            std::string where = std::string(screen) + " " + s.name;
            ASSERT_TRUE(hud->tut[static_cast<size_t>(hint)]->ActiveInHierarchy()) << where;
            for (eng::Object* part : {hud->rectPower->GetObject(), hud->rectPowerPointer->GetObject(),
                                      hud->rectPowerGreenArea->GetObject(), hud->tut[static_cast<size_t>(hint)].Get()}) {
                eng::Rect r = ScreenRect(part);
                EXPECT_GT(r.width, 10) << part->name << " " << where;
                EXPECT_GE(r.x, -0.5f) << part->name << " " << where;
                EXPECT_LE(r.xMax(), s.w + 0.5f) << part->name << " " << where;
                EXPECT_GE(r.y, -0.5f) << part->name << " " << where;
                EXPECT_LE(r.yMax(), s.h + 0.5f) << part->name << " " << where;
            }
            EXPECT_GT(DistinctColours(Shot(std::string("tug_") + screen + "_" + s.name, s.w, s.h)), 30) << where;
        }
    };
    FramesLaidOut(30);
    check("home", 0);
    TouchController::Instance()->OnPointerDown({{270, 480}});
    FramesLaidOut(90);
    ASSERT_TRUE(game->IsLevelReady);
    check("play", 1);
}

}  // namespace
}  // namespace game::testing
