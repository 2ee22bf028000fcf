// The light cycle as a display shows it: the GO sign or the STOP sign, a bar that runs over the
// spell (up to full for red, down to empty for green), and the GO sign flashing (a UIBlink under
// it) while the doll turns to watch.
#pragma once

namespace eng { class Object; }

namespace game {

class UIProgress;

struct LightSigns {
    eng::Object* green = nullptr;
    eng::Object* red = nullptr;
    UIProgress* bar = nullptr;

    void Turn(bool isRed, float seconds) const;
    void Warn(bool on) const;
    void Hide() const;
};

}  // namespace game
