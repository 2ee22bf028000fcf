/*
 * Runs a crossing over pairs of panes of which one holds and one breaks. SetUp builds the pairs
 * and places the goal; StartLevel leads through the camera move and a glow over the right panes to
 * the moment input opens. The player's steps run from OnChooseStep through a jump to
 * OnPlayerLanded, with IsLevelReady as the lock between them. Contestants repeat a chain of wait,
 * jump and landing, and share what each GlassPair has revealed. Complete or a fall starts CoEnd,
 * which ends the stage or offers one revival.
 */
#include "minigames/course/glass_bridge/glass_bridge.h"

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
#include "minigames/course/glass_bridge/ui_glass_bridge.h"
#include "render/components.h"
#include "render/material.h"
#include "render/mesh.h"
#include "tween/tween_props.h"

namespace game {

using eng::Vec3;

namespace {

// A fall: straight down through the hole, with the death cry.
const Vec3 kFallForce{0, -100, 0};
// How far a body's middle keeps from a pane's edge when it lands off centre, metres.
constexpr float kLandingMargin = 0.35f;
// How loud a contestant's pane breaks beside the player's own (a sound's distance).
constexpr float kContestantBreakDistance = 2;

// Null counts as out of play, so an emptied reference can be passed in directly.
bool InPlay(const HyperCharacter* c) {
    return c && c->CurrentState != CharacterState::Win && c->CurrentState != CharacterState::Die;
}

// Bodies on the bridge are carried by their jumps alone: a mover would drop them through the
// glass, which has nothing to stand on.
void StandOnGlass(HyperCharacter& c) {
    if (eng::CharacterController* mover = c.Controller()) mover->SetEnabled(false);
}

}  // namespace

// ---- GlassPair

void GlassPair::Serialize(eng::Archive& a) {
    a("Hint", Hint);
    a.Required("GlassA", GlassA);
    a.Required("GlassB", GlassB);
    a("fragment", fragment);
    a("refresh", refresh);
    a("fragments", fragments);
}

void GlassPair::Awake() {
    // A one-time gathering of the shards: the flag is cleared once the list is filled. Inactive
    // children are included, so shards hidden in the content are found too.
    if (refresh && fragment) {
        refresh = false;
        std::vector<eng::Rigidbody*> found;
        fragment->GetComponentsInChildren(found, true);
        fragments.assign(found.begin(), found.end());
    }
    if (fragment) fragment->SetActive(false);
}

void GlassPair::SetUp() {
    // Both sides are equally likely. The hint mark and the shards are placed from this draw, so
    // changing RightIndex later would leave them on the wrong panes.
    RightIndex = eng::Rng().RangeInclusive(0, 1);
    IsRightIndexRevealed = false;
    if (eng::MeshRenderer* safe = RightGlass(); safe && Hint) {
        // Lifted by 0.01 so the mark does not lie in the same plane as the glass and flicker.
        Vec3 p = safe->GetTransform().LocalPosition();
        Hint->GetTransform().SetLocalPosition({p.x, p.y + 0.01f, p.z});
    }
    if (eng::MeshRenderer* wrong = Glass(1 - RightIndex); wrong && fragment)
        fragment->GetTransform().SetLocalPosition(wrong->GetTransform().LocalPosition());
    SetHintAlpha(0);
}

float GlassPair::HintAlpha() const {
    // A mark that is not being drawn reports 0, whatever alpha was last set.
    if (!Hint || !Hint->Enabled() || !Hint->GetObject()->ActiveInHierarchy()) return 0;
    return alpha_;
}

void GlassPair::SetHintAlpha(float a) {
    // Stored even when there is no mark, because the fade reads its current value from here and
    // not from the material.
    alpha_ = a;
    if (!Hint) return;
    if (eng::Material* m = Hint->GetMaterial()) m->color.a = a;
}

void GlassPair::ShowHint(bool permanent) {
    if (!Hint) return;
    // Ends any earlier fade, including a fade-out still waiting on its delay, which would
    // otherwise dim the new glow. This works because FadeHint files its tweens under the same
    // object id.
    eng::TweenEngine().KillTarget(Hint->GetObject()->GetId());
    auto in = FadeHint(1, 0.1f);
    if (permanent) return;
    // A passing glow lasts about 0.9 s: 0.1 in, 0.5 held, 0.3 out.
    in.OnComplete([self = eng::Ref<GlassPair>(this)] {
        if (self) self->FadeHint(0, 0.3f).SetDelay(0.5f);
    });
}

eng::TweenHandle GlassPair::FadeHint(float to, float seconds) {
    eng::Ref<GlassPair> self(this);
    // The start value is the current alpha, so a glow replayed halfway through a fade goes on from
    // there without a jump.
    return eng::TweenEngine().TweenFloat(
        Hint ? Hint->GetObject()->GetId() : GetId(), [self] { return self ? self->alpha_ : 0.0f; },
        [self](float a) {
            if (self) self->SetHintAlpha(a);
        },
        to, seconds);
}

bool GlassPair::OnStep(int side) {
    // Either outcome gives the answer away: a pane that holds is the right one, and one that
    // breaks proves the other. Contestants who choose after this take RightIndex.
    IsRightIndexRevealed = true;
    if (side == RightIndex) return true;
    // Several contestants can be in the air toward the same pane. Those who land after it broke
    // still fall, but the shards are not thrown again.
    if (broken_) return false;
    broken_ = true;
    if (eng::MeshRenderer* pane = Glass(side)) pane->SetEnabled(false);
    if (fragment) fragment->SetActive(true);
    eng::Random& rng = eng::Rng();
    for (auto& piece : fragments) {
        eng::Rigidbody* r = piece.Get();
        if (!r) continue;
        // Hands the shard over to physics; it is woken as well, since a sleeping body would hang
        // in place.
        r->isKinematic = false;
        r->useGravity = true;
        r->WakeUp();
        // Each axis gets its own random share: a push between -5 and 5 here and a spin between
        // -100 and 100 below.
        r->AddForce(Vec3{rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f)} * 5, eng::ForceMode::Impulse);
        r->AddTorque(Vec3{rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f)} * 100, eng::ForceMode::Impulse);
    }
    return false;
}

