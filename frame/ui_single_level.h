// The reusable head-up display of a mini-game: intro icon, role choice, countdown, play clock
// with its bar and time-out label, tutorial hints, the revive offer with a delayed skip button,
// and the on-screen stick that turns drags into steering calls on the mini-game.
#pragma once
#include <vector>

#include "core/archive.h"
#include "core/asset.h"
#include "core/ref.h"
#include "ui/joystick.h"
#include "ui/rect_transform.h"
#include "ui/pointer.h"
#include "ui/widgets.h"

namespace eng { class AudioClip; class AudioSource; }

namespace game {

class SingleLevelController;

// The revive offer as every mini-game's display shows it. The panel fades in or out over 0.2 s
// of real time (the game's time is frozen meanwhile) and takes touches only once fully in; its
// skip button is shown by ShowAfterRealTime(button, 3), run as the owner's "CoShowSkipRevive".
void FadeRevivePanel(eng::CanvasGroup* panel, bool show);
eng::Co ShowAfterRealTime(eng::Ref<eng::Object> object, float seconds);

class UISingleLevel : public eng::Behaviour<UISingleLevel>, public eng::PointerHandler {
public:
    static constexpr const char* kTypeName = "UISingleLevel";

    eng::Ref<SingleLevelController> theGame;
    eng::Ref<eng::CanvasGroup> gameCover;
    eng::Ref<eng::Image> gameIcon;
    eng::Ref<eng::Text> txtGameTitle, txtClock, txtCountDown, txtDeathsCount, timeOutText;
    std::vector<eng::Ref<eng::Object>> tut;
    std::vector<eng::Ref<eng::CanvasScaler>> canvasScalers;
    eng::Ref<eng::Object> timer;
    eng::Ref<eng::Image> timeFill;
    eng::Ref<eng::Image> touchPad;
    eng::Asset<eng::AudioClip> sfxTick;
    eng::Ref<eng::FloatingJoystick> joystick;
    eng::Ref<eng::CanvasGroup> canvasRevive, canvasRoleOption;
    eng::Ref<eng::Object> btnSkipRevive;

    bool isLevelStarted = false;
    bool isTimeRunning = false;
    float totalMiliseconds = 0, seconds = 0, miliseconds = 0;
    int stageDuration = 0;
    int countdown = 0;

    void Serialize(eng::Archive& a) override;
    void Start() override;
    void Update() override;

    void Intro(const std::string& icon, const std::string& gameTitle);
    void ShowRoleOption();
    void OnRoleSelected(int startCountdown);
    void StartClock(int time);
    void Stop();
    void ShowTut(int index);
    void HideTut(int index);
    void ShowRevivalOption();
    void HideRevivalOption();

    void OnPointerDown(const eng::PointerEvent& e) override;
    void OnBeginDrag(const eng::PointerEvent& e) override;
    void OnDrag(const eng::PointerEvent& e) override;
    void OnPointerUp(const eng::PointerEvent& e) override;
    // A finger down while the display went away never reports its lift.
    void OnDisable() override { finger_.Release(); }

protected:
    eng::Co CoCountdown();
    eng::AudioSource* asTick = nullptr;
    eng::FingerLock finger_;  // the stick follows the first finger down
};

}  // namespace game
