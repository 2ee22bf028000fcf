// Draws each screen of the game offscreen with the real renderer, keeps the pictures in
// build/screens/ and checks what a player would see first: something drawn, the level numbers
// where the layout puts them, the home screen's parts apart from each other, the 3D models that
// stand over the interface inside their slots on every phone from 3:4 to 9:21, and what each
// result screen reads, as the screen description gives it to tools and the page's scripts.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "screen_fixture.h"
#include "frame/camera_controller.h"
#include "render/components.h"
#include "render/mesh.h"
#include "render/offscreen_gl.h"
#include "render/png.h"
#include "render/renderer.h"
#include "shell/game_ui_controller.h"
#include "frame/global_controller.h"
#include "shell/level_controller.h"
#include "shell/death_ground.h"
#include "shell/reward_room.h"
#include "shell/skin_options.h"
#include "shell/touch_controller.h"
#include "shell/ui_shop.h"
#include "frame/game_data.h"
#include "minigames/skill/tug_of_war/tug_of_war.h"
#include "minigames/skill/tug_of_war/ui_tug_of_war.h"
#include "store/kv_store.h"
#include "ui/rect_transform.h"
#include "ui/screen_description.h"
#include "ui/ui_system.h"

namespace game::testing {
namespace {

class ScreensTest : public ScreenFixture {
protected:
    // The pixels a 3D object covers as the game camera draws it: every shown mesh's box, projected.
    eng::Rect Projected(eng::Object* root) const {
        const eng::Camera* cam = CameraController::Instance()->GameCamera->GetComponent<eng::Camera>();
        eng::Vec2 size{static_cast<float>(screen.w), static_cast<float>(screen.h)};
        std::vector<eng::MeshRenderer*> parts;
        root->GetComponentsInChildren<eng::MeshRenderer>(parts);
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (eng::MeshRenderer* part : parts) {
            if (!part->mesh || !part->Enabled()) continue;
            eng::Vec3 lo, hi;
            part->mesh->Bounds(lo, hi);
            for (int i = 0; i < 8; ++i) {
                eng::Vec3 corner{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
                eng::Vec3 p = cam->WorldToScreenPoint(part->GetTransform().TransformPoint(corner), size);
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
            }
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // A preview stands in its slot: on the screen, inside the slot, centred across it, feet near its
    // bottom edge, and large enough to fill most of it one way or the other.
    void ExpectStandsIn(const eng::Rect& model, const eng::Rect& slot, const std::string& where) const {
        const float px = 1.5f;
        EXPECT_GE(model.x, -px) << where;
        EXPECT_LE(model.xMax(), screen.w + px) << where;
        EXPECT_GE(model.y, -px) << where;
        EXPECT_LE(model.yMax(), screen.h + px) << where;
        EXPECT_GE(model.x, slot.x - px) << where;
        EXPECT_LE(model.xMax(), slot.xMax() + px) << where;
        EXPECT_GE(model.y, slot.y - px) << where;
        EXPECT_LE(model.yMax(), slot.yMax() + px) << where;
        EXPECT_NEAR(model.Center().x, slot.Center().x, 0.04f * slot.width) << where;
        EXPECT_NEAR(model.yMax(), slot.yMax(), 0.06f * slot.height) << where;
        EXPECT_GT(std::max(model.width / slot.width, model.height / slot.height), 0.8f) << where;
    }
    // What the last layout shows, read back from the screen description `--describe` writes.
    struct Shown {
        std::string name, text;
        bool button = false;
        eng::Rect rect;
        float alpha = 1;
    };
    std::vector<Shown> Describe() const {
        auto d = nlohmann::json::parse(eng::DescribeScreen(eng::Ui(), {0, double(screen.w), double(screen.h), 1}));
        std::vector<Shown> out;
        for (const auto& e : d["elements"]) {
            float w = e["w"], h = e["h"];
            out.push_back({e["name"], e["text"], e["button"], {float(e["x"]) - w / 2, float(e["y"]) - h / 2, w, h}, e["alpha"]});
        }
        return out;
    }
    // The element that plainly reads `text`, or null.
    static const Shown* Reading(const std::vector<Shown>& shown, const std::string& text) {
        for (const Shown& e : shown)
            if (e.text == text && e.alpha > 0.5f) return &e;
        return nullptr;
    }
    // `text` reads on a button that a tap presses now.
    static bool OnButton(const std::vector<Shown>& shown, const std::string& text) {
        const Shown* label = Reading(shown, text);
        if (!label) return false;
        eng::Vec2 c = label->rect.Center();
        for (const Shown& e : shown)
            if (e.button && c.x >= e.rect.x && c.x <= e.rect.xMax() && c.y >= e.rect.y && c.y <= e.rect.yMax()) return true;
        return false;
    }
    static const Shown* Named(const std::vector<Shown>& shown, const std::string& name) {
        for (const Shown& e : shown)
            if (e.name == name) return &e;
        return nullptr;
    }
    static std::string Texts(const std::vector<Shown>& shown) {
        std::string all;
        for (const Shown& e : shown)
            if (!e.text.empty()) all += " [" + e.text + "]";
        return all;
    }
};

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
    for (const Phone& s : kPhones) {
        HoldPhone(s);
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

// The first run's offer: each of the three models stands in its own slot, apart from the others,
// and the frame wraps the chosen one with its tag, on every phone.
TEST_F(ScreensTest, SkinOfferModelsStandInTheirSlotsOnEveryPhone) {
    skinOfferAnswered = false;
    Launch();
    SkinOptions* offer = nullptr;
    ASSERT_TRUE(RunUntil([&] {
        offer = Stage() ? Stage()->skinOptions.Get() : nullptr;
        return offer && offer->GetObject()->ActiveInHierarchy() && offer->selected->GetObject()->ActiveSelf();
    }));
    ASSERT_EQ(offer->clacs.size(), 3u);
    ASSERT_EQ(offer->options.size(), 3u);
    int chosen = 0;
    for (const Phone& p : kPhones) {
        offer->OnOptionSelected(chosen);
        HoldPhone(p);
        std::string where = p.name;
        eng::Rect models[3];
        for (size_t i = 0; i < 3; ++i) {
            models[i] = Projected(offer->clacs[i].Get());
            ExpectStandsIn(models[i], ScreenRect(offer->options[i]->GetObject()), where + " slot " + std::to_string(i));
            if (i > 0) {
                EXPECT_LT(models[i - 1].xMax(), models[i].x) << where << " slot " << i;
            }
        }
        eng::Rect frame = ScreenRect(offer->selected->GetTransform().Find("Wash")->GetObject());
        eng::Rect tag = ScreenRect(offer->options[static_cast<size_t>(chosen)]->GetTransform().Find("Tag")->GetObject());
        const eng::Rect& model = models[chosen];
        EXPECT_NEAR(frame.Center().x, model.Center().x, 0.04f * frame.width) << where;
        for (const eng::Rect& inside : {model, tag}) {
            EXPECT_GE(inside.x, frame.x) << where;
            EXPECT_LE(inside.xMax(), frame.xMax()) << where;
            EXPECT_GE(inside.y, frame.y) << where;
            EXPECT_LE(inside.yMax(), frame.yMax()) << where;
        }
        EXPECT_GE(frame.x, 0) << where;
        EXPECT_LE(frame.xMax(), p.w) << where;
        EXPECT_GT(DistinctColours(Shot(std::string("skin_offer_") + p.name, p.w, p.h)), 30) << where;
        chosen = (chosen + 1) % 3;
    }
}

// Each result screen is drawn, fits every phone and reads its own texts: the win its title, the
// level's name and the payout with its two buttons; the loss its title and the replay and skip
// buttons, and neither what the other one says; the rating prompt its question and five stars.
TEST_F(ScreensTest, EveryResultScreenDrawsAndReadsItsOwnTexts) {
    auto levelName = [] {
        LevelController* lc = LevelController::Instance();
        return lc && lc->Level ? lc->Level->LevelName : std::string();
    };
    Launch();
    ToHomeScreen();
    const std::string wonLevel = levelName();
    ASSERT_FALSE(wonLevel.empty());
    TouchController::Instance()->OnPointerDown({{270, 480}});
    FramesLaidOut(20);
    EXPECT_GT(DistinctColours(Shot("in_game")), 20);
    Stage()->End(true);
    ASSERT_TRUE(RunUntil([&] { return Stage()->rewardRoom->GetObject()->ActiveInHierarchy(); }));
    FramesLaidOut(150);
    EXPECT_GT(DistinctColours(Shot("reward_room")), 20);
    {
        std::vector<Shown> win = Describe();
        SCOPED_TRACE("the win screen reads" + Texts(win));
        EXPECT_TRUE(Reading(win, "LEVEL COMPLETE"));
        EXPECT_TRUE(Reading(win, wonLevel));
        EXPECT_TRUE(Reading(win, "REWARD"));
        // The plain payout, five times as much for a video, and the coins saved before either.
        int earn = Stage()->earning;
        EXPECT_GT(earn, 0);
        EXPECT_EQ(Stage()->earningX, 5 * earn);
        EXPECT_TRUE(Reading(win, std::to_string(earn)));
        EXPECT_TRUE(Reading(win, "x5"));
        EXPECT_TRUE(OnButton(win, std::to_string(5 * earn)));
        EXPECT_TRUE(OnButton(win, "NO, THANKS"));
        const Shown* total = Named(win, "Total");
        ASSERT_TRUE(total);
        EXPECT_EQ(total->text, std::to_string(DataController::Instance()->Data.Coin));
        for (const char* loss : {"ELIMINATED", "REPLAY", "SKIP LEVEL"}) EXPECT_FALSE(Reading(win, loss)) << loss;
    }
    // The chest the money rains into shows between the card at the top and the buttons, on
    // every phone.
    eng::Object* room = Stage()->rewardRoom->GetObject();
    for (const Phone& p : kPhones) {
        HoldPhone(p);
        std::string where = std::string("reward room ") + p.name;
        eng::Rect chest = Projected(room->GetTransform().Find("Chest")->GetObject());
        eng::Rect card = ScreenRect(room->GetTransform().Find("UI/Card")->GetObject());
        eng::Rect earnX = ScreenRect(eng::GameWorld().Find("EarnX")), take = ScreenRect(eng::GameWorld().Find("Take"));
        EXPECT_GE(chest.x, 0) << where;
        EXPECT_LE(chest.xMax(), p.w) << where;
        EXPECT_GE(chest.y, card.yMax()) << where;
        EXPECT_LE(chest.yMax(), earnX.y) << where;
        EXPECT_LE(earnX.yMax(), take.y) << where;
        EXPECT_LE(take.yMax(), p.h) << where;
        EXPECT_GT(DistinctColours(Shot(std::string("reward_room_") + p.name, p.w, p.h)), 20) << where;
    }
    HoldPhone(kPhones[1]);
    Stage()->Next();
    ToNextHomeScreen();
    const std::string lostLevel = levelName();
    ASSERT_FALSE(lostLevel.empty());
    TouchController::Instance()->OnPointerDown({{270, 480}});
    Stage()->End(false);
    ASSERT_TRUE(RunUntil([&] { auto* ui = GameUIController::Instance(); return ui->resultButtons->interactable; }));
    FramesLaidOut(20);
    // The next level's cover may still be fading off the screen a moment longer.
    for (int i = 0; i < 30 && !OnButton(Describe(), "REPLAY"); ++i) FramesLaidOut(1);
    EXPECT_GT(DistinctColours(Shot("loss_screen")), 20);
    {
        std::vector<Shown> loss = Describe();
        SCOPED_TRACE("the loss screen reads" + Texts(loss));
        EXPECT_TRUE(Reading(loss, "ELIMINATED"));
        EXPECT_TRUE(Reading(loss, lostLevel));
        EXPECT_TRUE(OnButton(loss, "REPLAY"));
        EXPECT_TRUE(OnButton(loss, "SKIP LEVEL"));
        for (const char* win : {"LEVEL COMPLETE", "REWARD", "NO, THANKS", "x5"}) EXPECT_FALSE(Reading(loss, win)) << win;
    }
    // The death floor fills the whole screen behind the loss screen's title and buttons, on every
    // phone: a ray through each corner and edge of the screen lands on it.
    eng::Transform& floor = Stage()->deathGround->groundMesh->GetTransform();
    const eng::Camera* cam = CameraController::Instance()->GameCamera->GetComponent<eng::Camera>();
    auto onFloor = [&](eng::Vec2 pixel, eng::Vec2 size) {
        eng::Ray ray = cam->ScreenPointToRay(pixel, size);
        float top = floor.Position().y + 0.5f * floor.LossyScale().y;
        if (ray.direction.y >= 0) return false;
        eng::Vec3 hit = ray.origin + ray.direction * ((top - ray.origin.y) / ray.direction.y);
        eng::Vec3 local = floor.InverseTransformPoint(hit);
        return std::fabs(local.x) <= 0.5f && std::fabs(local.z) <= 0.5f;
    };
    for (const Phone& p : kPhones) {
        HoldPhone(p);
        std::string where = std::string("death floor ") + p.name;
        eng::Vec2 size{static_cast<float>(p.w), static_cast<float>(p.h)};
        for (float fx : {0.0f, 0.5f, 1.0f})
            for (float fy : {0.0f, 0.5f, 1.0f}) EXPECT_TRUE(onFloor({fx * size.x, fy * size.y}, size)) << where << " " << fx << "," << fy;
        for (eng::Object* b : {GameUIController::Instance()->btnReplay.Get(), GameUIController::Instance()->btnNextByAds.Get()}) {
            eng::Rect r = ScreenRect(b);
            EXPECT_GE(r.x, 0) << b->name << " " << where;
            EXPECT_LE(r.xMax(), p.w) << b->name << " " << where;
            EXPECT_LE(r.yMax(), p.h) << b->name << " " << where;
        }
        EXPECT_GT(DistinctColours(Shot(std::string("loss_screen_") + p.name, p.w, p.h)), 20) << where;
    }
    HoldPhone(kPhones[1]);
    GameUIController::Instance()->rateUI->GetObject()->SetActive(true);
    GameUIController::Instance()->rateUI->Show();
    GameUIController::Instance()->ShowNewDay();
    FramesLaidOut(20);
    EXPECT_GT(DistinctColours(Shot("rating_and_season")), 20);
    std::vector<Shown> rating = Describe();
    SCOPED_TRACE("the rating prompt reads" + Texts(rating));
    EXPECT_TRUE(Reading(rating, "Enjoying the game?\nRate us!"));
    for (int star = 1; star <= 5; ++star) {
        const Shown* button = Named(rating, "Star" + std::to_string(star));
        EXPECT_TRUE(button && button->button) << star;
    }
    EXPECT_TRUE(Reading(rating, "Season " + std::to_string(GlobalController::SeasonIndex)));
}

TEST_F(ScreensTest, ShopCardsStayInsideTheScreenOnTallAndWideScreens) {
    Launch();
    ToHomeScreen();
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
    for (int tab = 0; tab < 2; ++tab) {
        shop->OnTabSelect(tab);
        for (const Phone& s : kPhones) {
            HoldPhone(s);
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
            // The preview stands on its stand, in the open middle between the top bar and the panel.
            eng::Rect model = Projected(shop->manequine.Get());
            ExpectStandsIn(model, ScreenRect(shop->previewStand->GetObject()), "preview " + where);
            EXPECT_GE(model.y, ScreenRect(eng::GameWorld().Find("TopBar")).yMax()) << where;
            EXPECT_LE(model.yMax(), ScreenRect(shop->tabContents[0]->Parent()).y) << where;
            Shot(std::string("shop_") + (tab ? "skins_" : "headsets_") + s.name, s.w, s.h);
        }
    }
}

// Tug of war before and during the contest: the power bar, its pointer and zone and the hint
// showing stay on the screen, on every phone.
TEST_F(ScreensTest, TugOfWarsBarAndHintsStayOnTallAndShortPhones) {
    SaveAtLevel(LevelController::LevelsOfKind(RECESS_CONTENT_DIR, "TugOfWar").at(0));
    Launch();
    ToHomeScreen();
    auto* game = dynamic_cast<TugOfWar*>(LevelController::Instance()->Level.Get());
    ASSERT_TRUE(game && game->ui);
    UITugOfWar* hud = game->ui.Get();
    auto check = [&](const char* screen, int hint) {
        for (const Phone& s : kPhones) {
            HoldPhone(s);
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
