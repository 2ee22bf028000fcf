// A blink for a display's label or picture: while enabled, its object's text (or else image)
// fades between full and `low` alpha and back, on real time so a frozen game still blinks.
#pragma once
#include "core/archive.h"
#include "core/object.h"

namespace game {

class UIBlink : public eng::Behaviour<UIBlink> {
public:
    static constexpr const char* kTypeName = "UIBlink";
    float period = 0.25f;  // seconds of one fade out (or in)
    float low = 0.15f;     // alpha at the dim end
    void Serialize(eng::Archive& a) override { a("period", period); a("low", low); }
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
