/*
 * Fades a revive panel in and out on real time and can freeze the game clock meanwhile. Show stops
 * the clock and starts the fade and the delayed skip button; Hide fades out and eases the clock
 * back. holdsTime_ marks the freeze as this offer's own, so Hide and ReleaseTime leave alone a
 * clock it did not stop.
 */
#include "frame/kit/revive_offer.h"

#include "frame/single_level_controller.h"
#include "time/clock.h"
#include "ui/widgets.h"

namespace game {

void ReviveOffer::Serialize(eng::Archive& a) {
    a("panel", panel);
    a("btnRevive", btnRevive);
    a("btnSkip", btnSkip);
    a("fadeSeconds", fadeSeconds);
    a("skipDelay", skipDelay);
    a("oncePerLevel", oncePerLevel);
    a("freezeTime", freezeTime);
}

eng::CanvasGroup* ReviveOffer::Panel() const {
    if (panel) return panel.Get();
    return GetObject() ? GetObject()->GetComponent<eng::CanvasGroup>() : nullptr;
}

void ReviveOffer::Awake() {
    if (eng::CanvasGroup* p = Panel()) {
        p->alpha = 0;
        p->interactable = p->blocksRaycasts = false;
    }
    if (btnSkip) btnSkip->SetActive(false);
}

SingleLevelController* ReviveOffer::Level() const {
    // The level above this object wins; the current level is only the fallback.
    if (GetObject())
        if (auto* level = GetObject()->GetComponentInParent<SingleLevelController>()) return level;
    return SingleLevelController::Current();
}

ReviveOffer* ReviveOffer::On(eng::CanvasGroup* group, eng::Object* skip) {
    if (!group) return nullptr;
    eng::Object* o = group->GetObject();
    ReviveOffer* offer = o->GetComponent<ReviveOffer>();
    if (!offer) {
        offer = o->AddComponent<ReviveOffer>();
        offer->panel = group;
    }
    // An offer already on the object keeps its settings, and a skip button is filled in only where
    // none is set.
    if (!offer->btnSkip && skip) offer->btnSkip = skip;
    return offer;
}

bool ReviveOffer::Show() {
    if (oncePerLevel && offered_) return false;
    offered_ = true;
    if (freezeTime) {
        // A resume tween left from an earlier Hide would overwrite the zero scale, so it goes
        // first.
        eng::TweenEngine().Kill(resume_);
        eng::GameClock().SetTimeScale(0);
        holdsTime_ = true;
    }
    if (btnSkip) btnSkip->SetActive(false);
    if (eng::CanvasGroup* p = Panel()) {
        eng::TweenEngine().KillTarget(p->GetId());
        p->GetObject()->SetActive(true);
        // Input opens only when the fade completes, so IsShown stays false until then.
        p->Fade(1, fadeSeconds).SetRealTime().OnComplete([p] { p->interactable = p->blocksRaycasts = true; });
    }
    StopCoroutine("CoShowSkip");
    StartCoroutine("CoShowSkip", CoShowSkip());
    return true;
}

eng::Co ReviveOffer::CoShowSkip() {
    // The wait is on real time because a frozen game clock would never reach its end.
    co_await eng::WaitReal(skipDelay);
    if (btnSkip) btnSkip->SetActive(true);
}

void ReviveOffer::Hide() {
    // Otherwise a skip button still waiting its turn could appear after the panel has gone.
    StopCoroutine("CoShowSkip");
    if (eng::CanvasGroup* p = Panel()) {
        eng::TweenEngine().KillTarget(p->GetId());
        p->interactable = p->blocksRaycasts = false;
        p->Fade(0, fadeSeconds).SetRealTime();
    }
    if (!holdsTime_) return;
    eng::Ref<ReviveOffer> self(this);
    // The scale climbs to 1 over 0.4 real seconds after a 0.2 second delay, reaching full speed
    // 0.6 seconds after Hide. holdsTime_ stays set until then, so ReleaseTime can still cut the
    // climb short.
    resume_ = eng::TweenEngine()
                  .TweenFloat(GetId(), [] { return eng::GameClock().TimeScale(); },
                              [](float s) { eng::GameClock().SetTimeScale(s); }, 1, 0.4f)
                  .SetDelay(0.2f)
                  .SetRealTime()
                  .OnComplete([self] {
                      if (self) self->holdsTime_ = false;
                  });
}

bool ReviveOffer::IsShown() const {
    const eng::CanvasGroup* p = Panel();
    return p && p->GetObject()->ActiveInHierarchy() && p->interactable && p->blocksRaycasts;
}

void ReviveOffer::ReleaseTime() {
    if (!holdsTime_) return;
    // The tween has to go before the scale is set, or its next update would pull the clock back
    // below 1.
    eng::TweenEngine().Kill(resume_);
    eng::GameClock().SetTimeScale(1);
    holdsTime_ = false;
}

}  // namespace game
