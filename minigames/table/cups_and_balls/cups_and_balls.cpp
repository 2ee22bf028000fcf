/*
 * Runs a shell game level from the camera's first move to the stage's end. Control passes between
 * level and set: the level has the right cup shown and covered, the set slides its cups through
 * its arrangements and hands back through EnablePickup, and a tap goes from cup to set to level as
 * a pick. The verdict leads to a revive offer or to the execution, which ends the stage. A pick
 * needs both CanPickCup on the set and IsLevelReady on the level, while started_ and executing_
 * let the start and the execution happen once. The set's SetUp must come before any shuffle, since
 * it records the slots and hides the balls.
 */
#include "minigames/table/cups_and_balls/cups_and_balls.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "anim/animator.h"
#include "characters/character_anim.h"
#include "core/random.h"
#include "core/world.h"
#include "frame/camera_controller.h"
#include "frame/global_controller.h"
#include "frame/kit/finish.h"
#include "frame/sound_controller.h"
#include "frame/stage.h"
#include "minigames/table/cups_and_balls/ui_cups_and_balls.h"
#include "physics/collider.h"
#include "physics/physics_world.h"
#include "render/components.h"
#include "render/particles.h"
#include "tween/tween_props.h"

namespace game {

using eng::Vec3;

namespace {

// Scale a tapped cup drops to at once, and the seconds it takes to spring back to full size.
constexpr float kPressScale = 0.8f, kPressSeconds = 0.4f;
// A guard who cannot fire never leaves the level waiting: the loser falls this long after the
// order to shoot, whatever became of the bullet.
constexpr float kShotTimeout = 1.5f;

// Square on to `target`, so the shot leaves the gun towards it.
void Face(HyperCharacter& who, const HyperCharacter& target) {
    Vec3 d = target.GetTransform().Position() - who.GetTransform().Position();
    // With the height dropped the shooter turns about the upright axis only and does not lean
    // towards a higher or lower target.
    d.y = 0;
    // The limit is on the squared length, so anything nearer than 0.01 units leaves the rotation
    // alone: there is no usable direction to normalize.
    if (d.SqrLength() > 1e-4f) who.GetTransform().SetRotation(eng::Quat::LookRotation(d.Normalized(), Vec3::Up()));
}

}  // namespace

// ---- ShellGameCup

void ShellGameCup::Serialize(eng::Archive& a) {
    a("Index", Index);
    a("ShellGame", ShellGame);
    a("anim", anim);
    a("curveGap", curveGap);
    a("gapRatio", gapRatio);
}

void ShellGameCup::Awake() {
    if (!anim) anim = GetObject()->GetComponent<eng::Animator>();
}

// With curveGap 0.5 and ratio 1, a move from x 0 to x 0.6 has length 0.6 and bow 0.3, giving
// control points (0.1, 0.3) and (0.5, 0.3) in x and z. The way back has a negative dx and bows to
// -0.3. A ratio of 0.5 pulls the first pair halfway to the middle, to (0.2, 0.15) and (0.4, 0.15).
eng::Bezier ShellGameCup::Path(Vec3 from, Vec3 to, float curveGap, float gapRatio) {
    float dx = to.x - from.x;
    float h = (to - from).Length();
    // A path with no sideways part (dx of 0) counts as moving left and bows towards -z.
    float s = dx > 0 ? 1.0f : -1.0f;
    float bow = s * h * curveGap;
    Vec3 c1{from.x + dx / 6, from.y, from.z + bow};
    Vec3 c2{from.x + 5 * dx / 6, from.y, from.z + bow};
    // The ratio widens or narrows the bow about the middle of the path; scaled about the world's
    // origin instead, any ratio but 1 would throw the control points off the table.
    Vec3 mid = (from + to) * 0.5f;
    c1 = mid + (c1 - mid) * gapRatio;
    c2 = mid + (c2 - mid) * gapRatio;
    return {from, c1, c2, to};
}

void ShellGameCup::MoveTo(Vec3 pos, float time) {
    eng::Transform& t = GetTransform();
    Vec3 from = t.Position();
    if ((pos - from).Length() <= 0.00001f) return;
    // A step that comes before the last one's moves are done takes the cup from where it is.
    if (move_) eng::TweenEngine().Kill(move_);
    // With no time to move in, the cup is placed directly; the older tween is already killed, so
    // it cannot drag the cup away again.
    if (time <= 0) {
        t.SetPosition(pos);
        return;
    }
    // The tween is linear, so the cup does not ease in or out at each slot; its id is kept for the
    // next MoveTo to kill and for IsMoving to ask about.
    move_ = eng::TweenPath(t, Path(from, pos, curveGap, gapRatio), time).SetEase(eng::Ease::Linear);
}

bool ShellGameCup::IsMoving() const { return move_ && eng::TweenEngine().IsActive(move_); }

void ShellGameCup::Reveal() {
    // Without an animator or a controller there is nothing to play, and the pick goes on without
    // the lift.
    if (eng::Animator* a = anim.Get(); a && a->Controller()) a->Play("reveal", 0, 0);
}

void ShellGameCup::Cover() {
    if (eng::Animator* a = anim.Get(); a && a->Controller()) a->Play("cover", 0, 0);
}

void ShellGameCup::OnTap() {
    if (StageBase::Over()) return;
    // The set decides whether the tap counts as a pick; the cup passes on every tap made before
    // the stage is over.
    if (CABShellGame* set = ShellGame.Get()) set->PickCup(Index);
    // Every tap squashes the cup a little, taken or not; a cup on its way keeps going.
    eng::Transform& t = GetTransform();
    // Two tweens must not write the same scale, so the older one goes first. The scale set next is
    // absolute, so quick taps do not shrink the cup further and further.
    if (press_) eng::TweenEngine().Kill(press_);
    t.SetLocalScale(Vec3::One() * kPressScale);
    press_ = eng::TweenLocalScale(t, Vec3::One(), kPressSeconds).SetEase(eng::Ease::OutBack);
}

// ---- CABShellGame

void CABShellGame::Serialize(eng::Archive& a) {
    a.Required("cups", cups);
    a("cupsPos", cupsPos);
    a.Required("combinations", combinations);
    a("switchTime", switchTime);
    a("switchTimeDelay", switchTimeDelay);
    a.Required("Balls", Balls);
    a("theGame", theGame);
    a("step", step);
    // The checks below are for content being read, and need a context to report to; writing skips
    // them.
    if (!a.Reading() || !a.Context()) return;
    // An arrangement that sends two cups to one slot, or one off the table, stacks cups on each
    // other: the content is wrong, and says where.
    for (size_t k = 0; k < combinations.size(); ++k)
        if (!IsArrangement(combinations[k], cups.size(), cups.size()))
            a.Context()->Error("combinations", "arrangement " + std::to_string(k) + " must send each of the " +
                                                   std::to_string(cups.size()) + " cups to a slot of its own");
    if (switchTime < 0) a.Context()->Error("switchTime", "must not be negative");
    if (switchTimeDelay < 0) a.Context()->Error("switchTimeDelay", "must not be negative");
}

// The count must match, and each entry must be in range and unused. For three slots {2, 0, 1}
// fills the bits 100, 101, 111 and passes; {0, 0, 1} finds bit 0 already taken at its second entry
// and fails. CoShuffle relies on this before it indexes cupsPos with the entries.
bool CABShellGame::IsArrangement(const CupOrder& order, size_t count, size_t slots) {
    if (order.Orders.size() != count) return false;
    // Checked at every step of the shuffle: a table's slots fit one word, a bigger one gets a list.
    if (slots <= 64) {
        uint64_t taken = 0;
        for (int slot : order.Orders) {
            // The range tests stand before the shift on purpose: shifting by a negative amount, or
            // by 64 or more, is undefined.
            if (slot < 0 || static_cast<size_t>(slot) >= slots || (taken >> slot & 1)) return false;
            taken |= uint64_t{1} << slot;
        }
        return true;
    }
    std::vector<bool> taken(slots, false);
    for (int slot : order.Orders) {
        if (slot < 0 || static_cast<size_t>(slot) >= slots || taken[static_cast<size_t>(slot)]) return false;
        taken[static_cast<size_t>(slot)] = true;
    }
    return true;
}

// The divisor grows by a fifth a step: with a time of 0.5, step 0 takes 0.5 s and step 5 takes
// 0.25 s.
float CABShellGame::MoveSeconds(float time, int k) { return time / (static_cast<float>(k) / 5 + 1); }

float CABShellGame::StepSeconds(float time, float delay, int k) { return (time + delay) / (static_cast<float>(k + 1) / 5 + 1); }

// Null for an index out of range as well as for an empty entry, so callers test the result instead
// of the index.
ShellGameCup* CABShellGame::Cup(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= cups.size()) return nullptr;
    return cups[static_cast<size_t>(index)].Get();
}

