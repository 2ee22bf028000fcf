/*
 * Runs the candy race from set-up to its last shots. SetUp scatters the crowd, shortens the red
 * spells and lays the bombs; StartLevel moves the camera, and CoStart then starts the light cycle
 * and the clock and sets IsLevelReady, which Update waits for. From there the cycle drives the
 * level through OnSpell, OnTurnAway, OnWarning and Execute, while Update watches the player during
 * red. When the display's clock runs out it calls StopLevel, which ends the cycle and, if the
 * player is still up, starts the time-out shots.
 */
#include "minigames/course/red_light_candy/red_light_candy.h"

#include <algorithm>

#include "audio/audio_clip.h"
#include "characters/guard.h"
#include "core/random.h"
#include "core/world.h"
#include "frame/camera_controller.h"
#include "frame/data_controller.h"
#include "frame/kit/canvas_match.h"
#include "frame/kit/clock.h"
#include "frame/kit/finish.h"
#include "frame/sound_controller.h"
#include "frame/stage.h"
#include "frame/touch_input.h"
#include "frame/ui_progress.h"
#include "minigames/course/doll/light_signs.h"
#include "ui/joystick.h"
#include "ui/widgets.h"

namespace game {

using eng::Vec3;

namespace {

// With no data controller, or a negative saved count, this reads as 0: no bombs, no skins for the
// crowd.
int SavedCycleCount() {
    DataController* data = DataController::Instance();
    return data ? std::max(0, data->Data.LevelCycleCount) : 0;
}

// The doll has caught the player: the touch surface lets go and takes no more touches.
void SilenceTouch() {
    if (TouchInput* touch = TouchInput::Instance()) {
        touch->ReleaseFinger();
        touch->SetLive(false);
    }
}

}  // namespace

// ---- RedLightGreenLightCandy

void RedLightGreenLightCandy::Serialize(eng::Archive& a) {
    // The quoted keys are the names content uses, so renaming one cuts its data off from the
    // field. Only playerCharacter is required here; the other references are tested for null
    // before use.
    LightCycleLevel::Serialize(a);
    a("duration", duration);
    a("camInitPlaceholder", camInitPlaceholder);
    a("camStartPlaceholder", camStartPlaceholder);
    a("listGuards", listGuards);
    a.Required("playerCharacter", playerCharacter);
    a("redLight", redLight);
    a("sfxCounting", sfxCounting);
    a("bombsCountRange", bombsCountRange);
    a("bombsCountMax", bombsCountMax);
    a("bombTemplate", bombTemplate);
    a("ground", ground);
    a("maxTimeRangeChangeRatio", maxTimeRangeChangeRatio);
    a("timeRangeChangeRatio", timeRangeChangeRatio);
}

// One tenth more per saved cycle up to the cap: with a cap of 2, count 3 gives 1.3 and count 10 or
// above gives 2.
float RedLightGreenLightCandy::CycleRatio(float maxRatio, int levelCycleCount) {
    return std::min(maxRatio, 1 + static_cast<float>(levelCycleCount) / 10);
}

// The whole part of (1 + count / 10) x drawn, worked in whole numbers: in floats 1.3 x 10 comes
// out a hair under 13.
int RedLightGreenLightCandy::BombCount(int drawn, int max, int levelCycleCount) {
    // Count 3 with 4 drawn gives 13 * 4 / 10 = 5. The 10LL makes the product 64-bit, and a
    // negative max is raised to 0 so that clamp's bounds stay in order.
    if (levelCycleCount <= 0 || drawn <= 0) return 0;
    long long n = (10LL + levelCycleCount) * drawn / 10;
    return static_cast<int>(std::clamp<long long>(n, 0, std::max(0, max)));
}

// The song is sung out over the green spell, half a second short so it ends before she turns.
float RedLightGreenLightCandy::SongPitch(float clipSeconds, float seconds) {
    // A spell of no length or a clip of half a second or less plays at normal pitch, which avoids
    // a division by zero and a pitch of zero or below. Written as negated tests, the checks catch
    // NaN too.
    if (!(seconds > 0) || !(clipSeconds > 0.5f)) return 1;
    return (clipSeconds - 0.5f) / seconds;
}

void RedLightGreenLightCandy::SetUp() {
    SingleLevelController::SetUp();
    int cycle = SavedCycleCount();
    HyperCharacter* player = playerCharacter.Get();
    if (StageBase* stage = StageBase::Instance()) stage->MainCharacter = player;
    if (doll) doll->level = this;
    // Replaces any link loaded from content. The clock stops the level through it, so it must be
    // set before StartClock's time runs out.
    if (redLight) redLight->theGame = this;
    if (CameraController* cam = CameraController::Instance(); cam && camInitPlaceholder)
        cam->MoveAndRotateTo(&camInitPlaceholder->GetTransform(), 0, 0, nullptr, false);

    // No death handler: the player's death ends the level through the character's own loss.
    if (player) player->SetUp(true);
    for (auto& c : listAICharacters) {
        if (!c) continue;
        eng::Transform& t = c->GetTransform();
        Vec3 p = t.LocalPosition();
        float dx = eng::Rng().Range(-10.0f, 10.0f);
        float dz = eng::Rng().Range(-5.0f, 5.0f);
        t.SetLocalPosition({p.x + dx, p.y, p.z + dz});
        // Four draws in nine (6 to 9) give a skin, and none do at cycle 0. The draw comes before
        // the cycle test, so the random sequence advances equally either way.
        bool withSkin = eng::Rng().RangeInclusive(1, 9) >= 6 && cycle > 0;
        c->SetUp(withSkin);
    }
    for (auto& g : listGuards)
        if (g) g->SetUp(false);

    // Overwrites the loaded ratio. At cycle 5 it is 1.5, so a red range of 3 to 6 seconds becomes
    // 2 to 4. The range is divided in place, so this must run once per level. A cap of zero or
    // less skips the division.
    timeRangeChangeRatio = CycleRatio(maxTimeRangeChangeRatio, cycle);
    if (timeRangeChangeRatio > 0) {
        redTimeRange.min /= timeRangeChangeRatio;
        redTimeRange.max /= timeRangeChangeRatio;
    }
    PlaceBombs(cycle);
}

void RedLightGreenLightCandy::PlaceBombs(int levelCycleCount) {
    if (levelCycleCount <= 0 || !bombTemplate || !ground) return;
    int n = BombCount(bombsCountRange.RandomValue(), bombsCountMax, levelCycleCount);
    eng::World& world = GetObject()->GetWorld();
    for (int i = 0; i < n; ++i)
        if (eng::Object* bomb = world.Instantiate(*bombTemplate, &ground->GetTransform())) bomb->SetActive(true);
    // Refreshed once, after the last copy hangs under the ground.
    ground->Refresh();
}

void RedLightGreenLightCandy::StartLevel() {
    SingleLevelController::StartLevel();
    // Holds a Ref instead of a bare pointer, so a callback that arrives after the level is gone
    // does nothing.
    auto start = [self = eng::Ref<RedLightGreenLightCandy>(this)] {
        if (self) self->StartCoroutine("CoStart", self->CoStart());
    };
    CameraController* cam = CameraController::Instance();
    if (cam && camStartPlaceholder)
        cam->MoveAndRotateTo(&camStartPlaceholder->GetTransform(), 1, 0.3f, start, false);
    else
        Invoke("CoStart", 1.3f, start);
}

eng::Co RedLightGreenLightCandy::CoStart() {
    co_await eng::Wait(1.0f);
    // The stage may have got its result during the wait; then nothing starts. Past this point the
    // coroutine never suspends, so the rest happens in one go.
    if (StageBase* stage = StageBase::Instance(); stage && stage->IsOver) co_return;
    StartLightCycle();
    for (auto& g : listGuards)
        if (g) g->ReserveShots(3);
    // The crowd sets off at the speeds it already has; new ones are drawn each time the doll turns
    // away.
    SetCrowdWalking(false);
    if (CameraController* cam = CameraController::Instance(); cam && playerCharacter)
        cam->FollowTarget(&playerCharacter->GetTransform(), false);
    if (redLight) {
        redLight->StartClock(duration);
        redLight->ShowTut();
    }
    if (TouchInput* touch = TouchInput::Instance()) touch->LendStick(redLight ? redLight->joystick.Get() : nullptr);
    // Set last, so Update ignores the player's movement until the cycle, clock and stick are
    // ready.
    IsLevelReady = true;
}

void RedLightGreenLightCandy::SetCrowdWalking(bool newSpeed) {
    for (auto& c : listAICharacters) {
        if (!InPlay(c.Get())) continue;
        // Gives a speed between 0.75 and 1.8. The random delay and slight sideways lean below keep
        // the crowd from moving as one block.
        if (newSpeed) c->MoveSpeed = eng::Rng().Range(0.5f, 1.2f) * 1.5f;
        float delay = eng::Rng().Range(0.0f, 0.5f);
        float x = eng::Rng().Range(-0.1f, 0.1f);
        float y = eng::Rng().Range(0.8f, 1.0f);
        c->MoveDelay(delay, {x, y});
    }
}

void RedLightGreenLightCandy::OnSpell(bool red, float seconds) {
    if (redLight) redLight->TurnLight(red, seconds);
    if (red) return;
    // Every green spell, the first too, stretches the song to end with it.
    const eng::AudioClip* song = sfxCounting.Get();
    if (song && SoundController::Instance())
        SoundController::Instance()->PlayMusic(song, false, SongPitch(song->Length(), seconds));
}

void RedLightGreenLightCandy::OnTurnAway() { SetCrowdWalking(true); }

void RedLightGreenLightCandy::OnWarning(bool on) {
    if (redLight) redLight->WarnTurning(on);
}

// More than two to shoot: the guards take the third on, and she the first two.
void RedLightGreenLightCandy::Execute() {
    if (listPlayersExecuted.size() > 2) GuardsShoot(2);
    // The minimum keeps the loop inside a list of one or none. With five caught she shoots entries
    // 0 and 1, and the guards draw from 2 to 4.
    size_t dollShots = std::min<size_t>(2, listPlayersExecuted.size());
    for (size_t i = 0; i < dollShots; ++i)
        if (doll) doll->Shoot(listPlayersExecuted[i].Get(), false);
}

void RedLightGreenLightCandy::GuardsShoot(size_t first) {
    size_t n = listPlayersExecuted.size();
    if (first >= n) return;
    for (auto& g : listGuards) {
        if (!g) continue;
        // The pick indexes the list unchecked, so it must stay below n. Guards draw independently:
        // two may choose the same target, and one whose pick is out of play holds fire instead of
        // drawing again.
        size_t pick = static_cast<size_t>(eng::Rng().Range(static_cast<int>(first), static_cast<int>(n)));
        HyperCharacter* target = listPlayersExecuted[pick].Get();
        if (InPlay(target)) g->ShootTarget(target);
    }
}

void RedLightGreenLightCandy::Update() {
    // Stands before the early return below because StopLevel clears IsLevelReady, and the display
    // must still be cleared after that. The flag makes it happen once.
    if (!hudCleared_)
        if (StageBase* stage = StageBase::Instance(); stage && stage->IsOver) {
            hudCleared_ = true;
            if (redLight) redLight->ClearPlayDisplay();
        }
    HyperCharacter* player = playerCharacter.Get();
    if (!IsLevelReady || !player || player->CurrentState != CharacterState::Move) return;
    if (redLight) redLight->HideTut();
    if (!isRedLight || !doll) return;
    // She needs no line of sight here: a crate hides nobody.
    SilenceTouch();
    doll->Shoot(player, false);
}

void RedLightGreenLightCandy::StopLevel() {
    SingleLevelController::StopLevel();
    StopLightCycle();
    if (redLight) redLight->Stop();
    // Ends Update's watch, so its shots cannot mix with the time-out shots.
    IsLevelReady = false;
    HyperCharacter* player = playerCharacter.Get();
    if (player && player->CurrentState == CharacterState::Win) PlayConfetti(*this);
    // A second StopLevel while the shots are running must not start them again. InPlay has to
    // reject null, as the player is dereferenced below.
    if (!InPlay(player) || IsCoroutineRunning("CoTimeOutShots")) return;
    // Out of time with the player still up: nobody walks on to the line any more.
    SilenceTouch();
    Freeze(*player);
    StartCoroutine("CoTimeOutShots", CoTimeOutShots(playerCharacter, false));
}

// Out of time the guards fire too, each at one of those still up.
void RedLightGreenLightCandy::OnTimeOutShots() {
    // Rebuilt from scratch, so targets left from an earlier red spell are not fired at again.
    listPlayersExecuted.clear();
    for (auto& c : listAICharacters)
        if (InPlay(c.Get())) listPlayersExecuted.push_back(c);
    GuardsShoot(0);
}

// ---- UIRedLightCandy

void UIRedLightCandy::Serialize(eng::Archive& a) {
    a("progress", progress);
    a("greenLight", greenLight);
    a("redLight", redLight);
    a("tut", tut);
    a("animClockBlinkin", animClockBlinkin);
    a("canvasScalers", canvasScalers);
    a("canvas", canvas);
    a("txtClock", txtClock);
    a("joystick", joystick);
    a("theGame", theGame);
}

void UIRedLightCandy::Awake() {
    MatchCanvasScalers(canvasScalers);
    if (animClockBlinkin) animClockBlinkin->SetEnabled(false);
    LightSigns{greenLight.Get(), redLight.Get(), progress.Get()}.Hide();
    HideTut();
    if (txtClock) txtClock->GetObject()->SetActive(false);
}

void UIRedLightCandy::StartClock(int seconds) {
    time = seconds;
    SecondsClock clock{txtClock, animClockBlinkin};
    clock.onRed = [] {
        if (StageBase* stage = StageBase::Instance()) stage->SetBloodAlertActive(true);
    };
    // The clock may outlive the display or the level, so both references are checked before
    // stopping.
    clock.onOut = [self = eng::Ref<UIRedLightCandy>(this)] {
        if (RedLightGreenLightCandy* g = self ? self->theGame.Get() : nullptr) g->StopLevel();
    };
    // Shown before the clock is moved into the coroutine, after which this local must not be used.
    clock.Show(time);
    if (progress) progress->GetObject()->SetActive(true);
    // Drops a clock already ticking, so a repeated call cannot leave two counting down.
    StopCoroutine("CoClockTick");
    StartCoroutine("CoClockTick", CoTickSeconds(std::move(clock), time));
}

void UIRedLightCandy::Stop() {
    if (StageBase* stage = StageBase::Instance()) stage->SetBloodAlertActive(false);
    // Once the ticking is stopped, a level that ended early is not stopped again by its clock.
    StopCoroutine("CoClockTick");
}

void UIRedLightCandy::TurnLight(bool isRed, float duration) {
    LightSigns{greenLight.Get(), redLight.Get(), progress.Get()}.Turn(isRed, duration);
}

// Only the green sign is handed over, so the warning leaves the red sign and the bar alone.
void UIRedLightCandy::WarnTurning(bool on) { LightSigns{greenLight.Get(), nullptr, nullptr}.Warn(on); }

void UIRedLightCandy::ShowTut() {
    if (tut) tut->SetActive(true);
}

void UIRedLightCandy::HideTut() {
    if (tut) tut->SetActive(false);
}

void UIRedLightCandy::ClearPlayDisplay() {
    if (animClockBlinkin) animClockBlinkin->SetEnabled(false);
    LightSigns{greenLight.Get(), redLight.Get(), progress.Get()}.Hide();
    if (txtClock) txtClock->GetObject()->SetActive(false);
    // Lifts the stick as a finger would, so that it is not left held under the result screens.
    if (joystick) joystick->PointerUp({});
    HideTut();
}

}  // namespace game
