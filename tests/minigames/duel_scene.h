// A small duel for the paper-tile kinds' tests: the flat floor, the player at -z and Red at +z
// on the real character model, the two tiles with their trigger boxes, the marker with its
// centre on the ground, stops, and the display's parts (labels, hints, score rows, the reward
// group, the meter with its needle), under a stage that records the results. There is no camera
// rig, so every camera move arrives at once.
#pragma once
#include <string>
#include <vector>

#include "frame/global_controller.h"
#include "frame/stage.h"
#include "minigames/skill/duel/ddakji_paper.h"
#include "minigames/skill/duel/paper_duel.h"
#include "minigames/skill/duel/ui_paper_duel.h"
#include "tests/minigames/kind_scene.h"
#include "tests/shell/character_scene.h"
#include "time/clock.h"
#include "ui/ui_system.h"

namespace game::testing {

template <class Game, class Hud>
class DuelScene : public KindScene {
protected:
    // kLead: the throw aims this far beyond the ring, towards Red, as the templates' do.
    static constexpr float kTile = 0.36f, kThick = 0.04f, kAimY = 0.75f, kLead = 0.28f;
    void SetUp() override {
        KindScene::SetUp();
        GlobalController::SeasonIndex = 0;
        stage = RecordingStage::Put(world);
        world.Find("Floor")->tag = "Ground";

        game = world.CreateObject("Level")->AddComponent<Game>();
        SingleLevelController::SetCurrent(game);
        eng::Object* duel = world.CreateObject("Duel", &game->GetTransform());
        game->player = Runner({0, 0, -1.65f}, MoveMode::CharacterMover, CharacterType::Player);
        game->challenger = Runner({0, 0, 1.65f}, MoveMode::CharacterMover, CharacterType::AI);
        game->challenger->GetTransform().SetEuler({0, 180, 0});
        for (int side = 0; side < 2; ++side) game->papers.emplace_back(Tile(duel, side ? 0 : -0.3f, side == 0));
        eng::Object* aim = world.CreateObject("MoveAim", &duel->GetTransform());
        aim->GetTransform().SetPosition({0, kAimY, 0});
        game->moveAim = aim;
        game->aimCentre = Point("AimCentre", &aim->GetTransform(), {0, kThick / 2 - kAimY, kLead});
        game->paperOnGround = Point("PaperOnGround", &duel->GetTransform(), {0, kThick / 2, 0});
        for (eng::Vec3 at : {eng::Vec3{0.3f, 0, 0}, eng::Vec3{-1.1f, 0, 0}, eng::Vec3{1.1f, 0, 0}})
            game->movePoints.emplace_back(Point("Stop", &duel->GetTransform(), at));
        game->aimMoveSpeedRange = {1.2f, 1.2f};
        game->winGoal = 3;

        eng::Object* hudObject = world.CreateObject("HUD");
        hudObject->AddComponent<eng::Canvas>();
        hudObject->AddComponent<eng::RectTransform>()->SetStretch();
        eng::Object* panel = Rect("Panel", hudObject);
        panel->GetComponent<eng::RectTransform>()->SetStretch();
        hud = hudObject->AddComponent<Hud>();
        hud->panel = panel->AddComponent<eng::Image>();
        for (const char* name : {"HintAim", "HintReward", "", "HintStart"})
            hud->tut.emplace_back(*name ? world.CreateObject(name, &hudObject->GetTransform()) : nullptr);
        for (const char* name : {"AnnounceYou", "AnnounceRed"})
        {
            eng::Object* label = Rect(name, hudObject);
            hud->txtPlayers.emplace_back(label->AddComponent<eng::Text>());
        }
        for (int k = 0; k < 5; ++k) {
            hud->playerWinPapers.emplace_back(Rect("You", hudObject));
            hud->challengerWinPapers.emplace_back(Rect("Red", hudObject));
        }
        eng::Object* rewards = Rect("Rewards", hudObject);
        hud->canvasButtons = rewards->AddComponent<eng::CanvasGroup>();
        eng::Object* meter = Rect("SlapMeter", hudObject);
        eng::Object* needle = Rect("Needle", meter);
        hud->slapMeter = needle->GetComponent<eng::RectTransform>();
        hud->Awake();
        game->ui = hud;
        Frames(30);  // the characters settle on the floor
        game->SetUp();
    }
    eng::Object* Point(const char* name, eng::Transform* parent, eng::Vec3 local) {
        eng::Object* o = world.CreateObject(name, parent);
        o->GetTransform().SetLocalPosition(local);
        return o;
    }
    eng::Object* Rect(const char* name, eng::Object* parent) {
        eng::Object* o = world.CreateObject(name, &parent->GetTransform());
        o->AddComponent<eng::RectTransform>()->SetAnchored({0.5f, 0.5f}, {}, {100, 100});
        return o;
    }
    // A folded tile as the templates make it: solid box, body, and a trigger box reaching a little
    // past its edges and 30 cm above it.
    DDakjiPaper* Tile(eng::Object* parent, float z, bool carried) {
        eng::Object* o = world.CreateObject("Tile", &parent->GetTransform());
        o->tag = "DDakjiPaper";
        o->GetTransform().SetPosition({0, kThick / 2, z});
        auto* box = o->AddComponent<eng::BoxCollider>();
        box->size = {kTile, kThick, kTile};
        box->material.bounciness = 0.05f;
        auto* body = o->AddComponent<eng::Rigidbody>();
        body->mass = 2;
        body->maxAngularVelocity = 6;
        body->isKinematic = carried;
        eng::Object* hit = world.CreateObject("HitBox", &o->GetTransform());
        hit->tag = "DDakjiPaper";
        auto* trigger = hit->AddComponent<eng::BoxCollider>();
        trigger->isTrigger = true;
        trigger->size = {kTile + 0.04f, 0.34f, kTile + 0.04f};
        trigger->center = {0, 0.13f, 0};
        auto* paper = o->AddComponent<DDakjiPaper>();
        paper->Rigid = body;
        paper->HitBox = trigger;
        return paper;
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    // Runs until `done` or `seconds` have passed; false on the time-out.
    template <class F>
    bool Until(F done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    void Press() { hud->OnPointerDown({}); }
    // Scores a point for whoever throws now: the struck tile lies upside down at rest.
    void Score() {
        DDakjiPaper* struck = game->papers[static_cast<size_t>(game->turn)]->HitPaper.Get();
        struck->GetTransform().SetLocalRotation(eng::Quat::Euler({0, 0, 180}));
        struck->GetTransform().SetLocalPosition({0, kThick / 2, 0});
        struck->Stop();
        game->shouldCheckResult = true;
        Frames(1);
    }
    DDakjiPaper* Mine() const { return game->papers[0].Get(); }
    DDakjiPaper* Theirs() const { return game->papers[1].Get(); }

    Game* game = nullptr;
    Hud* hud = nullptr;
};

}  // namespace game::testing
