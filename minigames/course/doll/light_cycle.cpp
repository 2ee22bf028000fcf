/*
 * Runs the alternation of green and red spells. RedLight and GreenLight each turn the doll, and
 * the callback at the end of the turn starts the spell and schedules the other by name, so the
 * cycle is a chain of Invokes and head turns. IsLevelReady is tested again when a turn ends, which
 * stops the chain once the level has stopped. The out-of-time coroutines stand apart from that
 * chain and shoot whoever is still in play.
 */
#include "minigames/course/doll/light_cycle.h"

#include "core/random.h"
#include "frame/stage.h"
#include "minigames/course/doll/doll.h"

namespace game {

namespace {
float Draw(const FloatRange& r) { return eng::Rng().Range(r.min, r.max); }
}  // namespace

void LightCycleLevel::Serialize(eng::Archive& a) {
    SingleLevelController::Serialize(a);
    a("listAICharacters", listAICharacters);
    a("doll", doll);
    a("redTimeRange", redTimeRange);
    a("greenTimeRange", greenTimeRange);
}

void LightCycleLevel::StartLightCycle() {
    // A red light may shoot everyone at once.
    if (doll) doll->ReserveShots(static_cast<int>(listAICharacters.size()) + 1);
    nextDuration = Draw(greenTimeRange);
    Invoke("RedLight", nextDuration, [this] { RedLight(); });
    OnSpell(false, nextDuration);
}

void LightCycleLevel::StopLightCycle() {
    // Cancels only scheduled changes. A head turn under way still finishes, and its callback then
    // stops at its IsLevelReady test.
    CancelInvoke("RedLight");
    CancelInvoke("GreenLight");
}

void LightCycleLevel::RedLight() {
    if (!IsLevelReady) return;
    listPlayersExecuted.clear();
    listPlayersExecuted.reserve(listAICharacters.size());
    // 19 chances in 100 to be shot; the others freeze in a pose, a little out of step.
    for (auto& c : listAICharacters) {
        if (!c) continue;
        int r = eng::Rng().RangeInclusive(0, 99);
        // The picked are not released here and keep running until Doll::Shoot stops them. Someone
        // drawn but out of play takes the other branch.
        if (r >= 21 && r <= 39 && InPlay(c.Get())) listPlayersExecuted.push_back(c);
        else c->OnRelease(eng::Rng().Range(0.0f, 0.4f));
    }
    OnTurnToWatch();
    // Without a doll the cycle ends here, since the next change is scheduled from the end of her
    // turn.
    if (!doll) return;
    OnWarning(true);
    doll->TurnHead([this] {
        // Comes before the ready test, so the warning also goes off when the level stopped during
        // the turn.
        OnWarning(false);
        if (!IsLevelReady) return;
        isRedLight = true;
        if (doll) doll->SetWatching(true);
        nextDuration = Draw(redTimeRange);
        Invoke("GreenLight", nextDuration, [this] { GreenLight(); });
        OnSpell(true, nextDuration);
        Execute();
    });
}

void LightCycleLevel::GreenLight() {
    isRedLight = false;
    if (doll) doll->SetWatching(false);
    OnTurnAway();
    if (!doll) return;
    doll->TurnHead([this] {
        if (!IsLevelReady) return;
        // Changes the range itself, so the shortening adds up: 3 to 6 seconds becomes about 2.73
        // to 5.45, then 2.48 to 4.96.
        greenTimeRange.min /= 1.1f;
        greenTimeRange.max /= 1.1f;
        nextDuration = Draw(greenTimeRange);
        Invoke("RedLight", nextDuration, [this] { RedLight(); });
        OnSpell(false, nextDuration);
    });
}

eng::Co LightCycleLevel::CoFaceField(eng::Vec3 point) {
    while (doll && doll->IsTurning()) co_await eng::NextFrame();
    if (doll && !doll->Faces(point)) {
        // One half-turn is enough, as Faces only tells front from back. No callback is needed
        // because the loop below polls IsTurning.
        doll->TurnHead(nullptr);
        while (doll && doll->IsTurning()) co_await eng::NextFrame();
    }
}

eng::Co LightCycleLevel::CoTimeOutShots(eng::Ref<HyperCharacter> player, bool needsSight) {
    if (player) co_await CoFaceField(player->GetTransform().Position());
    if (doll) {
        if (InPlay(player.Get())) doll->Shoot(player.Get(), needsSight);
        for (auto& c : listAICharacters)
            if (InPlay(c.Get())) doll->Shoot(c.Get(), needsSight);
        OnTimeOutShots();
    }
    // Time for the shots to land. A player still in play after it loses, unless the stage is
    // already over.
    co_await eng::Wait(2.0f);
    if (InPlay(player.Get()))
        if (StageBase* stage = StageBase::Instance(); stage && !stage->IsOver) stage->End(false);
}

void LightCycleLevel::Execute() {
    for (auto& c : listPlayersExecuted)
        if (c && doll) doll->Shoot(c.Get());
}

}  // namespace game
