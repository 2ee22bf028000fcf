/*
 * Turns image and text widgets into triangles appended to a UiMesh, and loads and animates the
 * settings that shape them. An image resolves its sprite, fits the rect, works out how much of it
 * the fill keeps, then takes one of four routes: radial fan, plain colour, stretched picture or
 * 9-slice. A text lays its string out first and then emits the glyph quads, once per shadow,
 * outline and face pass. Geometry is made anew on every build, so a value written by a tween shows
 * at the next one. The const methods refill cached sprites and layouts, so one widget must not be
 * built from two threads at once.
 */
#include "ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "core/content.h"

namespace eng {

namespace {

// Reads an enum given by number or by one of `names` (content may write either).
template <class E>
void EnumField(Archive& a, const char* field, E& value, const char* const* names, int count) {
    if (const Json* it = a.Find(field)) {
        if (it->is_string()) {
            std::string s = it->get<std::string>();
            for (int i = 0; i < count; ++i)
                if (s == names[i]) {
                    value = static_cast<E>(i);
                    return;
                }
            // A misspelt name is reported when there is a context, and the value keeps what it had
            // before.
            if (a.Context()) a.Context()->Error(field, "unknown value \"" + s + "\"");
            return;
        }
        // Integers are held to 0..count-1 before the cast, so no value outside the name table gets
        // in: with nine anchors, 8 is taken, while 9 is reported and leaves the value alone.
        if (it->is_number_integer()) {
            long long v = it->get<long long>();
            if (v >= 0 && v < count) value = static_cast<E>(v);
            else if (a.Context()) a.Context()->Error(field, "out of range");
            return;
        }
    }
    if (!a.Reading()) return;
    a(field, value);
}

// The position in the table is the value that gets cast, so the order must match the enum:
// "Vertical" reads as 2. A new name also needs the count passed to EnumField raised.
const char* const kFillNames[] = {"None", "Horizontal", "Vertical", "Radial360"};
const char* const kAnchorNames[] = {"UpperLeft",  "UpperCenter",  "UpperRight", "MiddleLeft", "MiddleCenter",
                                    "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};

// Maps a point of the draw rect to the sprite's uvs (stretched, not sliced).
struct UvMap {
    Rect r;
    const Sprite* s;
    // The rect's y runs up while sprite rows run down, hence 1 - fy. In a rect 200 wide starting
    // at x = 100, the point x = 150 gives fx = 0.25, which is column 16 of a sprite 64 wide. A
    // rect without width or height maps to fraction 0 instead of dividing by zero.
    Vec2 At(Vec2 p) const {
        float fx = r.width != 0 ? (p.x - r.x) / r.width : 0;
        float fy = r.height != 0 ? (p.y - r.y) / r.height : 0;
        return s->Uv(fx * s->rect.width, (1 - fy) * s->rect.height);
    }
};

// An upright quad with uvs given at its corners, cut to x <= xLimit (or >=) and y likewise, the
// uvs cut in proportion.
void AddCutQuad(UiMesh& out, float x0, float x1, float y0, float y1, Vec2 uv00, Vec2 uv11, const Rect& keep,
                Color color) {
    // uv00 at (x0, y0) (lower left), uv11 at (x1, y1).
    float cx0 = std::max(x0, keep.x), cx1 = std::min(x1, keep.xMax());
    float cy0 = std::max(y0, keep.y), cy1 = std::min(y1, keep.yMax());
    // A quad wholly outside the kept part adds nothing, which lets callers pass every cell without
    // testing it first.
    if (cx1 <= cx0 || cy1 <= cy0) return;
    // The uv moves with the cut edge, so the picture is cropped and not squeezed: a quad from 0 to
    // 100 cut at 25 ends a quarter of the way from uv00.x to uv11.x.
    auto lerpU = [&](float x) { return x1 != x0 ? Lerp(uv00.x, uv11.x, (x - x0) / (x1 - x0)) : uv00.x; };
    auto lerpV = [&](float y) { return y1 != y0 ? Lerp(uv00.y, uv11.y, (y - y0) / (y1 - y0)) : uv00.y; };
    // AddQuad takes the uvs of the top left and bottom right corners, so the left u is paired with
    // the top v and the right u with the bottom v.
    out.AddQuad({cx0, cy0}, {cx1, cy1}, {lerpU(cx0), lerpV(cy1)}, {lerpU(cx1), lerpV(cy0)}, color);
}

Vec2 RadialPoint(const Rect& r, float degrees) {
    // Angles are in the rect's normalised square, so 45 degrees always meets a corner.
    float a = degrees * kDeg2Rad;
    float cs = std::cos(a), sn = std::sin(a);
    // Pushes the point from the unit circle out to the edge of the square. At 45 degrees cos and
    // sin are both 0.707, t is 1.414 and the point becomes (1, 1); in a rect 200 by 100 that is
    // 100 right of and 50 above the centre.
    float t = 1.0f / std::max(std::fabs(cs), std::fabs(sn));
    Vec2 c = r.Center();
    return {c.x + cs * t * r.width * 0.5f, c.y + sn * t * r.height * 0.5f};
}

// Builds a triangle fan around the centre, from the start angle to the end of the sweep, with an
// extra vertex at each rect corner passed on the way. Without those corners a triangle would cut
// straight across them.
void AddRadial(UiMesh& out, const Rect& r, const UvMap& map, float fill, int origin, bool clockwise, Color color) {
    if (fill <= 0) return;
    // Start angles for origins 0 to 3: top, right, bottom, left. Other origins are clamped to the
    // nearest of these.
    static const float kOrigin[4] = {90, 0, -90, 180};
    float a0 = kOrigin[std::clamp(origin, 0, 3)];
    float dir = clockwise ? -1.0f : 1.0f;
    float sweep = std::min(fill, 1.0f) * 360.0f;
    float corners[4];
    int count = 0;
    for (int m = 0; m < 4; ++m) {
        // Distance from the start to each corner, measured in the direction of the sweep; adding
        // 720 keeps fmod's argument positive. From the top, clockwise, the corners come out as 45,
        // 315, 225 and 135, so a half fill (sweep 180) keeps 45 and 135 and makes three triangles.
        float off = std::fmod(dir * (45.0f + 90.0f * m - a0) + 720.0f, 360.0f);
        // A corner that coincides with the end of the sweep is left out, as it would only add a
        // triangle with no area.
        if (off > 1e-4f && off < sweep - 1e-4f) corners[count++] = off;
    }
    // The fan needs its corners in the order the sweep meets them, and the loop above finds them
    // in another order. An insertion sort is enough for at most four.
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && corners[j - 1] > corners[j]; --j) std::swap(corners[j - 1], corners[j]);
    Vec2 c = r.Center();
    uint32_t centre = out.AddVertex(c, map.At(c), color);
    auto add = [&](float offset) {
        Vec2 p = RadialPoint(r, a0 + dir * offset);
        return out.AddVertex(p, map.At(p), color);
    };
    uint32_t prev = add(0);
    for (int k = 0; k < count; ++k) {
        uint32_t v = add(corners[k]);
        out.AddTriangle(centre, prev, v);
        prev = v;
    }
    out.AddTriangle(centre, prev, add(sweep));
}

}  // namespace

// ---- CanvasGroup ----

TweenHandle CanvasGroup::Fade(float to, float duration) {
    // Both callbacks hold a bare this, so they may run only while the component exists. The same
    // goes for the other tweens here.
    return TweenEngine().TweenFloat(GetId(), [this] { return alpha; }, [this](float v) { alpha = v; }, to,
                                    duration);
}

// ---- Image ----

void Image::Serialize(Archive& a) {
    a("color", color);
    a("fillAmount", fillAmount);
    a("raycastTarget", raycastTarget);
    a("sprite", sprite);
    EnumField(a, "fillMethod", fillMethod, kFillNames, 4);
    a("fillOrigin", fillOrigin);
    a("fillClockwise", fillClockwise);
    a("preserveAspect", preserveAspect);
    a("pixelsPerUnitMultiplier", pixelsPerUnitMultiplier);
}

TweenHandle Image::FadeAlpha(float to, float duration) {
    return TweenEngine().TweenFloat(GetId(), [this] { return color.a; }, [this](float v) { color.a = v; },
                                    to, duration);
}

TweenHandle Image::TweenFill(float to, float duration) {
    // The tweened value is stored unclamped; BuildGeometry clamps it to 0..1 when drawing, so an
    // overshoot does no harm to the picture.
    return TweenEngine().TweenFloat(GetId(), [this] { return fillAmount; },
                                    [this](float v) { fillAmount = v; }, to, duration);
}

const Sprite& Image::GetSprite() const {
    // The sprite is looked up again only when its name or the Sprites generation has changed;
    // otherwise the stored pointer is reused. Assigning a new name to the field is therefore
    // enough to switch pictures.
    if (!resolved_ || resolvedName_ != sprite || resolvedGeneration_ != Sprites::Generation()) {
        resolvedName_ = sprite;
        resolvedGeneration_ = Sprites::Generation();
        resolved_ = &Sprites::Resolve(sprite);
    }
    return *resolved_;
}

void Image::BuildGeometry(const Rect& rect, UiMesh& out) const {
    const Sprite& s = GetSprite();
    Rect r = rect;
    if (preserveAspect && s.rect.width > 0 && s.rect.height > 0 && r.width > 0 && r.height > 0) {
        float aspect = static_cast<float>(s.rect.width) / static_cast<float>(s.rect.height);
        Vec2 c = r.Center();
        // Shrinks the longer side and keeps the centre. A square sprite in a rect 200 by 100 has
        // aspect 1 against 2, so the width drops to 100 and the left edge moves in by 50.
        if (r.width / r.height > aspect) r.width = r.height * aspect;
        else r.height = r.width / aspect;
        r.x = c.x - r.width * 0.5f;
        r.y = c.y - r.height * 0.5f;
    }
    if (r.width <= 0 || r.height <= 0) return;
    float fill = Clamp01(fillAmount);
    // A full fill counts as not filling, so it is drawn by the ordinary routes below. Without a
    // fill method, fillAmount has no effect.
    bool filling = fillMethod != FillMethod::None && fill < 1;
    if (filling && fill <= 0) return;

    // The part of the rect a straight fill keeps.
    Rect keep = r;
    if (filling && fillMethod == FillMethod::Horizontal) {
        keep.width = r.width * fill;
        // Origin 1 keeps the right end, or the top for a vertical fill; any other value keeps the
        // left or the bottom. With a width of 200 and fill 0.25, the kept part is 0..50, or
        // 150..200 for origin 1.
        if (fillOrigin == 1) keep.x = r.xMax() - keep.width;
    } else if (filling && fillMethod == FillMethod::Vertical) {
        keep.height = r.height * fill;
        if (fillOrigin == 1) keep.y = r.yMax() - keep.height;
    }

    UvMap map{r, &s};
    if (filling && fillMethod == FillMethod::Radial360) {
        AddRadial(out, r, map, fill, fillOrigin, fillClockwise, color);
        return;
    }
    if (&s == &Sprites::White()) {
        // Plain colour samples the middle of the white patch, so no edge is ever filtered.
        Vec2 uv = s.Uv(s.rect.width * 0.5f, s.rect.height * 0.5f);
        out.AddQuad(keep.Min(), {keep.xMax(), keep.yMax()}, uv, uv, color);
        return;
    }
    if (!s.HasBorder()) {
        // The uvs span the whole rect and keep does the cutting, so a partial fill uncovers the
        // picture without squashing it.
        AddCutQuad(out, r.x, r.xMax(), r.y, r.yMax(), map.At(r.Min()), map.At({r.xMax(), r.yMax()}), keep, color);
        return;
    }

    // 9-slice: a 4x4 grid whose inner lines sit the borders in from the edges; neighbouring
    // cells share their edge coordinates exactly, so no seam can open between them.
    float bl = s.borderLeft, br = s.borderRight, bb = s.borderBottom, bt = s.borderTop;
    float k;
    // The largest scale at which two opposite borders still fit side by side, or a huge number
    // when that axis has none. Borders of 20 and 20 in a width of 30 give 0.75, so each shrinks to
    // 15 and the middle column vanishes.
    float fitW = bl + br > 0 ? r.width / (bl + br) : 1e9f;
    float fitH = bb + bt > 0 ? r.height / (bb + bt) : 1e9f;
    // With borderFit the borders also grow, until they fill the tighter axis: 20 and 20 in a
    // height of 80 give a scale of 2. Otherwise the multiplier sets the scale and the fit only
    // caps it.
    if (s.borderFit) {
        k = std::min(fitW, fitH);
    } else {
        k = pixelsPerUnitMultiplier > 0 ? 1.0f / pixelsPerUnitMultiplier : 1.0f;
        k = std::min({k, fitW, fitH});
    }
    // A straight fill slides the far end in rather than cutting it, so a progress bar keeps
    // its round cap; only when shorter than its two borders is the picture cut.
    Rect slice = r;
    if (filling && fillMethod == FillMethod::Horizontal) {
        // For a width of 200 and borders of 20 at scale 1, fill 0.5 gives a slice of 100 with both
        // caps whole. Fill 0.1 keeps 20 but the slice stays at 40, so the cut path below draws
        // half of it. As k never exceeds fitW, the slice cannot outgrow the rect.
        slice.width = std::max(keep.width, (bl + br) * k);
        slice.x = fillOrigin == 1 ? r.xMax() - slice.width : r.x;
    } else if (filling && fillMethod == FillMethod::Vertical) {
        slice.height = std::max(keep.height, (bb + bt) * k);
        slice.y = fillOrigin == 1 ? r.yMax() - slice.height : r.y;
    }
    float xs[4] = {slice.x, slice.x + bl * k, slice.xMax() - br * k, slice.xMax()};
    float ys[4] = {slice.y, slice.y + bb * k, slice.yMax() - bt * k, slice.yMax()};
    float sw = static_cast<float>(s.rect.width), sh = static_cast<float>(s.rect.height);
    Vec2 uvs[4][4];  // [column][row], rows from the bottom
    float px[4] = {0, bl, sw - br, sw};
    // Sprite rows count from the top while ys rises from the bottom, so this list runs backwards
    // from sh to 0.
    float py[4] = {sh, sh - bb, bt, 0};
    for (int cx = 0; cx < 4; ++cx)
        for (int cy = 0; cy < 4; ++cy) uvs[cx][cy] = s.Uv(px[cx], py[cy]);
    bool cut = keep.width < slice.width - 1e-4f || keep.height < slice.height - 1e-4f;
    if (!cut) {
        // The mesh may already hold other geometry, so indices start from its present size.
        uint32_t base = static_cast<uint32_t>(out.vertices.size());
        for (int cy = 0; cy < 4; ++cy)
            for (int cx = 0; cx < 4; ++cx) out.AddVertex({xs[cx], ys[cy]}, uvs[cx][cy], color);
        for (int cy = 0; cy < 3; ++cy)
            for (int cx = 0; cx < 3; ++cx) {
                // Cells without area appear when a border is zero or when opposite borders meet,
                // and are skipped.
                if (xs[cx + 1] <= xs[cx] || ys[cy + 1] <= ys[cy]) continue;
                uint32_t a = base + static_cast<uint32_t>(cy * 4 + cx);
                out.AddTriangle(a, a + 4, a + 5);
                out.AddTriangle(a, a + 5, a + 1);
            }
        return;
    }
    // Each cell gets its own quad here, because cutting gives it edges and uvs that the shared
    // grid does not have.
    for (int cy = 0; cy < 3; ++cy)
        for (int cx = 0; cx < 3; ++cx)
            AddCutQuad(out, xs[cx], xs[cx + 1], ys[cy], ys[cy + 1], uvs[cx][cy], uvs[cx + 1][cy + 1], keep, color);
}

// ---- Text ----

void Text::Serialize(Archive& a) {
    a("text", text);
    a("color", color);
    a("fontSize", fontSize);
    EnumField(a, "alignment", alignment, kAnchorNames, 9);
    a("lineSpacing", lineSpacing);
    a("wordWrap", wordWrap);
    a("richText", richText);
    a("bestFit", bestFit);
    a("bestFitMinSize", bestFitMinSize);
    a("outlineColor", outlineColor);
    a("outlineWidth", outlineWidth);
    a("shadowColor", shadowColor);
    a("shadowOffset", shadowOffset);
    a("raycastTarget", raycastTarget);
    // Has to follow the reading of text, since the room reserved depends on its length.
    ReserveLayout();
}

void Text::ReserveLayout() const {
    // A label's first layout often comes mid-level (a counter, a panel fading in): room for its
    // own text, or a short one set later, is taken when the label is loaded or copied instead.
    const size_t chars = std::max<size_t>(text.size(), 24);
    key_.text.reserve(chars);
    runs_.reserve(4);
    layout_.items.reserve(chars + 4);
    layout_.spans.reserve(4);
    layout_.glyphs.reserve(chars);
    layout_.lines.reserve(4);
}

TweenHandle Text::FadeAlpha(float to, float duration) {
    return TweenEngine().TweenFloat(GetId(), [this] { return color.a; }, [this](float v) { color.a = v; },
                                    to, duration);
}

// Returns the stored layout unless something that affects placement has changed. Colours, outline
// and shadow are left out of the key on purpose of reuse: fading a label does not lay it out
// again. A new setting that moves glyphs must be added to the comparison, the key and the
// settings, or old positions will be returned. The result is a reference to the widget's own
// layout, overwritten by the next call with a different size or setting.
const TextLayout& Text::Layout(Vec2 size) const {
    const Font* f = &GetFont();
    bool same = valid_ && key_.text == text && key_.fontSize == fontSize && key_.lineSpacing == lineSpacing &&
                key_.minSize == bestFitMinSize && key_.size == size && key_.alignment == alignment &&
                key_.wordWrap == wordWrap && key_.richText == richText && key_.bestFit == bestFit && key_.font == f;
    if (same) return layout_;
    key_.text = text;
    key_.fontSize = fontSize;
    key_.lineSpacing = lineSpacing;
    key_.minSize = bestFitMinSize;
    key_.size = size;
    key_.alignment = alignment;
    key_.wordWrap = wordWrap;
    key_.richText = richText;
    key_.bestFit = bestFit;
    key_.font = f;
    ParseRichText(text, fontSize, richText, runs_);
    TextLayoutSettings s;
    s.width = size.x;
    s.height = size.y;
    s.alignment = alignment;
    s.lineSpacing = lineSpacing;
    s.wordWrap = wordWrap;
    s.bestFit = bestFit;
    s.bestFitMinSize = bestFitMinSize;
    LayoutText(*f, text, runs_, s, layout_);
    valid_ = true;
    return layout_;
}

void Text::BuildGeometry(const Rect& rect, float pixelsPerUnit, UiMesh& out) const {
    const TextLayout& lay = Layout(rect.Size());
    if (lay.glyphs.empty()) return;
    Font& f = GetFont();
    auto pass = [&](Vec2 offset, const Color* override) {
        GlyphQuad q;
        for (const PlacedGlyph& g : lay.glyphs) {
            // The glyph is requested at its size in screen pixels, while the quad is scaled by
            // g.size in layout units. Size 20 at 2 pixels per unit asks for 40 pixels yet still
            // covers the space of size 20.
            if (!f.Glyph(g.codepoint, g.size * pixelsPerUnit, q)) continue;
            // A colour from rich text replaces the label's colour but is still multiplied by its
            // alpha, so FadeAlpha fades tagged words too.
            Color c = g.hasColor ? Color{g.color.r, g.color.g, g.color.b, g.color.a * color.a} : color;
            // Shadow and outline fade along with the glyph: an outline alpha of 0.5 on text at 0.4
            // is drawn at 0.2.
            if (override) c = {override->r, override->g, override->b, override->a * c.a};
            // Pen positions run down from the top of the rect, so y is subtracted from yMax.
            Vec2 o{rect.x + g.pen.x + offset.x, rect.yMax() - g.pen.y + offset.y};
            Vec2 lo{o.x + q.left * g.size, o.y + q.bottom * g.size};
            Vec2 hi{o.x + q.right * g.size, o.y + q.top * g.size};
            if (!q.box) {
                out.AddQuad(lo, hi, q.uvTopLeft, q.uvBottomRight, c);
                continue;
            }
            // A box glyph is drawn as a hollow frame of four strips, 6% of the size thick but at
            // least one screen pixel: at one pixel per unit, size 50 gives 3 and size 10 gives 1
            // instead of 0.6.
            float t = std::max(0.06f * g.size, 1.0f / std::max(pixelsPerUnit, 1e-3f));
            out.AddQuad(lo, {hi.x, lo.y + t}, q.uvTopLeft, q.uvBottomRight, c);
            out.AddQuad({lo.x, hi.y - t}, hi, q.uvTopLeft, q.uvBottomRight, c);
            // The side strips stop short of the top and bottom ones, so a translucent colour is
            // not laid twice at the corners.
            out.AddQuad({lo.x, lo.y + t}, {lo.x + t, hi.y - t}, q.uvTopLeft, q.uvBottomRight, c);
            out.AddQuad({hi.x - t, lo.y + t}, {hi.x, hi.y - t}, q.uvTopLeft, q.uvBottomRight, c);
        }
    };
    // Passes are appended from back to front: shadow, outline, then the face on top.
    if (shadowOffset.x != 0 || shadowOffset.y != 0) pass(shadowOffset, &shadowColor);
    if (outlineWidth > 0) {
        // Eight offset copies read as an outline up to a few pixels; wider ones need sixteen to
        // keep their corners from showing steps.
        int steps = outlineWidth * pixelsPerUnit > 3 ? 16 : 8;
        for (int i = 0; i < steps; ++i) {
            float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(steps);
            pass(Vec2{std::cos(a), std::sin(a)} * outlineWidth, &outlineColor);
        }
    }
    pass({}, nullptr);
}

// ---- registration ----

void RegisterWidgetComponents() { RegisterUiComponents(); }

}  // namespace eng
