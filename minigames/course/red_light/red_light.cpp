/*
 * Runs one round of the doll game, from the camera's arrival to the result, and the display that
 * steers it. SetUp fits the level to the season and sends the camera in; OnGameStart opens the
 * start, and OnStartLevelTap, reached from the pad or from Update, sets off lights, crowd and
 * clock. Under a red light Update has the doll shoot a moving player she can see, and the death
 * leads through CoOnEnd to a revive offer or a loss. The clock ends the round through IsTimeOut
 * and StopLevel.
 */
#include "minigames/course/red_light/red_light.h"

#include <algorithm>
#include <string>

#include "audio/audio_clip.h"
#include "characters/guard.h"
#include "core/random.h"
#include "core/world.h"
#include "frame/camera_controller.h"
#include "frame/global_controller.h"
#include "frame/kit/canvas_match.h"
#include "frame/kit/clock.h"
#include "frame/kit/finish.h"
#include "frame/kit/hints.h"
#include "frame/kit/revive_offer.h"
#include "frame/kit/touch_pad.h"
#include "frame/sound_controller.h"
#include "frame/stage.h"
#include "frame/ui_progress.h"
#include "minigames/course/doll/light_signs.h"
#include "ui/joystick.h"
#include "ui/widgets.h"

namespace game {

using eng::Vec2;
using eng::Vec3;

namespace {

void PlayMusic(const eng::AudioClip* clip) {
    if (clip && SoundController::Instance()) SoundController::Instance()->PlayMusic(clip, false, 1);
}

}  // namespace

// ---- RedLightGreenLight

void RedLightGreenLight::Serialize(eng::Archive& a) {
    LightCycleLevel::Serialize(a);
    a("duration", duration);
    a("camInitPlaceholder", camInitPlaceholder);
    a("camStartPlaceholder", camStartPlaceholder);
    a("listGuards", listGuards);
    a.Required("playerCharacter", playerCharacter);
    a("redLight", redLight);
    a("sfxCountingGreen", sfxCountingGreen);
    a("sfxCountingRed", sfxCountingRed);
    a("maxTimeRangeChangeRatio", maxTimeRangeChangeRatio);
    a("timeRangeChangeRatio", timeRangeChangeRatio);
}

// Five seconds less per season, down to a floor of 30: an editor value of 60 gives 60 in season 1,
// 55 in season 2, and 30 from season 7 on.
int RedLightGreenLight::SeasonDuration(int editorSeconds, int seasonIndex) {
    return std::max(30, editorSeconds - 5 * seasonIndex + 5);
}

// A tenth more per season up to the cap: with maxRatio 2, season 1 gives 1, season 3 gives 1.2,
// and season 11 and later give 2.
float RedLightGreenLight::SeasonRatio(float maxRatio, int seasonIndex) {
    return std::min(maxRatio, 1 + static_cast<float>(seasonIndex - 1) / 10);
}

void RedLightGreenLight::SetUp() {
    SingleLevelController::SetUp();
    int season = GlobalController::SeasonIndex;
    // Replaces the loaded value, as the red range is scaled in place further down; SetUp is
    // therefore to run once per loaded level, or the season would be applied twice.
    duration = SeasonDuration(duration, season);
    HyperCharacter* player = playerCharacter.Get();
    if (StageBase* stage = StageBase::Instance()) stage->MainCharacter = player;
    if (doll) doll->level = this;

    CameraController* cam = CameraController::Instance();
    // Either way OnGameStart follows: from the camera's move, or by a timer when there is no
    // camera or no target. The callback holds a Ref because the level may be gone by then.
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
        // Four of the nine draws (6 to 9) give a skin, from season 2 on. The draw comes first, so
        // season 1 uses up random numbers for it too.
        bool withSkin = eng::Rng().RangeInclusive(1, 9) >= 6 && season >= 2;
        c->SetUp(withSkin);
    }
    for (auto& g : listGuards)
        if (g) g->SetUp(false);

    timeRangeChangeRatio = SeasonRatio(maxTimeRangeChangeRatio, season);
    // A ratio above 1 shortens the red spells: 1.2 turns a bound of 6 seconds into 5. With a cap
    // of zero or less the ratio is unfit to divide by, and the range stays as loaded.
    if (timeRangeChangeRatio > 0) {
        redTimeRange.min /= timeRangeChangeRatio;
        redTimeRange.max /= timeRangeChangeRatio;
    }
    if (season >= 2 && !additionalLevelObjects.empty() && GameField) {
        size_t n = additionalLevelObjects.size();
        // Season 2 takes the first object and later seasons go round the list: with three objects,
        // season 4 takes the third and season 5 the first again.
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
    // The stage may have started while the camera was still travelling; then the game begins here
    // and the hint just shown goes off again.
    StartWhenStageStarted();
}

// The home screen's touch surface starts the stage, before or after the camera arrived: the game
// then starts without waiting for a second tap.
void RedLightGreenLight::StartWhenStageStarted() {
    StageBase* stage = StageBase::Instance();
    // Update asks this each frame; OnStartLevelTap clears IsReadyToStart, so later frames do not
    // start the level again.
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
    StartLightCycle();
    PlayMusic(sfxCountingGreen.Get());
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
        // Speeds follow the player's: with a MoveSpeed of 2 the crowd walks at 1 to 2.4. Speeds
        // and delays are drawn at the start and again each time the doll turns away.
        c->MoveSpeed = speed * eng::Rng().Range(0.5f, 1.2f);
        float delay = eng::Rng().Range(0.0f, 0.5f);
        float x = eng::Rng().Range(-0.1f, 0.1f);
        float y = eng::Rng().Range(0.8f, 1.0f);
        c->MoveDelay(delay, {x, y});
    }
}

