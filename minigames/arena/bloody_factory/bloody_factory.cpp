#include "minigames/arena/bloody_factory/bloody_factory.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "characters/hunting.h"
#include "core/content.h"
#include "core/log.h"
#include "core/random.h"
#include "frame/camera_controller.h"
#include "frame/data_controller.h"
#include "frame/global_controller.h"
#include "frame/kit/finish.h"
#include "frame/sound_controller.h"
#include "frame/stage.h"
#include "minigames/arena/bloody_factory/ui_bloody_factory.h"
#include "nav/nav_components.h"
#include "nav/nav_crowd.h"
#include "time/clock.h"

namespace game {

using eng::Vec3;

namespace {

bool InPlay() {
    StageBase* stage = StageBase::Instance();
    return !stage || stage->IsPlaying();
}

bool Down(const HyperCharacter* c) {
    return !c || c->CurrentState == CharacterState::Die || c->CurrentState == CharacterState::Stunned;
}

float FlatDistance(Vec3 a, Vec3 b) { return eng::Vec2{a.x - b.x, a.z - b.z}.Length(); }

// Back on the walkable floor: until its set-up switched it off, the mover it does not walk with
// may have let it sag, and the agent puts a character on the surface only when it joins.
void Settle(HyperCharacter* c) {
    eng::NavMeshAgent* nav = c->Agent();
    if (!nav || !nav->Enabled()) return;
    nav->SetEnabled(false);
    nav->SetEnabled(true);
}

// The camera to `marker`, `arrived` called when it is there. Without a camera rig (a small test
// world) the arrival still comes when it would have, as a call scheduled on `owner`.
void MoveCamera(eng::Component& owner, const char* name, eng::Object* marker, float duration, bool onlyRotate,
                std::function<void()> arrived) {
    CameraController* cam = CameraController::Instance();
    if (cam && marker) {
        cam->MoveAndRotateTo(&marker->GetTransform(), duration, 0, std::move(arrived), onlyRotate);
        return;
    }
    if (arrived) owner.Invoke(name, duration, std::move(arrived));
}

// Over the player's head from behind, on the ground plane; after MoveAndRotateTo, which clears
// the rig's glides.
void CentreOn(HyperCharacter* player, float duration) {
    CameraController* cam = CameraController::Instance();
    if (cam && player) cam->CenterOnTarget(&player->GetTransform(), Vector3Axis::XZ, {0, 0, -5}, duration, 0, nullptr);
}

}  // namespace

void BloodyFactory::Serialize(eng::Archive& a) {
    SingleLevelController::Serialize(a);
    a.Required("ui", ui);
    a("camReady", camReady);
    a("camStart", camStart);
    a("camReadySeek", camReadySeek);
    a("camStartSeek", camStartSeek);
    a("stageDuration", stageDuration);
    a("startCountdown", startCountdown);
    a("osiCanvas", osiCanvas);
    a("sfxKillerLaugh", sfxKillerLaugh);
    a("sfxRescue", sfxRescue);
    a("canRevive", canRevive);
    a("rescueRadius", rescueRadius);
    a("cageDelay", cageDelay);
    a("stepSeconds", stepSeconds);
    a("huggySpeedPerSeason", huggySpeedPerSeason);
    a("huggySpeedMax", huggySpeedMax);
    a("reviveSeconds", reviveSeconds);
    a("reviveShield", reviveShield);
}

const char* BloodyFactory::MissingToPlay() const {
    if (!ui) return "ui";
    if (ListHumans.empty() || !Hider(0)) return "ListHumans";
    if (ListHuggyWuggys.empty() || !Hunter(0)) return "ListHuggyWuggys";
    return nullptr;
}

Human* BloodyFactory::Hider(size_t i) const {
    eng::Object* o = i < ListHumans.size() ? ListHumans[i].Get() : nullptr;
    return o ? o->GetComponent<Human>() : nullptr;
}

Huggy* BloodyFactory::Hunter(size_t i) const {
    eng::Object* o = i < ListHuggyWuggys.size() ? ListHuggyWuggys[i].Get() : nullptr;
    return o ? o->GetComponent<Huggy>() : nullptr;
}

void BloodyFactory::SetUp() {
    SingleLevelController::SetUp();
    // The walkable rectangle, from the level's own surface (or the one the crowd walks).
    const eng::NavSurface* surface = nullptr;
    if (auto* builder = GetObject()->GetComponentInChildren<eng::NavSurfaceBuilder>()) surface = &builder->Surface();
    if (!surface || surface->Empty()) surface = eng::GameNavCrowd().Surface();
    if (surface && !surface->Empty()) {
        const auto& v = surface->Vertices();
        Bounds = {v[0].x, v[0].z, v[0].x, v[0].z};
        for (const Vec3& p : v) {
            Bounds.x = std::min(Bounds.x, p.x);
            Bounds.y = std::min(Bounds.y, p.z);
            Bounds.z = std::max(Bounds.z, p.x);
            Bounds.w = std::max(Bounds.w, p.z);
        }
    }
    isRevived = !canRevive;
    if (ui) ui->theGame = this;

    eng::Ref<BloodyFactory> self(this);
    Huggy* lead = Hunter(0);
    float pace = std::min(huggySpeedMax, 1 + huggySpeedPerSeason * static_cast<float>(GlobalController::SeasonIndex));
    humanLayers_.assign(ListHumans.size(), {});
    downAt_.assign(ListHumans.size(), -1);
    for (size_t i = 0; i < ListHumans.size(); ++i) {
        Human* h = Hider(i);
        if (!h) continue;
        h->SetUp(true);
        Settle(h);
        h->Role = CharacterRole::None;
        if (lead) {
            Vec3 d = lead->GetTransform().Position() - h->GetTransform().Position();
            d.y = 0;
            if (d.SqrLength() > 1e-6f) h->GetTransform().SetRotation(eng::Quat::LookRotation(d.Normalized()));
        }
        h->OnDeath = [self](HyperCharacter* c) {
            if (self) self->OnHumanDeath(static_cast<Human*>(c));
        };
        if (!ListHuggyWuggys.empty())
            h->Enemy = ListHuggyWuggys[static_cast<size_t>(eng::Rng().Range(0, static_cast<int>(ListHuggyWuggys.size())))];
        eng::Ref<Human> hider(h);
        h->OnGetRescued = [self, hider] {
            if (self && hider) self->OnHumanRescued(hider.Get());
        };
        humanLayers_[i].root = h->GetObject()->Layer();
        humanLayers_[i].body = h->nontriggerCollider ? h->nontriggerCollider->GetObject()->Layer() : humanLayers_[i].root;
    }
    for (size_t i = 0; i < ListHuggyWuggys.size(); ++i) {
        Huggy* g = Hunter(i);
        if (!g) continue;
        g->SetUp(true);
        Settle(g);
        g->Role = CharacterRole::None;
        g->MoveSpeed *= pace;
        if (osiCanvas) g->ShowOffscreenIndicator(*osiCanvas);
    }
    MoveCamera(*this, "ArriveReady", camReady.Get(), 0.5f, false, [self] {
        if (self) self->OnRoleOption();
    });
    if (ui) {
        ui->UpdateHumanCaught(0);
        ui->Intro(GameIconSprite, GameTitle);
    }
}

void BloodyFactory::OnRoleOption() {
    roleWanted_ = true;
    Update();
}

void BloodyFactory::Update() {
    // The role panel waits for the in-game screen: the home screen takes its own tap first.
    if (!roleWanted_ || roleShown_ || playerRole_ != CharacterRole::None || !InPlay()) return;
    roleShown_ = true;
    if (ui) ui->ShowRoleOption();
}

void BloodyFactory::ChooseRole(int role) {
    if (playerRole_ != CharacterRole::None || StageBase::Over()) return;
    bool killer = role == static_cast<int>(CharacterRole::Killer);
    HyperCharacter* p = killer ? static_cast<HyperCharacter*>(Hunter(0)) : static_cast<HyperCharacter*>(Hider(0));
    if (!p) return;
    playerRole_ = killer ? CharacterRole::Killer : CharacterRole::Hide;
    Player = p;
    p->Type = CharacterType::Player;
    // The stick steers the player's agent a stride ahead, so it keeps to the hall's floor, round
    // the walls and machines, as every other character does.
    p->MoveMode = MoveMode::NavigationAgent;
    p->SetIndicatorActive(true);
    // A hider wears the saved skin; the lead huggy keeps its own fur.
    p->SetUp(!killer);
    if (!killer) p->Role = CharacterRole::Hide;
    p->MoveSpeedScale = speedMultiplier;
    StageBase* stage = StageBase::Instance();
    if (stage && stage->CurrentStage != StageScreen::InGame)
        stage->StartLevel();
    else
        StartLevel();
    if (ui) {
        if (killer) ui->ShowHunterHint();
        ui->OnRoleSelected(startCountdown);
    }
    StopCoroutine("CoStartHiding");
    StartCoroutine("CoStartHiding", CoStartHiding());
}

eng::Co BloodyFactory::CoStartHiding() {
    co_await eng::Wait(0.5f);
    for (size_t i = 0; i < ListHumans.size(); ++i) {
        Human* h = Hider(i);
        if (!h || h->CurrentState == CharacterState::Die) continue;
        h->Role = CharacterRole::Hide;
        if (h->Type == CharacterType::AI) h->StartMoving();
    }
}

void BloodyFactory::SpeedUp(float speed) {
    speedMultiplier = speed > 0 ? speed : 1;
    ChooseRole(static_cast<int>(CharacterRole::Hide));
}

void BloodyFactory::WatchAdsSpeedUp(float speed) {
    if (playerRole_ != CharacterRole::None || StageBase::Over()) return;
    if (GlobalController* g = GlobalController::Instance())
        g->ShowRewardedVideo([self = eng::Ref<BloodyFactory>(this), speed] {
            if (self) self->SpeedUp(speed);
        });
}

void BloodyFactory::WatchAdsChooseRole(int role) {
    if (playerRole_ != CharacterRole::None || StageBase::Over()) return;
    if (GlobalController* g = GlobalController::Instance())
        g->ShowRewardedVideo([self = eng::Ref<BloodyFactory>(this), role] {
            if (self) self->ChooseRole(role);
        });
}

void BloodyFactory::StartLevel() {
    HyperCharacter* p = Player.Get();
    if (playerRole_ == CharacterRole::None || !p) return;  // the home screen's tap: the role panel comes next
    eng::Ref<BloodyFactory> self(this);
    if (playerRole_ == CharacterRole::Hide) {
        MoveCamera(*this, "ArriveStart", camStart.Get(), 1, true, [self] {
            if (self) self->CamFollowPlayer();
        });
        CentreOn(p, 1);
    } else {
        MoveCamera(*this, "ArriveReadySeek", camReadySeek.Get(), 1, false, nullptr);
    }
}

void BloodyFactory::CamFollowPlayer() {
    if (StageBase::Over()) return;
    if (CameraController* cam = CameraController::Instance(); cam && Player) cam->FollowTarget(&Player->GetTransform(), false);
    IsLevelReady = true;
}

void BloodyFactory::StartGame() {
    if (StageBase::Over() || hunting_) return;
    hunting_ = true;
    if (SoundController* s = SoundController::Instance()) s->PlaySingle(sfxKillerLaugh.Get());
    for (size_t i = 0; i < ListHuggyWuggys.size(); ++i) {
        Huggy* g = Hunter(i);
        if (!g) continue;
        g->Role = CharacterRole::Killer;
        if (g->Type == CharacterType::AI) g->StartMoving();
    }
    if (playerRole_ == CharacterRole::Killer) {
        eng::Ref<BloodyFactory> self(this);
        MoveCamera(*this, "ArriveStartSeek", camStartSeek.Get(), 0.5f, false, [self] {
            if (self) self->CamFollowPlayer();
        });
        CentreOn(Player.Get(), 0.5f);
    }
    if (ui) ui->StartClock(stageDuration);
}

void BloodyFactory::UpdateDots() {
    if (ui) ui->UpdateHumanCaught(numHumansCaught);
}

void BloodyFactory::OnHumanDeath(Human* h) {
    if (!h) return;
    ++numHumansCaught;
    UpdateDots();
    for (size_t i = 0; i < ListHumans.size(); ++i)
        if (Hider(i) == h) downAt_[i] = static_cast<float>(eng::GameClock().Time());
    int all = static_cast<int>(ListHumans.size());
    // Once the ending has begun (or the stage took its result) the outcome stands: a huggy's
    // swing that lands as the clock runs out must not call back a win or offer a revive that
    // would freeze the game under a display already gone.
    if (h == Player.Get() && (isRevivalPending || StageBase::Over())) return;
    if (h->Type == CharacterType::AI) {
        // Out of the hunters' sight while it lies there.
        h->GetObject()->SetLayerRecursively(eng::Layers::NameToLayer("DeathGround"));
        if (numHumansCaught < all || isRevivalPending) return;
        Finish(playerRole_ == CharacterRole::Killer);
        return;
    }
    if (isRevived && !isRevivalPending) h->GetObject()->SetLayerRecursively(eng::Layers::NameToLayer("DeathGround"));
    Finish(false);
}

void BloodyFactory::OnHumanRescued(Human* h) {
    numHumansCaught = std::max(0, numHumansCaught - 1);
    UpdateDots();
    for (size_t i = 0; i < ListHumans.size(); ++i) {
        if (Hider(i) != h) continue;
        downAt_[i] = -1;
        // Back in the hunt: seen again, and its next catch counts again.
        h->GetObject()->SetLayerRecursively(humanLayers_[i].root);
        if (h->nontriggerCollider) h->nontriggerCollider->GetObject()->SetLayer(humanLayers_[i].body);
    }
    eng::Ref<BloodyFactory> self(this);
    h->OnDeath = [self](HyperCharacter* c) {
        if (self) self->OnHumanDeath(static_cast<Human*>(c));
    };
}

void BloodyFactory::FixedUpdate() {
    if (!hunting_ || StageBase::Over()) return;
    float now = static_cast<float>(eng::GameClock().Time());
    for (size_t i = 0; i < ListHumans.size(); ++i) {
        Human* h = Hider(i);
        if (!h || downAt_[i] < 0) continue;
        if (!h->IsCaged()) {
            if (now - downAt_[i] >= cageDelay && h->CurrentState == CharacterState::Die) h->CageWhereItLies();
            continue;
        }
        // The player waiting on the revive offer is not let out by a passer-by.
        if (h == Player.Get() && isRevivalPending) continue;
        Vec3 cage = h->CagePoint();
        for (size_t j = 0; j < ListHumans.size(); ++j) {
            Human* r = Hider(j);
            if (!r || r == h || Down(r) || r->Role != CharacterRole::Hide) continue;
            if (FlatDistance(r->GetTransform().Position(), cage) > rescueRadius) continue;
            h->GetRescued();
            PlaySfx(sfxRescue.Get(), 1, r == Player.Get() ? 1 : 2);
            if (r == Player.Get()) Haptic(eng::HapticKind::Success);
            break;
        }
    }
    // The steering player's feet are heard like everyone's.
    HyperCharacter* p = Player.Get();
    if (playerRole_ == CharacterRole::Hide && p && p->CurrentState == CharacterState::Move) {
        stepTimer_ += eng::GameClock().DeltaTime();
        if (stepTimer_ >= stepSeconds) {
            stepTimer_ = 0;
            PlaySound(nullptr, p);
        }
    }
}

void BloodyFactory::TimeUp() {
    if (isRevivalPending || StageBase::Over()) return;
    int all = static_cast<int>(ListHumans.size());
    if (playerRole_ == CharacterRole::Killer) {
        // Not more than half caught: the hunt is lost (and may be bought back).
        Finish(KillerWinsAtTimeOut(numHumansCaught, all));
    } else if (playerRole_ == CharacterRole::Hide) {
        if (numHumansCaught >= all) return;
        for (size_t i = 0; i < ListHuggyWuggys.size(); ++i)
            if (Huggy* g = Hunter(i)) g->Stop();
        Finish(true);
    }
}

void BloodyFactory::Finish(bool win) {
    StopCoroutine("CoOnEnd");
    StartCoroutine("CoOnEnd", CoOnEnd(win));
}

eng::Co BloodyFactory::CoOnEnd(bool win) {
    isRevivalPending = true;
    HyperCharacter* p = Player.Get();
    if (p && p->CurrentState != CharacterState::Die) p->Stop();
    if (!win && !isRevived) {
        isRevived = true;
        // The offer stops the game's time while it is up.
        if (ui && ui->canvasRevive) {
            ui->ShowRevivalOption();
            co_return;
        }
    }
    IsLevelReady = false;
    eng::Log::Info("bloody factory: the %s %s with %d of %d humans caught", playerRole_ == CharacterRole::Killer ? "huggy" : "hider",
                   win ? "wins" : "loses", numHumansCaught, static_cast<int>(ListHumans.size()));
    co_await eng::WaitReal(0.5f);
    if (win) {
        PlayConfetti(*this);
        if (HyperCharacter* q = Player.Get()) q->Celebrate();
        Haptic(eng::HapticKind::Success);
    } else {
        Haptic(eng::HapticKind::Failure);
    }
    if (ui) ui->Hide();
    if (StageBase* stage = StageBase::Instance()) stage->End(win);
}

void BloodyFactory::WatchAdsRevive() {
    if (StageBase::Over()) return;
    if (GlobalController* g = GlobalController::Instance())
        g->ShowRewardedVideo([self = eng::Ref<BloodyFactory>(this)] {
            if (self) self->Revive();
        });
}

void BloodyFactory::Revive() {
    if (StageBase::Over() || !isRevivalPending) return;
    if (ui) ui->HideRevivalOption();
    if (StageBase* stage = StageBase::Instance()) stage->SetBloodAlertActive(false);
    // The ending is called off: the hunt goes on, and a later ending may begin.
    isRevivalPending = false;
    HyperCharacter* p = Player.Get();
    if (!p) return;
    if (playerRole_ == CharacterRole::Hide) {
        if (auto* h = dynamic_cast<Human*>(p)) {
            h->GetRescued();
            h->ActivateShieldOn(reviveShield);
        }
    } else {
        p->CurrentState = CharacterState::Idle;
        p->PlayAnimState(CharacterAnimationState::Idle);
        if (ui) {
            // The time-out label goes with the time it announced.
            if (ui->timeOutText) ui->timeOutText->GetObject()->SetActive(false);
            ui->StartClock(static_cast<int>(reviveSeconds));
        }
    }
    p->UnToss();
    IsLevelReady = true;
}

void BloodyFactory::SkipRevive() {
    if (ui) ui->HideRevivalOption();
    if (StageBase::Over()) return;
    Finish(false);
}

void BloodyFactory::HandleJoystickControl(eng::Vec2 delta) {
    HyperCharacter* p = Player.Get();
    if (!p || p->CurrentState == CharacterState::Win || p->CurrentState == CharacterState::Stunned ||
        p->CurrentState == CharacterState::Die)
        return;
    p->HandleControl(delta);
    // At the player's own pace, the bought speed included.
    if (eng::NavMeshAgent* nav = p->Agent(); nav && nav->Enabled()) nav->speed = p->MoveSpeed * p->MoveSpeedScale;
}

void BloodyFactory::HandleJoystickRelease() {
    if (HyperCharacter* p = Player.Get()) p->OnRelease(0);
}

}  // namespace game
