/*
 * Exercises the engine's UI from layout to touch handling and compares the results with
 * hand-computed numbers. The fixture tests build a small object tree under one shared canvas, call
 * Layout to place it, and only then read screen positions, build a draw list or send pointer
 * events, since those steps work on the rectangles Layout left behind. Many use a 1080 by 1920
 * screen, where the scale factor is 1, so an offset in canvas units equals one in pixels. Anchored
 * positions have y up, while screen points have y down from the top left, so a box at (0, 500) is
 * centred at (540, 460). The plain tests call the text, image, mesh and arrow code directly,
 * without a canvas.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/content.h"
#include "core/log.h"
#include "core/world.h"
#include "ui/button.h"
#include "ui/grid_layout.h"
#include "ui/joystick.h"
#include "ui/offscreen_arrow.h"
#include "render/components.h"
#include "ui/scroll_rect.h"
#include "ui/text_mesh.h"
#include "ui/ui_event.h"
#include "ui/ui_system.h"
#include "ui/widgets.h"

using namespace eng;

namespace {

// The box starts inside out, so the first point folded in by min and max replaces every bound.
// With no points it stays inverted, which is why callers that could get an empty mesh check for
// vertices first.
struct Extents {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
};

// Folds the vertex positions into their bounding box. It reads the vertices and not the indices,
// so a vertex that no triangle uses would still widen the result.
Extents Bounds(const std::vector<UiVertex>& v) {
    Extents e;
    for (const UiVertex& p : v) {
        e.x0 = std::min(e.x0, p.pos.x);
        e.x1 = std::max(e.x1, p.pos.x);
        e.y0 = std::min(e.y0, p.pos.y);
        e.y1 = std::max(e.y1, p.pos.y);
    }
    return e;
}

// Records what reaches it; `kinds` says which events it takes so the rest bubble on.
struct Probe : Behaviour<Probe, UiComponent>, PointerHandler {
    static constexpr const char* kTypeName = "UiProbe";
    // A handler is picked by this mask while an event travels up the parents. With kDrag alone,
    // for example, a press passes this probe by and goes on to an ancestor.
    uint8_t kinds = kAll;
    std::vector<std::string> events;
    uint8_t HandledPointerKinds() const override { return kinds; }
    void OnPointerDown(const PointerEvent&) override { events.push_back("down"); }
    void OnPointerUp(const PointerEvent&) override { events.push_back("up"); }
    void OnPointerClick(const PointerEvent&) override { events.push_back("click"); }
    void OnBeginDrag(const PointerEvent&) override { events.push_back("begin"); }
    void OnDrag(const PointerEvent&) override { events.push_back("drag"); }
    void OnEndDrag(const PointerEvent&) override { events.push_back("end"); }
};

// Gives the content test a component whose state changes only through a method looked up by name,
// so total shows which instance a call reached.
struct Counter : Behaviour<Counter> {
    static constexpr const char* kTypeName = "UiCounter";
    int total = 0;
};

class UiTest : public ::testing::Test {
protected:
    World world;
    // Holds on to the world passed here, so it is declared after it: members are built in order
    // and destroyed in reverse, which keeps the world alive for as long as the UI system.
    UiSystem ui{world};
    Object* root = nullptr;
    Canvas* canvas = nullptr;
    CanvasScaler* scaler = nullptr;

    // The canvas exists before any element, because Element parents to root when it is given no
    // parent.
    void SetUp() override {
        root = world.CreateObject("Canvas");
        canvas = root->AddComponent<Canvas>();
        scaler = root->AddComponent<CanvasScaler>();
    }

    // The size is relative to the anchors: with equal anchors sizeDelta is the size itself, and
    // with stretched anchors it is added to the span between them, so (-100, -100) on full anchors
    // leaves a 50 unit margin on each side. Nothing is placed until the next Layout.
    RectTransform* Element(const char* name, Transform* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size,
                           Vec2 pivot = {0.5f, 0.5f}) {
        Object* o = world.CreateObject(name, parent ? parent : &root->GetTransform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        rt->pivot = pivot;
        return rt;
    }
    // Pins both anchors and the pivot to the middle, so pos is the offset from the parent's centre
    // to the box's centre.
    RectTransform* Box(const char* name, Vec2 pos, Vec2 size, Transform* parent = nullptr) {
        return Element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    }
    // Down and up at the same point with no move between, so it can never become a drag. It does
    // not lay out first; the caller must have done so.
    void Tap(Vec2 p, int finger = 0) {
        ui.Pointer(PointerPhase::Down, p, finger);
        ui.Pointer(PointerPhase::Up, p, finger);
    }
};

// ---- layout ----

TEST_F(UiTest, ScalerAnchorsAndPivotAcrossAspectRatios) {
    // The three elements cover the anchor styles: a corner pinned by its own corner, a stretched
    // one with margins, and one pinned by its bottom edge. A wrong pivot or scale shows up in at
    // least one of them.
    RectTransform* corner = Element("Corner", nullptr, {1, 1}, {1, 1}, {-50, -50}, {200, 100}, {1, 1});
    RectTransform* inset = Element("Inset", nullptr, {0, 0}, {1, 1}, {0, 0}, {-100, -100});
    RectTransform* bottom = Element("Bottom", nullptr, {0.5f, 0}, {0.5f, 0}, {0, 40}, {300, 80}, {0.5f, 0});
    // Match 0 takes the width ratio, 1 the height ratio, and values between blend them
    // geometrically. For 1536 by 2048 the ratios are 1.4222 and 1.0667, so 0.5 gives the square
    // root of their product, about 1.2317, and not the average.
    struct Case {
        int w, h;
        float match, scale;
    } cases[] = {
        {1080, 1920, 0, 1.0f},        {1080, 1920, 1, 1.0f},     {1080, 2340, 0, 1.0f},
        {1080, 2340, 1, 2340.0f / 1920}, {1536, 2048, 0, 1536.0f / 1080}, {1536, 2048, 1, 2048.0f / 1920},
        {1536, 2048, 0.5f, std::sqrt((1536.0f / 1080) * (2048.0f / 1920))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " match " << c.match);
        scaler->matchWidthOrHeight = c.match;
        ui.Layout(c.w, c.h);
        const float s = c.scale;
        EXPECT_NEAR(canvas->ScaleFactorUsed(), s, 1e-4f);
        UiClipRect r = corner->ScreenBounds();
        // Margins and sizes given in canvas units grow with the scale while the anchor stays on
        // the true screen edge. At scale 1.4222 the right edge sits 71.1 pixels in from the side.
        EXPECT_NEAR(r.x + r.width, c.w - 50 * s, 0.01f);
        EXPECT_NEAR(r.y, 50 * s, 0.01f);
        EXPECT_NEAR(r.width, 200 * s, 0.01f);
        r = inset->ScreenBounds();
        EXPECT_NEAR(r.x, 50 * s, 0.01f);
        EXPECT_NEAR(r.y, 50 * s, 0.01f);
        EXPECT_NEAR(r.width, c.w - 100 * s, 0.01f);
        EXPECT_NEAR(r.height, c.h - 100 * s, 0.01f);
        r = bottom->ScreenBounds();
        EXPECT_NEAR(r.x + r.width * 0.5f, c.w * 0.5f, 0.01f);
        EXPECT_NEAR(r.y + r.height, c.h - 40 * s, 0.01f);
        // Reference space has its origin at the bottom left with y up, so the bottom row of pixels
        // maps to 0. The right edge maps to the width divided by the scale, for example 1536 /
        // 1.4222 = 1080.
        EXPECT_NEAR(ui.ScreenToReference({0, static_cast<float>(c.h)}).y, 0, 1e-3f);
        EXPECT_NEAR(ui.ScreenToReference({static_cast<float>(c.w), 0}).x, c.w / s, 1e-2f);
    }
}

TEST_F(UiTest, NestingRotationScaleAndSkippedObjects) {
    RectTransform* panel = Box("Panel", {100, 0}, {400, 200});
    panel->GetTransform().SetLocalEuler({0, 0, 90});
    panel->GetTransform().SetLocalScale({2, 2, 1});
    // Upper right corner of the panel, in its own units.
    RectTransform* dot = Element("Dot", &panel->GetTransform(), {1, 1}, {1, 1}, {0, 0}, {10, 10});
    // It is given no RectTransform here, yet after Layout it must have one whose rect equals the
    // panel's, so that children below a plain object still have something to anchor to.
    Object* plain = world.CreateObject("NoRect", &panel->GetTransform());  // fills its parent
    Object* hidden = world.CreateObject("Hidden", &panel->GetTransform());
    RectTransform* hiddenRt = hidden->AddComponent<RectTransform>();
    // Hidden before the first Layout, so its rect has never been computed and LaidOut must report
    // that.
    hidden->SetActive(false);
    ui.Layout(1080, 1920);

    // Panel centre at (640, 960); turned 90 degrees counter-clockwise and doubled, its local
    // (200, 100) corner lands 200 left and 400 up of the centre on screen.
    Vec2 c = dot->LocalToScreenPoint({0, 0});
    EXPECT_NEAR(c.x, 640 - 200, 0.01f);
    EXPECT_NEAR(c.y, 960 - 400, 0.01f);
    auto* filled = plain->GetComponent<RectTransform>();
    ASSERT_NE(filled, nullptr);
    EXPECT_EQ(filled->GetRect(), panel->GetRect());
    EXPECT_FALSE(hiddenRt->LaidOut());

    // Moving by screen pixel lands the pivot there.
    dot->SetScreenPosition({500, 700});
    ui.Layout(1080, 1920);
    Vec2 moved = dot->LocalToScreenPoint({0, 0});
    EXPECT_NEAR(moved.x, 500, 0.01f);
    EXPECT_NEAR(moved.y, 700, 0.01f);
}

TEST_F(UiTest, GridPlacesActiveChildrenAndFitsContent) {
    // Anchor and pivot are both at the top, so when the grid fits its height to the content it
    // grows downwards and its top edge stays put. The starting height of 10 is there to be
    // replaced.
    RectTransform* gridRt = Element("Grid", nullptr, {0.5f, 1}, {0.5f, 1}, {0, 0}, {700, 10}, {0.5f, 1});
    auto* grid = gridRt->GetObject()->AddComponent<GridLayout>();
    grid->cellSize = {200, 100};
    grid->spacing = {10, 20};
    grid->paddingLeft = 5;
    grid->paddingTop = 7;
    grid->constraintCount = 3;
    grid->fitContent = true;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 6; ++i) cells.push_back(Box("Cell", {}, {1, 1}, &gridRt->GetTransform()));
    // Five active cells in three columns make two rows, which is where the two cell heights and
    // the single gap in the expected 227 come from.
    cells[1]->GetObject()->SetActive(false);  // the rest close up
    ui.Layout(1080, 1920);

    EXPECT_NEAR(gridRt->GetRect().height, 7 + 100 * 2 + 20, 0.01f);
    // Local rects have y up, so the top edge is yMax; both corners are converted to screen pixels
    // before subtracting, which turns the offset to y down.
    auto topLeftOf = [&](RectTransform* rt) {
        Vec2 p = rt->LocalToScreenPoint({rt->GetRect().x, rt->GetRect().yMax()});
        Vec2 g = gridRt->LocalToScreenPoint({gridRt->GetRect().x, gridRt->GetRect().yMax()});
        return p - g;
    };
    // Cell 2 moves into the second column because cell 1 is inactive: 5 + 200 + 10 = 215. The
    // second row starts at 7 + 100 + 20 = 127.
    struct Want {
        int cell;
        Vec2 offset;  // pixels from the grid's top left, y down
    } wants[] = {{0, {5, 7}}, {2, {215, 7}}, {3, {425, 7}}, {4, {5, 127}}, {5, {215, 127}}};
    for (const Want& w : wants) {
        SCOPED_TRACE(w.cell);
        Vec2 p = topLeftOf(cells[static_cast<size_t>(w.cell)]);
        EXPECT_NEAR(p.x, w.offset.x, 0.01f);
        EXPECT_NEAR(p.y, w.offset.y, 0.01f);
        // The grid overrides the children's own 1 by 1 size with the cell size.
        EXPECT_EQ(cells[static_cast<size_t>(w.cell)]->GetRect().Size(), (Vec2{200, 100}));
    }

    grid->constraint = GridLayout::Constraint::Flexible;  // 700 wide fits three 200s with spacing
    int cols = 0, rows = 0;
    // Three columns need 3 * 200 + 2 * 10 = 620 of the width and four would need 830, so three
    // fit, and five cells then take two rows. The shape is computed straight from the arguments,
    // without a Layout.
    grid->GridShape(5, 700, cols, rows);
    EXPECT_EQ(cols, 3);
    EXPECT_EQ(rows, 2);
}

// ---- text ----

TEST(UiText, RichTextRuns) {
    std::vector<TextRun> runs;
    // The first break is a real newline character and the second is a backslash followed by an n,
    // as text stored in content files may carry it. Both must end a line.
    std::string s = "Hi <size=80>big</size>\nlow <b>x</b> <color=#FF0000>red</color>\\nend</size>";
    ParseRichText(s, 60, true, runs);
    // Runs hold offsets into the source string and not text of their own, so they mean something
    // only together with the string that was parsed.
    auto text = [&](const TextRun& r) { return s.substr(r.begin, r.end - r.begin); };
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(text(runs[0]), "Hi ");
    EXPECT_EQ(runs[0].size, 60);
    EXPECT_EQ(text(runs[1]), "big");
    EXPECT_EQ(runs[1].size, 80);
    // A break is a flag on the run before it, and the newline itself belongs to no run.
    EXPECT_TRUE(runs[1].lineBreak);
    EXPECT_EQ(text(runs[2]), "low <b>x</b> ");  // unknown tags stay as text
    EXPECT_FALSE(runs[2].hasColor);
    EXPECT_EQ(text(runs[3]), "red");
    EXPECT_TRUE(runs[3].hasColor);
    EXPECT_EQ(runs[3].color, (Color{1, 0, 0, 1}));
    EXPECT_TRUE(runs[3].lineBreak);  // the two characters \n break too
    EXPECT_EQ(text(runs[4]), "end</size>");  // a closing tag with nothing open is text

    // Bad tag values leave the whole tag as text: 8 characters of the size tag, the letter a, 12
    // of the colour tag and the letter b make 22 in a single run. The count of one also shows that
    // parsing replaces earlier runs.
    ParseRichText("<size=x>a<color=nope>b", 60, true, runs);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].end - runs[0].begin, 22u);
    // With rich text switched off the tag has no effect and the run keeps the base size.
    ParseRichText("<size=80>a", 60, false, runs);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].size, 60);
}

TEST(UiText, WrapAlignAndBestFit) {
    Font& font = Font::Default();
    // Stops here if the font cannot be opened, because the widths and line counts below depend on
    // real glyph metrics.
    ASSERT_TRUE(font.Loaded()) << font.Path();
    std::string s = "the quick brown fox jumps over the lazy dog";
    std::vector<TextRun> runs;
    ParseRichText(s, 50, true, runs);
    TextLayoutSettings set;
    set.width = 400;
    set.height = 1000;
    set.alignment = TextAnchor::UpperRight;
    TextLayout lay;
    LayoutText(font, s, runs, set, lay);
    ASSERT_GT(lay.lines.size(), 2u);
    size_t glyphs = 0;
    for (const TextLine& l : lay.lines) {
        EXPECT_LE(l.width, 400.01f);
        // Right aligned: each line's last glyph ends near the right edge.
        const PlacedGlyph& last = lay.glyphs[l.firstGlyph + l.glyphCount - 1];
        // Advance is per unit of font size, so it is multiplied by the 50 used for parsing. The
        // slack of 8 allows for the advance not matching the drawn edge exactly.
        EXPECT_NEAR(last.pen.x + font.Advance(last.codepoint) * 50, 400, 8);
        glyphs += l.glyphCount;
    }
    EXPECT_EQ(glyphs, 35u);  // every letter placed once, no spaces
    EXPECT_FALSE(lay.overflow);
    // Lines never end inside a word: each starts with a word's first letter.
    for (const TextLine& l : lay.lines) {
        uint32_t cp = lay.glyphs[l.firstGlyph].codepoint;
        EXPECT_TRUE(cp == 't' || cp == 'q' || cp == 'b' || cp == 'f' || cp == 'j' || cp == 'o' || cp == 'l' || cp == 'd');
    }

    // A word wider than the box stays whole (a number is never split) and overflows; best fit
    // shrinks it to the largest size that fits.
    std::string longWord = "SUPERCALIFRAGILISTIC 12,450";
    ParseRichText(longWord, 100, true, runs);
    // Resets the settings to their defaults so the right alignment from the first half does not
    // carry over.
    set = {};
    set.width = 500;
    set.height = 250;
    LayoutText(font, longWord, runs, set, lay);
    ASSERT_EQ(lay.lines.size(), 2u);
    EXPECT_GT(lay.lines[0].width, 500);
    // The second line is the number alone: five digits and a comma, moved down whole.
    EXPECT_EQ(lay.lines[1].glyphCount, 6u);
    EXPECT_TRUE(lay.overflow);
    set.bestFit = true;
    LayoutText(font, longWord, runs, set, lay);
    EXPECT_FALSE(lay.overflow);
    EXPECT_LT(lay.scale, 1);
    // The long word sets the layout's width, so an upper limit alone would accept any tiny size.
    // Together with the lower limit of 490, the check pins the chosen scale to the largest that
    // fits.
    EXPECT_LE(lay.width, 500.01f);
    EXPECT_GT(lay.width, 490);  // the largest size that fits, not any smaller one
}

TEST_F(UiTest, TextGlyphsStayInsideTheirRect) {
    RectTransform* rt = Box("Label", {0, 0}, {600, 300});
    auto* text = rt->GetObject()->AddComponent<Text>();
    // Two sizes on one line plus a second line, so the vertical anchors have to use real line
    // heights and not just the base font size.
    text->text = "LEVEL <size=90>12</size>\ncomplete";
    text->fontSize = 70;
    ui.Layout(1080, 1920);
    Rect r = rt->GetRect();
    // The values 0 to 8 are the nine anchor positions. Geometry is built directly from the rect,
    // so changing the alignment needs no new Layout, and a fresh mesh keeps each pass apart.
    for (int a = 0; a < 9; ++a) {
        SCOPED_TRACE(a);
        text->alignment = static_cast<TextAnchor>(a);
        UiMesh mesh;
        text->BuildGeometry(r, 1, mesh);
        ASSERT_FALSE(mesh.vertices.empty());
        Extents e = Bounds(mesh.vertices);
        // One unit of slack covers glyph quads that reach slightly past their metrics.
        EXPECT_GE(e.x0, r.x - 1);
        EXPECT_LE(e.x1, r.xMax() + 1);
        EXPECT_GE(e.y0, r.y - 1);
        EXPECT_LE(e.y1, r.yMax() + 1);
    }
}

TEST(UiText, MissingFontLogsAndDrawsBoxes) {
    std::vector<std::string> lines;
    // The sink captures a local vector by reference, so it has to be removed before that vector
    // goes away. Here that happens ahead of the assertions that can leave the test early.
    Log::SetSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
    Font missing("/no/such/font.ttf");
    Log::SetSink(nullptr);
    EXPECT_FALSE(missing.Loaded());
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("/no/such/font.ttf"), std::string::npos);

    World world;
    Object* o = world.CreateObject("Label");
    auto* text = o->AddComponent<Text>();
    text->font = &missing;
    text->text = "AB C";
    UiMesh mesh;
    text->BuildGeometry({0, 0, 500, 100}, 1, mesh);
    // The space draws nothing, which leaves three characters; each box outline is four bars of
    // four vertices, 48 in all.
    EXPECT_EQ(mesh.vertices.size(), 3u * 4 * 4);  // three boxes of four bars
}

// ---- images ----

TEST(UiImage, FillGeometry) {
    World world;
    auto* img = world.CreateObject("Img")->AddComponent<Image>();
    // Centred on the origin, so the sign of a bound tells which half or quadrant was filled.
    const Rect r{-50, -50, 100, 100};
    // Radial origin 0 starts at the top and 1 at the right. A fan has the centre, the start point,
    // the corners it passes and the end point: a quarter passes one corner and has 4 vertices, a
    // half passes two and has 5, and 0.999 passes four and has 7. An eighth from the right ends
    // exactly on a corner, so it is a single triangle.
    struct Case {
        FillMethod method;
        float amount;
        int origin;
        bool clockwise;
        size_t vertices;
        Extents want;
    } cases[] = {
        {FillMethod::Radial360, 0.25f, 0, true, 4, {0, 0, 50, 50}},
        {FillMethod::Radial360, 0.5f, 0, false, 5, {-50, -50, 0, 50}},
        {FillMethod::Radial360, 1.0f, 0, true, 4, {-50, -50, 50, 50}},  // not filling: one quad
        {FillMethod::Radial360, 0.999f, 0, true, 7, {-50, -50, 50, 50}},
        {FillMethod::Radial360, 0.125f, 1, true, 3, {0, -50, 50, 0}},
        {FillMethod::Horizontal, 0.3f, 0, true, 4, {-50, -50, -20, 50}},
        {FillMethod::Horizontal, 0.3f, 1, true, 4, {20, -50, 50, 50}},
        {FillMethod::Vertical, 0.5f, 1, true, 4, {-50, 0, 50, 50}},
        {FillMethod::None, 0.3f, 0, true, 4, {-50, -50, 50, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.method) << " " << c.amount << " origin " << c.origin);
        img->fillMethod = c.method;
        img->fillAmount = c.amount;
        img->fillOrigin = c.origin;
        img->fillClockwise = c.clockwise;
        UiMesh mesh;
        img->BuildGeometry(r, mesh);
        EXPECT_EQ(mesh.vertices.size(), c.vertices);
        // A convex shape of n vertices is cut into n - 2 triangles, so the 5 vertex half needs 9
        // indices.
        EXPECT_EQ(mesh.indices.size(), (c.vertices - 2) * 3);
        Extents e = Bounds(mesh.vertices);
        EXPECT_NEAR(e.x0, c.want.x0, 1e-3f);
        EXPECT_NEAR(e.y0, c.want.y0, 1e-3f);
        EXPECT_NEAR(e.x1, c.want.x1, 1e-3f);
        EXPECT_NEAR(e.y1, c.want.y1, 1e-3f);
    }
    img->fillMethod = FillMethod::Radial360;
    // An empty fill must emit nothing at all, rather than a shape with no area.
    img->fillAmount = 0;
    UiMesh none;
    img->BuildGeometry(r, none);
    EXPECT_TRUE(none.vertices.empty());
}

TEST(UiImage, NineSliceSharesEdgesAndShrinksBorders) {
    World world;
    auto* img = world.CreateObject("Img")->AddComponent<Image>();
    // Gives the distinct x positions of a mesh. Sorting comes first because unique only drops
    // neighbours, and the exact comparison means two slices that disagree slightly on a shared
    // edge would show up as an extra column.
    auto columns = [](const UiMesh& m) {
        std::vector<float> xs;
        for (const UiVertex& v : m.vertices) xs.push_back(v.pos.x);
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        return xs;
    };
    img->sprite = "rounded";
    UiMesh mesh;
    img->BuildGeometry({-150, -50, 300, 100}, mesh);
    EXPECT_EQ(mesh.vertices.size(), 16u);  // one shared 4x4 grid: no seams
    EXPECT_EQ(mesh.indices.size(), 9u * 6);
    // The side borders are 48 wide, so the inner columns lie at -150 + 48 and 150 - 48.
    EXPECT_EQ(columns(mesh), (std::vector<float>{-150, -102, 102, 150}));

    // Too small for its borders: they shrink together so the corners stay round.
    mesh.Clear();
    img->BuildGeometry({0, 0, 80, 60}, mesh);
    // Two 48 borders need 96, but the height is only 60, so both axes are scaled by the tighter
    // ratio 60 / 96 = 0.625 and each border becomes 30. Scaling by width alone would leave the
    // corners overlapping vertically.
    EXPECT_EQ(columns(mesh), (std::vector<float>{0, 30, 50, 80}));

    // A pill's ends are half its height at any size.
    img->sprite = "pill";
    mesh.Clear();
    img->BuildGeometry({0, 0, 500, 200}, mesh);
    EXPECT_EQ(columns(mesh), (std::vector<float>{0, 100, 400, 500}));

    // A bar filling from the left keeps its round cap while longer than its borders...
    img->sprite = "rounded";
    img->fillAmount = 0.5f;
    mesh.Clear();
    img->BuildGeometry({0, 0, 300, 100}, mesh);
    // The filled width is 150, and the slices are laid out in that narrowed rect, so the right
    // border is kept whole from 102 to 150. No fill method is set, so this also covers the default
    // one.
    EXPECT_EQ(columns(mesh), (std::vector<float>{0, 48, 102, 150}));
    // ...and below that is cut, uvs cut with it.
    img->fillAmount = 0.1f;
    mesh.Clear();
    img->BuildGeometry({0, 0, 300, 100}, mesh);
    // A width of 30 is less than the two borders' 96, so the bar is cut inside the left border and
    // only two columns remain.
    EXPECT_EQ(columns(mesh), (std::vector<float>{0, 30}));
    const Sprite& sp = img->GetSprite();
    float uMax = 0;
    for (const UiVertex& v : mesh.vertices) uMax = std::max(uMax, v.uv.x);
    // The cut lies 30 units in, and the texture coordinate must stop at the same point of the
    // sprite. Otherwise the rounded corner would be squeezed into the short bar.
    EXPECT_NEAR(uMax, sp.Uv(30, 0).x, 1e-6f);
}

TEST(UiImage, UnknownSpriteLogsOnceAndDrawsPlain) {
    std::vector<std::string> lines;
    Log::SetSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(&Sprites::Resolve("no_such_picture"), &Sprites::White());
    // The second lookup returns the same fallback without a message. The count of one line
    // therefore relies on this name not having been resolved earlier in the process.
    EXPECT_EQ(&Sprites::Resolve("no_such_picture"), &Sprites::White());
    Log::SetSink(nullptr);
    EXPECT_EQ(lines.size(), 1u);
    for (const char* name : {"rounded", "pill", "circle", "ring", "star", "heart", "coin", "arrow", "play", "lock",
                             "check", "cross", "gear", "video", "gradient_v", "white"})
        EXPECT_NE(Sprites::Find(name), nullptr) << name;
    // Shapes are antialiased: a circle's edge has pixels between clear and solid.
    const Sprite* circle = Sprites::Find("circle");
    const Texture& t = circle->GetTexture();
    int partial = 0;
    // One row through the middle crosses the circle's outline twice, so at least one soft pixel is
    // expected on each side.
    int y = circle->rect.y + circle->rect.height / 2;
    for (int x = circle->rect.x; x < circle->rect.x + circle->rect.width; ++x) {
        // Pixels are four bytes with alpha last. The row is widened to size_t before multiplying,
        // so the offset is not computed in int.
        uint8_t a = t.rgba[(static_cast<size_t>(y) * t.width + x) * 4 + 3];
        if (a > 10 && a < 245) ++partial;
    }
    EXPECT_GE(partial, 2);
}

// ---- drawing ----

TEST_F(UiTest, BuildOrdersCanvasesFadesGroupsAndClipsMasks) {
    Object* top = world.CreateObject("Top");
    top->AddComponent<Canvas>()->sortingOrder = 5;  // enabled first, drawn last
    RectTransform* over = Element("Over", &top->GetTransform(), {0, 0}, {1, 1}, {}, {});
    over->GetObject()->AddComponent<Image>()->color = {0, 0, 1, 1};

    RectTransform* panel = Box("Panel", {0, 0}, {400, 400});
    // Group alphas multiply down the tree and then with the image's own: 0.5 * 0.5 * 0.8 gives the
    // 0.2 expected on the inner vertices.
    panel->GetObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    panel->GetObject()->AddComponent<Mask>()->showMaskGraphic = false;
    panel->GetObject()->AddComponent<Image>();
    RectTransform* inner = Box("Inner", {150, 0}, {300, 100}, &panel->GetTransform());  // pokes out right
    inner->GetObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    inner->GetObject()->AddComponent<Image>()->color = {1, 0, 0, 0.8f};
    // Its left edge is 575 units from the panel's centre while the mask ends at 200, so it lies
    // completely outside and must add no geometry.
    Box("Outside", {600, 0}, {50, 50}, &panel->GetTransform())->GetObject()->AddComponent<Image>();

    ui.Layout(1080, 1920);
    UiDrawList list;
    ui.Build(list);
    // Both images share one texture, so the split into two commands comes from the clip alone.
    ASSERT_EQ(list.commands.size(), 2u);
    const UiDrawCmd& clipped = list.commands[0];
    EXPECT_TRUE(clipped.hasClip);
    // The panel's top left in pixels: 540 - 200 = 340 and 960 - 200 = 760.
    EXPECT_EQ(clipped.clip, (UiClipRect{340, 760, 400, 400}));
    std::vector<UiVertex> red;
    // Follows the indices of the first command, so only vertices that command really draws are
    // measured. The inner box would reach 840, and a right bound of 740 proves the vertices
    // themselves were cut, not just marked with a clip.
    for (uint32_t i = 0; i < clipped.indexCount; ++i) red.push_back(list.vertices[list.indices[clipped.firstIndex + i]]);
    for (const UiVertex& v : red) EXPECT_NEAR(v.color.a, 0.2f, 1e-5f);
    Extents e = Bounds(red);
    EXPECT_NEAR(e.x0, 540, 1e-3f);
    EXPECT_NEAR(e.x1, 740, 1e-3f);  // cut at the mask's right edge
    EXPECT_NEAR(e.y0, 910, 1e-3f);
    EXPECT_NEAR(e.y1, 1010, 1e-3f);
    EXPECT_FALSE(list.commands[1].hasClip);
    EXPECT_EQ(list.commands[1].indexCount, 6u);  // the outside image was dropped, the mask image hidden
    EXPECT_EQ(list.vertices.back().color, (Color{0, 0, 1, 1}));  // the higher canvas comes last
    for (const UiDrawCmd& c : list.commands) EXPECT_EQ(c.texture, &UiAtlas::Get().GetTexture());
}

// ---- touches ----

TEST_F(UiTest, TopmostTakesTheTouchGroupsBlockOrPass) {
    std::vector<std::string> worldTaps;
    // Any phase other than down is noted as up, which is enough because Tap sends no moves.
    ui.SetWorldPointerHandler([&](PointerPhase p, Vec2, int) { worldTaps.push_back(p == PointerPhase::Down ? "down" : "up"); });
    RectTransform* backRt = Box("Back", {0, 0}, {400, 400});
    backRt->GetObject()->AddComponent<Image>();
    auto* back = backRt->GetObject()->AddComponent<Probe>();
    // Created after Back under the same parent, so it is on top where the two overlap.
    RectTransform* frontRt = Box("Front", {0, 0}, {200, 200});
    auto* front = frontRt->GetObject()->AddComponent<Probe>();
    auto* frontImage = frontRt->GetObject()->AddComponent<Image>();
    auto* group = frontRt->GetObject()->AddComponent<CanvasGroup>();
    ui.Layout(1080, 1920);

    Vec2 centre{540, 960};
    Tap(centre);
    EXPECT_EQ(front->events, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_TRUE(back->events.empty());

    group->blocksRaycasts = false;  // the front lets the touch through to the back
    ui.Layout(1080, 1920);
    front->events.clear();
    Tap(centre);
    EXPECT_TRUE(front->events.empty());
    EXPECT_EQ(back->events, (std::vector<std::string>{"down", "up", "click"}));

    // Blocking and reacting are separate: this group still stops the touch, so neither the back
    // nor the world handler may see it, even though the front does nothing with it.
    group->blocksRaycasts = true;
    group->interactable = false;  // takes the touch, reacts to nothing
    ui.Layout(1080, 1920);
    back->events.clear();
    Tap(centre);
    EXPECT_TRUE(front->events.empty());
    EXPECT_TRUE(back->events.empty());
    EXPECT_TRUE(worldTaps.empty());

    frontImage->raycastTarget = false;  // a probe alone is no target; the back's image is
    group->interactable = true;
    ui.Layout(1080, 1920);
    Tap(centre);
    // The list was still empty after the previous tap, so three entries are one full down, up and
    // click.
    EXPECT_EQ(back->events.size(), 3u);

    Tap({20, 20});  // nothing there: the 3D world gets it
    EXPECT_EQ(worldTaps, (std::vector<std::string>{"down", "up"}));
}

// The screen as a player reads it: a labelled button, a faded text, a covered button.
TEST_F(UiTest, ShownListsWhatCanBeSeenAndTapped) {
    RectTransform* playRt = Box("Play", {0, -300}, {300, 100});
    playRt->GetObject()->AddComponent<Image>();
    playRt->GetObject()->AddComponent<Button>();
    RectTransform* labelRt = Element("Label", &playRt->GetTransform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    labelRt->GetObject()->AddComponent<Text>()->text = "PLAY";
    Text* hint = Box("Hint", {0, 300}, {300, 100})->GetObject()->AddComponent<Text>();
    hint->text = "gone";
    // Fully transparent, so it must be left out of the list even though it is active and has text.
    hint->color.a = 0;
    RectTransform* underRt = Box("Under", {0, 0}, {100, 100});
    underRt->GetObject()->AddComponent<Image>();
    underRt->GetObject()->AddComponent<Button>();
    // Added later than Under and larger, so it covers the middle of that button.
    Box("Cover", {0, 0}, {200, 200})->GetObject()->AddComponent<Image>();
    Box("Bar", {0, 600}, {400, 40})->GetObject()->AddComponent<Image>()->fillAmount = 0.25f;
    ui.Layout(1080, 1920);

    // Keyed by name, so the names in this scene have to differ. Indexing a map adds an empty entry
    // for a missing name, which is why presence is asserted before the fields are read.
    std::map<std::string, UiSystem::ShownElement> seen;
    for (auto& e : ui.Shown()) seen[e.name] = e;
    ASSERT_TRUE(seen.count("Play") && seen.count("Label") && seen.count("Under"));
    EXPECT_FALSE(seen.count("Hint"));  // faded out
    const auto& play = seen["Play"];
    EXPECT_TRUE(play.button && play.tappable);
    EXPECT_NEAR(play.centre.y, 960 + 300 * ui.ScaleFactor(), 0.5f);  // screen pixels, y down
    EXPECT_NEAR(play.size.x, 300 * ui.ScaleFactor(), 0.5f);
    EXPECT_EQ(seen["Label"].text, "PLAY");
    EXPECT_FALSE(seen["Under"].tappable);  // the cover takes a tap at its centre
    EXPECT_FALSE(seen["Under"].button);
    EXPECT_EQ(seen["Bar"].fill, 0.25f);
    EXPECT_EQ(seen["Play"].fill, 1.0f);

    // The element is still drawn and listed, but it no longer counts as a button.
    playRt->GetObject()->GetComponent<Button>()->interactable = false;
    ui.Layout(1080, 1920);
    auto shown = ui.Shown();
    auto again = std::find_if(shown.begin(), shown.end(), [](const auto& e) { return e.name == "Play"; });
    ASSERT_NE(again, shown.end());
    EXPECT_FALSE(again->button);
}

TEST_F(UiTest, ClickDragBubblingAndTwoFingers) {
    RectTransform* listRt = Box("List", {0, 0}, {600, 600});
    auto* list = listRt->GetObject()->AddComponent<Probe>();
    list->kinds = PointerHandler::kDrag;  // the parent takes drags only
    RectTransform* itemRt = Box("Item", {0, 0}, {200, 100}, &listRt->GetTransform());
    auto* item = itemRt->GetObject()->AddComponent<Probe>();
    item->kinds = PointerHandler::kPress | PointerHandler::kClick;
    RectTransform* labelRt = Box("Label", {}, {200, 100}, &itemRt->GetTransform());
    labelRt->GetObject()->AddComponent<Text>()->raycastTarget = true;  // the hit is the label
    // It gets a Button but no Image here, and taps on it still have to arrive.
    RectTransform* otherRt = Box("Other", {0, 500}, {200, 100});
    auto* other = otherRt->GetObject()->AddComponent<Button>();
    int clicks = 0;
    other->onClick.AddListener([&] { ++clicks; });
    listRt->GetObject()->AddComponent<Image>();
    ui.Layout(1080, 1920);

    // Small wobble under the threshold still clicks; the label's parent gets it.
    ui.Pointer(PointerPhase::Down, {540, 960}, 0);
    // The move is (5, 4), about 6.4 pixels, which stays below the drag threshold; the 20 pixel
    // move further down crosses it.
    ui.Pointer(PointerPhase::Move, {545, 964}, 0);
    ui.Pointer(PointerPhase::Up, {545, 964}, 0);
    EXPECT_EQ(item->events, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_TRUE(list->events.empty());

    // Past the threshold: a drag, which goes up to the list; no click.
    item->events.clear();
    ui.Pointer(PointerPhase::Down, {540, 960}, 0);
    ui.Pointer(PointerPhase::Move, {540, 940}, 0);
    ui.Pointer(PointerPhase::Move, {540, 900}, 0);
    // A second finger taps the other button meanwhile.
    ui.Pointer(PointerPhase::Down, {540, 460}, 1);
    ui.Pointer(PointerPhase::Up, {540, 460}, 1);
    ui.Pointer(PointerPhase::Up, {540, 900}, 0);
    EXPECT_EQ(item->events, (std::vector<std::string>{"down", "up"}));
    // The move that crosses the threshold gives both begin and drag, the next one a drag, and
    // lifting gives the end. The item still gets its up, so it can leave its pressed look, but no
    // click.
    EXPECT_EQ(list->events, (std::vector<std::string>{"begin", "drag", "drag", "end"}));
    EXPECT_EQ(clicks, 1);

    // Down on the item, up somewhere else: no click.
    item->events.clear();
    ui.Pointer(PointerPhase::Down, {540, 960}, 2);
    ui.Layout(1080, 1920);
    // Shifts the item to x 740 to 940 while it is held, so the up at 540 no longer lands on it.
    // The up goes to whoever took the press; a click also needs the release to hit it.
    itemRt->anchoredPosition = {300, 0};
    ui.Layout(1080, 1920);
    ui.Pointer(PointerPhase::Up, {540, 960}, 2);
    EXPECT_EQ(item->events, (std::vector<std::string>{"down", "up"}));

    other->interactable = false;
    // No Layout runs after the switch, so the button has to check the flag when it is tapped.
    Tap({540, 460});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, EventFromContentCallsRegisteredMethodAndRemaps) {
    // Types and methods are registered before the content is built, because the JSON refers to
    // them by name.
    RegisterUiComponents();
    ComponentRegistry::Add<Counter>();
    // The cast is valid because the method is registered under the type name of Counter, the
    // component it will be called on.
    MethodRegistry::Add("UiCounter", "Add", [](Component& c, const CallArg& a) { static_cast<Counter&>(c).total += a.AsInt(); });
    Json node = Json::parse(R"({
      "name": "Menu", "components": [{"type": "Canvas"}],
      "children": [
        {"name": "Counter", "id": "counter", "components": [{"type": "UiCounter"}]},
        {"name": "Play", "components": [
          {"type": "RectTransform", "sizeDelta": [300, 120]},
          {"type": "Image", "sprite": "pill"},
          {"type": "Button", "onClick": [
            {"target": "#counter", "component": "UiCounter", "method": "Add", "arg": 3},
            {"target": "#counter", "component": "UiCounter", "method": "Missing"}]}]}]})");
    std::vector<std::string> errors;
    // Keeps errors only, so other log messages cannot upset the count.
    Log::SetSink([&](LogLevel lv, const std::string& l) { if (lv == LogLevel::Error) errors.push_back(l); });
    Object* menu = Content::Build(world, node, "menu.json");
    ASSERT_NE(menu, nullptr);
    auto* counter = menu->GetTransform().Find("Counter")->GetObject()->GetComponent<Counter>();
    auto* button = menu->GetTransform().Find("Play")->GetObject()->GetComponent<Button>();
    // The call to an unregistered method stays in the list, and it must not keep the valid call
    // before it from running.
    ASSERT_EQ(button->onClick.calls.size(), 2u);
    EXPECT_EQ(button->onClick.calls[0].arg.kind, CallArg::Kind::Int);

    ui.Layout(1080, 1920);
    Tap({540, 960});
    EXPECT_EQ(counter->total, 3);
    ASSERT_EQ(errors.size(), 1u);  // the unregistered method
    EXPECT_NE(errors[0].find("Missing"), std::string::npos);

    // A copy's button calls the copy's counter.
    Object* copy = world.Instantiate(*menu);
    // A reference to the original's counter would raise the wrong total, so both are checked at
    // the end.
    auto* copyCounter = copy->GetTransform().Find("Counter")->GetObject()->GetComponent<Counter>();
    // Set to zero so the result does not depend on whether the total was copied along.
    copyCounter->total = 0;
    // Clicks directly instead of through a pointer, since the copy lies right on top of the
    // original.
    copy->GetTransform().Find("Play")->GetObject()->GetComponent<Button>()->Click();
    Log::SetSink(nullptr);
    EXPECT_EQ(copyCounter->total, 3);
    EXPECT_EQ(counter->total, 3);
}

TEST_F(UiTest, ScrollPositionClampingAndGlide) {
    RectTransform* view = Box("View", {0, 0}, {400, 400});
    view->GetObject()->AddComponent<Image>();
    view->GetObject()->AddComponent<Mask>();
    auto* scroll = view->GetObject()->AddComponent<ScrollRect>();
    // Stretched across the view's width and pinned at the top, so scrolling is a rise of
    // anchoredPosition.y from 0 at the top to 1000 - 400 = 600 at the end.
    RectTransform* content = Element("Content", &view->GetTransform(), {0, 1}, {1, 1}, {0, 0}, {0, 1000}, {0.5f, 1});
    scroll->content = content;
    ui.Layout(1080, 1920);

    EXPECT_NEAR(scroll->NormalizedPosition().y, 1, 1e-5f);  // starts at the top
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(content->anchoredPosition.y, 600, 1e-3f);
    EXPECT_NEAR(scroll->NormalizedPosition().y, 0, 1e-5f);
    scroll->SetVerticalNormalizedPosition(0.25f);
    // The normalized position counts from the bottom: (1 - 0.25) * 600 = 450.
    EXPECT_NEAR(content->anchoredPosition.y, 450, 1e-3f);
    EXPECT_NEAR(scroll->NormalizedPosition().y, 0.25f, 1e-5f);
    EXPECT_EQ(content->anchoredPosition.x, 0);

    // Dragging far past the end stops at the end.
    ui.Pointer(PointerPhase::Down, {540, 960}, 0);
    ui.Pointer(PointerPhase::Move, {540, 900}, 0);
    ui.Pointer(PointerPhase::Move, {700, -2000}, 0);
    EXPECT_NEAR(content->anchoredPosition.y, 600, 1e-3f);
    EXPECT_EQ(content->anchoredPosition.x, 0);  // horizontal is off
    ui.Pointer(PointerPhase::Up, {700, -2000}, 0);

    // A flick upwards from the top glides on after the finger lifts, slows and stops.
    scroll->SetVerticalNormalizedPosition(1);
    const float dt = 1.0f / 60;
    ui.Pointer(PointerPhase::Down, {540, 1100}, 0);
    for (int i = 1; i <= 4; ++i) {
        ui.Pointer(PointerPhase::Move, {540, 1100.0f - 20 * i}, 0);
        // A step after each move gives the scroll time to measure speed against; 20 pixels per
        // frame is about 1200 units a second.
        scroll->Step(dt);
    }
    ui.Pointer(PointerPhase::Up, {540, 1020}, 0);
    float released = content->anchoredPosition.y;
    // Four moves of 20 add up to 80, but the first only crosses the threshold, so the content
    // follows the remaining three.
    EXPECT_NEAR(released, 60, 1e-3f);  // the drag starts where the threshold was crossed
    EXPECT_GT(scroll->Velocity().y, 100);
    float prevStep = 1e9f;
    // Ten seconds of frames. Each step must be no longer than the one before and never backwards,
    // so the glide slows smoothly without bouncing, and it must end with a speed of exactly zero.
    for (int i = 0; i < 600; ++i) {
        float before = content->anchoredPosition.y;
        scroll->Step(dt);
        float step = content->anchoredPosition.y - before;
        EXPECT_GE(step, 0);
        EXPECT_LE(step, prevStep + 1e-3f);
        prevStep = step;
    }
    EXPECT_GT(content->anchoredPosition.y, released + 50);
    EXPECT_LE(content->anchoredPosition.y, 600 + 1e-3f);
    EXPECT_EQ(scroll->Velocity().y, 0);
}

TEST_F(UiTest, JoystickFollowsTheFinger) {
    // Covers the lower half of the screen, pixels 960 to 1920 downwards, which is where a press
    // can start the stick.
    RectTransform* zone = Element("Stick", nullptr, {0, 0}, {1, 0.5f}, {}, {});
    auto* stick = zone->GetObject()->AddComponent<FloatingJoystick>();
    stick->radius = 100;
    stick->deadZone = 0.1f;
    ui.Layout(1080, 1920);
    Object* base = stick->background->GetObject();
    EXPECT_FALSE(base->ActiveSelf());
    EXPECT_EQ(stick->Direction(), (Vec2{}));

    ui.Pointer(PointerPhase::Down, {300, 1500}, 3);
    EXPECT_TRUE(base->ActiveSelf());
    // The press moves the base to the finger, and this Layout brings its screen position up to
    // date before it is read.
    ui.Layout(1080, 1920);
    Vec2 c = stick->background->LocalToScreenPoint({0, 0});
    EXPECT_NEAR(c.x, 300, 1e-3f);
    EXPECT_NEAR(c.y, 1500, 1e-3f);
    ui.Pointer(PointerPhase::Move, {305, 1500}, 3);  // inside the dead zone
    // A shift of 5 over the radius of 100 is 0.05, under the dead zone of 0.1.
    EXPECT_EQ(stick->Displacement(), 0);
    ui.Pointer(PointerPhase::Move, {360, 1500}, 3);
    EXPECT_NEAR(stick->Direction().x, 1, 1e-5f);
    // The value is 60 / 100 as it stands; it is not stretched to make up for the dead zone, which
    // would give about 0.56.
    EXPECT_NEAR(stick->Displacement(), 0.6f, 1e-5f);
    ui.Pointer(PointerPhase::Move, {300, 1000}, 3);  // far up: clamped to the radius
    EXPECT_NEAR(stick->Direction().y, 1, 1e-5f);
    // The finger is 500 pixels above the press point, five times the radius, so the length is
    // limited to 1 and the handle to 100. Up on screen counts as positive y.
    EXPECT_NEAR(stick->Displacement(), 1, 1e-5f);
    EXPECT_NEAR(stick->handle->anchoredPosition.y, 100, 1e-3f);
    ui.Pointer(PointerPhase::Up, {300, 1000}, 3);
    EXPECT_EQ(stick->Direction(), (Vec2{}));
    EXPECT_FALSE(base->ActiveSelf());
}

TEST(UiTextMesh, CentredQuadsRebuiltOnlyOnChange) {
    World world;
    Object* o = world.CreateObject("Number");
    auto* tm = o->AddComponent<TextMesh>();
    tm->text = "42";
    tm->characterSize = 1;
    tm->Refresh();
    // The test adds no renderer itself, so Refresh has to provide one that shares the generated
    // mesh.
    auto* mr = o->GetComponent<MeshRenderer>();
    ASSERT_NE(mr, nullptr);
    ASSERT_EQ(mr->mesh.get(), tm->GetMesh());
    // One quad of four vertices for each digit.
    EXPECT_EQ(tm->GetMesh()->VertexCount(), 8);
    Vec3 lo, hi;
    tm->GetMesh()->Bounds(lo, hi);
    EXPECT_NEAR(lo.x + hi.x, 0, 0.1f);  // centred on the object
    EXPECT_NEAR(lo.y + hi.y, 0, 0.3f);
    EXPECT_GT(hi.x - lo.x, 0.9f);
    ASSERT_NE(mr->sharedMaterial, nullptr);
    EXPECT_EQ(mr->sharedMaterial->mainTexture, &UiAtlas::Get().GetTexture());
    EXPECT_TRUE(mr->sharedMaterial->unlit && mr->sharedMaterial->doubleSided && mr->sharedMaterial->Transparent());
    uint32_t version = tm->GetMesh()->version;
    // Nothing changed since the last call, so the version must stand still; a rise would mean the
    // mesh is rebuilt for nothing.
    tm->Refresh();
    EXPECT_EQ(tm->GetMesh()->version, version);
    tm->text = "7";
    tm->Refresh();
    EXPECT_GT(tm->GetMesh()->version, version);
    EXPECT_EQ(tm->GetMesh()->VertexCount(), 4);
}

TEST(UiArrow, EdgePlacement) {
    Vec2 screen{1000, 2000}, pos;
    float deg = 0;
    // A point in front of the camera and within the screen needs no arrow, shown by the false
    // result.
    EXPECT_FALSE(OffscreenArrow::EdgePlacement({500, 500, 10}, screen, 100, pos, deg));
    ASSERT_TRUE(OffscreenArrow::EdgePlacement({3000, 1000, 10}, screen, 100, pos, deg));  // off to the right
    // The line from the centre to the target meets the right edge, held in by the margin: 1000 -
    // 100 = 900. An angle of 0 points right.
    EXPECT_NEAR(pos.x, 900, 1e-3f);
    EXPECT_NEAR(pos.y, 1000, 1e-3f);
    EXPECT_NEAR(deg, 0, 1e-3f);
    // A negative depth flips the point through the centre: 300 above (500, 1000) becomes 300
    // below, so the arrow goes to 2000 - 100 = 1900 and points down at -90 degrees.
    ASSERT_TRUE(OffscreenArrow::EdgePlacement({500, 700, -5}, screen, 100, pos, deg));  // behind: mirrored
    EXPECT_NEAR(pos.x, 500, 1e-3f);
    EXPECT_NEAR(pos.y, 1900, 1e-3f);
    EXPECT_NEAR(deg, -90, 1e-3f);
}

}  // namespace