void RedLightGreenLight::OnSpell(bool red, float seconds) {
    if (redLight) redLight->TurnLight(red, seconds);
}

void RedLightGreenLight::OnTurnToWatch() { PlayMusic(sfxCountingRed.Get()); }

void RedLightGreenLight::OnTurnAway() {
    PlayMusic(sfxCountingGreen.Get());
    SetCrowdWalking();
}

void RedLightGreenLight::OnWarning(bool on) {
    if (redLight) redLight->WarnTurning(on);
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
    // Standing still is what saves the player: any state but Move ends the check here, before the
    // doll's sight is asked for.
    if (!player || player->CurrentState != CharacterState::Move || !doll) return;
    if (!doll->CanSeeTarget(AimOf(*player))) return;
    if (redLight) {
        // The stick is let go and the pad shut before the shot, so a finger still down can't steer
        // on; Revive opens the pad again.
        redLight->ReleaseStick();
        redLight->SetTouchPadActive(false);
    }
    doll->Shoot(player);
}

void RedLightGreenLight::OnControlDrag(Vec2 direction) {
    if (HyperCharacter* player = playerCharacter.Get()) player->HandleControl(direction);
}

void RedLightGreenLight::OnPlayerDeath(HyperCharacter*) {
    // A run already waiting is dropped first, so two endings can't overlap.
    StopCoroutine("CoOnEnd");
    StartCoroutine("CoOnEnd", CoOnEnd());
}

// The first death brings the offer after two seconds and the coroutine ends there, leaving the
// outcome to WatchAdsRevive or SkipRevive. isRevived is set when the offer is made, not when it is
// taken, so the next run, from a second death or from SkipRevive, waits two seconds and ends the
// stage lost. After a timeout there is no offer.
eng::Co RedLightGreenLight::CoOnEnd() {
    co_await eng::Wait(2.0f);
    if (!isRevived && !IsTimeOut) {
        isRevived = true;
        if (redLight && redLight->canvasRevive) {
            redLight->ShowRevivalOption();
            co_return;
        }
    }
    // A display without a revive offer has nothing to wait for.
    if (StageBase* stage = StageBase::Instance()) stage->End(false);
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
        // Brought back at rest: a player left in Move under a red light would be shot again as
        // soon as Update found it in the doll's sight.
        player->CurrentState = CharacterState::Idle;
        player->CurrentVelocity = {};
        player->PlayAnimState(CharacterAnimationState::Idle);
    }
    if (redLight) redLight->SetTouchPadActive(true);
    if (StageBase* stage = StageBase::Instance()) stage->SetBloodAlertActive(false);
}

void RedLightGreenLight::SkipRevive() {
    if (redLight) redLight->HideRevivalOption();
    StopCoroutine("CoOnEnd");
    StartCoroutine("CoOnEnd", CoOnEnd());
    if (GlobalController::SeasonIndex == 3)
        if (GlobalController* g = GlobalController::Instance()) g->ShowInterstitial();
}

void RedLightGreenLight::StopLevel() {
    SingleLevelController::StopLevel();
    StopLightCycle();
    if (redLight) {
        redLight->Stop();
        // Has to come before IsLevelReady is cleared below: ReleasePlayer ignores a release once
        // the level isn't ready, and the player would not be told to stop.
        redLight->ReleaseStick();
    }
    IsLevelReady = false;
    HyperCharacter* player = playerCharacter.Get();
    if (player && player->CurrentState == CharacterState::Win) PlayConfetti(*this);
    if (!player || !InPlay(player) || !IsTimeOut) return;
    // Out of time: the player may not walk on to a win. A seen player is shot (and its death ends
    // the level lost); one hidden from the doll loses at once.
    if (redLight) redLight->SetTouchPadActive(false);
    Freeze(*player);
    // A seen player's death goes through CoOnEnd, where IsTimeOut rules out the revive offer and
    // the stage ends lost.
    bool seen = doll && doll->CanSeeTarget(AimOf(*player));
    if (!seen)
        if (StageBase* stage = StageBase::Instance()) stage->End(false);
    StartCoroutine("CoTimeOutShots", CoTimeOutShots(playerCharacter, true));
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
    MatchCanvasScalers(canvasScalers);
    if (animClockBlinkin) animClockBlinkin->SetEnabled(false);
    LightSigns{greenLight.Get(), redLight.Get(), progress.Get()}.Hide();
    HideAllHints(tut);
    if (ReviveOffer* offer = Offer(); offer && !btnSkipRevive) btnSkipRevive = offer->btnSkip;
    if (btnSkipRevive) btnSkipRevive->SetActive(false);
    if (txtClock) txtClock->GetObject()->SetActive(false);
    if (TouchPad* pad = TouchPad::On(touchPad.Get(), joystick.Get())) {
        if (!joystick) joystick = pad->joystick;
        pad->onPress = [this](const eng::PointerEvent&) { return OnPadPress(); };
        pad->onDrag = [this](Vec2 direction, float) { OnPadDrag(direction); };
        pad->onRelease = [this] { ReleasePlayer(); };
    }
    // Deaf until the level is ready to start: touches during the camera's travel reach the scene.
    SetTouchPadActive(false);
}

