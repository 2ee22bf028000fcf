// A kind's own small scene: the character scene with a stage that records the results, objects
// placed by name, a display that wakes once its links are made, the kit's revive offer, and what
// the level set for the whole game undone after each test.
#pragma once
#include "frame/global_controller.h"
#include "frame/kit/revive_offer.h"
#include "frame/single_level_controller.h"
#include "tests/minigames/recording_stage.h"
#include "tests/shell/character_scene.h"
#include "time/clock.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace game::testing {

class KindScene : public CharacterScene {
protected:
    void TearDown() override {
        SingleLevelController::SetCurrent(nullptr);
        StageBase::SetInstance(nullptr);
        GlobalController::ResetStatics();
        eng::GameClock().SetTimeScale(1);
        CharacterScene::TearDown();
    }
    eng::Object* Child(const char* name, eng::Object* parent, eng::Vec3 local) {
        eng::Object* o = world.CreateObject(name, parent ? &parent->GetTransform() : nullptr);
        o->GetTransform().SetLocalPosition(local);
        return o;
    }
    // A full-screen display canvas, asleep until the test has made its links and wakes it, as a
    // loaded display wakes.
    eng::Object* SleepingDisplay() {
        eng::Object* hud = world.CreateObject("HUD");
        hud->SetActive(false);
        hud->AddComponent<eng::Canvas>();
        hud->AddComponent<eng::RectTransform>()->SetStretch();
        return hud;
    }
    // The kit's revive offer on the display, with its two buttons; `panel` gets its canvas group.
    ReviveOffer* Revive(eng::Object* hud, eng::Ref<eng::CanvasGroup>& panel) {
        eng::Object* revive = Child("Revive", hud, {});
        panel = revive->AddComponent<eng::CanvasGroup>();
        ReviveOffer* offer = revive->AddComponent<ReviveOffer>();
        offer->btnRevive = Child("ReviveButton", revive, {});
        offer->btnSkip = Child("SkipButton", revive, {});
        return offer;
    }
    RecordingStage* stage = nullptr;
};

}  // namespace game::testing
