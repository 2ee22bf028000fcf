// The one revive offer every mini-game shows after the player's death. Time stands still while it
// is up; its panel fades in real time and takes touches once in, the skip button comes 3 s of real
// time later, and its two buttons reach WatchAdsRevive and SkipRevive of the level it sits under.
#pragma once
#include "core/archive.h"
#include "core/object.h"
#include "core/ref.h"
#include "time/co.h"
#include "tween/tweens.h"

namespace eng { class CanvasGroup; }

namespace game {

class SingleLevelController;

class ReviveOffer : public eng::Behaviour<ReviveOffer> {
public:
    static constexpr const char* kTypeName = "ReviveOffer";
    eng::Ref<eng::CanvasGroup> panel;          // empty: the group on this object
    // Their Buttons call this offer ("ReviveOffer", "WatchAdsRevive" or "SkipRevive"), which
    // passes the call on to its level.
    eng::Ref<eng::Object> btnRevive, btnSkip;
    float fadeSeconds = 0.2f;     // real seconds of the panel's fade, in and out
    float skipDelay = 3;          // real seconds from the offer to the skip button
    bool oncePerLevel = true;     // a second Show in the same level is refused
    bool freezeTime = true;       // time scale 0 while offered, back to 1 afterwards

    void Serialize(eng::Archive& a) override;
    void Awake() override;
    // An offer that goes while it holds the time (its display switched off or its level torn down,
    // with the time still frozen or on its way back) frees it at once: nothing else would.
    void OnDisable() override { ReleaseTime(); }
    void OnDestroy() override { ReleaseTime(); }

    // Freezes time and fades the panel in; false (nothing shown) when this level already had its
    // one offer.
    bool Show();
    // The panel stops taking touches at once and fades out; time scale animates back to 1 over
    // 0.4 s after 0.2 s of real time.
    void Hide();
    // Shown and taking touches.
    bool IsShown() const;
    bool WasOffered() const { return offered_; }

    // The level whose hooks the buttons call: the SingleLevelController among the parents, else
    // the level being played.
    SingleLevelController* Level() const;
    // The offer on `group`'s object; a display built without one gets it added, with `skip` as its
    // skip button.
    static ReviveOffer* On(eng::CanvasGroup* group, eng::Object* skip);

private:
    void ReleaseTime();
    eng::CanvasGroup* Panel() const;
    eng::Co CoShowSkip();
    bool offered_ = false;
    bool holdsTime_ = false;  // time is frozen, or on its way back, on this offer's account
    eng::TweenId resume_{};
};

}  // namespace game