ShellGameCup* CABShellGame::RightCup() const { return Cup(RightCupIndex); }

void CABShellGame::SetUp(CupsAndBalls* game) {
    int count = static_cast<int>(cups.size());
    // Without cups the index is 0, which Cup turns into null.
    RightCupIndex = count > 0 ? eng::Rng().RangeInclusive(0, count - 1) : 0;
    theGame = game;
    step = 0;
    CanPickCup = false;
    lastPickedCup = nullptr;
    cupsPos.resize(cups.size());
    for (size_t i = 0; i < cups.size(); ++i) {
        ShellGameCup* cup = cups[i].Get();
        // An empty entry is skipped but keeps its place, so cup indices and slot indices still
        // agree.
        if (!cup) continue;
        cup->ShellGame = this;
        cup->Index = static_cast<int>(i);
        // The slots are read where the cups stand now, so the set must already be placed under its
        // parent and no shuffle may have begun.
        cupsPos[i] = cup->GetTransform().Position();
    }
    if (ShellGameCup* right = RightCup(); right && Balls) {
        eng::Transform& b = Balls->GetTransform();
        // As a child of the right cup the balls travel with it through the shuffle and need no
        // moves of their own. The local position is set after the parent because it is measured
        // from it.
        b.SetParent(&right->GetTransform(), false);
        b.SetLocalPosition({});
        Balls->SetActive(true);
    }
}

