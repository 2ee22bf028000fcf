/*
 * Stands between the player and the level: the level tells it what to show, and it sends back the
 * chosen mode and the swipes. The mode choice moves through three latches: wanted, then shown once
 * play is on, then taken. Only when its fade-out ends does the level hear the mode and do the
 * icons and the counter appear. A swipe counts only while the touch pad is active, and is turned
 * into reference pixels on its way to the level.
 */
#include "minigames/skill/marble_play/ui_marble_play.h"

#include <string>

#include "frame/global_controller.h"
#include "frame/kit/canvas_match.h"
#include "frame/kit/revive_offer.h"
#include "frame/stage.h"
#include "minigames/skill/marble_play/marble_play.h"
#include "tween/tween_props.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace game {

namespace {
constexpr float kModeFade = 0.3f;   // seconds
constexpr float kIconPop = 0.3f;    // seconds
const eng::Color kCountDone{0, 1, 0, 1};

// Having no stage counts as playing, so the display still works where none exists.
bool InPlay() {
    StageBase* stage = StageBase::Instance();
    return !stage || stage->IsPlaying();
}
}  // namespace

void UIMarblePlay::Serialize(eng::Archive& a) {
    a("theGame", theGame);
    a("marblesField", marblesField);
    a("marbles", marbles);
    a("tut", tut);
    a("canvasScalers", canvasScalers);
    a("canvas", canvas);
    a("txtCount", txtCount);
    a("countField", countField);
    a("txtCompliment", txtCompliment);
    a("canvasRevive", canvasRevive);
    a("canvasModeOption", canvasModeOption);
    a("btnSkipRevive", btnSkipRevive);
    a.Required("panel", panel);
    a("multiplier", multiplier);
}

void UIMarblePlay::Awake() {
    MatchCanvasScalers(canvasScalers);
    if (!canvas) canvas = GetObject()->GetComponent<eng::Canvas>();
    HideAllHints(tut);
    // Read before UpdateMarbles can set an icon's scale to zero, since this is the size its pop
    // grows back to. The first icon's x scale serves for the whole row.
    if (marbles[0]) marbleScale = marbles[0]->GetTransform().LocalScale().x;
    if (marblesField) marblesField->SetActive(false);
    if (countField) countField->SetActive(false);
    if (txtCompliment) txtCompliment->GetObject()->SetActive(false);
    if (eng::CanvasGroup* g = canvasModeOption.Get()) {
        g->alpha = 0;
        g->interactable = g->blocksRaycasts = false;
    }
    if (ReviveOffer* offer = Offer(); offer && !btnSkipRevive) btnSkipRevive = offer->btnSkip;
    if (btnSkipRevive) btnSkipRevive->SetActive(false);
}

ReviveOffer* UIMarblePlay::Offer() const { return ReviveOffer::On(canvasRevive.Get(), btnSkipRevive.Get()); }

float UIMarblePlay::PixelsPerUnit() const {
    float s = canvas ? canvas->ScaleFactorUsed() : 1;
    // OnEndDrag divides by this, so a scale of zero or close to it falls back to 1.
    return s > 1e-4f ? s : 1;
}

void UIMarblePlay::Update() {
    // The home screen and the result screens under this display take their own touches.
    bool playing = InPlay();
    if (panel) panel->raycastTarget = playing;
    // Picks up a request made before play began. The modeShown_ latch keeps this from starting the
    // fade again on every frame.
    if (modeWanted_ && !modeShown_ && playing) FadeInModeOption();
}

void UIMarblePlay::ShowModeOption() {
    modeWanted_ = true;
    if (InPlay()) FadeInModeOption();
}

void UIMarblePlay::FadeInModeOption() {
    // Set before the panel is looked up, so a display without one does not try again each frame.
    modeShown_ = true;
    eng::CanvasGroup* g = canvasModeOption.Get();
    if (!g) return;
    eng::TweenEngine().KillTarget(g->GetId());
    g->GetObject()->SetActive(true);
    // The buttons take taps only once the panel is fully in, and IsModeOptionShown stays false
    // until then.
    g->Fade(1, kModeFade).OnComplete([g] { g->interactable = g->blocksRaycasts = true; });
}

bool UIMarblePlay::IsModeOptionShown() const {
    const eng::CanvasGroup* g = canvasModeOption.Get();
    return g && g->GetObject()->ActiveInHierarchy() && g->interactable && g->blocksRaycasts && g->alpha > 0.99f;
}

void UIMarblePlay::WatchVideoForHackerMode() {
    if (modeTaken_) return;
    // The callback holds a Ref and checks it, because the display may be gone by the time the
    // video ends. The choice then goes through OnModeChosen like a button's, so a mode taken
    // meanwhile still wins.
    if (GlobalController* g = GlobalController::Instance())
        g->ShowRewardedVideo([self = eng::Ref<UIMarblePlay>(this)] {
            if (self) self->OnModeChosen(2);
        });
}

