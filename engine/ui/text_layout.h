// Turning a label's text into placed glyphs: rich-text tags split it into runs of one size and
// colour, then lines are broken at spaces (a word wider than the box stays whole and overflows)
// and aligned in a box. Shared by screen text and 3D text; results go into caller-owned storage so
// a label that keeps its text costs nothing per frame.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/math.h"
#include "ui/font.h"

namespace eng {

// Where a block of text sits in its box (numbered as content files give it).
enum class TextAnchor : uint8_t {
    UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight,
};

struct TextRun {
    uint32_t begin = 0, end = 0;  // byte range of the source text
    float size = 0;               // units of the box (reference units on screen)
    Color color;
    bool hasColor = false;        // false: the label's own colour
    bool lineBreak = false;       // a line break follows the run
    constexpr bool operator==(const TextRun&) const = default;
};

// Splits text into runs. With `rich`, <size=N>, <color=#RRGGBB>, <color=#RRGGBBAA> or a colour
// name (white, black, red, green, blue, yellow, orange, grey), and their closing tags, change the
// runs; a tag it does not know, or a closing tag with nothing open, stays as text. A newline or
// the two characters \n break the line.
void ParseRichText(std::string_view text, float baseSize, bool rich, std::vector<TextRun>& out);

struct TextLayoutSettings {
    float width = 0, height = 0;  // the box, in the runs' units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    float lineSpacing = 1;        // multiplies the font's line height
    bool wordWrap = true;
    bool bestFit = false;         // shrink every size until the text fits the box
    float bestFitMinSize = 10;    // smallest base size best fit goes down to
};

struct PlacedGlyph {
    uint32_t codepoint = 0;
    Vec2 pen;     // on the baseline, from the box's top left, y down
    float size = 0;
    Color color;
    bool hasColor = false;
};

struct TextLine {
    uint32_t firstGlyph = 0, glyphCount = 0;
    float width = 0;     // without trailing spaces
    float baseline = 0;  // from the box's top, y down
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;  // visible glyphs only (no spaces or breaks)
    std::vector<TextLine> lines;
    float width = 0, height = 0;      // of the whole block
    float scale = 1;                  // best fit's shrink (1: as given)
    bool overflow = false;            // did not fit the box (even after best fit)

    // Scratch kept between calls.
    struct Item {
        uint32_t codepoint;
        float size;
        Color color;
        bool hasColor;
    };
    std::vector<Item> items;
    struct Span {
        uint32_t first, last;  // items [first, last)
        float width, maxSize;
    };
    std::vector<Span> spans;
};

// Lays out `runs` of `text` in the box; `out` is overwritten.
void LayoutText(const Font& font, std::string_view text, const std::vector<TextRun>& runs,
                const TextLayoutSettings& settings, TextLayout& out);

}  // namespace eng