void CABShellGame::RevealCup(int index) {
    if (ShellGameCup* cup = Cup(index)) cup->Reveal();
    if (CupsAndBalls* game = theGame.Get()) PlaySfx(game->sfxReveal.Get());
}

void CABShellGame::CoverCup(int index) {
    if (ShellGameCup* cup = Cup(index)) cup->Cover();
    if (CupsAndBalls* game = theGame.Get()) PlaySfx(game->sfxCover.Get());
}

void CABShellGame::CoverLastPickedCup() {
    if (ShellGameCup* cup = lastPickedCup.Get()) CoverCup(cup->Index);
}

// The index is tested before the gate closes, so a pick of an empty entry does not use up the
// player's turn. The gate closes before the level hears of the pick, so a second tap finds it
// shut.
void CABShellGame::PickCup(int index) {
    if (!CanPickCup || !Cup(index)) return;
    CanPickCup = false;
    // After a revive the wrong cup is still lifted; it is set down as the new one opens. This has
    // to happen before lastPickedCup is overwritten.
    if (lastPickedCup) CoverLastPickedCup();
    lastPickedCup = Cup(index);
    RevealCup(index);
    if (CupsAndBalls* game = theGame.Get()) game->OnPickCup(index);
}

void CABShellGame::Shuffle() {
    // Two shuffles running at once would both advance step. The step itself is not reset here but
    // in SetUp, so a restarted shuffle goes on from where it was.
    StopCoroutine("CoShuffle");
    StartCoroutine("CoShuffle", CoShuffle());
}

eng::Co CABShellGame::CoShuffle() {
    while (true) {
        int k = step;
        // The size is made signed before the subtraction: an empty list gives -1 and the pick
        // opens at once, where an unsigned size would wrap round.
        if (k > static_cast<int>(combinations.size()) - 1) {
            if (CupsAndBalls* game = theGame.Get()) game->EnablePickup();
            co_return;
        }
        const CupOrder& order = combinations[static_cast<size_t>(k)];
        // A bad arrangement (reported when the level was read) is passed over rather than stack
        // two cups in one slot.
        if (IsArrangement(order, cups.size(), cupsPos.size())) {
            for (size_t i = 0; i < cups.size(); ++i)
                if (ShellGameCup* cup = cups[i].Get())
                    cup->MoveTo(cupsPos[static_cast<size_t>(order.Orders[i])], MoveSeconds(switchTime, k));
            if (CupsAndBalls* game = theGame.Get()) game->PlayShuffleSound();
        }
        // Advanced before the wait, so a restart during the wait does not repeat this step. The
        // wait also follows the last arrangement and a skipped one, which keeps the pick closed
        // until the last step's time has run out.
        step = k + 1;
        co_await eng::Wait(StepSeconds(switchTime, switchTimeDelay, k));
    }
}