Vec3 GlassPair::PanePosition(int side) const {
    const eng::MeshRenderer* pane = Glass(side);
    return pane ? pane->GetTransform().Position() : GetTransform().Position();
}

// Half the pane's extent in x and z after scaling, with z returned as the y of the Vec2. A mesh 1
// wide at scale 3 gives 1.5; a missing pane or mesh gives zero. The absolute value keeps a
// mirrored pane from giving a negative size.
eng::Vec2 GlassPair::PaneHalfSize(int side) const {
    const eng::MeshRenderer* pane = Glass(side);
    if (!pane || !pane->mesh) return {};
    Vec3 lo, hi;
    pane->mesh->Bounds(lo, hi);
    Vec3 scale = pane->GetTransform().LossyScale();
    return {(hi.x - lo.x) * 0.5f * std::fabs(scale.x), (hi.z - lo.z) * 0.5f * std::fabs(scale.z)};
}

// ---- GlassBridge

void GlassBridge::Serialize(eng::Archive& a) {
    SingleLevelController::Serialize(a);
    a("maxBridgeLength", maxBridgeLength);
    a.Required("destination", destination);
    a("destinationOffset", destinationOffset);
    a.Required("bridge", bridge);
    a("camInit", camInit);
    a("camStart", camStart);
    a("camOver", camOver);
    a.Required("glassPairTemplate", glassPairTemplate);
    a("glassPairSize", glassPairSize);
    a.Required("playerCharacter", playerCharacter);
    a("aiCharacters", aiCharacters);
    a.Required("ui", ui);
    a("sfxStep", sfxStep);
    a("sfxBreak", sfxBreak);
    a("startBridgeLength", startBridgeLength);
}

// Names the first reference without which the level cannot be played; null means that it can.
const char* GlassBridge::MissingToPlay() const {
    if (!playerCharacter) return "playerCharacter";
    if (!bridge) return "bridge";
    if (!glassPairTemplate) return "glassPairTemplate";
    if (!destination) return "destination";
    return nullptr;
}

int GlassBridge::SeasonBridgeLength(int start, int most, int seasonIndex, int contestants) {
    int n = start;
    // Seasons add pairs in whole steps: index 2 adds 1, 3 and 4 add 2, 5 adds 3. With a start of
    // 5, index 4 and 9 contestants the length is 5 + 2 + 9 / 4 = 9, if the maximum allows it.
    if (seasonIndex >= 2) n += (seasonIndex - 1) / 2 + 1;
    n = std::min(most, n + std::max(0, contestants) / 4);
    // At least one pair, even if the start or the maximum is set to zero or less.
    return std::max(1, n);
}

