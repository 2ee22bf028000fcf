// The state of the screen's building blocks: canvas groups (alpha, touches), images (colour,
// sprite, fill) and text labels, plus masks that clip a scroll view. Game code sets these; the
// UI system (ui/ui_system.h) lays them out, draws them and routes touches by them.
#pragma once
#include <string>
#include <vector>

#include "core/archive.h"
#include "core/object.h"
#include "tween/tweens.h"
#include "ui/rect_transform.h"
#include "ui/sprites.h"
#include "ui/text_layout.h"
#include "ui/ui_component.h"
#include "ui/ui_mesh.h"

namespace eng {

// Fades and gates a whole subtree: alphas multiply down the tree, and a false interactable or
// blocksRaycasts anywhere above an element wins.
class CanvasGroup : public Behaviour<CanvasGroup, UiComponent> {
public:
    static constexpr const char* kTypeName = "CanvasGroup";
    UiKind Kind() const override { return UiKind::CanvasGroup; }
    float alpha = 1;
    bool interactable = true;    // false: touches are still taken, but nothing under it reacts
    bool blocksRaycasts = true;  // false: touches pass through the subtree
    void Serialize(Archive& a) override {
        a("alpha", alpha);
        a("interactable", interactable);
        a("blocksRaycasts", blocksRaycasts);
    }
    // Fades the alpha; the tween belongs to this component (KillTarget(GetId()) stops it).
    TweenHandle Fade(float to, float duration);
};

enum class FillMethod : uint8_t { None, Horizontal, Vertical, Radial360 };

class Image : public Behaviour<Image, UiComponent> {
public:
    static constexpr const char* kTypeName = "Image";
    UiKind Kind() const override { return UiKind::Image; }
    Color color;
    float fillAmount = 1;       // 0..1
    bool raycastTarget = true;  // takes touches
    std::string sprite;         // a name from the sprite library; empty: plain
    // How fillAmount cuts the picture (None ignores it; Horizontal by default, so a bar in
    // content fills with no more setup). Horizontal: origin 0 left, 1 right; vertical: 0 bottom,
    // 1 top; radial: 0 top, 1 right, 2 bottom, 3 left, turning clockwise unless told not to.
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;         // fit the sprite's shape inside the rect, centred
    float pixelsPerUnitMultiplier = 1;   // 9-slice borders are the sprite's pixels divided by this

    void Serialize(Archive& a) override;
    TweenHandle FadeAlpha(float to, float duration);
    TweenHandle TweenFill(float to, float duration);

    const Sprite& GetSprite() const;
    // This image's triangles for `rect` (local units, y up), colour not yet faded by groups.
    void BuildGeometry(const Rect& rect, UiMesh& out) const;

private:
    mutable std::string resolvedName_;
    mutable const Sprite* resolved_ = nullptr;
    mutable uint32_t resolvedGeneration_ = 0;
};

class Text : public Behaviour<Text, UiComponent> {
public:
    static constexpr const char* kTypeName = "Text";
    UiKind Kind() const override { return UiKind::Text; }
    std::string text;
    Color color;
    float fontSize = 60;  // reference units per em
    TextAnchor alignment = TextAnchor::MiddleCenter;
    float lineSpacing = 1;
    bool wordWrap = true;
    bool richText = true;
    bool bestFit = false;       // shrink to fit the rect, down to bestFitMinSize
    float bestFitMinSize = 20;
    // Readability over busy 3D scenes: an outline of this width (reference units, 0: none) and a
    // drop shadow at this offset (0,0: none; y up, so (4,-4) falls right and down).
    Color outlineColor{0, 0, 0, 0.6f};
    float outlineWidth = 0;
    Color shadowColor{0, 0, 0, 0.45f};
    Vec2 shadowOffset;
    bool raycastTarget = false;  // labels on buttons let the touch reach the button's image
    Font* font = nullptr;        // nullptr: Font::Default(); set in code only

    void Serialize(Archive& a) override;
    TweenHandle FadeAlpha(float to, float duration);

    Font& GetFont() const { return font ? *font : Font::Default(); }
    // Layout for a rect of `size` (reference units); cached until the text or a setting changes.
    const TextLayout& Layout(Vec2 size) const;
    // Glyph quads for `rect` drawn at `pixelsPerUnit`, colours not yet faded by groups.
    void BuildGeometry(const Rect& rect, float pixelsPerUnit, UiMesh& out) const;

private:
    void ReserveLayout() const;
    struct Key {
        std::string text;
        float fontSize = -1, lineSpacing = 0, minSize = 0;
        Vec2 size;
        TextAnchor alignment{};
        bool wordWrap = false, richText = false, bestFit = false;
        const Font* font = nullptr;
    };
    mutable Key key_;
    mutable std::vector<TextRun> runs_;
    mutable TextLayout layout_;
    mutable bool valid_ = false;
};

// Clips everything under this object to its rect (the rect's screen bounds when rotated).
class Mask : public Behaviour<Mask, UiComponent> {
public:
    static constexpr const char* kTypeName = "Mask";
    UiKind Kind() const override { return UiKind::Mask; }
    bool showMaskGraphic = true;  // false: the mask object's own image is not drawn
    void Serialize(Archive& a) override { a("showMaskGraphic", showMaskGraphic); }
};

// Registers every UI component with the content loader (the shell calls this name).
void RegisterWidgetComponents();
// The same list; RegisterWidgetComponents forwards here.
void RegisterUiComponents();

}  // namespace eng