void UIMarblePlay::OnModeChosen(int mode) {
    // One choice a level: a second tap while the panel fades changes nothing.
    if (modeTaken_) return;
    modeTaken_ = true;
    eng::Ref<UIMarblePlay> self(this);
    // Runs when the fade-out ends, or at once when there is no panel to fade. It checks self first
    // because the display may have gone during the fade.
    auto chosen = [self, mode] {
        if (!self) return;
        if (eng::CanvasGroup* g = self->canvasModeOption.Get()) g->interactable = g->blocksRaycasts = false;
        if (MarblePlay* game = self->theGame.Get()) game->OnModeChosen(mode);
        // The holders of the two extra icons show in the hacker mode only.
        for (int i : {5, 6})
            if (eng::Object* icon = self->marbles[static_cast<size_t>(i)].Get(); icon && icon->GetTransform().Parent())
                icon->GetTransform().Parent()->GetObject()->SetActive(mode == 2);
        if (self->marblesField) self->marblesField->SetActive(true);
        if (self->countField) self->countField->SetActive(true);
    };
    eng::CanvasGroup* g = canvasModeOption.Get();
    if (!g) {
        chosen();
        return;
    }
    // Stops a fade-in that is still running, so two tweens do not pull the panel's alpha in
    // opposite directions.
    eng::TweenEngine().KillTarget(g->GetId());
    g->Fade(0, kModeFade).OnComplete(chosen);
}

void UIMarblePlay::UpdateMarbles(int shotsTotal, int numMarblesIn, int numMarblesTotal) {
    if (eng::Text* t = txtCount.Get()) {
        t->text = std::to_string(numMarblesIn) + "/" + std::to_string(numMarblesTotal);
        if (numMarblesIn >= numMarblesTotal) t->color = kCountDone;
    }
    for (int i = 0; i < kIcons; ++i) {
        eng::Object* icon = marbles[static_cast<size_t>(i)].Get();
        if (!icon) continue;
        // Icons go out from the front of the row: with shotsTotal at 2, icons 0 and 1 hide while 2
        // to 6 show.
        bool shown = i >= shotsTotal;
        // Only an icon coming back from hidden pops, so repeated updates leave those already
        // showing alone. Its scale is zeroed before SetActive below, so it does not flash at full
        // size first.
        if (shown && !icon->ActiveSelf()) {
            eng::Transform& t = icon->GetTransform();
            eng::TweenEngine().KillTarget(icon->GetId());
            t.SetLocalScale(eng::Vec3::Zero());
            eng::TweenLocalScale(t, eng::Vec3::One() * marbleScale, kIconPop).SetEase(eng::Ease::OutBack);
        }
        icon->SetActive(shown);
    }
}

void UIMarblePlay::SetTutActive(int index, bool isActive) { SetHintActive(tut, index, isActive); }

void UIMarblePlay::ShowRevivalOption() {
    if (ReviveOffer* offer = Offer()) offer->Show();
}

void UIMarblePlay::HideRevivalOption() {
    if (ReviveOffer* offer = Offer()) offer->Hide();
}

void UIMarblePlay::ShowCompliment(const std::string& compliment) {
    eng::Text* t = txtCompliment.Get();
    if (!t) return;
    t->text = compliment;
    eng::Transform& tr = t->GetTransform();
    t->GetObject()->SetActive(true);
    // A compliment still popping is stopped, so the new one grows from zero without two tweens on
    // one scale.
    eng::TweenEngine().KillTarget(t->GetObject()->GetId());
    tr.SetLocalScale(eng::Vec3::Zero());
    eng::TweenLocalScale(tr, eng::Vec3::One(), 0.4f).SetEase(eng::Ease::OutBack);
}

void UIMarblePlay::OnBeginDrag(const eng::PointerEvent& e) {
    if (!isTouchPadActive) return;
    isDrag = true;
    // From where the finger went down: the stretch it moved before the drag was recognised is
    // part of the swipe, or every flick would come out weaker than it was swiped.
    pressPos = e.pressPosition;
}

void UIMarblePlay::OnEndDrag(const eng::PointerEvent& e) {
    if (!isDrag || !isTouchPadActive) return;
    isDrag = false;
    // With a scale factor of 2, a swipe of 300 screen pixels reaches the level as 150 reference
    // pixels. The multiplier is passed beside it, not applied here.
    if (MarblePlay* game = theGame.Get()) game->OnSwipe((e.position - pressPos) / PixelsPerUnit(), multiplier);
}

}  // namespace game
