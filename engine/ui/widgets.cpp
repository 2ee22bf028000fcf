#include "ui/widgets.h"

#include "core/content.h"

namespace eng {

TweenHandle CanvasGroup::Fade(float to, float duration) {
    return TweenEngine().TweenFloat(GetId(), [this] { return alpha; }, [this](float v) { alpha = v; }, to,
                                    duration);
}

TweenHandle Image::FadeAlpha(float to, float duration) {
    return TweenEngine().TweenFloat(GetId(), [this] { return color.a; }, [this](float v) { color.a = v; },
                                    to, duration);
}

TweenHandle Image::TweenFill(float to, float duration) {
    return TweenEngine().TweenFloat(GetId(), [this] { return fillAmount; },
                                    [this](float v) { fillAmount = v; }, to, duration);
}

void RegisterWidgetComponents() {
    ComponentRegistry::Add<CanvasGroup>();
    ComponentRegistry::Add<Image>();
    ComponentRegistry::Add<Text>();
}

}  // namespace eng
