#include "minigames/course/red_light/red_light.h"

#include <algorithm>
#include <string>

#include "audio/audio_clip.h"
#include "characters/guard.h"
#include "characters/weapons.h"
#include "minigames/course/red_light/doll_model.h"
#include "core/log.h"
#include "core/random.h"
#include "core/world.h"
#include "render/particles.h"
#include "frame/camera_controller.h"
#include "frame/constants.h"
#include "frame/global_controller.h"
#include "frame/sound_controller.h"
#include "frame/stage.h"
#include "frame/ui_progress.h"
#include "frame/ui_single_level.h"
#include "frame/visual_components.h"
#include "time/clock.h"
#include "tween/tween_props.h"
#include "ui/joystick.h"
#include "ui/widgets.h"

namespace game {

using eng::Vec2;
using eng::Vec3;

namespace {

float Draw(const FloatRange& r) { return eng::Rng().Range(r.min, r.max); }

bool InPlay(const HyperCharacter* c) {
    return c && c->CurrentState != CharacterState::Win && c->CurrentState != CharacterState::Die;
}

Vec3 AimOf(const HyperCharacter& c) {
    return c.HitPoint ? c.HitPoint->GetTransform().Position() : c.GetTransform().Position();
}

// Stunned characters keep whatever velocity they had: a frozen runner must not slide on.
void Freeze(HyperCharacter& c) {
    c.OnStunned();
    c.CurrentVelocity = {0, c.CurrentVelocity.y, 0};
}

void PlayMusic(const eng::AudioClip* clip) {
    if (clip && SoundController::Instance()) SoundController::Instance()->PlayMusic(clip, false, 1);
}

}  // namespace

// ---- Doll

void Doll::Serialize(eng::Archive& a) {
    a("eShoot", eShoot);
    a("bullet", bullet);
    a("head", head);
    a("animDuration", animDuration);
    a("muzzles", muzzles);
    a("sfxTurning", sfxTurning);
    a("sfxShot", sfxShot);
}

void Doll::Start() { FindParts(); }

void Doll::FindParts() {
    if (head && !muzzles.empty()) return;
    DollModel* model = GetObject() ? GetObject()->GetComponent<DollModel>() : nullptr;
    if (!model) return;
    if (!head) head = model->head;
    if (muzzles.empty()) muzzles = model->eyes;
}

void Doll::SetWatching(bool watching) {
    if (DollModel* model = GetObject() ? GetObject()->GetComponent<DollModel>() : nullptr) model->SetWatching(watching);
}

void Doll::TurnHead(std::function<void()> done) {
    FindParts();
    PlaySfx(sfxTurning.Get());
    IsDoneRotating = false;
    turnDone_ = std::move(done);
    auto finish = [self = eng::Ref<Doll>(this)] {
        if (!self) return;
        self->IsDoneRotating = true;
        if (auto cb = std::move(self->turnDone_)) cb();
    };
    if (!head) {
        finish();
        return;
    }
    eng::TweenRotateBy(head->GetTransform(), Vec3::Up(), 180, Draw(animDuration)).OnComplete(finish);
}

bool Doll::Faces(Vec3 point) {
    FindParts();
    if (!head || muzzles.empty() || !muzzles[0]) return true;
    // The eyes sit on the face: she faces a point that lies on their side of the head.
    Vec3 centre = head->GetTransform().Position();
    Vec3 eyes = muzzles[0]->GetTransform().Position() - centre, toPoint = point - centre;
    return eyes.x * toPoint.x + eyes.z * toPoint.z > 0;
}

bool Doll::CanSeeTarget(Vec3 point) {
    FindParts();
    if (muzzles.empty() || !muzzles[0]) return true;
    Vec3 eye = muzzles[0]->GetTransform().Position();
    Vec3 d = point - eye;
    float distance = d.Length();
    if (distance < 1e-4f) return true;
    hitInfo = {};
    if (!eng::Physics().Raycast(eye, d * (1 / distance), distance, eng::kAllLayers, hitInfo)) return true;
    return !hitInfo.collider || hitInfo.collider->GetObject()->tag != Constants::Tag::Obstacle;
}

void Doll::Shoot(HyperCharacter* target) {
    FindParts();
    // Whoever is over the line or already down is never fired at.
    if (!InPlay(target) || !CanSeeTarget(AimOf(*target))) return;
    target->OnRelease(0);
    if (target->CurrentState != CharacterState::Win && target->CurrentState != CharacterState::Stunned &&
        target->CurrentState != CharacterState::Die)
        Freeze(*target);
    if (!bullet || muzzles.empty()) return;
    eng::Object* muzzle = muzzles[static_cast<size_t>(eng::Rng().Range(0, static_cast<int>(muzzles.size())))].Get();
    if (!muzzle) return;
    Bullet* b = SpawnShot(*bullet, GetTransform().Parent(), muzzle->GetTransform(), eShoot.Get());
    PlaySfx(sfxShot.Get());
    if (!b) return;
    eng::Object* shot = b->GetObject();
    b->Activate(AimOf(*target), [shotRef = eng::Ref<eng::Object>(shot)] {
        if (eng::Object* o = shotRef.Get()) o->GetWorld().Destroy(o);
    }, target->GetInstanceID());
    // The bullet kills on contact; one that slips past a running target is made good when its
    // flight time is up, unless the level has stopped meanwhile.
    Invoke("Strike", b->GetArriveTime(target->GetTransform().Position()),
           [self = eng::Ref<Doll>(this), who = eng::Ref<HyperCharacter>(target)] {
               HyperCharacter* c = who.Get();
               if (!self || !InPlay(c)) return;
               SingleLevelController* owner = self->level.Get();
               if (!owner) owner = SingleLevelController::Current();
               if (owner && owner->IsLevelReady) c->GetHit({}, true);
           });
}

// ---- RedLightGreenLight

void RedLightGreenLight::Serialize(eng::Archive& a) {
    SingleLevelController::Serialize(a);
    a("duration", duration);
    a("camInitPlaceholder", camInitPlaceholder);
    a("camStartPlaceholder", camStartPlaceholder);
    a("listAICharacters", listAICharacters);
    a("listGuards", listGuards);
    a("playerCharacter", playerCharacter);
    a("redLight", redLight);
    a("doll", doll);
    a("redTimeRange", redTimeRange);
    a("greenTimeRange", greenTimeRange);
    a("sfxCountingGreen", sfxCountingGreen);
    a("sfxCountingRed", sfxCountingRed);
    a("maxTimeRangeChangeRatio", maxTimeRangeChangeRatio);
    a("timeRangeChangeRatio", timeRangeChangeRatio);
}

int RedLightGreenLight::SeasonDuration(int editorSeconds, int seasonIndex) {
    return std::max(30, editorSeconds - 5 * seasonIndex + 5);
}

float RedLightGreenLight::SeasonRatio(float maxRatio, int seasonIndex) {
    return std::min(maxRatio, 1 + static_cast<float>(seasonIndex - 1) / 10);
}

void RedLightGreenLight::SetUp() {
    SingleLevelController::SetUp();
    int season = GlobalController::SeasonIndex;
    duration = SeasonDuration(duration, season);
    HyperCharacter* player = playerCharacter.Get();
    if (StageBase* stage = StageBase::Instance()) stage->MainCharacter = player;
    if (doll) doll->level = this;

    CameraController* cam = CameraController::Instance();
    if (cam && camStartPlaceholder)
        cam->MoveAndRotateTo(&camStartPlaceholder->GetTransform(), 1, 0, [self = eng::Ref<RedLightGreenLight>(this)] {
            if (self) self->OnGameStart();
        }, false);
    else
        Invoke("OnGameStart", 1, [this] { OnGameStart(); });

    if (player) {
        player->SetUp(true);
        player->OnDeath = [this](HyperCharacter* c) { OnPlayerDeath(c); };
    }
    for (auto& c : listAICharacters) {
        if (!c) continue;
        eng::Transform& t = c->GetTransform();
        Vec3 p = t.LocalPosition();
        float dx = eng::Rng().Range(-10.0f, 10.0f);
        float dz = eng::Rng().Range(-5.0f, 5.0f);
        t.SetLocalPosition({p.x + dx, p.y, p.z + dz});
        bool withSkin = eng::Rng().RangeInclusive(1, 9) >= 6 && season >= 2;
        c->SetUp(withSkin);
    }
    for (auto& g : listGuards)
        if (g) g->SetUp(false);

    timeRangeChangeRatio = SeasonRatio(maxTimeRangeChangeRatio, season);
    if (timeRangeChangeRatio > 0) {
        redTimeRange.min /= timeRangeChangeRatio;
        redTimeRange.max /= timeRangeChangeRatio;
    }
    if (season >= 2 && !additionalLevelObjects.empty() && GameField) {
        size_t n = additionalLevelObjects.size();
        size_t i = static_cast<size_t>(season - 2) % n;
        if (additionalLevelObjects[i]) {
            eng::Object* extra = GetObject()->GetWorld().Instantiate(*additionalLevelObjects[i], &GameField->GetTransform());
            if (extra) extra->SetActive(true);
        }
    }
}

void RedLightGreenLight::OnGameStart() {
    IsLevelReady = true;
    IsReadyToStart = true;
    // While the home screen shows, its own buttons and touch surface take the touches (the tap that
    // starts the stage); the pad comes alive with the game.
    StageBase* stage = StageBase::Instance();
    bool inGame = !stage || stage->CurrentStage == StageScreen::InGame;
    if (redLight) {
        redLight->SetTutActive(0, true);
        redLight->SetTouchPadActive(inGame);
    }
    StartWhenStageStarted();
}

// The home screen's touch surface starts the stage, before or after the camera arrived: the game
// then starts without waiting for a second tap.
void RedLightGreenLight::StartWhenStageStarted() {
    StageBase* stage = StageBase::Instance();
    if (IsReadyToStart && stage && stage->CurrentStage == StageScreen::InGame && !stage->IsOver) OnStartLevelTap();
}

void RedLightGreenLight::OnStartLevelTap() {
    if (!IsReadyToStart) return;
    if (StageBase* stage = StageBase::Instance(); stage && stage->CurrentStage != StageScreen::InGame)
        stage->StartLevel();
    IsReadyToStart = false;
    if (redLight) {
        // Also when the start came from elsewhere (the home screen's surface): the pad steers from now on.
        redLight->levelStarted = true;
        redLight->SetTouchPadActive(true);
        redLight->SetTutActive(0, false);
    }
    nextDuration = Draw(greenTimeRange);
    Invoke("RedLight", nextDuration, [this] { RedLight(); });
    PlayMusic(sfxCountingGreen.Get());
    if (redLight) redLight->TurnLight(false, nextDuration);
    SetCrowdWalking();
    if (CameraController* cam = CameraController::Instance(); cam && playerCharacter)
        cam->FollowTarget(&playerCharacter->GetTransform(), false);
    if (redLight) redLight->StartClock(duration, this);
    IsLevelReady = true;
}

void RedLightGreenLight::SetCrowdWalking() {
    float speed = playerCharacter ? playerCharacter->MoveSpeed : 1.0f;
    for (auto& c : listAICharacters) {
        if (!InPlay(c.Get())) continue;
        c->MoveSpeed = speed * eng::Rng().Range(0.5f, 1.2f);
        float delay = eng::Rng().Range(0.0f, 0.5f);
        float x = eng::Rng().Range(-0.1f, 0.1f);
        float y = eng::Rng().Range(0.8f, 1.0f);
        c->MoveDelay(delay, {x, y});
    }
}

void RedLightGreenLight::RedLight() {
    if (!IsLevelReady) return;
    listPlayersExecuted.clear();
    for (auto& c : listAICharacters) {
        if (!c) continue;
        int r = eng::Rng().RangeInclusive(0, 99);
        if (r >= 21 && r <= 39 && InPlay(c.Get())) listPlayersExecuted.push_back(c);
        else c->OnRelease(eng::Rng().Range(0.0f, 0.4f));
    }
    PlayMusic(sfxCountingRed.Get());
    if (!doll) return;
    if (redLight) redLight->WarnTurning(true);
    doll->TurnHead([this] {
        if (redLight) redLight->WarnTurning(false);
        if (!IsLevelReady) return;
        isRedLight = true;
        if (doll) doll->SetWatching(true);
        nextDuration = Draw(redTimeRange);
        Invoke("GreenLight", nextDuration, [this] { GreenLight(); });
        if (redLight) redLight->TurnLight(true, nextDuration);
        for (auto& c : listPlayersExecuted)
            if (c && doll) doll->Shoot(c.Get());
    });
}

void RedLightGreenLight::GreenLight() {
    isRedLight = false;
    if (doll) doll->SetWatching(false);
    PlayMusic(sfxCountingGreen.Get());
    SetCrowdWalking();
    if (!doll) return;
    doll->TurnHead([this] {
        if (!IsLevelReady) return;
        greenTimeRange.min /= 1.1f;
        greenTimeRange.max /= 1.1f;
        nextDuration = Draw(greenTimeRange);
        Invoke("RedLight", nextDuration, [this] { RedLight(); });
        if (redLight) redLight->TurnLight(false, nextDuration);
    });
}

void RedLightGreenLight::Update() {
    StartWhenStageStarted();
    if (!hudCleared_)
        if (StageBase* stage = StageBase::Instance(); stage && stage->IsOver) {
            hudCleared_ = true;
            if (redLight) redLight->ClearPlayDisplay();
        }
    if (!IsLevelReady || !isRedLight) return;
    HyperCharacter* player = playerCharacter.Get();
    if (!player || player->CurrentState != CharacterState::Move || !doll) return;
    if (!doll->CanSeeTarget(AimOf(*player))) return;
    if (redLight) {
        redLight->ReleaseStick();
        redLight->SetTouchPadActive(false);
    }
    doll->Shoot(player);
}

void RedLightGreenLight::OnControlDrag(Vec2 direction) {
    if (HyperCharacter* player = playerCharacter.Get()) player->HandleControl(direction);
}

void RedLightGreenLight::OnPlayerDeath(HyperCharacter*) {
    StopCoroutine("CoOnEnd");
    StartCoroutine("CoOnEnd", CoOnEnd());
}

eng::Co RedLightGreenLight::CoOnEnd() {
    co_await eng::Wait(2.0f);
    if (isRevived || IsTimeOut) {
        if (StageBase* stage = StageBase::Instance()) stage->End(false);
        co_return;
    }
    isRevived = true;
    eng::GameClock().SetTimeScale(0);
    frozeTime_ = true;
    if (redLight) redLight->ShowRevivalOption();
}

void RedLightGreenLight::WatchAdsRevive() {
    if (GlobalController* g = GlobalController::Instance())
        g->ShowRewardedVideo([self = eng::Ref<RedLightGreenLight>(this)] {
            if (self) self->Revive();
        });
}

void RedLightGreenLight::Revive() {
    if (redLight) {
        redLight->AddTime(10);
        redLight->HideRevivalOption();
    }
    if (HyperCharacter* player = playerCharacter.Get()) {
        player->Revive();
        player->CurrentState = CharacterState::Idle;
        player->CurrentVelocity = {};
        player->PlayAnimState(CharacterAnimationState::Idle);
    }
    ResumeTime();
    if (redLight) redLight->SetTouchPadActive(true);
    if (StageBase* stage = StageBase::Instance()) stage->SetBloodAlertActive(false);
}

void RedLightGreenLight::SkipRevive() {
    if (redLight) redLight->HideRevivalOption();
    ResumeTime();
    StopCoroutine("CoOnEnd");
    StartCoroutine("CoOnEnd", CoOnEnd());
    if (GlobalController::SeasonIndex == 3)
        if (GlobalController* g = GlobalController::Instance()) g->ShowInterstitial();
}

void RedLightGreenLight::ResumeTime() {
    frozeTime_ = false;
    eng::TweenEngine()
        .TweenFloat(eng::Id{}, [] { return eng::GameClock().TimeScale(); },
                    [](float s) { eng::GameClock().SetTimeScale(s); }, 1, 0.4f)
        .SetDelay(0.2f)
        .SetRealTime();
}

void RedLightGreenLight::OnDestroy() {
    // A level torn down while the revive offer froze time must not leave the next one frozen.
    if (frozeTime_) eng::GameClock().SetTimeScale(1);
}

void RedLightGreenLight::StopLevel() {
    SingleLevelController::StopLevel();
    CancelInvoke("RedLight");
    CancelInvoke("GreenLight");
    if (redLight) {
        redLight->Stop();
        redLight->ReleaseStick();
    }
    IsLevelReady = false;
    HyperCharacter* player = playerCharacter.Get();
    if (player && player->CurrentState == CharacterState::Win && eConfetti) {
        eConfetti->SetActive(true);
        std::vector<eng::ParticleSystem*> bursts;
        eConfetti->GetComponentsInChildren(bursts, true);
        for (eng::ParticleSystem* ps : bursts) ps->Play();
    }
    if (!player || !InPlay(player) || !IsTimeOut) return;
    // Out of time: the player may not walk on to a win. A seen player is shot (and its death ends
    // the level lost); one hidden from the doll loses at once.
    if (redLight) redLight->SetTouchPadActive(false);
    Freeze(*player);
    bool seen = doll && doll->CanSeeTarget(AimOf(*player));
    if (!seen)
        if (StageBase* stage = StageBase::Instance()) stage->End(false);
    StartCoroutine("CoTimeOutShots", CoTimeOutShots());
}

eng::Co RedLightGreenLight::CoTimeOutShots() {
    if (!doll) co_return;
    // Out of time while she looked away: she turns to the field before she fires.
    while (doll && doll->IsTurning()) co_await eng::NextFrame();
    if (doll && playerCharacter && !doll->Faces(playerCharacter->GetTransform().Position())) {
        doll->TurnHead(nullptr);
        while (doll && doll->IsTurning()) co_await eng::NextFrame();
    }
    if (!doll) co_return;
    if (HyperCharacter* player = playerCharacter.Get(); InPlay(player)) doll->Shoot(player);
    for (auto& c : listAICharacters)
        if (InPlay(c.Get())) doll->Shoot(c.Get());
}

// ---- UIBlink

void UIBlink::OnEnable() {
    eng::Object* o = GetObject();
    if (auto* text = o->GetComponent<eng::Text>()) {
        text->color.a = 1;
        text->FadeAlpha(low, period).SetEase(eng::Ease::InOutSine).SetLoopsYoyo().SetRealTime();
    } else if (auto* image = o->GetComponent<eng::Image>()) {
        image->color.a = 1;
        image->FadeAlpha(low, period).SetEase(eng::Ease::InOutSine).SetLoopsYoyo().SetRealTime();
    }
}

void UIBlink::OnDisable() {
    eng::Object* o = GetObject();
    if (auto* text = o->GetComponent<eng::Text>()) {
        eng::TweenEngine().KillTarget(text->GetId());
        text->color.a = 1;
    } else if (auto* image = o->GetComponent<eng::Image>()) {
        eng::TweenEngine().KillTarget(image->GetId());
        image->color.a = 1;
    }
}

// ---- UIRedLight

void UIRedLight::Serialize(eng::Archive& a) {
    a("progress", progress);
    a("greenLight", greenLight);
    a("redLight", redLight);
    a("tut", tut);
    a("animClockBlinkin", animClockBlinkin);
    a("canvasScalers", canvasScalers);
    a("canvas", canvas);
    a("canvasRevive", canvasRevive);
    a("btnSkipRevive", btnSkipRevive);
    a("joystick", joystick);
    a("txtClock", txtClock);
    a("game", game);
    a("touchPad", touchPad);
}

void UIRedLight::Awake() {
    bool matchWidth = GlobalController::IsUIMatchWidth();
    for (auto& scaler : canvasScalers)
        if (scaler) scaler->matchWidthOrHeight = matchWidth ? 0.0f : 1.0f;
    if (animClockBlinkin) animClockBlinkin->SetEnabled(false);
    WarnTurning(false);
    if (greenLight) greenLight->SetActive(false);
    if (redLight) redLight->SetActive(false);
    for (auto& t : tut)
        if (t) t->SetActive(false);
    if (canvasRevive) {
        canvasRevive->alpha = 0;
        canvasRevive->interactable = canvasRevive->blocksRaycasts = false;
    }
    if (btnSkipRevive) btnSkipRevive->SetActive(false);
    if (txtClock) txtClock->GetObject()->SetActive(false);
    if (progress) progress->GetObject()->SetActive(false);
    // Deaf until the level is ready to start: touches during the camera's travel reach the scene.
    SetTouchPadActive(false);
}

std::string UIRedLight::ClockText(int seconds) {
    std::string digits = std::to_string(seconds);
    if (digits.size() < 2) digits = "0" + digits;
    return "00:" + digits;
}

void UIRedLight::StartClock(int seconds, RedLightGreenLight* owner) {
    time = seconds;
    game = owner;
    if (txtClock) {
        txtClock->GetObject()->SetActive(true);
        txtClock->text = ClockText(time);
    }
    if (progress) progress->GetObject()->SetActive(true);
    StopCoroutine("CoClockTick");
    StartCoroutine("CoClockTick", CoClockTick());
}

eng::Co UIRedLight::CoClockTick() {
    for (;;) {
        co_await eng::Wait(1.0f);
        --time;
        if (time < 0) {
            if (RedLightGreenLight* g = game.Get()) {
                g->IsTimeOut = true;
                g->StopLevel();
            }
            co_return;
        }
        if (txtClock) {
            txtClock->text = ClockText(time);
            if (time == 10) txtClock->color = {1, 0, 0, 1};
        }
        if (time == 10)
            if (StageBase* stage = StageBase::Instance()) stage->SetBloodAlertActive(true);
        if (time == 0 && animClockBlinkin) animClockBlinkin->SetEnabled(true);
    }
}

void UIRedLight::Stop() {
    if (StageBase* stage = StageBase::Instance()) stage->SetBloodAlertActive(false);
    StopCoroutine("CoClockTick");
}

void UIRedLight::WarnTurning(bool on) {
    if (!greenLight) return;
    if (UIBlink* blink = greenLight->GetComponentInChildren<UIBlink>(true)) blink->SetEnabled(on);
}

void UIRedLight::ClearPlayDisplay() {
    SetTouchPadActive(false);
    WarnTurning(false);
    if (animClockBlinkin) animClockBlinkin->SetEnabled(false);
    for (eng::Object* o : {greenLight.Get(), redLight.Get(), txtClock ? txtClock->GetObject() : nullptr,
                           progress ? progress->GetObject() : nullptr})
        if (o) o->SetActive(false);
    for (auto& t : tut)
        if (t) t->SetActive(false);
}

void UIRedLight::TurnLight(bool isRed, float duration) {
    if (greenLight) greenLight->SetActive(!isRed);
    if (redLight) redLight->SetActive(isRed);
    if (progress) progress->SetProgress(isRed ? 1.0f : 0.0f, 0, duration, nullptr);
}

void UIRedLight::SetTutActive(int index, bool on) {
    if (index >= 0 && index < static_cast<int>(tut.size()) && tut[static_cast<size_t>(index)])
        tut[static_cast<size_t>(index)]->SetActive(on);
}

void UIRedLight::SetTouchPadActive(bool on) {
    padLive_ = on;
    if (touchPad) touchPad->raycastTarget = on;
}

void UIRedLight::ShowRevivalOption() {
    if (btnSkipRevive) btnSkipRevive->SetActive(false);
    FadeRevivePanel(canvasRevive.Get(), true);
    StopCoroutine("CoShowSkipRevive");
    StartCoroutine("CoShowSkipRevive", ShowAfterRealTime(btnSkipRevive, 3.0f));
}

void UIRedLight::HideRevivalOption() {
    StopCoroutine("CoShowSkipRevive");
    FadeRevivePanel(canvasRevive.Get(), false);
}

void UIRedLight::ReleaseStick() {
    // The finger that held the pad no longer does, even if it is still down.
    finger_.Release();
    if (joystick) joystick->PointerUp({});
    StageBase* stage = StageBase::Instance();
    SingleLevelController* level = SingleLevelController::Current();
    if (!stage || stage->CurrentStage != StageScreen::InGame || !stage->MainCharacter) return;
    if (!level || !level->IsLevelReady) return;
    stage->MainCharacter->OnRelease(0);
}

void UIRedLight::OnPointerDown(const eng::PointerEvent& e) {
    if (!padLive_ || !finger_.Take(e.finger)) return;
    RedLightGreenLight* g = game.Get();
    if (g && g->IsReadyToStart) {
        levelStarted = true;
        g->OnStartLevelTap();
    }
    if (!levelStarted) return;
    if (joystick) joystick->PointerDown(e.position);
    // A finger held still walks on toward the finish; a drag then steers.
    if (g) g->OnControlDrag({0, 1});
}

void UIRedLight::OnBeginDrag(const eng::PointerEvent& e) {
    if (!padLive_ || !joystick || !finger_.Follows(e.finger)) return;
    joystick->SetEnabled(true);
    joystick->PointerUp(e.position);
    joystick->PointerDown(e.position);
}

void UIRedLight::OnDrag(const eng::PointerEvent& e) {
    if (!padLive_ || !joystick || !finger_.Follows(e.finger)) return;
    joystick->Drag(e.position);
    if (levelStarted)
        if (RedLightGreenLight* g = game.Get()) g->OnControlDrag(joystick->Direction());
}

void UIRedLight::OnEndDrag(const eng::PointerEvent&) {}

void UIRedLight::OnPointerUp(const eng::PointerEvent& e) {
    if (!finger_.Lift(e.finger)) return;
    if (joystick) joystick->PointerUp(e.position);
    ReleaseStick();
}

}  // namespace game
