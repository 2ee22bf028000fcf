/*
 * Start records the button's resting look, a press animates away from it, and a release animates
 * back. Both go through Animate, which swaps the picture at once and moves colour, height and
 * scale over 0.1 s. ResetState returns to the same recorded look without animating, so it relies
 * on Start having run.
 */
#include "frame/ui_button.h"

#include "frame/sound_controller.h"
#include "tween/tweens.h"

namespace game {

void UIButton::Serialize(eng::Archive& a) {
    a("avatar", avatar);
    a("spritePressed", spritePressed);
    a("soundOn", soundOn);
    a("sfxPress", sfxPress);
}

eng::RectTransform* UIButton::Rect() const { return avatar ? avatar->GetObject()->GetComponent<eng::RectTransform>() : nullptr; }

void UIButton::Start() {
    if (!avatar) avatar = GetObject()->GetComponent<eng::Image>();
    if (!avatar) return;
    spriteNormal = avatar->sprite;
    // Without a pressed picture of its own the button keeps its normal one and shows the press by
    // colour, height and scale alone.
    if (spritePressed.empty()) spritePressed = spriteNormal;
    startScale = avatar->GetTransform().LocalScale();
    StartColor = avatar->color;
    if (eng::RectTransform* r = Rect()) pressedY = r->anchoredPosition.y;
}

void UIButton::Animate(const std::string& sprite, eng::Color color, float y, eng::Vec3 scale, bool relativeDown) {
    eng::Image* img = avatar.Get();
    if (!img) return;
    img->sprite = sprite;
    eng::Tweens& tw = eng::TweenEngine();
    // Ends the tweens of an earlier press or release first; otherwise a quick tap would leave two
    // sets pulling the same values apart.
    tw.KillTarget(img->GetId());
    tw.KillTarget(img->GetObject()->GetId());
    tw.TweenColor(img->GetId(), [img] { return img->color; }, [img](eng::Color c) { img->color = c; }, color, 0.1f)
        .SetRealTime();
    if (eng::RectTransform* r = Rect()) {
        // A press ignores `y` and aims 5 below the current height, say from 100 to 95; a release
        // aims at `y` itself, back to 100.
        float to = relativeDown ? r->anchoredPosition.y - 5 : y;
        tw.TweenFloat(img->GetId(), [r] { return r->anchoredPosition.y; }, [r](float v) { r->anchoredPosition.y = v; },
                      to, 0.1f)
            .SetEase(eng::Ease::Linear)
            .SetRealTime();
    }
    eng::Transform& t = img->GetTransform();
    tw.TweenVec3(img->GetId(), [&t] { return t.LocalScale(); }, [&t](eng::Vec3 s) { t.SetLocalScale(s); }, scale, 0.1f)
        .SetRealTime();
}

void UIButton::OnPointerDown(const eng::PointerEvent&) {
    if (!avatar) return;
    // Taken again at each press, so a button moved since Start returns to its new place. It must
    // be read before Animate starts the sinking.
    if (eng::RectTransform* r = Rect()) pressedY = r->anchoredPosition.y;
    Animate(spritePressed, PressedColor(), 0, startScale * 0.98f, true);
    if (soundOn && SoundController::Instance()) {
        const eng::AudioClip* clip = sfxPress ? sfxPress.Get() : SoundController::Instance()->SfxButton.Get();
        SoundController::Instance()->PlaySingle(clip);
    }
}

void UIButton::OnPointerUp(const eng::PointerEvent&) { Animate(spriteNormal, StartColor, pressedY, startScale, false); }

void UIButton::ResetState() {
    eng::Image* img = avatar.Get();
    if (!img) return;
    // Killed before the values are written, or a running tween would overwrite them on its next
    // step.
    eng::TweenEngine().KillTarget(img->GetId());
    img->sprite = spriteNormal;
    img->color = StartColor;
    if (eng::RectTransform* r = Rect()) r->anchoredPosition.y = pressedY;
    img->GetTransform().SetLocalScale(startScale);
}

}  // namespace game
