/*
 * Turns taps on the full-screen pad into either the start of the stage or a left or right step,
 * and switches the hint button, revive offer and confetti as the level asks. Awake hides the
 * hints, the hint button and the skip button, and Update keeps the pad listening while the stage
 * plays. A tap is sorted by the level's IsLevelReady first; levelStarted then tells the very first
 * tap from those that come during a glow or a jump.
 */
#include "minigames/course/glass_bridge/ui_glass_bridge.h"

#include "frame/kit/canvas_match.h"
#include "frame/kit/revive_offer.h"
#include "frame/stage.h"
#include "minigames/course/glass_bridge/glass_bridge.h"
#include "render/particles.h"
#include "ui/ui_system.h"
#include "ui/widgets.h"

namespace game {

namespace {
constexpr float kHintButtonFade = 0.2f;  // seconds
}

void UIGlassBridge::Serialize(eng::Archive& a) {
    a("tut", tut);
    a("theGame", theGame);
    a.Required("touchPad", touchPad);
    a("eConfetti", eConfetti);
    a("canvasScalers", canvasScalers);
    a("canvas", canvas);
    a("canvasBtnHint", canvasBtnHint);
    a("canvasRevive", canvasRevive);
    a("btnSkipRevive", btnSkipRevive);
}

void UIGlassBridge::Awake() {
    MatchCanvasScalers(canvasScalers);
    if (!canvas) canvas = GetObject()->GetComponent<eng::Canvas>();
    HideAllHints(tut);
    if (eng::CanvasGroup* g = canvasBtnHint.Get()) {
        g->alpha = 0;
        g->interactable = g->blocksRaycasts = false;
    }
    // Takes over the offer's own skip button when the scene names none, so that the line below
    // hides whichever of the two is in use.
    if (ReviveOffer* offer = Offer(); offer && !btnSkipRevive) btnSkipRevive = offer->btnSkip;
    if (btnSkipRevive) btnSkipRevive->SetActive(false);
}

ReviveOffer* UIGlassBridge::Offer() const { return ReviveOffer::On(canvasRevive.Get(), btnSkipRevive.Get()); }

void UIGlassBridge::Update() {
    // The home screen and the result screens under this display take their own touches.
    StageBase* stage = StageBase::Instance();
    if (touchPad) touchPad->raycastTarget = !stage || stage->IsPlaying();
}

// On a screen 1080 wide, x = 539 gives 0 and x = 540 gives 1.
int UIGlassBridge::SideOf(float pixelX, float width) { return pixelX < width / 2 ? 0 : 1; }

void UIGlassBridge::OnPointerDown(const eng::PointerEvent& e) {
    GlassBridge* game = theGame.Get();
    if (!game) return;
    if (!game->IsLevelReady) {
        // The first tap starts the level; later ones while a jump or the glow runs do nothing.
        if (levelStarted) return;
        BeginPlay();
        if (StageBase* stage = StageBase::Instance()) stage->StartLevel();
        return;
    }
    game->OnChooseStep(SideOf(e.position.x, eng::Ui().ScreenSize().x));
}

void UIGlassBridge::BeginPlay() { levelStarted = true; }

void UIGlassBridge::ShowBtnHint() {
    eng::CanvasGroup* g = canvasBtnHint.Get();
    if (!g) return;
    // A hide still fading would run its OnComplete after this show and leave a visible button
    // deaf, so the old fade is ended first.
    eng::TweenEngine().KillTarget(g->GetId());
    g->GetObject()->SetActive(true);
    g->Fade(1, kHintButtonFade).OnComplete([g] { g->interactable = g->blocksRaycasts = true; });
}

void UIGlassBridge::HideBtnHint() {
    eng::CanvasGroup* g = canvasBtnHint.Get();
    if (!g) return;
    eng::TweenEngine().KillTarget(g->GetId());
    // The object stays active at alpha 0; closing it to touches is what keeps the unseen button
    // from catching taps meant for the pad.
    g->Fade(0, kHintButtonFade).OnComplete([g] { g->interactable = g->blocksRaycasts = false; });
}

void UIGlassBridge::StartGame() {
    if (touchPad) touchPad->GetObject()->SetActive(true);
}

void UIGlassBridge::Stop(bool win) {
    if (touchPad) touchPad->GetObject()->SetActive(false);
    HideBtnHint();
    if (!win || !eConfetti) return;
    eConfetti->SetActive(true);
    std::vector<eng::ParticleSystem*> bursts;
    eConfetti->GetComponentsInChildren(bursts, true);
    for (eng::ParticleSystem* ps : bursts) ps->Play();
}

bool UIGlassBridge::IsPadShown() const { return touchPad && touchPad->GetObject()->ActiveInHierarchy(); }

void UIGlassBridge::SetTutActive(int index, bool on) { SetHintActive(tut, index, on); }

void UIGlassBridge::ShowRevivalOption() {
    if (ReviveOffer* offer = Offer()) offer->Show();
}

void UIGlassBridge::HideRevivalOption() {
    ShowBtnHint();
    if (ReviveOffer* offer = Offer()) offer->Hide();
}

}  // namespace game
