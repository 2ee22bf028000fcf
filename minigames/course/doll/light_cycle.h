// The light cycle both red light kinds run under the doll. A green spell (her back turned, she
// sings) is drawn from greenTimeRange, and every green after the first is 1.1 times shorter; then
// the lot picks some contestants to be shot, she turns about (the sign warns meanwhile) and
// watches for a red spell drawn from redTimeRange; she stops watching as she turns back. The kind
// adds its sounds, signs, crowd and executions through the hooks.
#pragma once
#include <vector>

#include "characters/hyper_character.h"
#include "core/ref.h"
#include "frame/single_level_controller.h"
#include "time/co.h"

namespace game {

class Doll;

class LightCycleLevel : public SingleLevelController {
public:
    std::vector<eng::Ref<HyperCharacter>> listAICharacters;
    eng::Ref<Doll> doll;
    FloatRange redTimeRange{2, 4}, greenTimeRange{3, 6};
    float nextDuration = 0;  // seconds of the spell now showing
    bool isRedLight = false;  // she has turned about and watches
    std::vector<eng::Ref<HyperCharacter>> listPlayersExecuted;  // the lot of the coming red light

    void Serialize(eng::Archive& a) override;

protected:
    // The level's first green spell; RedLight is due when it ends.
    void StartLightCycle();
    void StopLightCycle();
    // Scheduled; nothing while the level is not ready.
    void RedLight();
    // Scheduled: she stops watching as soon as she starts turning back.
    void GreenLight();

    // A spell begins: `red` for `seconds`.
    virtual void OnSpell(bool /*red*/, float /*seconds*/) {}
    // The lot is drawn and she is about to turn and watch.
    virtual void OnTurnToWatch() {}
    // She stops watching and is about to turn her back.
    virtual void OnTurnAway() {}
    // While she turns to watch: the last moment to stop.
    virtual void OnWarning(bool /*on*/) {}
    // She watches now: the doll shoots each of the lot.
    virtual void Execute();
    // Out of time while she may look away: waits out a turn of her head, then turns her about
    // when her back is to `point`, so that she faces the field before she fires.
    eng::Co CoFaceField(eng::Vec3 point);
    // Out of time: once she faces `player`'s side of the field she shoots the player and every
    // contestant still up (with `needsSight`, only those she sees past the crates), then the
    // kind's others fire (OnTimeOutShots). A fast bullet can slip through a body between two
    // steps and out of time nothing makes the miss good: a player still standing once the shots
    // have flown has lost all the same.
    eng::Co CoTimeOutShots(eng::Ref<HyperCharacter> player, bool needsSight);
    virtual void OnTimeOutShots() {}
};

}  // namespace game
