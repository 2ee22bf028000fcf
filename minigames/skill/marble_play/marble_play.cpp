/*
 * Runs a level of marble shots as a chain of callbacks, from set-up to a win or a loss. SetUp
 * prepares the marbles, the camera's arrival opens the mode choice, and the chosen mode leads to
 * the first turn; each turn then goes from OnNewTurn through OnSwipe to Update, which decides when
 * the shot is over. Marble and MarbleGoal only report contacts and hits to MarblePlay, which holds
 * the counts and the flags. A shot needs IsLevelReady and currentMarble together, so the steps
 * that end a turn or the level clear them to shut out late swipes and callbacks.
 */
#include "minigames/skill/marble_play/marble_play.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/random.h"
#include "core/world.h"
#include "frame/camera_controller.h"
#include "frame/global_controller.h"
#include "frame/kit/finish.h"
#include "frame/sound_controller.h"
#include "frame/stage.h"
#include "minigames/skill/marble_play/marble_models.h"
#include "minigames/skill/marble_play/ui_marble_play.h"
#include "physics/collider.h"
#include "render/components.h"
#include "render/material.h"
#include "render/particles.h"
#include "time/clock.h"
#include "tween/tween_props.h"
#include "tween/tweens.h"

namespace game {

using eng::Vec3;

namespace {

// Seconds from the flick until the marble's contacts count: the throw itself is not a landing.
constexpr float kLiveAfter = 0.2f;
// Below this speed (m/s) the current marble has stopped and the shot is over.
constexpr float kStoppedSpeed = 0.02f;
// Both are white and differ only in alpha, so a flash changes how strongly the glow shows and not
// its hue.
const eng::Color kGoalIdle{1, 1, 1, 0.2f}, kGoalFlash{1, 1, 1, 0.5f};

// The camera to `marker`, `arrived` called when it is there. Without a camera rig (a small test
// world) the arrival still comes when it would have, as a call scheduled on `owner`.
void MoveCamera(eng::Component& owner, const char* name, eng::Object* marker, float duration, float delay,
                std::function<void()> arrived) {
    CameraController* cam = CameraController::Instance();
    // A missing marker takes the scheduled path below as well, so a level without that view still
    // moves on to its next step.
    if (cam && marker) {
        cam->MoveAndRotateTo(&marker->GetTransform(), duration, delay, std::move(arrived), false);
        return;
    }
    if (arrived) owner.Invoke(name, duration + delay, std::move(arrived));
}

}  // namespace

void RangeInt::Serialize(eng::Archive& a) {
    a("value", value);
    a("Min", Min);
    a("Max", Max);
}

void RangeFloat::Serialize(eng::Archive& a) {
    a("Min", Min);
    a("Max", Max);
}

// ---- Marble

void Marble::Serialize(eng::Archive& a) {
    a("Rigid", Rigid);
    a("theGame", theGame);
    a("trail", trail);
}

void Marble::Awake() {
    if (!Rigid) Rigid = GetObject()->GetComponent<eng::Rigidbody>();
    if (!trail) trail = GetObject()->GetComponent<eng::TrailRenderer>();
    // The trail stays off until Flick, so placing the marble at its start draws no streak across
    // the yard.
    if (eng::TrailRenderer* t = trail.Get()) t->emitting = false;
}

// Without a body the speed reads 0, which Update takes as stopped once the shot is being watched.
float Marble::Speed() const { return Rigid ? Rigid->Velocity().Length() : 0; }

void Marble::Flick(Vec3 impulse) {
    eng::Rigidbody* body = Rigid.Get();
    if (!body) return;
    flicked_ = true;
    touched_ = false;
    // The body is freed before the impulse is added, because a kinematic body does not respond to
    // forces.
    body->isKinematic = false;
    body->useGravity = true;
    body->WakeUp();
    body->AddForce(impulse, eng::ForceMode::Impulse);
    if (eng::TrailRenderer* t = trail.Get()) {
        // Old points go before emission starts, so the trail begins at this throw.
        t->Clear();
        t->emitting = true;
        t->SetEnabled(true);
    }
}

void Marble::SetOnGoing() {
    isOnGoing_ = true;
    if (touched_) Report();
}

void Marble::OnCollisionEnter(const eng::Collision&) {
    if (!flicked_) return;
    touched_ = true;
    if (isOnGoing_) Report();
}

// A marble that drops in before it is live reports nothing here; MarbleGoal tells the level itself
// right after this call.
void Marble::OnHitGoal() {
    if (isOnGoing_) Report();
}

void Marble::Report() {
    // Cleared first, so further contacts of the same shot report nothing more.
    isOnGoing_ = false;
    if (MarblePlay* game = theGame.Get()) game->OnMarbleHitGround();
    if (eng::TrailRenderer* t = trail.Get()) {
        t->Clear();
        t->emitting = false;
        t->SetEnabled(false);
    }
}

// ---- MarbleGoal

void MarbleGoal::Serialize(eng::Archive& a) { a("theGame", theGame); }

void MarbleGoal::OnTriggerEnter(eng::Collider& other) {
    eng::Object* o = other.GetObject();
    if (!o || o->tag != "Marble") return;
    eng::Id id = o->GetId();
    // A marble that bounces out and falls back in is found here and ignored. The list is kept
    // through a revive, in step with numMarblesIn, which is kept too.
    if (std::find(listMarbleHit.begin(), listMarbleHit.end(), id) != listMarbleHit.end()) return;
    listMarbleHit.push_back(id);
    if (Marble* marble = o->GetComponentInParent<Marble>()) marble->OnHitGoal();
    if (MarblePlay* game = theGame.Get()) {
        // This comes before the success call, which may win the level and let go of the current
        // marble.
        game->OnMarbleHitGround();
        game->OnMarbleHitSuccess();
    }
}

// ---- MarblePlay

void MarblePlay::Serialize(eng::Archive& a) {
    SingleLevelController::Serialize(a);
    a("camInit", camInit);
    a("camStart", camStart);
    a("camWin", camWin);
    a("camLose", camLose);
    // The references read with Required are the same five that MissingToPlay checks; the code
    // tests the other object references before it uses them.
    a.Required("marbleStart1", marbleStart1);
    a.Required("marbleStart2", marbleStart2);
    a.Required("marbleTemplate", marbleTemplate);
    a("guard", guard);
    a.Required("player", player);
    a("goalMesh", goalMesh);
    a("forceRatio", forceRatio);
    a("requireMarblesRange", requireMarblesRange);
    a("totalMarbles", totalMarbles);
    a.Required("ui", ui);
    a("eGroundMini", eGroundMini);
    a("eVictory", eVictory);
    a("sfxSwoosh", sfxSwoosh);
    a("sfxHitGoal", sfxHitGoal);
    a("sfxHitGoalWin", sfxHitGoalWin);
    a("modeForceRanges", modeForceRanges);
    a("requireStepSeasons", requireStepSeasons);
    a("requireMoreMax", requireMoreMax);
    a("maxShotSeconds", maxShotSeconds);
    a("outOfYardY", outOfYardY);
}

// Gives the name of the first reference missing, or null when the level can be played.
const char* MarblePlay::MissingToPlay() const {
    if (!player) return "player";
    if (!marbleTemplate) return "marbleTemplate";
    if (!marbleStart1) return "marbleStart1";
    if (!marbleStart2) return "marbleStart2";
    if (!ui) return "ui";
    return nullptr;
}

// With delta (100, -400), ratio 0.01 and bounds 2 to 3, v is 4 and the impulse is (0.5, 0.8, 3).
// Only the forward part is held to the bounds; the lift comes from v before clamping. The sign of
// delta.y is dropped, so a swipe down the screen throws forward too.
Vec3 MarblePlay::SwipeImpulse(eng::Vec2 delta, float ratio, RangeFloat bounds) {
    float v = std::fabs(delta.y) * ratio;
    // Sorted because std::clamp is undefined when its low bound is above its high one, and the
    // range comes from content.
    float lo = std::min(bounds.Min, bounds.Max), hi = std::max(bounds.Min, bounds.Max);
    return {delta.x * ratio * 0.5f, v / 5, std::clamp(v, lo, hi)};
}

// With 3 drawn, season 7, a step of 3, at most 5 more and 5 shots, more is 2, the sum 5 is cut to
// 4, and 4 are asked. With 5 drawn the cut gives 4 but the outer max keeps 5.
int MarblePlay::Asked(int drawn, int season, int stepSeasons, int moreMax, int shots) {
    // The step is tested before the division, so a step of 0 means no extra marbles and not a
    // division by zero.
    int more = stepSeasons > 0 && season > 0 ? std::min(std::max(0, moreMax), season / stepSeasons) : 0;
    // The seasons' extra marbles leave one shot to spare; a range that asks more is the level's own.
    int asked = std::max(drawn, std::min(drawn + more, shots - 1));
    return std::max(1, asked);
}

const char* MarblePlay::Compliment(int m) {
    switch (m) {
    case 2: return "Such skill! Much wow!";
    case 1: return "Excellent!";
    default: return "It's cool to be NOOB.";
    }
}

void MarblePlay::SetUp() {
    SingleLevelController::SetUp();
    if (HyperCharacter* p = player.Get()) {
        p->SetUp(true);
        p->SetIndicatorActive(false);
        Player = p;
    }
    if (Guard* g = guard.Get()) g->SetUp(true);
    int lo = std::min(requireMarblesRange.Min, requireMarblesRange.Max);
    int hi = std::max(requireMarblesRange.Min, requireMarblesRange.Max);
    // A level always asks for at least one marble.
    requireMarbles = Asked(eng::Rng().RangeInclusive(lo, hi), GlobalController::SeasonIndex, requireStepSeasons,
                           requireMoreMax, totalMarbles);
    if (ui) ui->theGame = this;
    // A set's marbles are made now rather than as each turn begins.
    if (marbleTemplate) {
        // Done before the copies below, each of which is painted as it is made.
        if (const MarbleModel* look = marbleTemplate->GetObject()->GetComponent<MarbleModel>()) look->PrepareColours();
        // Counts the set before a mode is chosen; the hacker mode's two extra shots, and those
        // after a revive, are made on demand in OnNewTurn. An empty entry would still hold its
        // place, so index and shot number agree.
        for (int i = 0; i < totalMarbles; ++i) ready_.emplace_back(MakeMarble(i));
    }
    // The callbacks hold a Ref and test it, since the level may be gone by the time the camera
    // arrives.
    eng::Ref<MarblePlay> self(this);
    MoveCamera(*this, "ArriveInit", camInit.Get(), 1, 0, [self] {
        if (self) self->StartNewTurn();
    });
    if (eng::MeshRenderer* disc = goalMesh.Get()) {
        // Starts fully clear; with no marble in yet, FlashGoal then only fades the glow up to its
        // idle alpha.
        if (eng::Material* m = disc->GetMaterial()) m->color = {1, 1, 1, 0};
        FlashGoal();
    }
}

void MarblePlay::StartNewTurn() {
    if (StageBase::Over() || modeChosen_) return;
    if (ui) ui->ShowModeOption();
}

void MarblePlay::OnModeChosen(int chosen) {
    // A second tap is ignored, so the extras below are added once.
    if (modeChosen_ || StageBase::Over()) return;
    modeChosen_ = true;
    // Keeps the index within the three entries of modeForceRanges.
    mode = std::clamp(chosen, 0, 2);
    // A level asking 3 of 5 becomes 4 of 7, so the misses allowed go from 2 to 3.
    if (mode == 2) {
        requireMarbles += 1;
        totalMarbles += 2;
    }
    tossForceRange = modeForceRanges[static_cast<size_t>(mode)];
    if (ui) ui->UpdateMarbles(0, 0, requireMarbles);
    eng::Ref<MarblePlay> self(this);
    MoveCamera(*this, "ArriveStart", camStart.Get(), 1, 0.5f, [self] {
        if (self) self->OnNewTurn();
    });
}

void MarblePlay::OnNewTurn() {
    if (StageBase::Over()) return;
    if (ui) ui->isTouchPadActive = true;
    // The last shot's state is cleared before any early return, so Update stays idle until the
    // next flick.
    isMarbleOngoing = false;
    flicked_ = false;
    currentMarble = nullptr;
    if (!marbleTemplate || !marbleStart1 || !marbleStart2) return;
    // shot_ runs on through a revive while numMarblesOut restarts, so a second set gets new
    // marbles and the thrown ones stay where they lie.
    eng::Object* o = shot_ < static_cast<int>(ready_.size()) ? ready_[static_cast<size_t>(shot_)].Get() : MakeMarble(shot_);
    if (!o) return;
    Vec3 a = marbleStart1->GetTransform().Position(), b = marbleStart2->GetTransform().Position();
    // Only x is drawn at random, between the two markers in either order; height and depth come
    // from the first.
    float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    o->GetTransform().SetPosition({eng::Rng().Range(x0, x1), a.y, a.z});
    o->GetTransform().SetLocalScale(Vec3::Zero());
    o->SetActive(true);
    ++shot_;
    Marble* marble = o->GetComponent<Marble>();
    if (!marble) return;
    marble->theGame = this;
    currentMarble = marble;
    eng::Ref<MarblePlay> self(this);
    eng::Ref<Marble> made(marble);
    eng::TweenLocalScale(o->GetTransform(), Vec3::One(), 0.5f).OnComplete([self, made] {
        // Swipes throw nothing until the marble has grown. If an earlier marble rolls in and wins
        // meanwhile, currentMarble is empty, this test fails and the level stays locked.
        if (!self || !made || self->currentMarble.Get() != made.Get() || StageBase::Over()) return;
        self->IsLevelReady = true;
        if (self->ui) self->ui->SetTutActive(0, true);
    });
}

// Callers must check marbleTemplate first, as it is dereferenced here untested.
eng::Object* MarblePlay::MakeMarble(int index) {
    eng::Object* o = GetObject()->GetWorld().Instantiate(*marbleTemplate->GetObject(), &GetTransform(), false);
    if (!o) return nullptr;
    o->name = "Marble" + std::to_string(index);
    if (MarbleModel* look = o->GetComponent<MarbleModel>()) look->SetColourIndex(index);
    return o;
}

void MarblePlay::OnSwipe(eng::Vec2 delta, float) {
    if (!isLevelStarted) {
        isLevelStarted = true;
        // The home screen's tap may already have started the stage.
        if (StageBase* stage = StageBase::Instance(); stage && stage->CurrentStage != StageScreen::InGame) stage->StartLevel();
    }
    if (IsLevelReady && currentMarble) {
        // Cleared at once, so one marble takes one throw.
        IsLevelReady = false;
        eng::Ref<Marble> marble = currentMarble;
        // Scheduled by name so that Update and the win can cancel it.
        Invoke("SetCurrentMarbleActive", kLiveAfter, [this] { SetCurrentMarbleActive(); });
        ++numMarblesOut;
        UpdateMarbles();
        marble->Flick(SwipeImpulse(delta, forceRatio, tossForceRange));
        flicked_ = true;
        shotTime_ = 0;
        if (ui) {
            ui->SetTutActive(0, false);
            ui->isTouchPadActive = false;
        }
    }
    // Outside the block above, so a swipe that throws nothing is heard too.
    PlaySfx(sfxSwoosh.Get(), 1, 1);
}

void MarblePlay::SetCurrentMarbleActive() {
    if (Marble* m = currentMarble.Get()) m->SetOnGoing();
}

// Does not tell which marble reported; the flag only lets Update begin to test the current
// marble's speed.
void MarblePlay::OnMarbleHitGround() { isMarbleOngoing = true; }

void MarblePlay::OnMarbleHitSuccess() {
    // Once the guard is called, a straggler rolling in changes nothing.
    if (StageBase::Over() || losing_) return;
    ++numMarblesIn;
    UpdateMarbles();
    FlashGoal();
    // Short of the goal, the shot goes on and Update ends it as usual.
    if (numMarblesIn < requireMarbles) {
        PlaySfx(sfxHitGoal.Get(), 1, 1);
        PlayBursts(eGroundMini.Get());
        Haptic(eng::HapticKind::LightImpact);
        return;
    }
    // Won, whatever the marble still does.
    currentMarble = nullptr;
    // With currentMarble empty, Update returns early, so the last shot cannot lead to Fail in the
    // second before the stage ends.
    IsLevelReady = false;
    CancelInvoke("SetCurrentMarbleActive");
    if (ui) {
        ui->isTouchPadActive = false;
        ui->SetTutActive(0, false);
    }
    if (HyperCharacter* p = player.Get()) p->Celebrate();
    PlayConfetti(*this);
    PlayBursts(eVictory.Get());
    MoveCamera(*this, "ArriveWin", camWin.Get(), 0.5f, 0, nullptr);
    Haptic(eng::HapticKind::Success);
    PlaySfx(sfxHitGoalWin.Get(), 1, 1);
    // Another marble falling in during the wait restarts it, so a second ending does not run
    // beside the first.
    StopCoroutine("CoComplete");
    StartCoroutine("CoComplete", CoComplete());
}

eng::Co MarblePlay::CoComplete() {
    co_await eng::Wait(1.0f);
    if (StageBase* stage = StageBase::Instance()) stage->End(true);
    if (ui) ui->ShowCompliment(Compliment(mode));
}

void MarblePlay::FlashGoal() {
    eng::MeshRenderer* disc = goalMesh.Get();
    eng::Material* m = disc ? disc->GetMaterial() : nullptr;
    if (!m) return;
    eng::Id owner = disc->GetObject()->GetId();
    // An earlier fade on the same disc is stopped first, or two tweens would write the colour by
    // turns.
    eng::TweenEngine().KillTarget(owner);
    auto get = [m] { return m->color; };
    auto set = [m](eng::Color c) { m->color = c; };
    if (numMarblesIn == 0) {
        eng::TweenEngine().TweenColor(owner, get, set, kGoalIdle, 0.3f);
        return;
    }
    // Alpha rises to 0.5 in 0.1 s and then sinks back to 0.2 in 0.3 s.
    eng::TweenEngine().TweenColor(owner, get, set, kGoalFlash, 0.1f).OnComplete([owner, get, set] {
        eng::TweenEngine().TweenColor(owner, get, set, kGoalIdle, 0.3f);
    });
}

void MarblePlay::UpdateMarbles() {
    if (ui) ui->UpdateMarbles(numMarblesOut, numMarblesIn, requireMarbles);
}

void MarblePlay::Update() {
    Marble* marble = currentMarble.Get();
    if (!marble || !flicked_ || StageBase::Over()) return;
    shotTime_ += eng::GameClock().DeltaTime();
    // A marble that left the yard, or one that keeps rocking, ends its shot as a stopped one does.
    bool gone = marble->GetTransform().Position().y < outOfYardY;
    bool tooLong = shotTime_ > maxShotSeconds;
    // Until a contact is reported, low speed alone does not end the shot; only leaving the yard or
    // running out of time does.
    if (!isMarbleOngoing && !gone && !tooLong) return;
    // Once watched, a marble at 0.5 m/s rolls on and one at 0.01 m/s is done. Past maxShotSeconds
    // the speed no longer matters.
    if (!gone && !tooLong && marble->Speed() >= kStoppedSpeed) return;
    IsLevelReady = false;
    isMarbleOngoing = false;
    flicked_ = false;
    // A shot that ends before its marble went live would otherwise leave the call pending, and it
    // would act on the next marble.
    CancelInvoke("SetCurrentMarbleActive");
    UpdateMarbles();
    if (numMarblesOut >= totalMarbles)
        Fail();
    else
        OnNewTurn();
}

// Can run twice: the first time it offers the revival and returns, and SkipRevive calls it again
// to go on to the loss. After a revive, the next empty set goes straight to the loss.
void MarblePlay::Fail() {
    if (StageBase::Over()) return;
    if (!isRevived) {
        isRevived = true;
        if (ui) ui->ShowRevivalOption();
        return;
    }
    // Set before the camera moves, so a marble rolling in during that second cannot turn the loss
    // into a win.
    losing_ = true;
    currentMarble = nullptr;
    IsLevelReady = false;
    eng::Ref<MarblePlay> self(this);
    MoveCamera(*this, "ArriveLose", camLose.Get(), 0.5f, 0.5f, [self] {
        if (self) self->OnFailure();
    });
}

void MarblePlay::WatchAdsRevive() {
    if (StageBase::Over()) return;
    if (GlobalController* g = GlobalController::Instance())
        g->ShowRewardedVideo([self = eng::Ref<MarblePlay>(this)] {
            if (self) self->Revive();
        });
}

void MarblePlay::Revive() {
    if (StageBase::Over()) return;
    // Only the shots used start again; the marbles in the hole and the drawn requirement stand.
    numMarblesOut = 0;
    if (ui) {
        ui->UpdateMarbles(0, numMarblesIn, requireMarbles);
        ui->HideRevivalOption();
    }
    OnNewTurn();
}

void MarblePlay::SkipRevive() {
    if (ui) ui->HideRevivalOption();
    Fail();
}

void MarblePlay::OnFailure() {
    if (StageBase::Over()) return;
    HyperCharacter* p = player.Get();
    if (Guard* g = guard.Get(); g && p) {
        // Square on to the player, so the shot leaves the gun towards it.
        Vec3 from = g->GetTransform().Position(), to = p->GetTransform().Position();
        // Height is left out, so the guard turns about the vertical and does not tilt. Closer than
        // 1 cm (1e-4 squared metres) there is no usable direction, and it keeps its facing.
        Vec3 d{to.x - from.x, 0, to.z - from.z};
        if (d.SqrLength() > 1e-4f) g->GetTransform().SetRotation(eng::Quat::LookRotation(d.Normalized(), Vec3::Up()));
        g->ShootTarget(p);
    }
    // Runs with or without a guard, so the stage ends in both cases.
    StopCoroutine("CoOnFailure");
    StartCoroutine("CoOnFailure", CoOnFailure());
}

eng::Co MarblePlay::CoOnFailure() {
    co_await eng::Wait(1.0f);
    // Whoever the bullet missed is down all the same: the level is lost.
    if (HyperCharacter* p = player.Get(); p && p->CurrentState != CharacterState::Die) p->GetHit({}, true);
    Haptic(eng::HapticKind::Failure);
    if (StageBase* stage = StageBase::Instance()) stage->End(false);
}

}  // namespace game
