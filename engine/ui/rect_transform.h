// Screen layout of UI elements: a RectTransform places an element in its parent's rect by
// anchors, pivot, position and size (reference units, y up); a Canvas is a root of UI in screen
// pixels and a CanvasScaler sets its units from a reference resolution. Rotation about the
// screen axis and scale come from the object's Transform (local Euler z, local scale x/y), and
// its local position x/y adds to anchoredPosition so position tweens move UI too.
#pragma once
#include <vector>

#include "core/archive.h"
#include "core/math.h"
#include "ui/draw_list.h"
#include "ui/ui_component.h"

namespace eng {

// A rectangle in an element's local units, y up.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vec2 Min() const { return {x, y}; }
    constexpr Vec2 Size() const { return {width, height}; }
    constexpr Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    constexpr bool operator==(const Rect&) const = default;
};

// 2D affine map: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    constexpr Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    constexpr Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    constexpr float Determinant() const { return a * d - b * c; }
    // Length scale of the map (pixels per local unit for a uniform scale).
    float UniformScale() const { return std::sqrt(std::fabs(Determinant())); }
    bool Invert(Affine2& out) const;
    static Affine2 Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2 Trs(Vec2 t, float degrees, Vec2 scale);
};

class RectTransform : public Behaviour<RectTransform, UiComponent> {
public:
    static constexpr const char* kTypeName = "RectTransform";
    UiKind Kind() const override { return UiKind::RectTransform; }

    // Fractions of the parent's rect (0,0 bottom left .. 1,1 top right).
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};        // fraction of this rect that sits at the anchored position
    Vec2 anchoredPosition;         // reference units from the anchors' reference point
    Vec2 sizeDelta{100, 100};      // reference units added to the anchors' span

    void Serialize(Archive& a) override;

    // Fills the parent: anchors 0..1, no size delta, centred.
    void SetStretch();
    // Fixed size at one anchor point of the parent.
    void SetAnchored(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivotAt = {0.5f, 0.5f});

    // Where this element lands inside `parentRect` (parent units): its pivot's position and its
    // own rect about the pivot. Shared by the layout pass and scroll views.
    void Place(const Rect& parentRect, Vec2& pivotPos, Rect& rect) const;

    // ---- results of the last UiSystem::Layout ----
    bool LaidOut() const { return laidOut_; }
    Rect GetRect() const { return rect_; }
    const Affine2& LocalToScreen() const { return toScreen_; }
    Vec2 LocalToScreenPoint(Vec2 local) const { return toScreen_.Apply(local); }
    // False when not laid out yet or the element is squashed to nothing.
    bool ScreenPointToLocal(Vec2 pixel, Vec2& local) const;
    // Corners in pixels: bottom left, top left, top right, bottom right.
    void GetScreenCorners(Vec2 out[4]) const;
    UiClipRect ScreenBounds() const;
    // Moves the element (anchoredPosition) so its pivot lands on `pixel`; needs the parent laid out.
    void SetScreenPosition(Vec2 pixel);
    // Moves the element so its pivot lands on `local`, a point of a parent whose rect is `parentRect`.
    void SetPivotInParent(const Rect& parentRect, Vec2 local);
    // The parent's rect as seen by the last layout.
    Rect ParentRect() const { return parentRect_; }

private:
    friend class UiSystem;
    Rect rect_;
    Rect parentRect_;
    Affine2 toScreen_;
    Affine2 parentToScreen_;
    bool laidOut_ = false;
};

// A root of UI drawn over the 3D scene in screen pixels. Canvases draw in increasing
// sortingOrder (ties: the one enabled first); a canvas inside another is just an element.
class Canvas : public Behaviour<Canvas, UiComponent> {
public:
    static constexpr const char* kTypeName = "Canvas";
    UiKind Kind() const override { return UiKind::Canvas; }
    int sortingOrder = 0;
    float scaleFactor = 1;  // pixels per reference unit when there is no CanvasScaler
    void Serialize(Archive& a) override {
        a("sortingOrder", sortingOrder);
        a("scaleFactor", scaleFactor);
    }
    void OnEnable() override;
    void OnDisable() override;
    ~Canvas() override;

    // From the last layout.
    float ScaleFactorUsed() const { return usedScale_; }
    Vec2 ScreenSize() const { return screen_; }

    // Every enabled canvas of every world, in enable order.
    static const std::vector<Canvas*>& AllEnabled();

private:
    friend class UiSystem;
    float usedScale_ = 1;
    Vec2 screen_;
};

// Sets the canvas units from a reference resolution, so a layout made for 1080x1920 fits
// other screens: match 0 follows the width, 1 the height, between them a blend in log space.
class CanvasScaler : public Behaviour<CanvasScaler, UiComponent> {
public:
    static constexpr const char* kTypeName = "CanvasScaler";
    UiKind Kind() const override { return UiKind::CanvasScaler; }
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;  // 0..1
    void Serialize(Archive& a) override {
        a("referenceResolution", referenceResolution);
        a("matchWidthOrHeight", matchWidthOrHeight);
    }
    float ScaleFor(Vec2 screen) const { return Scale(screen, referenceResolution, matchWidthOrHeight); }
    static float Scale(Vec2 screen, Vec2 reference, float match);
};

}  // namespace eng