void GlassBridge::SetUp() {
    SingleLevelController::SetUp();
    bridgeLength = SeasonBridgeLength(startBridgeLength, maxBridgeLength, GlobalController::SeasonIndex,
                                      static_cast<int>(aiCharacters.size()));
    listGlassPairs.clear();
    if (bridge && glassPairTemplate) {
        eng::World& world = GetObject()->GetWorld();
        for (int i = 0; i < bridgeLength; ++i) {
            eng::Object* o = world.Instantiate(*glassPairTemplate->GetObject(), &bridge->GetTransform());
            if (!o) continue;
            o->name = "GlassPair" + std::to_string(i);
            // Pairs run along the bridge's local z: with a size of 4 the third one lies at 8.
            o->GetTransform().SetLocalPosition({0, 0, glassPairSize * static_cast<float>(i)});
            o->SetActive(true);
            GlassPair* pair = o->GetComponent<GlassPair>();
            if (!pair) continue;
            pair->SetUp();
            listGlassPairs.emplace_back(pair);
        }
    }
    // Counts the pairs really made, as a copy that failed or has no GlassPair was skipped above.
    bridgeLength = static_cast<int>(listGlassPairs.size());
    for (auto& c : aiCharacters) {
        if (!c) continue;
        c->SetUp(true);
        StandOnGlass(*c);
    }
    // Everyone begins at pair 0. The list matches aiCharacters in length because both are read
    // with the same index.
    aiCharacterStepIndexes.assign(aiCharacters.size(), 0);
    if (destination && !listGlassPairs.empty()) {
        eng::Transform& t = destination->GetTransform();
        Vec3 p = t.LocalPosition();
        // Moves the goal along z only, to just past the last pair. Both positions are local, so
        // the goal has to share the bridge's frame for the two to line up.
        t.SetLocalPosition({p.x, p.y, listGlassPairs.back()->GetTransform().LocalPosition().z + destinationOffset});
    }
    if (ui) {
        ui->theGame = this;
        ui->SetTutActive(0, true);
    }
    if (HyperCharacter* player = playerCharacter.Get()) {
        // The marker over the player is shown only when there are contestants to tell it from.
        player->SetIndicatorActive(!aiCharacters.empty());
        player->SetUp(true);
        StandOnGlass(*player);
        // Taken before the first jump; Revive uses it to bring a fallen player back to the height
        // of the bridge.
        startY = player->GetTransform().Position().y;
        if (StageBase* stage = StageBase::Instance()) stage->MainCharacter = player;
    }
    if (CameraController* cam = CameraController::Instance(); cam && camInit)
        cam->MoveAndRotateTo(&camInit->GetTransform(), 0.5f, 0, nullptr, false);
}

void GlassBridge::StartLevel() {
    SingleLevelController::StartLevel();
    // A repeated start still reaches the base class but does not run the introduction twice.
    if (started_) return;
    started_ = true;
    if (ui) {
        ui->BeginPlay();
        ui->SetTutActive(0, false);
        ui->SetTutActive(1, true);
    }
    CameraController* cam = CameraController::Instance();
    // With or without a camera OnCameraArrived follows after about a second, so the level also
    // starts in a scene that has no camera set up.
    if (cam && camStart)
        cam->MoveAndRotateTo(&camStart->GetTransform(), 1, 0, [self = eng::Ref<GlassBridge>(this)] {
            if (self) self->OnCameraArrived();
        }, false);
    else
        Invoke("OnCameraArrived", 1, [this] { OnCameraArrived(); });
}

void GlassBridge::OnCameraArrived() {
    if (CameraController* cam = CameraController::Instance(); cam && playerCharacter) {
        cam->SetFollowAxis(Vector3Axis::Z);
        cam->FollowTarget(&playerCharacter->GetTransform(), false);
    }
    StartCoroutine("CoStart", CoStart());
}

eng::Co GlassBridge::CoStart() {
    co_await CoShowHints();
    // The stage may have ended during the hints; then input must not be opened.
    if (StageBase::Over()) co_return;
    if (ui) {
        ui->SetTutActive(1, false);
        ui->SetTutActive(2, true);
        ui->StartGame();
    }
    IsLevelReady = true;
}

