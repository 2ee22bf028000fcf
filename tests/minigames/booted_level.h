// The booted game on one kind's level, as a person holds a 540 x 960 phone: the level in play,
// frames that lay the screen out first (touches meet the layout of the frame before, as in the
// game's loop), taps, and progress saved so that the next launch opens on a given level.
#pragma once
#include <functional>

#include "frame/game_data.h"
#include "shell/level_controller.h"
#include "store/kv_store.h"
#include "tests/shell/game_fixture.h"
#include "ui/rect_transform.h"
#include "ui/ui_system.h"

namespace game::testing {

template <class Kind>
class BootedLevel : public GameFixture {
protected:
    Kind* Level() {
        LevelController* lc = LevelController::Instance();
        return lc && lc->Level ? dynamic_cast<Kind*>(lc->Level.Get()) : nullptr;
    }
    void Frame() {
        eng::Ui().Layout(540, 960);
        Frames(1);
    }
    bool Until(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    eng::Vec2 CentreOf(eng::Object* o) {
        eng::Ui().Layout(540, 960);
        eng::Vec2 c[4];
        o->GetComponent<eng::RectTransform>()->GetScreenCorners(c);
        return (c[0] + c[2]) * 0.5f;
    }
    void Tap(eng::Vec2 at) {
        eng::Ui().Layout(540, 960);
        eng::Ui().Pointer(eng::PointerPhase::Down, at, 1);
        eng::Ui().Pointer(eng::PointerPhase::Up, at, 1);
    }
    // Progress as an earlier launch would have saved it: the next launch plays `level`.
    void SaveLevel(int level) {
        eng::KeyValueStore store;
        ASSERT_TRUE(store.Open(dataDir));
        GameData d = GameData::Fresh(12, 8);
        d.LevelIndex = level;
        store.SetInt("Data163920210421", 0);
        store.SetString("com.zo..gamedata", d.ToJson());
        ASSERT_TRUE(store.Flush());
    }
};

}  // namespace game::testing
