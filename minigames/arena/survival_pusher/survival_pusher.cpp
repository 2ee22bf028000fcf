/*
 * Runs a survival level from the weapon choice through the brawl and the climb to the duel, and
 * moves the hazards and the turning stand around it. Control passes through callbacks rather than
 * a per-frame update: camera arrivals, deaths, hits, finished attacks and named coroutines each
 * start the next phase. Shared flags decide which of these still count, so a callback that comes
 * late finds its phase over and returns. The order is SetUp, weapon choice, start tap, brawl,
 * final round, climb, duel, and a revive re-enters it at the point those flags give. The meteor
 * area reads the level's final-round flag to know when to stop.
 */
#include "minigames/arena/survival_pusher/survival_pusher.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/log.h"
#include "core/random.h"
#include "core/world.h"
#include "frame/camera_controller.h"
#include "frame/global_controller.h"
#include "frame/kit/finish.h"
#include "frame/sound_controller.h"
#include "frame/stage.h"
#include "minigames/arena/survival_pusher/survival_models.h"
#include "minigames/arena/survival_pusher/ui_survival_pusher.h"
#include "physics/collider.h"
#include "render/components.h"
#include "time/clock.h"
#include "tween/tween_props.h"

namespace game {

using eng::Vec3;

namespace {

const eng::Color kMapPlayer{0, 1, 0, 1}, kMapContestant{1, 0, 0, 1}, kMapDead{0.5f, 0.5f, 0.5f, 1};
// The blow that throws a duel's loser off the stage.
constexpr float kKnockOut = 300;
// Clock scale the finishing blow eases down to; OnCharacterHit eases it back to 1 once the blow
// has landed.
constexpr float kSlowMo = 0.4f;
// The finishing blow is the punch swung slower, so the slow motion has time to set in before it lands.
constexpr float kFinishingSwing = 0.45f;
// A leg of the climb may take twice its walk and two seconds more before the climber is set on
// its marker.
constexpr float kClimbLegSlack = 2;

// A null character counts as dead, so callers that go on only with a living one need no separate
// null test.
bool IsDead(const HyperCharacter* c) { return !c || c->CurrentState == CharacterState::Die; }
// Wider than IsDead: a character in its Win state is also out of the fight, and TimeOut leaves it
// out of the shooting.
bool IsFinished(const HyperCharacter* c) {
    return !c || c->CurrentState == CharacterState::Die || c->CurrentState == CharacterState::Win;
}

// Gives a unit direction, height difference included. Two fighters less than about a tenth of a
// millimetre apart have no usable direction, so the fallback is straight along Z and the knock-out
// still throws the loser somewhere.
Vec3 Toward(const HyperCharacter& from, const HyperCharacter& to) {
    Vec3 d = to.GetTransform().Position() - from.GetTransform().Position();
    return d.SqrLength() > 1e-8f ? d.Normalized() : Vec3{0, 0, 1};
}

}  // namespace

// ---- SurvivalPusher

void SurvivalPusher::Serialize(eng::Archive& a) {
    SingleLevelController::Serialize(a);
    a("camInit", camInit);
    a("camMove", camMove);
    a("camElite", camElite);
    a("camFight", camFight);
    a("camOver", camOver);
    a("camMoveToElite", camMoveToElite);
    a("aiCharacters", aiCharacters);
    a("guards", guards);
    a("stairPoses", stairPoses);
    a("stairs", stairs);
    a.Required("guardElite", guardElite);
    a.Required("playerCharacter", playerCharacter);
    a.Required("ui", ui);
    a("timeLimit", timeLimit);
    a("hpPlayer", hpPlayer);
    a("hpElite", hpElite);
    a("hitMeterSpeed", hitMeterSpeed);
    a("crowdSpeedPerSeason", crowdSpeedPerSeason);
    a("crowdSpeedMax", crowdSpeedMax);
    a("offscreenCanvas", offscreenCanvas);
    a("camFOV", camFOV);
    a("sfxPunch", sfxPunch);
    a("sfxSwing", sfxSwing);
    a("sfxStair", sfxStair);
}

// Names the first absent reference of the three that Serialize marks as required, or returns null
// when all are there.
const char* SurvivalPusher::MissingToPlay() const {
    if (!playerCharacter) return "playerCharacter";
    if (!guardElite) return "guardElite";
    if (!ui) return "ui";
    return nullptr;
}

void SurvivalPusher::OnDestroy() {
    // A level torn down in slow motion must not leave the next one slow (a frozen time is the
    // revive offer's, which gives it back itself).
    eng::TweenEngine().Kill(slowMoTweenID);
    if (eng::GameClock().TimeScale() != 0) eng::GameClock().SetTimeScale(1);
}

// Recounts from the characters' states at each call instead of using deathsCount, which also
// includes a dead player.
int SurvivalPusher::DeadContestants() const {
    int n = 0;
    for (const auto& c : aiCharacters)
        if (IsDead(c.Get())) ++n;
    return n;
}

// Grows linearly and is then held between 1 and max. With 0.05 a season and a max of 1.15, season
// 2 gives 1.1 and season 4 would give 1.2 but is held to 1.15. Negative inputs count as zero, and
// a max below 1 still gives 1, so the crowd is not slowed.
float SurvivalPusher::CrowdPace(int season, float perSeason, float max) {
    float pace = 1 + std::max(0.0f, perSeason) * static_cast<float>(std::max(0, season));
    return std::max(1.0f, std::min(max, pace));
}

// The name serves only the timed fallback, which also covers a marker that was not set. Later
// phases hang on the arrived callback, so it has to come on either path.
void SurvivalPusher::Move(const char* name, eng::Object* marker, float duration, float delay,
                          std::function<void()> arrived, bool onlyRotate) {
    CameraController* cam = CameraController::Instance();
    if (cam && marker) {
        cam->MoveAndRotateTo(&marker->GetTransform(), duration, delay, std::move(arrived), onlyRotate);
        return;
    }
    // Without a camera rig (a small test world) the arrival still comes when it would have.
    if (arrived) Invoke(name, duration + delay, std::move(arrived));
}

void SurvivalPusher::SetUp() {
    SingleLevelController::SetUp();
    // The list holds raw pointers to the contestants and the player, and the same list goes to
    // every contestant as its chase targets.
    chaseList_.clear();
    for (const auto& c : aiCharacters)
        if (c) chaseList_.push_back(c.Get());
    HyperCharacter* player = playerCharacter.Get();
    if (player) chaseList_.push_back(player);
    // The callbacks below hold this reference and test it before use, so one that fires after the
    // controller is gone does nothing.
    eng::Ref<SurvivalPusher> self(this);
    if (player) {
        player->SetUp(true);
        // The plank is only a starting weapon; OnWeaponChosen replaces both the weapon and its
        // model.
        player->GetWeaponReady(0);
        AttachWeaponModel(*player, 0);
        player->ID = kPlayerId;
        player->RelyingOnSafeZone = true;
        // Revive puts the player back here. EnterDragon overwrites it at the top of the stairs, so
        // a revive in the duel does not return to the arena.
        playerStartPos = player->GetTransform().Position();
        player->OnDeath = [self](HyperCharacter* c) {
            if (self) self->OnPlayerDead(c);
        };
        player->SetMapIndicatorColor(kMapPlayer);
        Player = player;
    }
    // Every number is given before any chase list is made: a list leaves out its owner by number,
    // and a contestant not yet numbered would share the first one's.
    for (size_t i = 0; i < aiCharacters.size(); ++i)
        if (HyperCharacter* c = aiCharacters[i].Get()) c->ID = static_cast<int>(i);
    float pace = CrowdPace(GlobalController::SeasonIndex, crowdSpeedPerSeason, crowdSpeedMax);
    for (size_t i = 0; i < aiCharacters.size(); ++i) {
        HyperCharacter* c = aiCharacters[i].Get();
        if (!c) continue;
        // The speed is scaled before the character's own SetUp runs, so that SetUp already meets
        // the quickened value.
        c->MoveSpeed *= pace;
        c->SetUp(true);
        c->RelyingOnSafeZone = true;
        int weapon = 0;
        // Two separate draws. The first passes for 86 to 99, which is 14 in 100 mallets. The
        // second is made only for the other 86 and passes for 71 to 99, 29 in 100, so about 25 in
        // 100 get a bat and 61 keep the plank.
        if (eng::Rng().RangeInclusive(0, 99) > 85) weapon = 2;
        else if (eng::Rng().RangeInclusive(0, 99) > 70) weapon = 1;
        c->GetWeaponReady(weapon);
        AttachWeaponModel(*c, weapon);
        c->SetChaseTargets(chaseList_);
        c->OnDeath = [self](HyperCharacter* dead) {
            if (self) self->OnCharacterDead(dead);
        };
        c->SetMapIndicatorColor(kMapContestant);
    }
    for (const auto& g : guards)
        if (g) g->SetUp(true);
    if (guardElite) guardElite->SetUp(true);
    if (ui) {
        ui->game = this;
        ui->UpdateDeathsCount(0, ContestantCount());
    }
    if (StageBase* stage = StageBase::Instance()) stage->MainCharacter = player;
    // The opening is a chain: this arrival calls Intro, and Intro's arrival calls OnLevelReady,
    // which opens the weapon panel.
    Move("ArriveInit", camInit.Get(), 1, 0, [self] {
        if (self) self->Intro();
    });
}

void SurvivalPusher::Intro() {
    eng::Ref<SurvivalPusher> self(this);
    Move("ArriveMove", camMove.Get(), 2, 1, [self] {
        if (self) self->OnLevelReady();
    });
    if (CameraController* cam = CameraController::Instance()) cam->ChangeCamFOV(camFOV, 1, 1);
}

void SurvivalPusher::OnLevelReady() {
    if (ended_) return;
    if (ui) ui->SetWeaponSelectionActive(true);
    CameraController* cam = CameraController::Instance();
    // Measured once the camera has reached its play position, as player minus camera.
    // CoFinishSurvivalRound later uses the x part to line the camera up with the player again.
    if (cam && playerCharacter) playerCamDistance = playerCharacter->GetTransform().Position() - cam->GetTransform().Position();
}

void SurvivalPusher::OnWeaponChosen(int id) {
    // One choice a level: the panel may still be fading when a second button is tapped.
    if (weaponChosen_ || ended_) return;
    weaponChosen_ = true;
    // An id outside the three weapons is pulled to the nearest one, so 5 becomes the mallet and -1
    // the plank.
    id = std::clamp(id, 0, 2);
    if (HyperCharacter* p = playerCharacter.Get()) {
        p->GetWeaponReady(id);
        AttachWeaponModel(*p, id);
    }
    // Opens the gate in OnStartLevelTap; until a weapon is chosen a start tap is ignored.
    IsReadyToStart = true;
    if (ui) {
        ui->SetTutActive(0, true);
        ui->SetWeaponSelectionActive(false);
        ui->SetTouchPadActive(true);
    }
    if (CameraController* cam = CameraController::Instance(); cam && playerCharacter)
        cam->FollowTarget(&playerCharacter->GetTransform(), false);
}

void SurvivalPusher::WatchAdsToGetWeapon(int id) {
    if (weaponChosen_) return;
    // The weapon is given only from the reward callback. OnWeaponChosen checks again there,
    // because another choice may have been made while the video ran.
    if (GlobalController* g = GlobalController::Instance())
        g->ShowRewardedVideo([self = eng::Ref<SurvivalPusher>(this), id] {
            if (self) self->OnWeaponChosen(id);
        });
}

void SurvivalPusher::OnStartLevelTap() {
    // Both flags are needed. IsReadyToStart is raised again for the player's turns in the duel,
    // and without started_ a tap there would restart the arena clock and make everyone aggressive
    // again.
    if (!IsReadyToStart || started_) return;
    started_ = true;
    // The home screen's tap may have started the stage already.
    if (StageBase* stage = StageBase::Instance(); stage && stage->CurrentStage != StageScreen::InGame) stage->StartLevel();
    for (const auto& c : aiCharacters) {
        if (!c) continue;
        c->IsAggressive = true;
        if (offscreenCanvas) c->ShowOffscreenIndicator(*offscreenCanvas);
    }
    if (playerCharacter) playerCharacter->IsAggressive = true;
    IsReadyToStart = false;
    if (ui) {
        ui->SetTutActive(0, false);
        ui->StartClock(timeLimit);
    }
    IsLevelReady = true;
}

void SurvivalPusher::OnControlDrag(eng::Vec2 delta) {
    // Once the climb begins it walks itself and the duel is taps: a finger that moves meanwhile
    // steers nothing (it would pull the climber off its steps or break off a punch).
    if (climbing_) return;
    if (HyperCharacter* p = playerCharacter.Get()) p->HandleControl(delta);
}

void SurvivalPusher::ShowDeaths() {
    if (ui) ui->UpdateDeathsCount(DeadContestants(), ContestantCount());
}

void SurvivalPusher::OnCharacterDead(HyperCharacter* c) {
    ++deathsCount;
    ShowDeaths();
    // The count alone is not enough, since it includes a dead player: with ten contestants, nine
    // dead and the player down also make ten. If the last contestant falls while the player is
    // dead, Revive makes this check again.
    if (deathsCount >= ContestantCount() && !IsDead(playerCharacter.Get())) FinishSurvivalRound();
    if (c) {
        c->SetMapIndicatorColor(kMapDead);
        c->HideOffscreenIndicator();
        // The number in the name gives each body a coroutine of its own, as several may be
        // settling at once.
        StartCoroutine("CoLayToRest" + std::to_string(c->ID), CoLayToRest(c));
    }
}

eng::Co SurvivalPusher::CoLayToRest(eng::Ref<HyperCharacter> body) {
    // A body at rest stays where it fell, but no longer trips the living: the climb and the chase
    // walk through it.
    co_await eng::Wait(1.0f);
    // After the first second the body's speed is looked at every quarter second. It is laid to
    // rest once slower than 0.3, or after four seconds in all even if it still moves.
    for (float waited = 1; waited < 4; waited += 0.25f) {
        HyperCharacter* c = body.Get();
        if (!c) co_return;
        eng::Rigidbody* r = c->RigidRagdoll.Get();
        if (!r || r->Velocity().Length() < 0.3f) break;
        co_await eng::Wait(0.25f);
    }
    HyperCharacter* c = body.Get();
    // A body more than one unit below zero has dropped off the arena and is left to keep falling.
    if (!c || c->GetTransform().Position().y < -1) co_return;
    if (eng::Rigidbody* r = c->RigidRagdoll.Get()) {
        r->SetVelocity({});
        r->SetAngularVelocity({});
        r->isKinematic = true;
    }
    // The buffer is one member shared by all bodies. That works because there is no wait between
    // filling it and reading it, so another body's coroutine cannot refill it halfway; keep it
    // that way.
    c->GetObject()->GetComponentsInChildren(corpseColliders_, true);
    for (eng::Collider* col : corpseColliders_) col->isTrigger = true;
}

void SurvivalPusher::OnPlayerDead(HyperCharacter* c) {
    ++deathsCount;
    if (c) c->OnDeath = nullptr;
    if (ui) ui->Stop();
    if (c) c->SetMapIndicatorColor(kMapDead);
    StartCoroutine("CoWaitForRevive", CoWaitForRevive());
}

eng::Co SurvivalPusher::CoWaitForRevive() {
    co_await eng::Wait(1.0f);
    // The level may have ended during the wait, and then no offer is shown.
    if (ui && !ended_) ui->ShowRevivalOption();
}

void SurvivalPusher::WatchAdsRevive() {
    if (GlobalController* g = GlobalController::Instance())
        g->ShowRewardedVideo([self = eng::Ref<SurvivalPusher>(this)] {
            if (self) self->Revive();
        });
}

void SurvivalPusher::Revive() {
    HyperCharacter* p = playerCharacter.Get();
    // A second reward for the same death, or one that arrives after the level has ended, finds the
    // player alive or the level over and changes nothing.
    if (!p || ended_ || !IsDead(p)) return;
    IsLevelReady = true;
    --deathsCount;
    p->UnToss();
    p->CurrentState = CharacterState::Idle;
    p->ActivateShieldOn(3);
    if (ui) ui->HideRevivalOption();
    // The body lies where it fell: it stands up again as one piece at the start.
    if (CharAnimController* front = p->Anim()) front->SetRagdollActive(false);
    // The speed of the fall is cleared before the move, or the body would carry it on from the
    // start position.
    if (eng::Rigidbody* body = p->RigidRagdoll.Get()) {
        body->SetVelocity({});
        body->SetAngularVelocity({});
    }
    p->GetTransform().SetPosition(playerStartPos);
    p->GetTransform().SetRotation({});
    p->SetMapIndicatorColor(kMapPlayer);
    if (StageBase* stage = StageBase::Instance()) stage->SetBloodAlertActive(false);
    // In the final round there is no arena clock or crowd to go back to, so this branch only picks
    // the climb or the duel and skips everything below it.
    if (isFinalRound) {
        p->Revive();
        // Killed before the duel (a rock while the stairs rose, or on the climb): the climb starts
        // over from the arena; the rising stairs' sequence starts it itself once it is done.
        if (climbed_) FaceFight();
        else if (!IsCoroutineRunning("CoFinishSurvivalRound")) {
            stairIndex = 0;
            StartClimb();
        }
        return;
    }
    p->PlayAnimState(CharacterAnimationState::Idle);
    p->Revive();
    if (ui) {
        // After a time-out the clock starts afresh with a third of the limit, whole seconds only:
        // 60 gives 20. Otherwise the clock that OnPlayerDead stopped runs on.
        if (isTimeOut) ui->StartClock(timeLimit / 3);
        else ui->Resume();
    }
    // The contestants still alive get the player back as a target.
    for (const auto& c : aiCharacters)
        if (c && !IsDead(c.Get())) c->AddFeedTarget(p);
    // The last contestant may have died while the player was down; OnCharacterDead held the final
    // round back then, so it begins here.
    if (deathsCount >= ContestantCount()) FinishSurvivalRound();
}

void SurvivalPusher::SkipRevive() {
    if (ui) ui->HideRevivalOption();
    StartCoroutine("CoEnd", CoEnd(false));
}

void SurvivalPusher::TimeOut() {
    isTimeOut = true;
    if (deathsCount >= ContestantCount()) return;
    // The list is kept between time-outs, as a revived player can run out of time again. Comparing
    // sizes tells whether this time-out added anyone; if not, nobody shoots.
    size_t from = listPlayersExecuted.size();
    for (const auto& c : aiCharacters)
        if (c && !IsFinished(c.Get())) listPlayersExecuted.emplace_back(c.Get());
    if (playerCharacter && !IsDead(playerCharacter.Get())) listPlayersExecuted.emplace_back(playerCharacter.Get());
    if (listPlayersExecuted.size() == from) return;
    // The elite is given every listed character that is not finished, while each ordinary guard
    // below gets one random pick.
    if (Guard* elite = guardElite.Get())
        for (const auto& c : listPlayersExecuted)
            if (!IsFinished(c.Get())) elite->ShootTarget(c.Get());
    for (const auto& g : guards) {
        if (!g) continue;
        // The list cannot be empty here, because the return above leaves when nothing was added. A
        // pick may be someone already finished, and that guard then holds its fire.
        auto& pick = listPlayersExecuted[static_cast<size_t>(eng::Rng().Range(0, static_cast<int>(listPlayersExecuted.size())))];
        if (!IsFinished(pick.Get())) g->ShootTarget(pick.Get());
    }
}

void SurvivalPusher::FinishSurvivalRound() {
    // Both OnCharacterDead and Revive can lead here. The latch keeps the stairs from being raised
    // twice, and the sequence lowers it again only if the player died before it really began.
    if (finishing_) return;
    finishing_ = true;
    StartCoroutine("CoFinishSurvivalRound", CoFinishSurvivalRound());
}

eng::Co SurvivalPusher::CoFinishSurvivalRound() {
    co_await eng::Wait(0.5f);
    HyperCharacter* p = playerCharacter.Get();
    if (IsDead(p)) {
        // The revive decides; a revive comes back here.
        finishing_ = false;
        co_return;
    }
    if (guardElite) guardElite->DropWeapon();
    // Set only after the death check above, so a player who died in that first half second is
    // revived by the ordinary path. From here on MeteorArea drops no more rocks and Revive takes
    // its final-round branch.
    isFinalRound = true;
    if (ui) {
        ui->Stop();
        ui->SetTouchPadActive(false);
    }
    CameraController* cam = CameraController::Instance();
    if (cam) cam->FollowTarget(nullptr);
    Move("ArriveElite", camElite.Get(), 1, 1, nullptr);
    co_await eng::Wait(1.0f);
    if (cam) cam->Shake();
    co_await eng::Wait(1.0f);
    // Stairs start 0.2 seconds apart and each takes a second to rise. With five, the last starts
    // at 0.8 and ends at 1.8, while the loop ends at 1.0, so the one-second wait after it lets the
    // last one finish.
    for (const auto& s : stairs) {
        if (!s) continue;
        if (cam) cam->Shake();
        PlaySfx(sfxStair.Get());
        eng::TweenLocalPositionAxis(s->GetTransform(), eng::TweenAxis::Y, 0, 1).SetEase(eng::Ease::OutQuad);
        co_await eng::Wait(0.2f);
    }
    co_await eng::Wait(1.0f);
    // Read again because the player may have gone during the waits.
    p = playerCharacter.Get();
    if (cam && p && camMoveToElite) {
        Vec3 at = camMoveToElite->GetTransform().Position();
        // Height and depth come from the marker, and only x follows the player: a player at x 3
        // with a stored offset of 1 puts the camera at x 2.
        Vec3 to{p->GetTransform().Position().x - playerCamDistance.x, at.y, at.z};
        eng::TweenPosition(cam->GetTransform(), to, 0.4f);
    }
    co_await eng::Wait(0.4f);
    // A player killed while the stairs rose has the revive offer up: the climb waits for its answer
    // (a skip ends the level, and the level's end stops this sequence).
    co_await eng::WaitUntil([this] {
        HyperCharacter* q = playerCharacter.Get();
        return !q || ended_ || !IsDead(q);
    });
    if (playerCharacter && !ended_) StartClimb();
}

void SurvivalPusher::StartClimb() {
    HyperCharacter* p = playerCharacter.Get();
    if (!p) return;
    // From here OnControlDrag ignores the finger. The empty drag below clears what the stick last
    // asked for, so it does not mix with the walk.
    climbing_ = true;
    if (CameraController* cam = CameraController::Instance()) cam->FollowTarget(&p->GetTransform(), false);
    p->HandleControl({});
    // The stairs lead out of the arena, so the safe zone must stop counting before the first step.
    p->RelyingOnSafeZone = false;
    p->IsAggressive = false;
    p->DropWeapon();
    EnterDragon();
}

// Each call starts one leg, and the arrival calls it again until the markers run out; then the
// duel begins. The index moves on before the walk starts, so the leg under way is stairIndex - 1.
// A missing marker is skipped by going straight to the next.
void SurvivalPusher::EnterDragon() {
    HyperCharacter* p = playerCharacter.Get();
    if (!p || ended_) return;
    if (stairIndex < static_cast<int>(stairPoses.size())) {
        eng::Object* marker = stairPoses[static_cast<size_t>(stairIndex)].Get();
        ++stairIndex;
        if (!marker) {
            EnterDragon();
            return;
        }
        p->FollowTarget(*marker, [self = eng::Ref<SurvivalPusher>(this)] {
            if (self) self->EnterDragon();
        });
        // The floor of 0.5 keeps the division below from failing at zero speed and bounds the time
        // limit of a very slow climber.
        float speed = std::max(0.5f, p->MoveSpeed * p->MoveSpeedScale);
        float walk = eng::Distance(p->GetTransform().Position(), marker->GetTransform().Position()) / speed;
        // Six metres at three a second is a two-second walk, so the limit is 2 + 2 * 2, six
        // seconds.
        StartCoroutine("ClimbLeg", CoClimbLeg(stairIndex - 1, kClimbLegSlack + 2 * walk));
        return;
    }
    playerStartPos = p->GetTransform().Position();
    climbed_ = true;
    FaceFight();
}

// A leg of the climb still under way after a good while (a stair edge the capsule catches on, a
// slow phone's long frames) ends with the climber set on its marker, so the duel always comes.
eng::Co SurvivalPusher::CoClimbLeg(int leg, float seconds) {
    co_await eng::Wait(seconds);
    HyperCharacter* p = playerCharacter.Get();
    // A timer that outlives its leg must not act: once the climber has arrived, stairIndex has
    // moved past leg + 1. A dead climber is left to the revive.
    if (!p || ended_ || climbed_ || stairIndex != leg + 1 || IsDead(p)) co_return;
    eng::Object* marker = stairPoses[static_cast<size_t>(leg)].Get();
    if (!marker || p->followTarget.Get() != marker) co_return;
    // The follow is dropped before the jump, leaving the call below to advance the climb.
    p->followTarget.Reset();
    p->GetTransform().SetPosition(marker->GetTransform().Position());
    EnterDragon();
}

// Also the restart after a revive in the duel, so it resets everything the duel uses: both
// fighters' hit points, the turn, the callbacks and the poses. Blows wait for GetReadyToFight,
// which comes when the camera arrives.
void SurvivalPusher::FaceFight() {
    HyperCharacter* p = playerCharacter.Get();
    Guard* elite = guardElite.Get();
    if (!p || !elite) return;
    duelOn_ = true;
    if (CharAnimController* front = p->Anim()) front->PlayAnim("idle03");
    p->SetIndicatorActive(false);
    p->followTarget.Reset();
    // A release of the stick still under way would stand the fighter back in its idle pose.
    p->StopCoroutine("CoRelease");
    p->CurrentVelocity = {};
    p->CurrentState = CharacterState::Idle;
    p->PlayAnimState(CharacterAnimationState::Idle);
    // Face to face: each turns to the other where they stand.
    p->LookAt(elite->GetTransform().Position());
    elite->LookAt(p->GetTransform().Position());
    if (CameraController* cam = CameraController::Instance()) cam->FollowTarget(nullptr);
    eng::Ref<SurvivalPusher> self(this);
    Move("ArriveFight", camFight.Get(), 1, 0.5f, [self] {
        if (self) self->GetReadyToFight();
    });
    // Both fighters share the same two callbacks. OnCharacterHit tells from the hit points who has
    // lost, and NextAttackTurn tells from isPlayerTurn whose attack has ended.
    auto hit = [self] {
        if (self) self->OnCharacterHit();
    };
    auto next = [self] {
        if (self) self->NextAttackTurn();
    };
    p->OnHitEvent = hit;
    elite->OnHitEvent = hit;
    p->OnAttackFinishEvent = next;
    elite->OnAttackFinishEvent = next;
    p->TotalHP = p->CurrentHP = hpPlayer;
    p->SetAttackTarget(elite);
    isPlayerTurn = true;
    elite->TotalHP = elite->CurrentHP = hpElite;
    elite->SetAttackTarget(p);
    if (ui) ui->UpdateFightUI(p->CurrentHP / p->TotalHP, elite->CurrentHP / elite->TotalHP);
}

void SurvivalPusher::GetReadyToFight() {
    if (ended_) return;
    HyperCharacter* p = playerCharacter.Get();
    Guard* elite = guardElite.Get();
    if (p)
        if (CharAnimController* front = p->Anim()) front->TriggerAnim("idle fight");
    if (elite)
        if (CharAnimController* front = elite->Anim()) front->TriggerAnim("idle fight");
    if (ui) {
        ui->ShowFightUI();
        ui->StartAttackMeter(hitMeterSpeed.RandomValue());
    }
    // Here the flag marks the player's turn to strike; NextAttackTurn raises it again for later
    // turns.
    IsReadyToStart = true;
}

void SurvivalPusher::DoAttack(float power) {
    HyperCharacter* p = playerCharacter.Get();
    Guard* elite = guardElite.Get();
    if (!p || !elite || IsDead(p)) return;
    p->AttackPower = power;
    CharAnimController* front = p->Anim();
    // Decided before the punch lands, by comparing the power with what the elite has left: against
    // 3 points, a power of 2 is an ordinary swing and 3 a finishing one. The result of the blow is
    // handled later, in OnCharacterHit.
    if (power >= elite->CurrentHP) {
        // The finishing blow: the punch, swung slower, in slow motion.
        if (front) front->PlayAnim("punch", kFinishingSwing);
        SlowMo(kSlowMo, 0.3f);
    } else if (front) {
        front->PlayAnim("punch");
    }
    PlaySfx(sfxSwing.Get());
}

void SurvivalPusher::OnCharacterHit() {
    HyperCharacter* p = playerCharacter.Get();
    Guard* elite = guardElite.Get();
    if (!p || !elite) return;
    // Hit points may go below zero and the bars may not, so they are held at zero; the tiny
    // divisor guards against a total of zero.
    if (ui) ui->UpdateFightUI(std::max(0.0f, p->CurrentHP) / std::max(1e-6f, p->TotalHP),
                              std::max(0.0f, elite->CurrentHP) / std::max(1e-6f, elite->TotalHP));
    PlaySfx(sfxPunch.Get());
    if (p->CurrentHP <= 0) {
        // Cleared before the knock-out, so an attack-finished event or a waiting elite attack
        // finds the duel over and starts no new turn.
        duelOn_ = false;
        Move("ArriveOverLost", camOver.Get(), 1, 0, nullptr);
        p->GetHit(Toward(*elite, *p) * kKnockOut, true);
        if (ui) ui->SetHitBarsActive(false);
        SlowMo(1, 0);
    } else if (elite->CurrentHP <= 0) {
        duelOn_ = false;
        if (ui) ui->SetHitBarsActive(false);
        elite->GetHit(Toward(*p, *elite) * kKnockOut, true);
        eng::Ref<SurvivalPusher> self(this);
        // Only a win ends the level from the camera's arrival. The lost branch passes no callback,
        // since a revive may still restart the duel.
        Move("ArriveOver", camOver.Get(), 1, 0, [self] {
            if (self) self->Complete();
        });
        SlowMo(1, 0);
    }
}

void SurvivalPusher::NextAttackTurn() {
    HyperCharacter* p = playerCharacter.Get();
    Guard* elite = guardElite.Get();
    if (!p || !elite) return;
    eng::Log::Info("%s", (std::to_string(p->CurrentHP) + ":: " + std::to_string(elite->CurrentHP)).c_str());
    // The attack-finished event also comes after a deciding blow, and then no turn may follow.
    if (p->CurrentHP <= 0 || elite->CurrentHP <= 0 || !duelOn_) return;
    bool wasPlayers = isPlayerTurn;
    isPlayerTurn = !isPlayerTurn;
    if (wasPlayers) {
        if (ui) ui->StopAttackMeter();
        // The turns feed each other: the elite's punch raises its own finish event, which comes
        // back here and gives the player the next meter.
        StartCoroutine("CoEliteAttack", CoEliteAttack());
    } else {
        IsReadyToStart = true;
        if (ui) ui->StartAttackMeter(hitMeterSpeed.RandomValue());
    }
}

eng::Co SurvivalPusher::CoEliteAttack() {
    co_await eng::Wait(0.5f);
    HyperCharacter* p = playerCharacter.Get();
    Guard* elite = guardElite.Get();
    // Checked after the pause, because the duel may have ended or a fighter gone in that half
    // second.
    if (!p || !elite || !duelOn_) co_return;
    CharAnimController* front = elite->Anim();
    // Chooses the slow finishing swing from what the player has left: with 2 points the punch is
    // ordinary, with 1 or less it is the slow one.
    if (p->CurrentHP <= 1) {
        if (front) front->PlayAnim("punch", kFinishingSwing);
        SlowMo(kSlowMo, 0.4f);
    } else if (front) {
        front->PlayAnim("punch");
    }
    PlaySfx(sfxSwing.Get());
}

void SurvivalPusher::SlowMo(float to, float delay) {
    // Only one tween may drive the clock; an older one still running would pull the scale against
    // the new one. It starts from the current scale, so slowing down can turn into speeding up
    // without a jump.
    eng::TweenEngine().Kill(slowMoTweenID);
    slowMoTweenID = eng::TweenEngine()
                        .TweenFloat(eng::Id{}, [] { return eng::GameClock().TimeScale(); },
                                    [](float s) { eng::GameClock().SetTimeScale(s); }, to, 0.3f)
                        .SetDelay(delay)
                        .SetRealTime();
}

void SurvivalPusher::Complete() {
    if (ended_) return;
    if (CameraController* cam = CameraController::Instance(); cam && camOver) {
        // The last argument makes the camera only turn, so its height is brought to the marker's
        // by a separate tween.
        cam->MoveAndRotateTo(&camOver->GetTransform(), 1, 1, nullptr, true);
        eng::TweenPositionAxis(cam->GetTransform(), eng::TweenAxis::Y, camOver->GetTransform().Position().y, 1)
            .SetEase(eng::Ease::OutQuad);
    }
    if (HyperCharacter* p = playerCharacter.Get()) p->Celebrate();
    PlayConfetti(*this);
    StartCoroutine("CoEnd", CoEnd(true));
    Haptic(eng::HapticKind::Success);
    if (ui) ui->Stop();
}

eng::Co SurvivalPusher::CoEnd(bool win) {
    // Raised before the wait, so during the two seconds before the result no revive, weapon choice
    // or climb can change the outcome.
    ended_ = true;
    co_await eng::Wait(2.0f);
    FinishLevel(*this, win);
}

// ---- MeteorArea

void MeteorArea::Serialize(eng::Archive& a) {
    a.Required("rock", rock);
    a("spawnDelay", spawnDelay);
}

void MeteorArea::OnTriggerEnter(eng::Collider& other) {
    // The collider may belong to any part of a character, so the search goes up through its
    // parents. Only the first entry counts; later ones do not move the pending drop time.
    if (isStarted || !other.GetObject()->GetComponentInParent<HyperCharacter>()) return;
    nextSpawnTime = static_cast<float>(eng::GameClock().Time()) + spawnDelay.RandomValue();
    isStarted = true;
}

void MeteorArea::Update() {
    if (!isStarted) return;
    if (StageBase* stage = StageBase::Instance(); stage && stage->IsOver) return;
    // Once the last contestant is down the player has no stick to dodge with: the sky holds its
    // rocks rather than drop one on a player who cannot step aside.
    if (auto* game = dynamic_cast<SurvivalPusher*>(SingleLevelController::Current()); game && game->isFinalRound) return;
    if (eng::GameClock().Time() < nextSpawnTime) return;
    Spawn();
    // Counted from now and not from the missed time, so a long frame brings one rock and not a
    // burst of them.
    nextSpawnTime = static_cast<float>(eng::GameClock().Time()) + spawnDelay.RandomValue();
}

// The copy goes under the box's own parent, so the box's local position and scale can be used
// directly as the area: a box at x 10 and 4 wide gives x from 8 to 12. Returns null without a
// template, when the copy fails, or when the copy has no Obstacle.
Obstacle* MeteorArea::Spawn() {
    if (!rock) return nullptr;
    eng::Transform& t = GetTransform();
    eng::Object* o = GetObject()->GetWorld().Instantiate(*rock->GetObject(), t.Parent(), false);
    if (!o) return nullptr;
    o->SetActive(true);
    Vec3 s = t.LocalScale(), at = t.LocalPosition();
    eng::Random& rng = eng::Rng();
    o->GetTransform().SetLocalPosition({at.x + rng.Range(-s.x / 2, s.x / 2), s.y / 2, at.z + rng.Range(-s.z / 2, s.z / 2)});
    // Starts at nothing and grows to full size over half a second, so the rock does not pop into
    // view.
    o->GetTransform().SetLocalScale(Vec3::Zero());
    eng::TweenLocalScale(o->GetTransform(), Vec3::One(), 0.5f);
    Obstacle* made = o->GetComponent<Obstacle>();
    if (made) made->StartFalling({0, -10, 0});
    return made;
}

// ---- MineField

void MineField::Serialize(eng::Archive& a) {
    a.Required("bombTemplate", bombTemplate);
    a("meshRenderer", meshRenderer);
    a("bombsCountRange", bombsCountRange);
    a("bombsCountMax", bombsCountMax);
}

// Each season past the first adds a fifth of the drawn count, and fractions are dropped. A draw of
// 3 gives 4 in season 3 (4.2) and 6 in season 6; a draw of 4 in season 11 gives 12, held to a cap
// of 8. The result is never negative.
int MineField::BombCount(int drawn, int season, int cap) {
    int grown = static_cast<int>((1.0 + (static_cast<double>(season) - 1.0) / 5.0) * drawn);
    return std::max(0, std::min(cap, grown));
}

void MineField::Start() {
    if (meshRenderer) meshRenderer->SetEnabled(false);
    if (!bombTemplate) return;
    // The range may be entered either way round; the draw gets the smaller bound first.
    int lo = std::min(bombsCountRange.Min, bombsCountRange.Max), hi = std::max(bombsCountRange.Min, bombsCountRange.Max);
    int count = BombCount(eng::Rng().RangeInclusive(lo, hi), GlobalController::SeasonIndex, bombsCountMax);
    eng::Transform& t = GetTransform();
    Vec3 s = t.LocalScale(), at = t.LocalPosition();
    for (int i = 0; i < count; ++i) {
        eng::Object* o = GetObject()->GetWorld().Instantiate(*bombTemplate->GetObject(), t.Parent(), false);
        if (!o) continue;
        o->SetActive(true);
        eng::Random& rng = eng::Rng();
        // Bombs spread over the box's width and depth but lie at height 0 of the shared parent,
        // whatever the height of the box.
        o->GetTransform().SetLocalPosition({at.x + rng.Range(-s.x / 2, s.x / 2), 0, at.z + rng.Range(-s.z / 2, s.z / 2)});
        o->GetTransform().SetLocalScale(Vec3::Zero());
        eng::TweenLocalScale(o->GetTransform(), Vec3::One(), 0.5f);
    }
}

// ---- SpinningBase

void SpinningBase::Serialize(eng::Archive& a) {
    a("spinSpeed", spinSpeed);
    a("spinDelayRate", spinDelayRate);
    a("axis", axis);
}

void SpinningBase::OnPointerDown(const eng::PointerEvent& e) {
    mousePressPos = e.position;
    // Each drag begins from the angle the stand has now, dropping any turn an earlier drag left
    // unfinished.
    if (axis == 1) spinAngle = GetTransform().LocalEuler().y;
}

void SpinningBase::OnDrag(const eng::PointerEvent& e) {
    isSpinning = true;
    // Dragging right lowers the angle: 10 pixels at speed 1 take off 10 degrees. Each event adds
    // only the movement since the last one, so the press position is moved along afterwards.
    if (axis == 1) spinAngle -= (e.position.x - mousePressPos.x) * spinSpeed;
    mousePressPos = e.position;
}

// LateUpdate works only while dragging, so the stand stops where it is on release, even short of
// its target.
void SpinningBase::OnPointerUp(const eng::PointerEvent&) { isSpinning = false; }

// Goes the shorter way round: from 350 toward 10 the raw difference is -340, which becomes 20, and
// at rate 0.5 the result is 360. The target may be many turns away, since drags add up without
// wrapping, and the result is not wrapped either.
float SpinningBase::Step(float current, float target, float rate) {
    float d = std::fmod(target - current, 360.0f);
    if (d < 0) d += 360;
    if (d > 180) d -= 360;
    return current + std::clamp(rate, 0.0f, 1.0f) * d;
}

void SpinningBase::LateUpdate() {
    if (!isSpinning) return;
    eng::Transform& t = GetTransform();
    Vec3 e = t.LocalEuler();
    // The rate is a share per frame: at 0.5 a remaining 40 degrees becomes 20, then 10. Only the
    // upright angle changes; the other two are written back as read.
    t.SetLocalEuler({e.x, Step(e.y, spinAngle, spinDelayRate), e.z});
}

}  // namespace game