// With 6 pairs and contestants the show takes 1 + 6 * 0.3 + 0.5 = 3.3 s. Alone, the player gets
// 4.3 s and a second glow of all the pairs together.
eng::Co GlassBridge::CoShowHints() {
    co_await eng::Wait(1.0f);
    for (size_t i = 0; i < listGlassPairs.size(); ++i) {
        if (GlassPair* pair = listGlassPairs[i].Get()) pair->ShowHint(false);
        co_await eng::Wait(0.3f);
    }
    if (!aiCharacters.empty()) {
        co_await eng::Wait(0.5f);
    } else {
        co_await eng::Wait(1.0f);
        for (auto& pair : listGlassPairs)
            if (pair) pair->ShowHint(false);
        co_await eng::Wait(0.5f);
    }
    // Also run again by WatchAdsHint, so the flag keeps a replay from starting the contestants a
    // second time.
    if (!isLevelStarted) {
        isLevelStarted = true;
        StartCrossings();
    }
}

// A contestant's crossing, by the contestant's number: short enough to sit in the string itself,
// so a step in play allocates nothing for its name.
static std::string AutoStepName(int c) { return "AutoStep" + std::to_string(c); }

void GlassBridge::StartCrossings() {
    for (size_t c = 0; c < aiCharacters.size(); ++c) {
        if (!InPlay(aiCharacters[c].Get())) continue;
        StartCoroutine(AutoStepName(static_cast<int>(c)),
                       CoCharacterAutoStep(static_cast<int>(c), aiCharacterStepIndexes[c]));
    }
}

// One step per coroutine: wait, choose and jump. The landing starts the next one under the same
// name.
eng::Co GlassBridge::CoCharacterAutoStep(int c, int pair) {
    co_await eng::Wait(eng::Rng().Range(1.0f, 3.0f));
    if (pair < 0 || pair >= static_cast<int>(listGlassPairs.size())) co_return;
    GlassPair* glass = listGlassPairs[static_cast<size_t>(pair)].Get();
    if (!glass) co_return;
    // Chosen after the wait and not before, so a contestant benefits from a pane that someone else
    // tried in the meantime.
    int side = glass->IsRightIndexRevealed ? glass->RightIndex : eng::Rng().RangeInclusive(0, 1);
    OnChooseStepAI(c, side, pair);
}

void GlassBridge::OnChooseStepAI(int c, int side, int pair) {
    if (c < 0 || c >= static_cast<int>(aiCharacters.size()) || pair < 0 || pair >= static_cast<int>(listGlassPairs.size()))
        return;
    HyperCharacter* who = aiCharacters[static_cast<size_t>(c)].Get();
    GlassPair* glass = listGlassPairs[static_cast<size_t>(pair)].Get();
    if (!InPlay(who) || !glass) return;
    // Off the pane's centre, so a crowd does not stand in one spot, but never off its edge.
    eng::Vec2 half = glass->PaneHalfSize(side);
    // Keeps the landing spot on the pane: a half-width of 1.5 leaves 1.15 either way, under the
    // limit of 2 below. A pane too small for the margin gives 0, its centre.
    float dx = std::max(0.0f, half.x - kLandingMargin), dz = std::max(0.0f, half.y - kLandingMargin);
    Vec3 to = glass->PanePosition(side) +
              Vec3{eng::Rng().Range(-1.0f, 1.0f) * std::min(2.0f, dx), 0, eng::Rng().Range(-1.0f, 1.0f) * std::min(2.0f, dz)};
    // Side and pair travel with the jump, so the landing is judged on the pane chosen at take-off.
    who->JumpTo(to, [self = eng::Ref<GlassBridge>(this), c, side, pair] {
        if (self) self->OnAILanded(c, side, pair);
    });
}

