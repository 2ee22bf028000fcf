// A TrueType font whose glyphs are rendered on first use into the UI atlas at a ladder of pixel
// sizes (each about a third larger than the one below), so text is drawn from a picture within
// a few percent of its screen size and stays crisp from small labels to big counters. The set
// is ASCII, Latin-1 and a few symbols (arrows, stars, hearts, checks, dashes, quotes, euro);
// anything else draws as '?'. A font whose file is missing logs the path once and draws boxes.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/math.h"

namespace eng {

// A glyph's picture placed about the pen on the baseline, in em units (font size 1), y up.
struct GlyphQuad {
    float left = 0, right = 0, top = 0, bottom = 0;
    Vec2 uvTopLeft, uvBottomRight;
    bool box = false;  // no font: an outline box stands in for the glyph (uvs point at plain white)
};

class Font {
public:
    // Sizes (pixels per em) at which glyphs are rendered.
    static constexpr int kSizeCount = 9;
    static constexpr int kSizes[kSizeCount] = {18, 24, 32, 42, 56, 74, 98, 130, 172};

    Font();
    explicit Font(const std::string& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The UI font (the file named by RECESS_FONT_PATH at build time), loaded on first use.
    static Font& Default();

    // False (with an error naming the path) when the file is missing or not a font.
    bool Load(const std::string& path);
    bool Loaded() const;
    const std::string& Path() const { return path_; }

    // Vertical metrics in em units: ascent above the baseline, descent below it (negative).
    float Ascent() const { return ascent_; }
    float Descent() const { return descent_; }
    float LineHeight() const { return ascent_ - descent_ + lineGap_; }
    float Advance(uint32_t codepoint) const;
    float Kerning(uint32_t left, uint32_t right) const;
    // Width in em units times `size` of one line of UTF-8 text (line breaks are not handled).
    float MeasureLine(std::string_view utf8, float size) const;

    // The picture of a glyph for drawing at about `pixelsPerEm`; false for blanks (space).
    // May render into the atlas (and grow it).
    bool Glyph(uint32_t codepoint, float pixelsPerEm, GlyphQuad& out);

    // Index of the ladder size used for a screen size in pixels per em.
    static int SizeIndexFor(float pixelsPerEm);
    // Decodes one UTF-8 code point at `i` and moves past it; bad bytes read as U+FFFD.
    static uint32_t NextCodepoint(std::string_view s, size_t& i);

private:
    struct Impl;
    static int CharIndex(uint32_t codepoint);
    std::unique_ptr<Impl> impl_;
    std::string path_;
    float ascent_ = 0.9f, descent_ = -0.22f, lineGap_ = 0;
};

}  // namespace eng
