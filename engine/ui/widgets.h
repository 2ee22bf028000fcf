// The state of the screen's building blocks: canvas groups (alpha, touches), images (colour,
// fill) and text labels. Game code sets these; the UI renderer draws them and the pointer router
// reads which of them take touches.
#pragma once
#include <string>

#include "core/archive.h"
#include "core/object.h"
#include "tween/tweens.h"

namespace eng {

class CanvasGroup : public Behaviour<CanvasGroup> {
public:
    static constexpr const char* kTypeName = "CanvasGroup";
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    void Serialize(Archive& a) override {
        a("alpha", alpha);
        a("interactable", interactable);
        a("blocksRaycasts", blocksRaycasts);
    }
    // Fades the alpha; the tween belongs to this component (KillTarget(GetId()) stops it).
    TweenHandle Fade(float to, float duration);
};

class Image : public Behaviour<Image> {
public:
    static constexpr const char* kTypeName = "Image";
    Color color;
    float fillAmount = 1;       // 0..1
    bool raycastTarget = true;  // takes touches
    std::string sprite;
    void Serialize(Archive& a) override {
        a("color", color);
        a("fillAmount", fillAmount);
        a("raycastTarget", raycastTarget);
        a("sprite", sprite);
    }
    TweenHandle FadeAlpha(float to, float duration);
    TweenHandle TweenFill(float to, float duration);
};

class Text : public Behaviour<Text> {
public:
    static constexpr const char* kTypeName = "Text";
    std::string text;
    Color color;
    float fontSize = 60;
    void Serialize(Archive& a) override {
        a("text", text);
        a("color", color);
        a("fontSize", fontSize);
    }
};

// Registers the widget components with the content loader.
void RegisterWidgetComponents();

}  // namespace eng