void GlassBridge::OnAILanded(int c, int side, int pair) {
    // Indexes without a test of its own, relying on OnChooseStepAI having checked both numbers
    // before the jump.
    HyperCharacter* who = aiCharacters[static_cast<size_t>(c)].Get();
    GlassPair* glass = listGlassPairs[static_cast<size_t>(pair)].Get();
    if (!InPlay(who) || !glass) return;
    if (!glass->OnStep(side)) {
        PlaySfx(sfxBreak.Get(), 1, kContestantBreakDistance);
        // From here InPlay is false for this contestant, and with the return below no further step
        // is started.
        who->CurrentState = CharacterState::Die;
        who->Toss(kFallForce, false, true);
        return;
    }
    if (pair + 1 < static_cast<int>(listGlassPairs.size())) {
        aiCharacterStepIndexes[static_cast<size_t>(c)] = pair + 1;
        StartCoroutine(AutoStepName(static_cast<int>(c)), CoCharacterAutoStep(c, pair + 1));
        return;
    }
    if (!destination) return;
    Vec3 d = destination->GetTransform().Position();
    // The last jump ends up to 2 from the goal in x and z, which spreads the finishers out. Their
    // own height is kept, so the goal's y plays no part.
    Vec3 to{d.x + eng::Rng().Range(-2.0f, 2.0f), who->GetTransform().Position().y, d.z + eng::Rng().Range(-2.0f, 2.0f)};
    who->JumpTo(to, [ref = eng::Ref<HyperCharacter>(who)] {
        if (ref && ref->CurrentState != CharacterState::Die) ref->Celebrate();
    });
}

void GlassBridge::OnChooseStep(int side) {
    // IsLevelReady is false before the hints have ended, during a jump and after a fall, so a
    // choice made at those times is dropped.
    if (!IsLevelReady || StageBase::Over()) return;
    if (stepIndex < 0 || stepIndex >= static_cast<int>(listGlassPairs.size())) return;
    GlassPair* pair = listGlassPairs[static_cast<size_t>(stepIndex)].Get();
    HyperCharacter* player = playerCharacter.Get();
    if (!pair || !player) return;
    // Anything but 1 counts as 0, so the side is a valid pane index from here on.
    side = side == 1 ? 1 : 0;
    // Locks input until the landing. A second choice in mid-air would start another jump for the
    // same pair.
    IsLevelReady = false;
    // The index counts from 0: the hint button appears with the second choice, and the tutorial
    // goes away with the fourth.
    if (ui && stepIndex == 1) ui->ShowBtnHint();
    if (ui && stepIndex == 3) ui->SetTutActive(2, false);
    player->JumpTo(pair->PanePosition(side), [self = eng::Ref<GlassBridge>(this), side] {
        if (self) self->OnPlayerLanded(side);
    });
}

void GlassBridge::OnPlayerLanded(int side) {
    // stepIndex still names the pair jumped to, because only a landing advances it and input is
    // locked during the jump.
    GlassPair* pair = listGlassPairs[static_cast<size_t>(stepIndex)].Get();
    HyperCharacter* player = playerCharacter.Get();
    if (!pair || !player) return;
    if (!pair->OnStep(side)) {
        PlaySound(sfxBreak.Get(), player);
        player->CurrentState = CharacterState::Die;
        player->SetIndicatorActive(false);
        if (player->groundMark) player->groundMark->SetActive(false);
        player->Toss(kFallForce, false, true);
        // Drops an ending still pending, so that no more than one decides the result.
        StopCoroutine("CoEnd");
        StartCoroutine("CoEnd", CoEnd(false));
        if (ui) {
            ui->SetTutActive(2, false);
            ui->Stop(false);
        }
        Haptic(eng::HapticKind::Failure);
        if (CameraController* cam = CameraController::Instance()) cam->Shake();
        // Input stays locked and stepIndex stays on the broken pair, which is where Revive picks
        // up again.
        return;
    }
    PlaySound(sfxStep.Get(), player);
    // More pairs ahead: input opens again for the next one. On the last pair it stays locked while
    // the player jumps to the goal.
    if (stepIndex + 1 < static_cast<int>(listGlassPairs.size())) {
        IsLevelReady = true;
        ++stepIndex;
        return;
    }
    // Without a goal the player jumps on the spot, so Complete is still reached.
    Vec3 d = destination ? destination->GetTransform().Position() : player->GetTransform().Position();
    Vec3 to{d.x, player->GetTransform().Position().y, d.z};
    player->JumpTo(to, [self = eng::Ref<GlassBridge>(this)] {
        if (self) self->Complete();
    });
}