// ---- CupsAndBalls

void CupsAndBalls::Serialize(eng::Archive& a) {
    SingleLevelController::Serialize(a);
    a.Required("games", games);
    a("camInit", camInit);
    a("camStart", camStart);
    a("camOver", camOver);
    a.Required("playerCharacter", playerCharacter);
    a("aiCharacter", aiCharacter);
    a("guard", guard);
    a.Required("ui", ui);
    a("eVictory", eVictory);
    a("colorCorrect", colorCorrect);
    a("colorWrong", colorWrong);
    a("sfxReveal", sfxReveal);
    a("sfxCover", sfxCover);
    a("sfxShuffle", sfxShuffle);
    a("sfxCorrect", sfxCorrect);
    a("sfxWrong", sfxWrong);
}

// Names the first field that keeps the level from being played, or null when nothing does. One set
// with cups is enough; the opponent and the guard are not asked for, and the code below tests them
// before use.
const char* CupsAndBalls::MissingToPlay() const {
    if (!playerCharacter) return "playerCharacter";
    if (std::none_of(games.begin(), games.end(), [](const eng::Ref<CABShellGame>& g) { return g && !g->cups.empty(); }))
        return "games";
    return nullptr;
}

// With three sets, seasons 1, 2, 3, 4 give 0, 1, 2, 0. Season 0 gives -1 % 3, which is -1 in C++,
// and is raised to 0. An empty list also gives 0, so the caller still has to compare the index
// with the size.
int CupsAndBalls::GameIndexForSeason(int season, int count) {
    if (count <= 0) return 0;
    int index = (season - 1) % count;
    return index < 0 ? 0 : index;
}

void CupsAndBalls::MoveCamera(eng::Object* marker, float seconds, float delay, std::function<void()> arrived) {
    CameraController* cam = CameraController::Instance();
    if (cam && marker) {
        cam->MoveAndRotateTo(&marker->GetTransform(), seconds, delay, std::move(arrived), false);
        return;
    }
    // No camera rig (a test's small world): arrive when the move would have.
    if (arrived) Invoke("CameraArrived", seconds + delay, std::move(arrived));
}

void CupsAndBalls::SetUp() {
    SingleLevelController::SetUp();
    int index = GameIndexForSeason(GlobalController::SeasonIndex, static_cast<int>(games.size()));
    if (CABShellGame* layout = index < static_cast<int>(games.size()) ? games[static_cast<size_t>(index)].Get() : nullptr) {
        eng::Transform* parent = GameField ? &GameField->GetTransform() : &GetTransform();
        // The level plays a copy, so shuffling and parenting the balls leave the listed set as it
        // was.
        eng::Object* copy = GetObject()->GetWorld().Instantiate(*layout->GetObject(), parent);
        if (copy) {
            copy->name = layout->GetObject()->name;
            copy->SetActive(true);
            shellGame = copy->GetComponent<CABShellGame>();
        }
    }
    // Comes after the copy is placed and active, since it takes the slots from the cups' positions
    // in the world.
    if (CABShellGame* set = shellGame.Get()) set->SetUp(this);
    if (ui) {
        ui->game = this;
        ui->SetTutActive(0, true);
    }
    if (HyperCharacter* p = playerCharacter.Get()) {
        p->SetUp(true);
        p->SetIndicatorActive(false);
    }
    if (HyperCharacter* ai = aiCharacter.Get()) ai->SetUp(true);
    if (Guard* g = guard.Get()) g->SetUp(true);
    Player = playerCharacter;
    if (StageBase* stage = StageBase::Instance()) stage->MainCharacter = playerCharacter;
    // The callback holds a Ref and tests it, since the level may be gone when the camera arrives.
    // The later camera moves do the same.
    MoveCamera(camInit.Get(), 1, 0, [self = eng::Ref<CupsAndBalls>(this)] {
        if (self) self->OnStartLevel();
    });
}

void CupsAndBalls::OnStartLevel() {
    // The start may have come while the camera was still on its way.
    if (started_) return;
    IsReadyToStart = true;
    if (ui) ui->SetTutActive(0, true);
}

void CupsAndBalls::OnStartLevelTap() {
    // A tap outside the InGame screen goes to the stage; with no stage, or when already in the
    // game, the level starts directly.
    if (StageBase* stage = StageBase::Instance(); stage && stage->CurrentStage != StageScreen::InGame) stage->StartLevel();
    else StartLevel();
}

