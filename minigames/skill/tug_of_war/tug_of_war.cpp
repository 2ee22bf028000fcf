/*
 * Runs the tug along z around one target, tugPosZ: the enemies' steady speed pushes it towards +z,
 * each tap pushes it towards -z, and the rope base eases after it. SetUp poses both teams and
 * settles the enemies' speed, so it must come before StartLevel, which opens play and sets them
 * heaving half a second later. Execute takes the result, throws the losers off and ends in
 * OnComplete or Fail. Both clear IsLevelReady, which halts Update and turns away a second result.
 */
#include "minigames/skill/tug_of_war/tug_of_war.h"

#include <algorithm>

#include "characters/character_anim.h"
#include "core/random.h"
#include "frame/camera_controller.h"
#include "frame/global_controller.h"
#include "frame/kit/finish.h"
#include "frame/sound_controller.h"
#include "frame/stage.h"
#include "minigames/skill/tug_of_war/tug_props.h"
#include "minigames/skill/tug_of_war/ui_tug_of_war.h"
#include "time/clock.h"

namespace game {

namespace {

// False for null too, so a caller may dereference the character once this passes.
bool Standing(const HyperCharacter* c) {
    return c && c->CurrentState != CharacterState::Win && c->CurrentState != CharacterState::Die;
}

// The heave: "speed" scales the pull clip (0 holds its first pose), the trigger (re)starts it.
void Pull(HyperCharacter& c, float speed) {
    CharAnimController* front = c.Anim();
    if (!front) return;
    if (eng::Animator* animator = front->GetAnimator()) animator->SetFloat("speed", speed);
    front->TriggerAnim("pull", 1);
}

}  // namespace

void TugOfWar::Serialize(eng::Archive& a) {
    SingleLevelController::Serialize(a);
    a.Required("camInitPlaceholder", camInitPlaceholder);
    a.Required("camOverPlaceholder", camOverPlaceholder);
    a("pointerSpeed", pointerSpeed);
    a("tapRate", tapRate);
    a.Required("tugBase", tugBase);
    a("tugMoveSpeed", tugMoveSpeed);
    a("powerAdd", powerAdd);
    a("maxTugMoveSpeed", maxTugMoveSpeed);
    a.Required("listAllyCharacters", listAllyCharacters);
    a.Required("listEnemyCharacters", listEnemyCharacters);
    a.Required("ui", ui);
    a.Required("rope", rope);
}

float TugOfWar::SeasonPull(float speed, float maxSpeed, int draw, int seasonIndex) {
    // Whole-number division makes the raise come in steps: a draw of 2 in season 11 gives 2 * 10 /
    // 20 = 1, which doubles the speed, while season 10 gives 18 / 20 = 0 and leaves it as it was.
    // The result is capped at maxSpeed.
    int raise = draw * (seasonIndex - 1) / 20;
    return std::min(speed * static_cast<float>(raise + 1), maxSpeed);
}

void TugOfWar::SetUp() {
    SingleLevelController::SetUp();
    MoveCamera(camInitPlaceholder.Get(), 0, nullptr);
    int season = GlobalController::SeasonIndex;
    for (size_t i = 0; i < listAllyCharacters.size(); ++i) {
        HyperCharacter* c = listAllyCharacters[i].Get();
        if (!c) continue;
        if (i == 0) {
            c->SetUp(true);
            c->SetIndicatorActive(false);
        } else {
            // Draws of 6 to 9 pass, four in nine, and only when the season index is above 1.
            bool withSkin = eng::Rng().RangeInclusive(1, 9) >= 6 && season > 1;
            c->SetUp(withSkin);
        }
        Pull(*c, 0);
    }
    for (auto& c : listEnemyCharacters) {
        if (!c) continue;
        c->SetUp(true);
        Pull(*c, 0);
    }
    if (ui) ui->SetUp(this, pointerSpeed);
    // The target starts where the base already stands, so the first Update does not make it jump.
    if (tugBase) tugPosZ = tugBase->GetTransform().LocalPosition().z;
    tugMoveSpeed = SeasonPull(tugMoveSpeed, maxTugMoveSpeed, eng::Rng().RangeInclusive(1, 2), season);
}

void TugOfWar::StartLevel() {
    SingleLevelController::StartLevel();
    IsLevelReady = true;
    StartCoroutine("CoStartLevel", CoStartLevel());
    // The home screen's tap starts the stage too: the display then begins as on its own first press.
    if (ui) ui->BeginPlay();
}

eng::Co TugOfWar::CoStartLevel() {
    co_await eng::Wait(0.5f);
    for (auto& ref : listEnemyCharacters) {
        HyperCharacter* c = ref.Get();
        if (!c) continue;
        // Each finished heave triggers the next, which keeps the enemies pulling. The Ref covers a
        // character that is gone when its animation ends.
        c->OnTugAnimDone = [who = eng::Ref<HyperCharacter>(c)] {
            if (CharAnimController* front = who ? who->Anim() : nullptr) front->TriggerAnim("pull", 1);
        };
        Pull(*c, 1);
    }
    currentTugSpeed = tugMoveSpeed;
}

void TugOfWar::OnTap() {
    float now = static_cast<float>(eng::GameClock().Time());
    // tapRate limits only how often the allies' heave restarts; the pull below counts for every
    // tap. At a tapRate of 0.2, taps at 1.0, 1.1 and 1.3 seconds restart it at 1.0 and 1.3, yet
    // all three move the target.
    if (now - lastTapTime > tapRate) {
        lastTapTime = now;
        for (auto& c : listAllyCharacters)
            if (Standing(c.Get())) Pull(*c, 1);
    }
    Haptic(eng::HapticKind::LightImpact);
    tugPosZ -= powerAdd * eng::GameClock().DeltaTime();
}

void TugOfWar::Update() {
    if (!IsLevelReady || !tugBase) return;
    tugPosZ += currentTugSpeed * eng::GameClock().DeltaTime();
    eng::Transform& t = tugBase->GetTransform();
    eng::Vec3 p = t.LocalPosition();
    // The base covers a fifth of the remaining gap each frame: 1 metre away, it moves 0.2, then
    // 0.16. This smooths the small jumps that taps make in the target.
    t.SetLocalPosition({p.x, 0, p.z + (tugPosZ - p.z) * 0.2f});
}

void TugOfWar::Execute(bool playerWins) {
    if (!IsLevelReady) return;
    if (playerWins) {
        // Enemies fly towards -z, the way the taps pull, and the allies below towards +z, the way
        // the enemies pull.
        ThrowOff(listEnemyCharacters, -50, -30);
        OnComplete();
    } else {
        ThrowOff(listAllyCharacters, 30, 50);
        Fail();
    }
    currentTugSpeed = 0;
    if (ui) ui->Stop();
    if (rope) rope->Break();
}

void TugOfWar::ThrowOff(std::vector<eng::Ref<HyperCharacter>>& team, float minForce, float maxForce) {
    for (auto& ref : team) {
        HyperCharacter* c = ref.Get();
        if (!c || c->CurrentState == CharacterState::Die) continue;
        // Marked before the toss, so another call skips this character and neither Standing nor a
        // celebration picks it up.
        c->CurrentState = CharacterState::Die;
        c->GetTransform().SetParent(&GetTransform(), true);
        c->Toss({0, 0, eng::Rng().Range(minForce, maxForce)}, false, true);
    }
}

void TugOfWar::Complete() {
    if (!IsLevelReady) return;
    IsLevelReady = false;
    // Here the celebration waits for the camera to arrive, and nobody is thrown off.
    MoveCamera(camOverPlaceholder.Get(), 1, [self = eng::Ref<TugOfWar>(this)] {
        if (self) self->OnComplete();
    });
}

void TugOfWar::OnComplete() {
    IsLevelReady = false;
    PlayConfetti(*this);
    for (auto& c : listAllyCharacters)
        if (c && c->CurrentState != CharacterState::Die) c->Celebrate();
    MoveCamera(camOverPlaceholder.Get(), 1, [] {});
    Haptic(eng::HapticKind::Success);
    StartCoroutine("CoEnd", CoEnd(true));
}

void TugOfWar::Fail() {
    if (!IsLevelReady) return;
    IsLevelReady = false;
    MoveCamera(camOverPlaceholder.Get(), 1, [] {});
    for (auto& c : listEnemyCharacters)
        if (c && c->CurrentState != CharacterState::Die) c->Celebrate();
    StartCoroutine("CoEnd", CoEnd(false));
    Haptic(eng::HapticKind::Failure);
}

eng::Co TugOfWar::CoEnd(bool win) {
    // Leaves a second for the toss and the celebration to be seen before the stage ends.
    co_await eng::Wait(1.0f);
    if (StageBase* stage = StageBase::Instance()) stage->End(win);
}

void TugOfWar::MoveCamera(eng::Object* placeholder, float delay, std::function<void()> arrived) {
    CameraController* cam = CameraController::Instance();
    if (cam && placeholder) cam->MoveAndRotateTo(&placeholder->GetTransform(), 1, delay, std::move(arrived), false);
}

}  // namespace game