void GlassBridge::Complete() {
    // The stage can end while the last jump is under way; then there is no celebration and no
    // second result.
    if (StageBase::Over()) return;
    if (CameraController* cam = CameraController::Instance(); cam && camOver) {
        cam->MoveAndRotateTo(&camOver->GetTransform(), 1, 0, nullptr, true);
        // The camera's height has a tween of its own, easing out over the same second as the move.
        eng::TweenPositionAxis(cam->GetTransform(), eng::TweenAxis::Y, camOver->GetTransform().Position().y, 1)
            .SetEase(eng::Ease::OutQuad);
    }
    if (HyperCharacter* player = playerCharacter.Get()) player->Celebrate();
    PlayConfetti(*this);
    if (ui) {
        ui->SetTutActive(2, false);
        ui->Stop(true);
    }
    StopCoroutine("CoEnd");
    StartCoroutine("CoEnd", CoEnd(true));
    Haptic(eng::HapticKind::Success);
}

// A win, a second fall or a display without an offer ends the stage after 1 s. A first fall shows
// the offer after 2 s and leaves the stage running until the player takes or skips it.
eng::Co GlassBridge::CoEnd(bool win) {
    co_await eng::Wait(1.0f);
    StageBase* stage = StageBase::Instance();
    // Without an offer on the display there is nothing to wait for.
    if (win || isRevived || !ui || !ui->canvasRevive) {
        if (stage) stage->End(win);
        co_return;
    }
    // Set when the offer is made and not when it is taken, so a level makes it only once.
    isRevived = true;
    co_await eng::Wait(1.0f);
    if (ui) ui->ShowRevivalOption();
}

void GlassBridge::WatchAdsRevive() {
    if (GlobalController* g = GlobalController::Instance())
        g->ShowRewardedVideo([self = eng::Ref<GlassBridge>(this)] {
            if (self) self->Revive();
        });
}

void GlassBridge::Revive() {
    // The stage may have ended while the video ran, and then nobody is brought back.
    if (StageBase::Over() || stepIndex < 0 || stepIndex >= static_cast<int>(listGlassPairs.size())) return;
    GlassPair* pair = listGlassPairs[static_cast<size_t>(stepIndex)].Get();
    HyperCharacter* player = playerCharacter.Get();
    if (!pair || !player) return;
    // Back on its feet first (the body stops tumbling and stands up), then put on the pane.
    player->Revive();
    player->CurrentState = CharacterState::Idle;
    player->CurrentVelocity = {};
    player->PlayAnimState(CharacterAnimationState::Idle);
    // The mover has to be off after a revival too, as the player again stands on glass that cannot
    // carry it.
    StandOnGlass(*player);
    Vec3 at = pair->PanePosition(pair->RightIndex);
    eng::Transform& t = player->GetTransform();
    // Over the pane that holds, but at the starting height, since the body has fallen and its own
    // y is of no use.
    t.SetPosition({at.x, startY, at.z});
    if (bridge) t.SetRotation(bridge->GetTransform().Rotation());
    player->SetIndicatorActive(!aiCharacters.empty());
    // Has to come before OnChooseStep, which ignores a choice while this is false and then takes
    // the lock again itself.
    IsLevelReady = true;
    player->UnToss();
    // Takes the failed step again through the normal path on the pane that holds, so the landing
    // advances stepIndex as after any good step.
    OnChooseStep(pair->RightIndex);
    if (ui) {
        ui->StartGame();
        ui->HideRevivalOption();
    }
}

// Turning the offer down ends the stage as lost, which CoEnd had put off.
void GlassBridge::SkipRevive() {
    if (ui) {
        ui->HideRevivalOption();
        // The level is lost: the hint button the offer brings back has nothing left to help with.
        ui->HideBtnHint();
    }
    if (StageBase* stage = StageBase::Instance()) stage->End(false);
}

void GlassBridge::WatchAdsHint() {
    if (StageBase::Over()) return;
    if (GlobalController* g = GlobalController::Instance())
        g->ShowRewardedVideo([self = eng::Ref<GlassBridge>(this)] {
            // Tested again after the video, as the level may be gone or the stage over by then.
            if (!self || StageBase::Over()) return;
            // A replay asked for during one starts the glow over from the first pair.
            self->StopCoroutine("CoShowHints");
            // Replays the glow without touching play: input and the player's position stay as they
            // are, and the crossings are not started again.
            self->StartCoroutine("CoShowHints", self->CoShowHints());
        });
}

}  // namespace game
