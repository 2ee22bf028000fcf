/*
 * Drives the duel's display and turns presses into calls on the duel. A press counts only while a
 * step is armed: StartAiming and StartSlapMeter set their own flags, and the start press reads the
 * duel's IsReadyToStart. OnPointerDown clears the flag or marks the start as taken before it calls
 * the duel, so one arming gives one call. The slap meter's tween writes swing_ to the needle until
 * a press stops it, and CoDoSlap then reads the angle back from the needle itself.
 */
#include "minigames/skill/duel/ui_paper_duel.h"

#include <cmath>

#include "frame/kit/canvas_match.h"
#include "frame/stage.h"
#include "minigames/skill/duel/paper_duel.h"
#include "tween/ease.h"
#include "tween/tween_props.h"

namespace game {

namespace {
constexpr float kNeedleSwing = 1;  // seconds from one side to the other

// Tweens already aimed at the object are killed first, so an earlier pop can't go on writing the
// scale. The pop ends at scale one whatever the scale was before, so don't use it on an object
// laid out at another size.
void Pop(eng::Object* o, float from) {
    if (!o) return;
    eng::Transform& t = o->GetTransform();
    eng::TweenEngine().KillTarget(o->GetId());
    t.SetLocalScale(eng::Vec3::One() * from);
    eng::TweenLocalScale(t, eng::Vec3::One(), 0.3f).SetEase(eng::Ease::OutBack);
}
}  // namespace

void UIPaperDuel::Serialize(eng::Archive& a) {
    a.Required("slapMeter", slapMeter);
    a("tut", tut);
    a.Required("canvasButtons", canvasButtons);
    a("canvasScalers", canvasScalers);
    a("playerWinPapers", playerWinPapers);
    a("challengerWinPapers", challengerWinPapers);
    a("canvas", canvas);
    a("theGame", theGame);
    a.Required("txtPlayers", txtPlayers);
    a.Required("panel", panel);
    a("score", score);
}

void UIPaperDuel::Awake() {
    MatchCanvasScalers(canvasScalers);
    if (!canvas) canvas = GetObject()->GetComponent<eng::Canvas>();
    HideAllHints(tut);
    for (auto* row : {&playerWinPapers, &challengerWinPapers})
        for (auto& icon : *row)
            if (icon) icon->SetActive(false);
    for (auto& label : txtPlayers)
        if (label) label->GetObject()->SetActive(false);
    if (slapMeter)
        if (eng::Transform* meter = slapMeter->GetTransform().Parent()) meter->GetObject()->SetActive(false);
    // Set outright, with no fade, and with raycasts off, so the unseen buttons can't take presses
    // meant for the panel.
    if (canvasButtons) {
        canvasButtons->alpha = 0;
        canvasButtons->interactable = canvasButtons->blocksRaycasts = false;
    }
}

void UIPaperDuel::Update() {
    // The home screen and the result screens under this display take their own touches.
    StageBase* stage = StageBase::Instance();
    if (panel) panel->raycastTarget = !stage || stage->IsPlaying();
    // The home screen's level bar and coins sit where the score does.
    if (score) {
        // Narrower than the panel's test: the score needs the InGame screen itself. With no stage
        // at all, both the score and the panel stay on.
        bool show = !stage || stage->CurrentStage == StageScreen::InGame;
        if (score->ActiveSelf() != show) score->SetActive(show);
    }
}

void UIPaperDuel::UpdateWinCount(int winCount, int turn) {
    auto& row = turn == 0 ? playerWinPapers : challengerWinPapers;
    // The count is a slot number from zero: with three icons, 0 to 2 light one and 3 is ignored.
    if (winCount < 0 || static_cast<size_t>(winCount) >= row.size() || !row[static_cast<size_t>(winCount)]) return;
    eng::Object* icon = row[static_cast<size_t>(winCount)].Get();
    icon->SetActive(true);
    Pop(icon, 2.2f);
}

void UIPaperDuel::StartAiming() { isAiming = true; }

void UIPaperDuel::SetTutActive(int index, bool isActive) { SetHintActive(tut, index, isActive); }

void UIPaperDuel::AnnouncePlayerTurn(int index, const std::string& announcement) {
    if (index < 0 || static_cast<size_t>(index) >= txtPlayers.size() || !txtPlayers[static_cast<size_t>(index)]) return;
    eng::Text* label = txtPlayers[static_cast<size_t>(index)].Get();
    label->text = announcement;
    label->GetObject()->SetActive(true);
    Pop(label->GetObject(), 0.4f);
    // One coroutine name per label, so a new announcement restarts its own two seconds without
    // touching the other label's. Without the stop, the older wait would hide the new text early.
    std::string name = "CoAutoHideAnnouncement" + std::to_string(index);
    StopCoroutine(name);
    StartCoroutine(name, CoAutoHideAnnouncement(index));
}

eng::Co UIPaperDuel::CoAutoHideAnnouncement(int index) {
    co_await eng::Wait(2.0f);
    // The index was range-checked before the coroutine started; the label is fetched again because
    // it may have gone during the wait.
    if (eng::Text* label = txtPlayers[static_cast<size_t>(index)].Get()) label->GetObject()->SetActive(false);
}

void UIPaperDuel::SetButtonsActive(bool isActive) {
    if (!canvasButtons) return;
    // Input switches at once and only the look fades, so buttons on their way out no longer take a
    // press.
    canvasButtons->interactable = canvasButtons->blocksRaycasts = isActive;
    canvasButtons->Fade(isActive ? 1.0f : 0.0f, 0.2f);
}

bool UIPaperDuel::MeterShown() const {
    eng::Transform* meter = slapMeter ? slapMeter->GetTransform().Parent() : nullptr;
    return meter && meter->GetObject()->ActiveInHierarchy();
}

// Folds the angle into -180 to 180, as the rotation may be read back as a full turn: 330 becomes
// -30. fmod keeps the sign, hence the second test: -200 becomes 160.
float UIPaperDuel::NeedleAngle() const {
    if (!slapMeter) return 0;
    float a = slapMeter->GetTransform().LocalEuler().z;
    a = std::fmod(a, 360.0f);
    if (a > 180) a -= 360;
    if (a < -180) a += 360;
    return a;
}

void UIPaperDuel::StartSlapMeter() {
    if (!slapMeter) return;
    eng::Transform& needle = slapMeter->GetTransform();
    if (eng::Transform* meter = needle.Parent()) {
        meter->GetObject()->SetActive(true);
        Pop(meter->GetObject(), 0.5f);
    }
    isRunningSlapMeter = true;
    needle.SetLocalEuler({0, 0, 90});
    // A second start would otherwise leave two tweens moving the same needle.
    eng::TweenEngine().Kill(tweenID);
    swing_ = -90;
    eng::Ref<eng::RectTransform> ref(slapMeter.Get());
    // The tween starts from swing_, so that must be set first; it then runs from -90 to 90 and
    // back until killed by its id. The needle is checked on each step in case it has gone.
    tweenID = eng::TweenEngine()
                  .TweenFloat(GetObject()->GetId(), [this] { return swing_; },
                              [this, ref](float a) {
                                  swing_ = a;
                                  if (ref) ref->GetTransform().SetLocalEuler({0, 0, a});
                              },
                              90.0f, kNeedleSwing)
                  .SetLoopsYoyo();
}

void UIPaperDuel::OnPointerDown(const eng::PointerEvent&) {
    PaperDuel* game = theGame.Get();
    if (!game) return;
    if (game->IsReadyToStart && !isLevelStarted) {
        // Not cleared again in this class, so the start tap is passed on once.
        isLevelStarted = true;
        game->OnStartLevelTap();
        return;
    }
    if (isAiming) {
        isAiming = false;
        game->OnAim();
        return;
    }
    if (isRunningSlapMeter) {
        isRunningSlapMeter = false;
        // Killing the tween leaves the needle at the angle it had when pressed, and that angle
        // decides the blow.
        eng::TweenEngine().Kill(tweenID);
        StartCoroutine("CoDoSlap", CoDoSlap());
    }
}

eng::Co UIPaperDuel::CoDoSlap() {
    // The stopped needle stays in view for half a second. Hiding its panel afterwards doesn't
    // change its local angle, so it can still be read below.
    co_await eng::Wait(0.5f);
    if (slapMeter)
        if (eng::Transform* meter = slapMeter->GetTransform().Parent()) meter->GetObject()->SetActive(false);
    if (PaperDuel* game = theGame.Get()) game->DoSlap(PaperDuel::SlapForceAt(NeedleAngle()));
}

}  // namespace game
