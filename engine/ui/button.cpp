/*
 * Follows the held state with a press amount between 0 and 1, eased on real time, which the tint
 * reads. Pointer clicks and direct calls both reach onClick through Click.
 */
#include "ui/button.h"

#include <cmath>

#include "time/clock.h"

namespace eng {

void Button::Serialize(Archive& a) {
    a("onClick", onClick.calls);
    a("interactable", interactable);
    a("pressedScale", pressedScale);
    a("pressedColor", pressedColor);
    a("disabledColor", disabledColor);
}

void Button::Update() {
    // Quick to go down, a touch slower to come back: the press reads as a squash.
    float dt = GameClock().RealDeltaTime();
    float goal = pressed_ && interactable ? 1.0f : 0.0f;
    float rate = goal > press_ ? 40.0f : 18.0f;
    // Exponential approach, independent of frame rate: with dt = 1/60 a press closes about 49% of
    // the gap, a release about 26%.
    press_ += (goal - press_) * (1 - std::exp(-rate * dt));
    if (std::fabs(goal - press_) < 1e-3f) press_ = goal;
}

void Button::OnPointerDown(const PointerEvent&) { pressed_ = interactable; }

void Button::OnPointerClick(const PointerEvent&) { Click(); }

void Button::Click() {
    if (interactable && IsActiveAndEnabled()) onClick.Invoke();
}

Color Button::Tint() const {
    if (!interactable) return disabledColor;
    return Lerp(Color{1, 1, 1, 1}, pressedColor, press_);
}

}  // namespace eng