void CupsAndBalls::StartLevel() {
    // The home screen's tap and this display's first click both start the level; once.
    if (started_ || StageBase::Over()) return;
    started_ = true;
    IsReadyToStart = false;
    // Opens the level's half of the pick gate; the set's half stays shut until the shuffle is
    // over.
    IsLevelReady = true;
    if (ui) {
        ui->levelStarted = true;
        ui->SetTutActive(0, false);
    }
    MoveCamera(camStart.Get(), 1, 0, [self = eng::Ref<CupsAndBalls>(this)] {
        if (self) self->StartShuffling();
    });
}

void CupsAndBalls::StartShuffling() {
    if (StageBase::Over()) return;
    StopCoroutine("CoShuffle");
    StartCoroutine("CoShuffle", CoShuffle());
}

// Counted from the camera's arrival, the right cup lifts at 1 s, is covered at 2 s and the shuffle
// begins at 3 s, which leaves the shell a second to come down. The set is tested again after each
// wait because it may have gone meanwhile.
eng::Co CupsAndBalls::CoShuffle() {
    co_await eng::Wait(1);
    if (shellGame) shellGame->RevealCup(shellGame->RightCupIndex);
    co_await eng::Wait(1);
    if (shellGame) shellGame->CoverCup(shellGame->RightCupIndex);
    co_await eng::Wait(1);
    if (shellGame) shellGame->Shuffle();
}

void CupsAndBalls::PlayShuffleSound() { PlaySfx(sfxShuffle.Get()); }

void CupsAndBalls::TapAt(eng::Vec2 pixel, eng::Vec2 screen) {
    eng::Camera* cam = eng::Camera::Main(GetObject()->GetWorld());
    if (!cam) return;
    eng::Ray ray = cam->ScreenPointToRay(pixel, screen);
    eng::RaycastHit hit;
    if (!eng::Physics().Raycast(ray.origin, ray.direction, 500, hit) || !hit.collider) return;
    // The collider may sit on a part below the cup's root, so the cup is looked for upwards from
    // what was hit.
    if (ShellGameCup* cup = hit.collider->GetObject()->GetComponentInParent<ShellGameCup>()) cup->OnTap();
}

void CupsAndBalls::EnablePickup() {
    if (StageBase::Over()) return;
    if (ui) ui->SetTutActive(1, true);
    if (shellGame) shellGame->CanPickCup = true;
}

void CupsAndBalls::OnPickCup(int index) {
    if (!IsLevelReady) return;
    // Spent by this pick; only Revive gives it back.
    IsLevelReady = false;
    if (shellGame) shellGame->CanPickCup = false;
    if (ui) ui->SetTutActive(1, false);
    StopCoroutine("CoPickCup");
    StartCoroutine("CoPickCup", CoPickCup(index));
}

eng::Co CupsAndBalls::CoPickCup(int index) {
    co_await eng::Wait(0.5f);
    // A cup keeps its index wherever it slides, so comparing indices holds after any shuffle.
    bool right = shellGame && index == shellGame->RightCupIndex;
    if (right) {
        if (ui) ui->Announce("CORRECT!", colorCorrect);
        PlaySfx(sfxCorrect.Get());
        Haptic(eng::HapticKind::Success);
        if (eng::Object* confetti = eConfetti.Get(); confetti && shellGame->RightCup()) {
            Vec3 at = shellGame->RightCup()->GetTransform().Position();
            // The confetti moves over the cup but keeps its own height.
            confetti->GetTransform().SetPosition({at.x, confetti->GetTransform().Position().y, at.z});
        }
        PlayConfetti(*this);
    } else {
        if (ui) ui->Announce("WRONG", colorWrong);
        PlaySfx(sfxWrong.Get());
        Haptic(eng::HapticKind::Failure);
        if (!isRevived) {
            // Set when the offer is made, not when it is taken, so a second wrong pick goes
            // straight to the execution. After the offer this coroutine ends and the level waits
            // for Revive or SkipRevive.
            isRevived = true;
            co_await eng::Wait(1);
            if (ui && !StageBase::Over()) ui->ShowRevivalOption();
            co_return;
        }
    }
    GoToExecution(index);
}

