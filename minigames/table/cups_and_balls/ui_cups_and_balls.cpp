/*
 * Runs the display over the cups table: it sets up its parts on waking, passes clicks on to the
 * game and pops up short announcements that hide themselves. The first click goes to
 * OnStartLevelTap and later ones to TapAt, with levelStarted as the switch. The revive calls look
 * the offer up afresh through Offer() and do nothing when there is none.
 */
#include "minigames/table/cups_and_balls/ui_cups_and_balls.h"

#include "frame/kit/canvas_match.h"
#include "frame/kit/revive_offer.h"
#include "frame/stage.h"
#include "minigames/table/cups_and_balls/cups_and_balls.h"
#include "tween/tween_props.h"
#include "ui/ui_system.h"
#include "ui/widgets.h"

namespace game {

namespace {
constexpr float kPopSeconds = 0.3f;
}  // namespace

void UICupsAndBalls::Serialize(eng::Archive& a) {
    a("tuts", tuts);
    a("game", game);
    a("canvasRevive", canvasRevive);
    a.Required("txtAnnounce", txtAnnounce);
    a("btnSkipRevive", btnSkipRevive);
    a("canvasScalers", canvasScalers);
    a("canvas", canvas);
    a.Required("panel", panel);
    a("announceSeconds", announceSeconds);
}

void UICupsAndBalls::Awake() {
    MatchCanvasScalers(canvasScalers);
    if (!canvas) canvas = GetObject()->GetComponent<eng::Canvas>();
    HideAllHints(tuts);
    if (txtAnnounce) txtAnnounce->GetObject()->SetActive(false);
    // A skip button set in the content wins; only an empty reference is filled from the offer.
    if (ReviveOffer* offer = Offer(); offer && !btnSkipRevive) btnSkipRevive = offer->btnSkip;
    if (btnSkipRevive) btnSkipRevive->SetActive(false);
}

ReviveOffer* UICupsAndBalls::Offer() const { return ReviveOffer::On(canvasRevive.Get(), btnSkipRevive.Get()); }

void UICupsAndBalls::Update() {
    // The home screen and the result screens under this display take their own touches.
    StageBase* stage = StageBase::Instance();
    if (panel) panel->raycastTarget = !stage || stage->IsPlaying();
}

void UICupsAndBalls::OnPointerClick(const eng::PointerEvent& e) {
    CupsAndBalls* g = game.Get();
    if (!g) return;
    if (!levelStarted) {
        levelStarted = true;
        g->OnStartLevelTap();
        return;
    }
    g->TapAt(e.position, eng::Ui().ScreenSize());
}

void UICupsAndBalls::SetTutActive(int index, bool isActive) { SetHintActive(tuts, index, isActive); }

void UICupsAndBalls::ShowRevivalOption() {
    if (ReviveOffer* offer = Offer()) offer->Show();
}

void UICupsAndBalls::HideRevivalOption() {
    if (ReviveOffer* offer = Offer()) offer->Hide();
}

// A new announcement replaces one still on screen. The old tween is killed before the scale drops
// to zero, and the pending hide is cancelled so that it can't cut the new text short: with a 2 s
// display, a second call 1.5 s after the first keeps the text up until 3.5 s, not 2 s.
void UICupsAndBalls::Announce(const std::string& text, eng::Color colour) {
    eng::Text* t = txtAnnounce.Get();
    if (!t) return;
    t->text = text;
    t->color = colour;
    eng::Object* o = t->GetObject();
    o->SetActive(true);
    eng::Transform& tr = t->GetTransform();
    eng::TweenEngine().KillTarget(o->GetId());
    tr.SetLocalScale(eng::Vec3::Zero());
    eng::TweenLocalScale(tr, eng::Vec3::One(), kPopSeconds).SetEase(eng::Ease::OutBack);
    CancelInvoke("HideAnnounce");
    Invoke("HideAnnounce", announceSeconds, [self = eng::Ref<UICupsAndBalls>(this)] {
        if (self && self->txtAnnounce) self->txtAnnounce->GetObject()->SetActive(false);
    });
}

bool UICupsAndBalls::IsAnnounced() const { return txtAnnounce && txtAnnounce->GetObject()->ActiveInHierarchy(); }

}  // namespace game
