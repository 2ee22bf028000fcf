// The duel's head-up display, standing alone: the two score rows (one slot per point of the
// match, lit in the scorer's row), the turn and result announcements over each side, the hints,
// the reward choice and the slap meter. A panel over the screen takes the presses, each handled
// in this order: the start tap, the aim tap, the slap meter's tap.
#pragma once
#include <string>
#include <vector>

#include "core/archive.h"
#include "core/ref.h"
#include "frame/kit/hints.h"
#include "time/co.h"
#include "tween/tweens.h"
#include "ui/pointer.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace game {

class PaperDuel;

class UIPaperDuel : public eng::Component, public eng::PointerHandler {
public:
    eng::Ref<eng::RectTransform> slapMeter;  // the needle; its parent is the meter panel
    HintList tut;  // 0 aim, 1 choose a reward, 3 start
    eng::Ref<eng::CanvasGroup> canvasButtons;  // the two reward buttons
    std::vector<eng::Ref<eng::CanvasScaler>> canvasScalers;
    std::vector<eng::Ref<eng::Object>> playerWinPapers;      // winGoal point icons, the player's row
    std::vector<eng::Ref<eng::Object>> challengerWinPapers;  // and Red's
    eng::Ref<eng::Canvas> canvas;
    eng::Ref<PaperDuel> theGame;
    std::vector<eng::Ref<eng::Text>> txtPlayers;  // 0 over the player, 1 over Red
    eng::Ref<eng::Image> panel;  // takes the presses while the level is played
    eng::Ref<eng::Object> score;  // both rows; shown once the home screen has gone
    bool isLevelStarted = false;
    bool isAiming = false;
    bool isRunningSlapMeter = false;
    eng::TweenId tweenID{};

    void Serialize(eng::Archive& a) override;
    void Awake() override;
    void Update() override;  // whether the panel listens and the score shows

    // Lights slot `winCount` of the scorer's row (turn 0 the player's, 1 Red's).
    void UpdateWinCount(int winCount, int turn);
    void StartAiming();
    void SetTutActive(int index, bool isActive);
    // Shows `announcement` on label `index` for 2 s.
    void AnnouncePlayerTurn(int index, const std::string& announcement);
    void SetButtonsActive(bool isActive);
    // The meter shows and its needle swings from side to side, a second each way.
    void StartSlapMeter();
    float NeedleAngle() const;  // signed degrees, 0 upright
    bool MeterShown() const;

    uint8_t HandledPointerKinds() const override { return kPress; }
    void OnPointerDown(const eng::PointerEvent& e) override;

protected:
    eng::Co CoDoSlap();
    eng::Co CoAutoHideAnnouncement(int index);

private:
    float swing_ = 0;  // the meter tween's value, degrees
};

}  // namespace game