TouchPad* UIRedLight::Pad() const { return touchPad ? touchPad->GetObject()->GetComponent<TouchPad>() : nullptr; }

ReviveOffer* UIRedLight::Offer() const { return ReviveOffer::On(canvasRevive.Get(), btnSkipRevive.Get()); }

std::string UIRedLight::ClockText(int seconds) { return SecondsClock::Text(seconds); }

void UIRedLight::StartClock(int seconds, RedLightGreenLight* owner) {
    time = seconds;
    game = owner;
    SecondsClock clock{txtClock, animClockBlinkin};
    clock.onRed = [] {
        if (StageBase* stage = StageBase::Instance()) stage->SetBloodAlertActive(true);
    };
    clock.onOut = [self = eng::Ref<UIRedLight>(this)] {
        if (RedLightGreenLight* g = self ? self->game.Get() : nullptr) {
            // Set before StopLevel, which reads it to tell a timeout from other endings and would
            // otherwise return without settling the player's fate.
            g->IsTimeOut = true;
            g->StopLevel();
        }
    };
    clock.Show(time);
    if (progress) progress->GetObject()->SetActive(true);
    // Ends an earlier count, so a restart doesn't leave two coroutines ticking.
    StopCoroutine("CoClockTick");
    StartCoroutine("CoClockTick", CoTickSeconds(std::move(clock), time));
}

void UIRedLight::Stop() {
    if (StageBase* stage = StageBase::Instance()) stage->SetBloodAlertActive(false);
    StopCoroutine("CoClockTick");
}

void UIRedLight::WarnTurning(bool on) { LightSigns{greenLight.Get(), nullptr, nullptr}.Warn(on); }

void UIRedLight::ClearPlayDisplay() {
    SetTouchPadActive(false);
    if (animClockBlinkin) animClockBlinkin->SetEnabled(false);
    LightSigns{greenLight.Get(), redLight.Get(), progress.Get()}.Hide();
    if (txtClock) txtClock->GetObject()->SetActive(false);
    HideAllHints(tut);
}

void UIRedLight::TurnLight(bool isRed, float duration) {
    LightSigns{greenLight.Get(), redLight.Get(), progress.Get()}.Turn(isRed, duration);
}

void UIRedLight::SetTutActive(int index, bool on) { SetHintActive(tut, index, on); }

void UIRedLight::SetTouchPadActive(bool on) {
    if (TouchPad* pad = Pad()) pad->SetLive(on);
}

bool UIRedLight::IsTouchPadActive() const {
    const TouchPad* pad = Pad();
    return pad && pad->IsLive();
}

void UIRedLight::ShowRevivalOption() {
    if (ReviveOffer* offer = Offer()) offer->Show();
}

void UIRedLight::HideRevivalOption() {
    if (ReviveOffer* offer = Offer()) offer->Hide();
}

void UIRedLight::ReleaseStick() {
    // Without a pad there is no stick to let go, but the player still has to stop.
    if (TouchPad* pad = Pad()) pad->ReleaseStick();
    else ReleasePlayer();
}

// Does nothing unless the stage is in game and the level ready, so a finger lifted on the home
// screen or after StopLevel leaves the character alone. The one stopped is the MainCharacter that
// SetUp handed to the stage.
void UIRedLight::ReleasePlayer() {
    StageBase* stage = StageBase::Instance();
    SingleLevelController* level = SingleLevelController::Current();
    if (!stage || stage->CurrentStage != StageScreen::InGame || !stage->MainCharacter) return;
    if (!level || !level->IsLevelReady) return;
    stage->MainCharacter->OnRelease(0);
}

// The press that starts the level also sets the player walking, since it runs on to the forward
// drag below. A press before the level is ready to start returns false and moves no one.
bool UIRedLight::OnPadPress() {
    RedLightGreenLight* g = game.Get();
    if (g && g->IsReadyToStart) {
        levelStarted = true;
        g->OnStartLevelTap();
    }
    if (!levelStarted) return false;
    // A finger held still walks on toward the finish; a drag then steers.
    if (g) g->OnControlDrag({0, 1});
    return true;
}

void UIRedLight::OnPadDrag(Vec2 direction) {
    if (levelStarted)
        if (RedLightGreenLight* g = game.Get()) g->OnControlDrag(direction);
}

}  // namespace game
