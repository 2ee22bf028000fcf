// The reusable head-up display of a mini-game: intro icon, role choice, countdown, play clock
// with its bar and time-out label, tutorial hints, the revive offer with a delayed skip button,
// and the on-screen stick that turns drags into steering calls on the mini-game. Built from the
// kit's pieces: the play clock, the revive offer and the touch pad.
#pragma once
#include <string>
#include <vector>

#include "core/archive.h"
#include "core/asset.h"
#include "core/ref.h"
#include "frame/kit/clock.h"
#include "time/co.h"
#include "ui/joystick.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace eng { class AudioClip; class AudioSource; }

namespace game {

class ReviveOffer;
class SingleLevelController;
class TouchPad;

class UISingleLevel : public eng::Behaviour<UISingleLevel>, public PlayClock {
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

protected:
    eng::Co CoCountdown();
    void ShowTimeOut();
    TouchPad* Pad() const;
    ReviveOffer* Offer() const;
    eng::AudioSource* asTick = nullptr;
};

}  // namespace game
