/*
 * Runs the match as a chain of callbacks and coroutines. SetUp wires the characters and tiles to
 * this level, and StartLevel starts the first turn; CoStartNewTurn lays out the tiles, then lets
 * the player aim or has Red throw. A release leads to OnThrowDown, a landing to OnPaperHit, and
 * after a short pause Update watches the struck tile until ReadResult scores it and passes the
 * turn or ends the match. `turn` (0 the player, 1 Red) picks the thrower and the tile at each of
 * these steps, so it changes only once a throw has been read. Many steps wait for a camera move to
 * arrive.
 */
#include "minigames/skill/duel/paper_duel.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_system.h"
#include "characters/character_anim.h"
#include "core/random.h"
#include "frame/camera_controller.h"
#include "frame/global_controller.h"
#include "frame/sound_controller.h"
#include "frame/stage.h"
#include "minigames/skill/duel/ddakji_paper.h"
#include "minigames/skill/duel/ui_paper_duel.h"
#include "render/particles.h"
#include "time/clock.h"
#include "tween/ease.h"
#include "tween/tween_props.h"

namespace game {

namespace {
constexpr float kThrowImpulse = 20;       // the throw, along the line to aimCentre
constexpr float kAimError = 0.75f;        // Red's miss of his stop, at most, on x and on z
// The height limit goes with the speeds because a tossed tile also slows to almost nothing at the
// top of its arc.
constexpr float kRestSpeed = 0.1f, kRestSpin = 0.01f, kRestHeight = 0.35f;
// A struck tile that has not come to rest by then (knocked out of play, still rocking) is read
// as it lies, so the match cannot hang on it.
constexpr float kLongestWatch = 8;
// A thrown tile comes down well within this; one caught on the way (resting on its thrower's arm)
// lands where it hangs, a miss, so the turn cannot hang on it.
constexpr float kLongestFlight = 3;
// Distance along the character's local z and the seconds it takes; Red's lunge uses the negative
// distance.
constexpr float kLunge = 2.5f, kLungeTime = 0.2f;
}  // namespace

// Camera views other than camInit may be left out: MoveCamera then runs the next step without a
// move.
void PaperDuel::Serialize(eng::Archive& a) {
    SingleLevelController::Serialize(a);
    a.Required("camInit", camInit);
    a("camStart", camStart);
    a("camBashingPlayer", camBashingPlayer);
    a("camBashingChallenger", camBashingChallenger);
    a("camWin", camWin);
    a("camPunish", camPunish);
    a("camSlap", camSlap);
    a.Required("papers", papers);
    a.Required("moveAim", moveAim);
    a.Required("aimCentre", aimCentre);
    a.Required("paperOnGround", paperOnGround);
    a.Required("movePoints", movePoints);
    a.Required("challenger", challenger);
    a.Required("player", player);
    a.Required("ui", ui);
    a("aimMoveSpeedRange", aimMoveSpeedRange);
    a("eCash", eCash);
    a("eVictory", eVictory);
    a("sfxPaperHit", sfxPaperHit);
    a("sfxBgm", sfxBgm);
    a("winGoal", winGoal);
    a("aimSpeedPerSeason", aimSpeedPerSeason);
    a("aimSpeedSeasonMax", aimSpeedSeasonMax);
    a("aimMoveSpeed", aimMoveSpeed);
}

// Returns the name of the first thing that keeps the duel from being played, or null when it can
// be. For movePoints only an empty list counts, so code that uses a single stop still checks it
// for null.
const char* PaperDuel::MissingToPlay() const {
    if (papers.size() < 2 || !papers[0] || !papers[1]) return "papers";
    if (!player) return "player";
    if (!challenger) return "challenger";
    if (!moveAim) return "moveAim";
    if (!aimCentre) return "aimCentre";
    if (!paperOnGround) return "paperOnGround";
    if (movePoints.empty()) return "movePoints";
    if (!ui) return "ui";
    if (winGoal < 1) return "winGoal";
    return nullptr;
}

// Gives null for an index outside the list as well as for an empty entry, so callers need only one
// test.
DDakjiPaper* PaperDuel::Paper(int i) const {
    return i >= 0 && static_cast<size_t>(i) < papers.size() ? papers[static_cast<size_t>(i)].Get() : nullptr;
}

// The factor grows by perSeason each season, stops at `most` and never drops below 1; negative
// seasons count as 0. With 0.1 and 1.5, season 3 gives 1.3 and season 8 gives 1.5 instead of 1.8.
float PaperDuel::SeasonPace(float perSeason, float most, int season) {
    return std::max(1.0f, std::min(most, 1 + perSeason * static_cast<float>(std::max(season, 0))));
}

// Full force 1 with the needle upright, falling evenly to 0.5 at 45 degrees to either side and
// staying there beyond. At 30 degrees x is 60 and the force 0.67; at 45 it is 45 / 90 = 0.5, so
// the two parts meet without a jump.
float PaperDuel::SlapForceAt(float needleDegrees) {
    float x = 90 - std::min(std::fabs(needleDegrees), 90.0f);
    return x < 45 ? 0.5f : x / 90;
}

// ---- set-up and start

void PaperDuel::SetUp() {
    SingleLevelController::SetUp();
    // Both characters report their release to the same OnThrowDown, which finds the tile by
    // `turn`. The callbacks hold a Ref and test it before use, since they may be called long after
    // this set-up.
    for (HyperCharacter* c : {challenger.Get(), player.Get()}) {
        if (!c) continue;
        c->SetUp(true);
        c->OnThrowPaper = [self = eng::Ref<PaperDuel>(this)] { if (self) self->OnThrowDown(); };
        // The tile rides in the right hand; a model without a hand of its own lends its forearm.
        if (!c->hand)
            if (eng::Transform* arm = c->GetTransform().FindInDescendants("forearmR")) {
                eng::Object* hand = GetObject()->GetWorld().CreateObject("Hand", arm);
                hand->GetTransform().SetLocalPosition({0, -0.26f, 0.04f});
                c->hand = hand;
            }
    }
    if (player) {
        player->SetIndicatorActive(false);
        player->OnSlap = [self = eng::Ref<PaperDuel>(this)] { if (self) self->OnSlap(); };
    }
    if (challenger) {
        // Red's slap goes to OnGetSlap, which throws the player, while the player's goes to
        // OnSlap, which throws Red.
        challenger->OnSlap = [self = eng::Ref<PaperDuel>(this)] { if (self) self->OnGetSlap(); };
        if (CharAnimController* front = challenger->Anim()) front->PlayAnim("idle-briefcase", 1, 0, 0);
    }
    DDakjiPaper* mine = Paper(0);
    DDakjiPaper* theirs = Paper(1);
    if (mine && theirs) {
        // Update and ReadResult reach the struck tile through the thrown one's HitPaper, so both
        // links must be set before the first throw.
        mine->HitPaper = theirs;
        theirs->HitPaper = mine;
    }
    for (DDakjiPaper* p : {mine, theirs})
        if (p) p->OnHitByPaper = [self = eng::Ref<PaperDuel>(this)](DDakjiPaper* struck) { if (self) self->OnPaperHit(struck); };
    SetUpGround();
    MoveCamera(camInit.Get(), 2, 0, [self = eng::Ref<PaperDuel>(this)] { if (self) self->OnStartLevel(); });
    if (moveAim) {
        // Puts the stops at the marker's own height, so that its glide stays level and the
        // distances between stops are purely horizontal.
        float y = moveAim->GetTransform().Position().y;
        for (auto& p : movePoints) {
            if (!p) continue;
            eng::Vec3 at = p->GetTransform().Position();
            p->GetTransform().SetPosition({at.x, y, at.z});
        }
        moveAim->SetActive(false);
    }
    if (mine) mine->GetObject()->SetActive(false);
    if (ui) ui->theGame = this;
}

// The thrower's tile is carried and the other lies free as the target. Also turns the trigger
// boxes back on after OnPaperHit switched them off.
void PaperDuel::SetUpGround() {
    for (int i = 0; i < 2; ++i)
        if (DDakjiPaper* p = Paper(i)) {
            p->SetCarried(i == turn);
            p->SetHitBoxEnabled(true);
        }
}

void PaperDuel::OnStartLevel() {
    StartMusic();
    // Without this the start prompt would come up over a match already being played.
    if (started_) return;  // the match began while the camera was still on its way
    IsReadyToStart = true;
    if (ui) ui->SetTutActive(3, true);
}

void PaperDuel::OnStartLevelTap() {
    if (ui) ui->SetTutActive(3, false);
    IsReadyToStart = false;
    if (StageBase* stage = StageBase::Instance()) stage->StartLevel();
}

// May run before the opening camera move has arrived; started_ then tells OnStartLevel to skip its
// prompt. IsLevelReady keeps a second call from starting another first turn.
void PaperDuel::StartLevel() {
    SingleLevelController::StartLevel();
    // The home screen's tap starts the match as the display's own first press would.
    started_ = true;
    IsReadyToStart = false;
    if (ui) {
        ui->isLevelStarted = true;
        ui->SetTutActive(3, false);
    }
    StartMusic();
    if (IsLevelReady) return;
    IsLevelReady = true;
    StartCoroutine("CoStartNewTurn", CoStartNewTurn());
}

void PaperDuel::StartMusic() {
    // OnStartLevel and StartLevel both come here in either order; bgmSource lets only the first
    // that gets a source start the music.
    if (bgmSource || !sfxBgm) return;
    if (SoundController* sound = SoundController::Instance()) bgmSource = sound->PlayMusic(sfxBgm.Get(), true, 1);
}

void PaperDuel::StopMusic() {
    // Stops the music only if this duel started it.
    if (!bgmSource) return;
    if (SoundController* sound = SoundController::Instance()) sound->StopMusic();
    bgmSource = nullptr;
}

// ---- turns

void PaperDuel::OnNewTurn() {
    // ReadResult has already changed `turn`, so this hands the carried state to the new thrower.
    SetUpGround();
    StartCoroutine("CoStartNewTurn", CoStartNewTurn());
}

// Announces the turn, lays out both tiles and, about two seconds in (0.2 + 0.8 + 1.0), starts the
// aim or Red's throw. The waits leave time for the banner and the camera move.
eng::Co PaperDuel::CoStartNewTurn() {
    co_await eng::Wait(0.2f);
    if (ui) ui->AnnouncePlayerTurn(turn, turn == 0 ? "Your Turn" : "Red's Turn");
    co_await eng::Wait(0.8f);
    DDakjiPaper* mine = Paper(0);
    DDakjiPaper* theirs = Paper(1);
    // Without these objects the turn ends here and no throw follows.
    if (!mine || !theirs || !moveAim || !paperOnGround) co_return;
    const eng::Vec3 ground = paperOnGround->GetTransform().Position();
    if (turn == 1) {
        if (challenger) challenger->TakeObject(*theirs->GetObject());
        theirs->GetTransform().SetLocalRotation({});
        eng::Transform& t = mine->GetTransform();
        // The player's tile is a free body in Red's turn and gravity acts on it while it glides,
        // so it is stopped on arrival to lie still as the target.
        eng::TweenPosition(t, ground, 0.4f).OnComplete([ref = eng::Ref<DDakjiPaper>(mine)] { if (ref) ref->Stop(); });
        eng::TweenLocalEuler(t, {0, 0, 0}, 0.4f);
        MoveCamera(camBashingChallenger.Get(), 1, 0, nullptr);
    } else {
        MoveCamera(camStart.Get(), 1, 0, nullptr);
    }
    // As long as the camera move and longer than the 0.4 s glide, so the target is in place before
    // anyone throws.
    co_await eng::Wait(1.0f);
    if (turn == 0) {
        if (ui) {
            ui->SetTutActive(0, true);
            ui->StartAiming();
        }
        mine->GetObject()->SetActive(true);
        // The tile hangs on the marker at zero offset and glides along with it until OnAim takes
        // it into the hand.
        mine->GetTransform().SetParent(&moveAim->GetTransform(), false);
        mine->GetTransform().SetLocalPosition({});
        mine->GetTransform().SetLocalRotation({});
        theirs->GetTransform().SetLocalRotation({});
        theirs->GetTransform().SetPosition(ground);
        theirs->Stop();
        if (!movePoints.empty()) {
            // The marker starts on a random stop, and currentPointIndex records it so that the
            // first glide goes to a different one.
            currentPointIndex = eng::Rng().Range(0, static_cast<int>(movePoints.size()));
            if (eng::Object* stop = movePoints[static_cast<size_t>(currentPointIndex)].Get())
                moveAim->GetTransform().SetPosition(stop->GetTransform().Position());
        }
        moveAim->SetActive(true);
        // Rolled afresh for each of the player's turns, so a speed loaded by Serialize is replaced
        // before the first glide.
        aimMoveSpeed = eng::Rng().Range(aimMoveSpeedRange.Min, aimMoveSpeedRange.Max) *
                       SeasonPace(aimSpeedPerSeason, aimSpeedSeasonMax, GlobalController::SeasonIndex);
        MoveAimToRandomPoint();
    } else {
        // Red does not glide the marker: it is set down once near the first stop, or near the
        // ground point if there is none. A stop at x = 2 puts it between 1.25 and 2.75, likewise
        // on z, at the marker's own height.
        eng::Vec3 at = movePoints.empty() || !movePoints[0] ? ground : movePoints[0]->GetTransform().Position();
        at.x += eng::Rng().Range(-kAimError, kAimError);
        at.z += eng::Rng().Range(-kAimError, kAimError);
        at.y = moveAim->GetTransform().Position().y;
        moveAim->GetTransform().SetPosition(at);
        if (challenger) challenger->ThrowDown();
    }
    mine->SetHitBoxEnabled(true);
    theirs->SetHitBoxEnabled(true);
}

// Glides the marker to another random stop and calls itself on arrival, so the marker keeps moving
// until OnAim kills the tween. An empty stop ends the chain.
void PaperDuel::MoveAimToRandomPoint() {
    const int n = static_cast<int>(movePoints.size());
    // With a single stop there is nowhere to go: the marker waits on it.
    if (n < 2 || !moveAim) return;
    // Draws again until the stop differs from the current one; this needs at least two stops, or
    // the loop would not end.
    do nextPointIndex = eng::Rng().Range(0, n);
    while (nextPointIndex == currentPointIndex);
    eng::Object* stop = movePoints[static_cast<size_t>(nextPointIndex)].Get();
    if (!stop) return;
    eng::Transform& t = moveAim->GetTransform();
    eng::Vec3 to = stop->GetTransform().Position();
    // Time is distance over speed, so long and short legs run at the same pace: 1.5 m at 3 m/s
    // takes 0.5 s. The lower bound keeps a zero speed from dividing by zero.
    float duration = eng::Distance(t.Position(), to) / std::max(aimMoveSpeed, 0.01f);
    eng::TweenEngine().Kill(aimTween_);
    // Linear: the marker glides at one speed the whole way, so its pace can be read and caught.
    aimTween_ = eng::TweenPosition(t, to, duration).SetEase(eng::Ease::Linear).OnComplete([self = eng::Ref<PaperDuel>(this)] {
        if (!self) return;
        self->currentPointIndex = self->nextPointIndex;
        self->MoveAimToRandomPoint();
    });
}

// The player's press. The tile goes into the hand before PlayerThrow hides the marker it hung on,
// or it would vanish with it. Killing the tween holds the marker where the press caught it while
// the camera moves.
void PaperDuel::OnAim() {
    if (ui) ui->SetTutActive(0, false);
    DDakjiPaper* mine = Paper(0);
    if (player && mine) player->TakeObject(*mine->GetObject());
    eng::TweenEngine().Kill(aimTween_);
    MoveCamera(camBashingPlayer.Get(), 0.5f, 0.5f, [self = eng::Ref<PaperDuel>(this)] { if (self) self->PlayerThrow(); });
}

// Starts only the throwing motion; the tile leaves the hand when the character calls OnThrowPaper.
void PaperDuel::PlayerThrow() {
    if (moveAim) moveAim->SetActive(false);
    if (player) player->ThrowDown();
}

void PaperDuel::OnThrowDown() {
    DDakjiPaper* tile = Paper(turn);
    // IsInTurn is still set while the tile flies, so a second release in the same flight is
    // ignored.
    if (!tile || !tile->Rigid || !moveAim || tile->IsInTurn) return;
    tile->IsInTurn = true;
    tile->GetTransform().SetParent(moveAim->GetTransform().Parent(), true);
    // A kinematic body does not respond to forces, so it is freed before the impulse; Stop then
    // clears what the carrying left, so the throw starts from rest.
    tile->Rigid->isKinematic = false;
    tile->GetTransform().SetLocalRotation({});
    tile->Stop();
    tile->Rigid->WakeUp();
    eng::Vec3 d = aimCentre ? aimCentre->GetTransform().Position() - tile->GetTransform().Position() : eng::Vec3{};
    float len = d.Length();
    // Dividing by the length makes the push equally strong at any distance: an offset of (0, -3,
    // 4) has length 5 and gives (0, -12, 16). A tile already at the aim point gets no push, which
    // avoids a division by zero.
    tile->Rigid->AddForce(len > 0.00001f ? d / len * kThrowImpulse : eng::Vec3{}, eng::ForceMode::Impulse);
    StartCoroutine("CoWatchFlight", CoWatchFlight(tile));
}

eng::Co PaperDuel::CoWatchFlight(eng::Ref<DDakjiPaper> tile) {
    co_await eng::Wait(kLongestFlight);
    // A tile that has landed is no longer in flight, so only one still marked as flying is brought
    // down.
    if (tile && tile->IsInTurn) tile->LandWhereItIs();
}

// Receives the landing of either side's throw. A miss (null) skips the toss but still goes on to
// the check, where the untouched target is read and the turn passes.
void PaperDuel::OnPaperHit(DDakjiPaper* struck) {
    if (struck && struck->Rigid) {
        DDakjiPaper* thrown = Paper(turn);
        eng::Vec3 d = thrown ? thrown->GetTransform().Position() - struck->GetTransform().Position() : eng::Vec3{};
        // Flattened and scaled to length 1, the direction points from the struck tile to the
        // thrown one; directly above it there is no sideways push at all.
        d.y = 0;
        float len = d.Length();
        d = len < 0.00001f ? eng::Vec3{} : d / len;
        struck->Stop();
        struck->GetTransform().SetLocalRotation({});
        // Both trigger boxes go off so the tumbling tile cannot set off another hit; SetUpGround
        // turns them on for the next turn.
        for (int i = 0; i < 2; ++i)
            if (DDakjiPaper* p = Paper(i)) p->SetHitBoxEnabled(false);
        struck->Rigid->WakeUp();
        // Only the lift is random, between 6 and 8; the torque below is fixed, so varying the lift
        // varies how the tile comes down.
        struck->Rigid->AddForce({d.x, eng::Rng().Range(6.0f, 8.0f), d.z}, eng::ForceMode::Impulse);
        struck->Rigid->AddTorque({3000, 3000, 3000}, eng::ForceMode::Impulse);
    }
    PlaySound(sfxPaperHit.Get(), nullptr);
    StartCoroutine("CoStartChecking", CoStartChecking());
}

eng::Co PaperDuel::CoStartChecking() {
    // The struck tile starts from rest, so checking at once could take it for settled before it
    // has moved.
    co_await eng::Wait(0.5f);
    watched_ = 0;
    shouldCheckResult = true;
}

// Does nothing until CoStartChecking sets the flag, then waits for the struck tile to settle or
// for the watch to run out.
void PaperDuel::Update() {
    if (!shouldCheckResult) return;
    DDakjiPaper* thrown = Paper(turn);
    DDakjiPaper* struck = thrown ? thrown->HitPaper.Get() : nullptr;
    if (!struck || !struck->Rigid) return;
    watched_ += eng::GameClock().DeltaTime();
    bool rests = struck->Rigid->Velocity().Length() < kRestSpeed && struck->Rigid->AngularVelocity().Length() < kRestSpin &&
                 struck->GetTransform().LocalPosition().y < kRestHeight;
    if (!rests && watched_ < kLongestWatch) return;
    // Cleared before the result is read, so that each throw is scored once.
    shouldCheckResult = false;
    ReadResult();
}

// A flip counts for the thrower. winCount adds up both sides' flips and winGoal is their total,
// not one side's target: with a goal of 3, the player needs 2 of the 3.
void PaperDuel::ReadResult() {
    DDakjiPaper* thrown = Paper(turn);
    DDakjiPaper* struck = thrown ? thrown->HitPaper.Get() : nullptr;
    if (struck && struck->IsUpsideDown()) {
        // Called before the increment, so the display gets the flip's index counted from 0.
        if (ui) ui->UpdateWinCount(winCount, turn);
        ++winCount;
        if (turn == 0) ++playerWinCount;
        if (winCount >= winGoal) {
            // Integer division, so the player needs more than half: with a goal of 2, one flip
            // each goes to Red.
            if (playerWinCount > winGoal / 2) ThrowWin();
            else Fail();
            return;
        }
    }
    turn = 1 - turn;
    OnNewTurn();
}

// ---- the end of the match

void PaperDuel::Play(eng::Object* effect) {
    if (!effect) return;
    // Activated first, as particle systems on an inactive object do not play.
    effect->SetActive(true);
    std::vector<eng::ParticleSystem*> bursts;
    effect->GetComponentsInChildren(bursts, true);
    for (eng::ParticleSystem* ps : bursts) ps->Play();
}

// Leaves IsLevelReady set, unlike Fail, because ChoosePunishOption refuses to act without it.
void PaperDuel::ThrowWin() {
    if (eConfetti) {
        if (DDakjiPaper* theirs = Paper(1)) eConfetti->GetTransform().SetPosition(theirs->GetTransform().Position());
        Play(eConfetti.Get());
    }
    if (ui) ui->AnnouncePlayerTurn(0, "You Win!");
    MoveCamera(camPunish.Get(), 1, 1, [self = eng::Ref<PaperDuel>(this)] { if (self) self->StartPunishOptions(); });
    StopMusic();
}

void PaperDuel::StartPunishOptions() {
    if (!ui) return;
    ui->SetButtonsActive(true);
    ui->SetTutActive(1, true);
}

// Option 0 takes the cash, any other index the slap. chosen_ lets one choice through, so a second
// press cannot pay out or start the meter again.
void PaperDuel::ChoosePunishOption(int index) {
    if (chosen_ || !IsLevelReady) return;
    chosen_ = true;
    if (ui) {
        ui->SetButtonsActive(false);
        ui->SetTutActive(1, false);
    }
    if (index == 0) {
        Play(eCash.Get());
        MoveCamera(camWin.Get(), 1, 0, [self = eng::Ref<PaperDuel>(this)] { if (self) self->Complete(); });
        if (StageBase* stage = StageBase::Instance()) stage->BonusEarning = CashBonus(eng::Rng().RangeInclusive(10, 19));
    } else {
        if (CharAnimController* front = challenger ? challenger->Anim() : nullptr) front->TriggerAnim("scare", 1);
        MoveCamera(camSlap.Get(), 0.5f, 0, [ui = ui] { if (ui) ui->StartSlapMeter(); });
    }
}

void PaperDuel::Lunge(HyperCharacter& c, float dz) {
    // The controller is switched off so that the tween alone moves the character.
    if (eng::CharacterController* mover = c.Controller()) mover->SetEnabled(false);
    eng::Transform& t = c.GetTransform();
    eng::TweenLocalPositionAxis(t, eng::TweenAxis::Z, t.LocalPosition().z + dz, kLungeTime);
}

void PaperDuel::DoSlap(float force) {
    // Kept for OnSlap, which needs it only when the slap connects.
    slapForce = force;
    if (!player) return;
    Lunge(*player, kLunge);
    player->Slap();
}

void PaperDuel::OnSlap() {
    if (slapped_ || !challenger) return;
    // Shared with OnGetSlap, so a match has one blow even if the animation reports its contact
    // twice.
    slapped_ = true;
    if (CameraController* cam = CameraController::Instance()) cam->Shake();
    eng::Random& rng = eng::Rng();
    // The force scales only the push along z: at 0.5 it lies between 7500 and 10000, at 1 between
    // 15000 and 20000, while the lift stays the same.
    eng::Vec3 blow{rng.Range(-1200.0f, -1000.0f), rng.Range(8000.0f, 10000.0f), rng.Range(15000.0f, 20000.0f) * slapForce};
    challenger->Toss(blow * kBlowStep, true, true);
    MoveCamera(camWin.Get(), 1, 0, [self = eng::Ref<PaperDuel>(this)] { if (self) self->Complete(); });
    Haptic(eng::HapticKind::Success);
}

// Both rewards end here once the camera has arrived: the cash directly, the slap by way of OnSlap.
void PaperDuel::Complete() {
    Play(eVictory.Get());
    if (player) player->Celebrate();
    StartCoroutine("CoComplete", CoComplete());
}

eng::Co PaperDuel::CoComplete() {
    co_await eng::Wait(1.0f);
    if (StageBase* stage = StageBase::Instance()) stage->End(true);
}

void PaperDuel::Fail() {
    // Closes ChoosePunishOption, as the lost match offers no reward.
    IsLevelReady = false;
    if (ui) ui->AnnouncePlayerTurn(1, "Red Wins");
    MoveCamera(camPunish.Get(), 1, 1, [self = eng::Ref<PaperDuel>(this)] { if (self) self->GetSlap(); });
    StopMusic();
}

void PaperDuel::GetSlap() {
    if (!challenger) return;
    Lunge(*challenger, -kLunge);
    challenger->Slap();
}

void PaperDuel::OnGetSlap() {
    if (slapped_ || !player) return;
    slapped_ = true;
    eng::Random& rng = eng::Rng();
    // The signs of x and z are opposite to those in OnSlap, since the player flies the other way.
    eng::Vec3 blow{rng.Range(1000.0f, 1500.0f), rng.Range(1000.0f, 2000.0f), rng.Range(-2000.0f, -1500.0f)};
    player->Toss(blow * kBlowStep, true, true);
    if (StageBase* stage = StageBase::Instance()) stage->SetBloodAlertActive(true);
    StartCoroutine("CoFail", CoFail());
    Haptic(eng::HapticKind::Failure);
}

// The alert shows for 0.4 s and the stage ends 1.4 s after the blow, once Red has been told to
// play his winning pose.
eng::Co PaperDuel::CoFail() {
    co_await eng::Wait(0.4f);
    if (StageBase* stage = StageBase::Instance()) stage->SetBloodAlertActive(false);
    co_await eng::Wait(1.0f);
    if (CharAnimController* front = challenger ? challenger->Anim() : nullptr) front->PlayAnim("win02", 1, 0, 0);
    if (StageBase* stage = StageBase::Instance()) stage->End(false);
}

// `arrived` may be empty. Passing it on or calling it at once keeps the match going, since the
// throw, the reward choice and the ending all hang on it.
void PaperDuel::MoveCamera(eng::Object* view, float duration, float delay, std::function<void()> arrived) {
    CameraController* cam = CameraController::Instance();
    if (cam && view) cam->MoveAndRotateTo(&view->GetTransform(), duration, delay, std::move(arrived), false);
    else if (arrived) arrived();  // no camera or no view: carry on at once
}

}  // namespace game
