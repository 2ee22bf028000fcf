// Tug of war: the allies (the player's character first) and the enemies stand on two raised
// platforms holding one rope over the gap. The enemies pull steadily; the allies heave only on a
// good tap, a press while the display's sweeping pointer lies in its drifting green zone. The
// flag on the rope decides: reaching "ZoneA" on the player's side wins, "ZoneB" loses.
#pragma once
#include <vector>

#include "characters/hyper_character.h"
#include "core/ref.h"
#include "frame/single_level_controller.h"
#include "time/co.h"

namespace game {

class TugFakeRope;
class UITugOfWar;

class TugOfWar : public eng::Behaviour<TugOfWar, SingleLevelController> {
public:
    static constexpr const char* kTypeName = "TugOfWar";
    eng::Ref<eng::Object> camInitPlaceholder;  // the view during play
    eng::Ref<eng::Object> camOverPlaceholder;  // the view once the contest is decided
    float pointerSpeed = 2;     // the display's pointer, display units per second
    float tapRate = 2;          // least seconds between two restarts of the allies' heave
    eng::Ref<eng::Object> tugBase;  // rope, flag and both teams; moved along its local z
    float tugMoveSpeed = 1;     // the enemies' pull, units of local z per second (raised by season)
    float powerAdd = 2;         // one good tap's pull, times the duration of its frame
    float maxTugMoveSpeed = 2;  // cap of the season's raise
    std::vector<eng::Ref<HyperCharacter>> listAllyCharacters;  // element 0 is the player's
    std::vector<eng::Ref<HyperCharacter>> listEnemyCharacters;
    eng::Ref<UITugOfWar> ui;
    eng::Ref<TugFakeRope> rope;
    float tugPosZ = 0;          // where tugBase is heading (positive z is the enemy side)
    float currentTugSpeed = 0;  // drift of tugPosZ, units per second
    float lastTapTime = 0;      // game time of the last restart of the allies' heave

    void Serialize(eng::Archive& a) override;
    void Update() override;  // the drift and the easing of the base

    void SetUp() override;
    void StartLevel() override;
    // A good tap on the display.
    void OnTap();
    // The flag reached a scoring volume; only the first one while the tug runs counts.
    void Execute(bool playerWins);
    void Complete();
    void OnComplete();
    void Fail();

    // The enemies' pull after the season's raise: a whole-number factor that grows every 20
    // seasons (every 10 when `draw` is 2), never beyond `maxSpeed`.
    static float SeasonPull(float speed, float maxSpeed, int draw, int seasonIndex);

private:
    eng::Co CoStartLevel();
    eng::Co CoEnd(bool win);
    void MoveCamera(eng::Object* placeholder, float delay, std::function<void()> arrived);
    // Every member of `team` still standing dies and is thrown with a push along z of `force`.
    void ThrowOff(std::vector<eng::Ref<HyperCharacter>>& team, float minForce, float maxForce);
};

}  // namespace game