void CupsAndBalls::GoToExecution(int index) {
    if (executing_ || StageBase::Over()) return;
    // Shared with SkipRevive: whichever comes first runs the one execution, and from then on both
    // revive calls are refused.
    executing_ = true;
    // Settled now and captured by value, so nothing that happens during the camera's move can
    // change the outcome.
    bool win = shellGame && index == shellGame->RightCupIndex;
    MoveCamera(camOver.Get(), 1, 1, [self = eng::Ref<CupsAndBalls>(this), win] {
        if (!self) return;
        if (self->shellGame) self->shellGame->CoverLastPickedCup();
        self->StopCoroutine("CoExecute");
        self->StartCoroutine("CoExecute", self->CoExecute(win));
    });
}

void CupsAndBalls::WatchAdsRevive() {
    if (StageBase::Over() || executing_) return;
    if (GlobalController* g = GlobalController::Instance())
        g->ShowRewardedVideo([self = eng::Ref<CupsAndBalls>(this)] {
            if (self) self->Revive();
        });
}

// Checks again what WatchAdsRevive checked, because the level may have moved on while the video
// played. Both halves of the pick gate reopen; the cups stay in place and the balls under the same
// cup, with no new shuffle.
void CupsAndBalls::Revive() {
    if (StageBase::Over() || executing_) return;
    IsLevelReady = true;
    if (shellGame) shellGame->CanPickCup = true;
    if (ui) {
        ui->SetTutActive(1, true);
        ui->HideRevivalOption();
    }
}

void CupsAndBalls::SkipRevive() {
    // Hidden before the checks, so the offer goes away even when the skip itself is refused.
    if (ui) ui->HideRevivalOption();
    if (StageBase::Over() || executing_) return;
    executing_ = true;
    MoveCamera(camOver.Get(), 1, 1, [self = eng::Ref<CupsAndBalls>(this)] {
        if (!self) return;
        if (self->shellGame) self->shellGame->CoverLastPickedCup();
        self->StopCoroutine("CoExecute");
        self->StartCoroutine("CoExecute", self->CoExecute(false));
    });
}

eng::Co CupsAndBalls::CoExecute(bool win) {
    // Held as a Ref across the wait and tested again before the guard shoots.
    eng::Ref<HyperCharacter> loser = win ? aiCharacter : playerCharacter;
    if (loser) {
        if (CharAnimController* front = loser->Anim()) {
            front->SetEnabled(true);
            front->PlayAnim("idle-scare", 1, 0, 0);
        }
    }
    co_await eng::Wait(0.5f);
    if (Guard* g = guard.Get(); g && loser) {
        Face(*g, *loser);
        g->ShootTarget(loser.Get());
    }
    if (win) {
        if (HyperCharacter* p = playerCharacter.Get()) {
            if (eng::Object* balls = shellGame ? shellGame->Balls.Get() : nullptr) {
                // A character without a hand of its own holds them at the end of its right forearm.
                eng::Transform* forearm = p->hand ? nullptr : p->GetTransform().FindInDescendants("forearmR");
                if (forearm) p->hand = forearm->GetObject();
                p->TakeObject(*balls);
                // Only the borrowed forearm needs this offset, which moves the balls from its
                // origin towards the hand's end.
                if (forearm) balls->GetTransform().SetLocalPosition({0, -0.32f, 0.1f});
            }
            p->Celebrate();
        }
        PlayBursts(eVictory.Get());
    } else if (HyperCharacter* ai = aiCharacter.Get()) {
        ai->Celebrate();
    }
    // Started in the same run as the order to shoot, so CoEnd's waits count from that order.
    StartCoroutine("CoEnd", CoEnd(win));
}

eng::Co CupsAndBalls::CoEnd(bool win) {
    co_await eng::Wait(1);
    // The bullet normally has them down by now; one that went astray does not save them.
    eng::Ref<HyperCharacter> loser = win ? aiCharacter : playerCharacter;
    // Only a losing player is waited for; on a win the stage ends after the first second, whatever
    // the opponent's state.
    if (!win && loser && loser->CurrentState != CharacterState::Die) {
        // Adds 0.5 s to the second already waited, 1.5 s in all. The constant must therefore not
        // drop below 1.
        co_await eng::Wait(kShotTimeout - 1);
        // Everything is tested again, since the bullet may have landed or the stage ended during
        // the extra wait.
        if (loser && loser->CurrentState != CharacterState::Die && !StageBase::Over()) loser->GetHit({}, true);
    }
    if (StageBase* stage = StageBase::Instance()) stage->End(win);
}

}  // namespace game
