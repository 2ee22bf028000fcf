// Bloody factory: hide and seek in a factory hall between humans and huggy monsters. Before the
// level the player picks a role: hide as a human (free, or quicker after a video), or hunt as the
// lead huggy (after a video). A countdown lets the humans hide, then the huggies hunt: a human
// they strike down lies caged until another human reaches the cage. A hider wins when the clock
// runs out before every human is caught and loses when caught; a huggy wins by catching every
// human, or more than half of them by the time the clock runs out. The display is UIBloodyFactory.
#pragma once
#include <vector>

#include "characters/hyper_character.h"
#include "core/asset.h"
#include "core/ref.h"
#include "frame/single_level_controller.h"
#include "time/co.h"

namespace eng { class AudioClip; }

namespace game {

class Human;
class Huggy;
class UIBloodyFactory;

class BloodyFactory : public eng::Behaviour<BloodyFactory, SingleLevelController> {
public:
    static constexpr const char* kTypeName = "BloodyFactory";

    eng::Ref<UIBloodyFactory> ui;
    eng::Ref<eng::Object> camReady, camStart, camReadySeek, camStartSeek;
    int stageDuration = 45;   // seconds on the clock
    int startCountdown = 3;   // seconds of the hiding countdown
    eng::Ref<eng::Object> osiCanvas;  // where the huggies' off-screen arrows are drawn
    eng::Asset<eng::AudioClip> sfxKillerLaugh, sfxRescue;
    int numHumansCaught = 0;  // caught and not rescued, the player included
    bool isRevived = false;   // the one revive offer is used up
    bool isRevivalPending = false;  // the level's ending has begun
    // Whether this level makes its one revive offer; without it a caught hider loses at once.
    bool canRevive = true;
    float rescueRadius = 1.2f;   // metres from a cage at which a free human opens it
    float cageDelay = 1.0f;      // seconds from the blow until the cage comes down over the body
    float stepSeconds = 0.45f;   // the steering player's footsteps, one announced per this
    // Per season the huggies walk this share faster, up to huggySpeedMax times their own pace.
    float huggySpeedPerSeason = 0.02f, huggySpeedMax = 1.25f;
    float reviveSeconds = 30;    // the clock a revived huggy player gets
    float reviveShield = 3;      // seconds a revived hider cannot be struck

    void Serialize(eng::Archive& a) override;
    void FixedUpdate() override;  // rescues, and the player's footsteps
    void Update() override;       // the role panel once the level is played
    const char* MissingToPlay() const override;

    void SetUp() override;
    void StartLevel() override;
    void StartGame() override;
    void TimeUp() override;
    void ChooseRole(int role) override;
    void WatchAdsSpeedUp(float speed) override;
    void WatchAdsChooseRole(int role) override;
    void WatchAdsRevive() override;
    void SkipRevive() override;
    void HandleJoystickControl(eng::Vec2 delta) override;
    void HandleJoystickRelease() override;
    void SpeedUp(float speed) override;
    // The reward of the revive video.
    void Revive();

    // The role chosen (Hide or Killer), or None while the panel waits.
    CharacterRole PlayerRole() const { return playerRole_; }
    bool IsHunting() const { return hunting_; }
    Human* Hider(size_t i) const;
    Huggy* Hunter(size_t i) const;
    // Humans caught for a huggy player to win when the clock runs out: more than half.
    static bool KillerWinsAtTimeOut(int caught, int humans) { return caught > humans / 2; }

private:
    void OnRoleOption();
    void OnHumanDeath(Human* h);
    void OnHumanRescued(Human* h);
    void CamFollowPlayer();
    void Finish(bool win);
    void UpdateDots();
    eng::Co CoStartHiding();
    eng::Co CoOnEnd(bool win);
    eng::Co CoCage(eng::Ref<Human> h);

    CharacterRole playerRole_ = CharacterRole::None;
    bool roleWanted_ = false, roleShown_ = false, hunting_ = false;
    float stepTimer_ = 0;
    struct Layers {
        int root = 0, body = 0;
    };
    std::vector<Layers> humanLayers_;
    std::vector<float> downAt_;  // per human: game time it was struck down, -1 while free
};

}  // namespace game
