/*
 * Holds the arithmetic that places elements, plus the list of enabled canvases. Place derives a
 * pivot and rect from the current fields, while the screen queries read the rect and maps cached
 * by the last layout. The setters change only the layout fields, so those cached results stay as
 * they were until the next layout.
 */
#include "ui/rect_transform.h"

#include <algorithm>
#include <cmath>

namespace eng {

// `out` must be a different object, since its fields are written while this one's are still read.
// On false it is left untouched. Scale 2 with translation (10, 20) inverts to scale 0.5 with
// translation (-5, -10).
bool Affine2::Invert(Affine2& out) const {
    float det = Determinant();
    if (std::fabs(det) < 1e-12f) return false;
    float inv = 1.0f / det;
    out.a = d * inv;
    out.b = -b * inv;
    out.c = -c * inv;
    out.d = a * inv;
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
}

// Scales first, then rotates, then translates: t (10, 0), 90 degrees and scale (2, 1) send (1, 0)
// to (10, 2).
Affine2 Affine2::Trs(Vec2 t, float degrees, Vec2 scale) {
    float r = degrees * kDeg2Rad;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, t.x, t.y};
}

void RectTransform::Serialize(Archive& a) {
    a("anchorMin", anchorMin);
    a("anchorMax", anchorMax);
    a("pivot", pivot);
    a("anchoredPosition", anchoredPosition);
    a("sizeDelta", sizeDelta);
}

void RectTransform::SetStretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {};
    sizeDelta = {};
}

void RectTransform::SetAnchored(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivotAt) {
    anchorMin = anchorMax = anchor;
    anchoredPosition = position;
    sizeDelta = size;
    pivot = pivotAt;
}

// In a parent rect (-540, -960, 1080, 1920), anchors (0, 0) to (1, 0), pivot (0.5, 0) and
// sizeDelta (-40, 100) give size 1040x100, pivot at (0, -960) and rect (-520, 0, 1040, 100).
void RectTransform::Place(const Rect& parentRect, Vec2& pivotPos, Rect& rect) const {
    Vec2 lo{parentRect.x + parentRect.width * anchorMin.x, parentRect.y + parentRect.height * anchorMin.y};
    Vec2 hi{parentRect.x + parentRect.width * anchorMax.x, parentRect.y + parentRect.height * anchorMax.y};
    Vec2 size = hi - lo + sizeDelta;
    Vec3 lp = GetObject() ? GetTransform().LocalPosition() : Vec3{};
    pivotPos = {lo.x + (hi.x - lo.x) * pivot.x + anchoredPosition.x + lp.x,
                lo.y + (hi.y - lo.y) * pivot.y + anchoredPosition.y + lp.y};
    rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

bool RectTransform::ScreenPointToLocal(Vec2 pixel, Vec2& local) const {
    Affine2 inv;
    if (!laidOut_ || !toScreen_.Invert(inv)) return false;
    local = inv.Apply(pixel);
    return true;
}

void RectTransform::GetScreenCorners(Vec2 out[4]) const {
    out[0] = toScreen_.Apply({rect_.x, rect_.y});
    out[1] = toScreen_.Apply({rect_.x, rect_.yMax()});
    out[2] = toScreen_.Apply({rect_.xMax(), rect_.yMax()});
    out[3] = toScreen_.Apply({rect_.xMax(), rect_.y});
}

// Rotation can make any corner the extreme one, so all four are compared; a 100 pixel square
// turned 45 degrees has bounds about 141 wide.
UiClipRect RectTransform::ScreenBounds() const {
    Vec2 c[4];
    GetScreenCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Does nothing before the first layout or when the parent's map cannot be inverted.
void RectTransform::SetScreenPosition(Vec2 pixel) {
    Affine2 inv;
    if (!laidOut_ || !parentToScreen_.Invert(inv)) return;
    SetPivotInParent(parentRect_, inv.Apply(pixel));
}

void RectTransform::SetPivotInParent(const Rect& parentRect, Vec2 local) {
    Vec2 pivotPos;
    Rect r;
    Place(parentRect, pivotPos, r);
    // The pivot moves one for one with anchoredPosition, so adding the gap is exact whatever the
    // anchors or local position.
    anchoredPosition += local - pivotPos;
}

// ---- Canvas ----

namespace {
std::vector<Canvas*>& EnabledCanvases() {
    static std::vector<Canvas*> list;
    return list;
}
}  // namespace

void Canvas::OnEnable() {
    auto& list = EnabledCanvases();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Canvas::OnDisable() { std::erase(EnabledCanvases(), this); }

// The list holds raw pointers, so a dying canvas must leave it; erasing one already gone does
// nothing.
Canvas::~Canvas() { std::erase(EnabledCanvases(), this); }

// This is the live list: enabling or disabling a canvas while looping over it invalidates the
// iterators.
const std::vector<Canvas*>& Canvas::AllEnabled() { return EnabledCanvases(); }

float CanvasScaler::Scale(Vec2 screen, Vec2 reference, float match) {
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    float lw = std::log2(screen.x / reference.x);
    float lh = std::log2(screen.y / reference.y);
    // Blending logarithms lets opposite ratios cancel: twice the width and half the height at
    // match 0.5 give 2^0 = 1, where a plain average would give 1.25.
    return std::exp2(Lerp(lw, lh, Clamp01(match)));
}

}  // namespace eng
