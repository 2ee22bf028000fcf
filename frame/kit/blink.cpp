/*
 * Runs an endless alpha yoyo while the component is enabled and kills it on disable. Both ends
 * look for a text first and an image only without one, so they settle on the same target, and each
 * sets full alpha.
 */
#include "frame/kit/blink.h"

#include "tween/tweens.h"
#include "ui/widgets.h"

namespace game {

void UIBlink::OnEnable() {
    eng::Object* o = GetObject();
    if (auto* text = o->GetComponent<eng::Text>()) {
        text->color.a = 1;
        text->FadeAlpha(low, period).SetEase(eng::Ease::InOutSine).SetLoopsYoyo().SetRealTime();
    } else if (auto* image = o->GetComponent<eng::Image>()) {
        image->color.a = 1;
        image->FadeAlpha(low, period).SetEase(eng::Ease::InOutSine).SetLoopsYoyo().SetRealTime();
    }
}

void UIBlink::OnDisable() {
    eng::Object* o = GetObject();
    if (auto* text = o->GetComponent<eng::Text>()) {
        eng::TweenEngine().KillTarget(text->GetId());
        text->color.a = 1;
    } else if (auto* image = o->GetComponent<eng::Image>()) {
        eng::TweenEngine().KillTarget(image->GetId());
        image->color.a = 1;
    }
}

}  // namespace game
