// Press feedback for any on-screen button: while the finger is down the image darkens, sinks 5
// units and shrinks a little, with the press sound; on release it springs back. Runs on real time,
// so buttons still answer while the game is frozen.
#pragma once
#include <string>

#include "core/archive.h"
#include "core/asset.h"
#include "core/ref.h"
#include "ui/pointer.h"
#include "ui/rect_transform.h"
#include "ui/widgets.h"

namespace eng { class AudioClip; }

namespace game {

class UIButton : public eng::Behaviour<UIButton>, public eng::PointerHandler {
public:
    static constexpr const char* kTypeName = "UIButton";
    eng::Ref<eng::Image> avatar;  // this object's image when not set
    std::string spritePressed;    // the normal picture when empty
    bool soundOn = true;
    eng::Asset<eng::AudioClip> sfxPress;  // the sound controller's button sound when not set
    std::string spriteNormal;
    float pressedY = 0;
    eng::Vec3 startScale{1, 1, 1};
    eng::Color StartColor;
    eng::Color PressedColor() const { return {StartColor.r / 2, StartColor.g / 2, StartColor.b / 2, StartColor.a}; }

    void Serialize(eng::Archive& a) override;
    void Start() override;
    uint8_t HandledPointerKinds() const override { return kPress; }
    void OnPointerDown(const eng::PointerEvent&) override;
    void OnPointerUp(const eng::PointerEvent&) override;
    // Puts picture, colour, height and scale back at once.
    void ResetState();

private:
    void Animate(const std::string& sprite, eng::Color color, float y, eng::Vec3 scale, bool relativeDown);
    eng::RectTransform* Rect() const;
};

}  // namespace game
