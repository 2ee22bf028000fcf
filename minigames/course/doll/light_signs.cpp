/*
 * Switches the signs and bar for a spell, skipping those that are null.
 */
#include "minigames/course/doll/light_signs.h"

#include "core/object.h"
#include "frame/kit/blink.h"
#include "frame/ui_progress.h"

namespace game {

void LightSigns::Turn(bool isRed, float seconds) const {
    if (green) green->SetActive(!isRed);
    if (red) red->SetActive(isRed);
    if (bar) bar->SetProgress(isRed ? 1.0f : 0.0f, 0, seconds, nullptr);
}

void LightSigns::Warn(bool on) const {
    if (!green) return;
    // The search includes inactive objects, so blinking can be stopped even while the GO sign is
    // hidden.
    if (UIBlink* blink = green->GetComponentInChildren<UIBlink>(true)) blink->SetEnabled(on);
}

void LightSigns::Hide() const {
    // Blinking stops first, so the sign is not still flashing when next shown.
    Warn(false);
    for (eng::Object* o : {green, red, bar ? bar->GetObject() : nullptr})
        if (o) o->SetActive(false);
}

}  // namespace game
