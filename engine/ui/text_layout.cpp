/*
 * Text is laid out in two stages. ParseRichText cuts the string into runs of one size and colour,
 * stored as byte ranges, and LayoutText turns the runs into placed glyphs, so both need the same
 * text. LayoutOnce does one full pass: it decodes the runs into items, breaks these into lines,
 * then stacks and aligns them. Best fit repeats that pass at other scales. Output vectors are
 * cleared and refilled, so callers can reuse them.
 */
#include "ui/text_layout.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace eng {

namespace {

// Limits open size tags and open colour tags separately; an opening tag beyond it is shown as
// plain text.
constexpr int kMaxDepth = 16;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
    return v;
}

// Leaves out untouched on failure. Six hex digits mean an opaque colour, eight add alpha: #FF8000
// gives 255, 128, 0 and alpha 255.
bool ParseColor(std::string_view v, Color& out) {
    v = Unquote(v);
    if (!v.empty() && v[0] == '#') {
        v.remove_prefix(1);
        if (v.size() != 6 && v.size() != 8) return false;
        int ch[4] = {0, 0, 0, 255};
        for (size_t k = 0; k < v.size() / 2; ++k) {
            int hi = HexDigit(v[2 * k]), lo = HexDigit(v[2 * k + 1]);
            if (hi < 0 || lo < 0) return false;
            ch[k] = hi * 16 + lo;
        }
        out = Color::Rgb255(ch[0], ch[1], ch[2], ch[3]);
        return true;
    }
    static const struct {
        const char* name;
        Color color;
    } kNames[] = {
        {"white", {1, 1, 1, 1}},          {"black", {0, 0, 0, 1}},
        {"red", Color::Rgb255(255, 77, 109)},   {"green", Color::Rgb255(70, 201, 120)},
        {"blue", Color::Rgb255(64, 156, 255)},  {"yellow", Color::Rgb255(255, 210, 63)},
        {"orange", Color::Rgb255(255, 150, 50)}, {"grey", Color::Rgb255(150, 150, 150)},
    };
    for (const auto& n : kNames)
        if (v == n.name) {
            out = n.color;
            return true;
        }
    return false;
}

bool ParseSize(std::string_view v, float& out) {
    v = Unquote(v);
    if (v.empty() || v.size() > 15) return false;
    // strtof needs a closing zero, which a string_view doesn't promise, so up to 15 characters are
    // copied with one added.
    char buf[16];
    std::memcpy(buf, v.data(), v.size());
    buf[v.size()] = 0;
    char* end = nullptr;
    float f = std::strtof(buf, &end);
    // The whole value must be a number. Written as !(f > 0), the test also turns away NaN.
    if (end != buf + v.size() || !(f > 0) || f > 10000) return false;
    out = f;
    return true;
}

}  // namespace

void ParseRichText(std::string_view text, float baseSize, bool rich, std::vector<TextRun>& out) {
    out.clear();
    float sizes[kMaxDepth];
    Color colors[kMaxDepth];
    // Size and colour have separate stacks, so a size may close before a colour that was opened
    // inside it.
    int sizeDepth = 0, colorDepth = 0;
    uint32_t runStart = 0;
    auto style = [&](TextRun& r) {
        r.size = sizeDepth ? sizes[sizeDepth - 1] : baseSize;
        r.hasColor = colorDepth > 0;
        r.color = colorDepth ? colors[colorDepth - 1] : Color{};
    };
    // Ends the current run at end with the style in force, so it must be called before a tag
    // changes a stack. It doesn't move runStart; the caller does that after skipping the tag or
    // break.
    auto flush = [&](size_t end, bool lineBreak) {
        if (end > runStart) {
            TextRun r;
            r.begin = runStart;
            r.end = static_cast<uint32_t>(end);
            r.lineBreak = lineBreak;
            style(r);
            out.push_back(r);
        } else if (lineBreak) {
            // A break right after a tag belongs to the run before the tag.
            if (!out.empty() && !out.back().lineBreak) {
                out.back().lineBreak = true;
            } else {
                // A blank line needs an empty run to carry its break and size: an a, two breaks
                // and a b give three runs, the middle one empty.
                TextRun r;
                r.begin = r.end = static_cast<uint32_t>(end);
                r.lineBreak = true;
                style(r);
                out.push_back(r);
            }
        }
    };
    size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        char c = text[i];
        // A typed backslash followed by n breaks the line too, even when rich is false.
        if (c == '\n' || (c == '\\' && i + 1 < n && text[i + 1] == 'n')) {
            flush(i, true);
            i += c == '\n' ? 1 : 2;
            runStart = static_cast<uint32_t>(i);
            continue;
        }
        if (rich && c == '<') {
            size_t close = text.find('>', i + 1);
            size_t nextOpen = text.find('<', i + 1);
            // A second opening bracket before the closing one means that this one is plain text,
            // as does a closing bracket more than 40 bytes away.
            if (close != std::string_view::npos && close - i <= 40 && (nextOpen == std::string_view::npos || nextOpen > close)) {
                std::string_view tag = text.substr(i + 1, close - i - 1);
                bool used = false;
                float size = 0;
                Color color;
                if (tag.substr(0, 5) == "size=" && sizeDepth < kMaxDepth && ParseSize(tag.substr(5), size)) {
                    flush(i, false);
                    sizes[sizeDepth++] = size;
                    used = true;
                } else if (tag.substr(0, 6) == "color=" && colorDepth < kMaxDepth && ParseColor(tag.substr(6), color)) {
                    flush(i, false);
                    colors[colorDepth++] = color;
                    used = true;
                } else if (tag == "/size" && sizeDepth > 0) {
                    flush(i, false);
                    --sizeDepth;
                    used = true;
                } else if (tag == "/color" && colorDepth > 0) {
                    flush(i, false);
                    --colorDepth;
                    used = true;
                }
                // An unknown or malformed tag falls through and is shown as typed.
                if (used) {
                    i = close + 1;
                    runStart = static_cast<uint32_t>(i);
                    continue;
                }
            }
        }
        ++i;
    }
    flush(n, false);
}

namespace {

// Slack for rounding, so a line exactly as wide as the box neither wraps nor counts as overflow.
constexpr float kEps = 1e-3f;

void LayoutOnce(const Font& font, std::string_view text, const std::vector<TextRun>& runs,
                const TextLayoutSettings& s, float scale, TextLayout& out) {
    auto& items = out.items;
    auto& spans = out.spans;
    items.clear();
    spans.clear();
    out.glyphs.clear();
    out.lines.clear();
    out.scale = scale;
    for (const TextRun& r : runs) {
        for (size_t i = r.begin; i < r.end && i < text.size();) {
            uint32_t cp = Font::NextCodepoint(text, i);
            // Dropping carriage returns makes a Windows line ending count as one break.
            if (cp == '\r') continue;
            items.push_back({cp, r.size * scale, r.color, r.hasColor});
        }
        // The break becomes an item with its run's size, which gives a blank line its height.
        if (r.lineBreak) items.push_back({'\n', r.size * scale, r.color, r.hasColor});
    }
    out.width = out.height = 0;
    out.overflow = false;
    if (items.empty()) return;

    const bool wrap = s.wordWrap && s.width > 0;
    const uint32_t n = static_cast<uint32_t>(items.size());
    auto advance = [&](uint32_t k, uint32_t first) {
        const auto& it = items[k];
        float a = font.Advance(it.codepoint) * it.size;
        // The first item of a line gets no kerning, because the one before it stands on another
        // line.
        if (k > first) a += font.Kerning(items[k - 1].codepoint, it.codepoint) * it.size;
        return a;
    };

    uint32_t i = 0;
    float lastSize = items[0].size;
    while (true) {
        TextLayout::Span sp{i, i, 0, 0};
        uint32_t next = n;
        bool hardBreak = false;
        float pen = 0;
        // With a box 50 wide and characters of 10, "aaa bbb" passes the edge at the second b; the
        // line ends at the space and the next starts at the first b.
        int64_t lastSpace = -1;
        uint32_t j = i;
        for (; j < n; ++j) {
            const auto& it = items[j];
            if (it.codepoint == '\n') {
                hardBreak = true;
                lastSize = it.size;
                break;
            }
            float adv = advance(j, i);
            // Lines break at spaces only: a word longer than the box stays whole and overflows
            // (a number is never split), which best fit then shrinks.
            if (wrap && it.codepoint != ' ' && pen + adv > s.width + kEps && lastSpace >= static_cast<int64_t>(i)) break;
            if (it.codepoint == ' ') lastSpace = j;
            pen += adv;
        }
        if (hardBreak) {
            sp.last = j;
            next = j + 1;
        } else if (j < n) {
            sp.last = static_cast<uint32_t>(lastSpace);
            next = static_cast<uint32_t>(lastSpace) + 1;
            while (next < n && items[next].codepoint == ' ') ++next;
        } else {
            sp.last = n;
        }
        // Trailing spaces don't count towards the width, or centred and right-aligned lines would
        // look shifted.
        uint32_t visibleEnd = sp.last;
        while (visibleEnd > sp.first && items[visibleEnd - 1].codepoint == ' ') --visibleEnd;
        for (uint32_t k = sp.first; k < sp.last; ++k) {
            sp.maxSize = std::max(sp.maxSize, items[k].size);
            if (k < visibleEnd) sp.width += advance(k, sp.first);
        }
        // An empty last line has no item to measure, so it takes the size of the line before.
        if (sp.maxSize <= 0) sp.maxSize = hardBreak ? items[j].size : lastSize;
        lastSize = sp.maxSize;
        spans.push_back(sp);
        // Text that ends in a break goes round once more and gets an empty last line.
        if (!hardBreak && j >= n) break;
        i = next;
        if (i >= n && !hardBreak) break;
    }

    // Stack the lines and align them in the box.
    const float lh = font.LineHeight();
    float top = 0, maxWidth = 0;
    for (size_t k = 0; k < spans.size(); ++k) {
        const auto& sp = spans[k];
        TextLine line;
        line.width = sp.width;
        line.baseline = top + sp.maxSize * font.Ascent();
        out.height = top + sp.maxSize * lh;
        top += sp.maxSize * lh * s.lineSpacing;
        maxWidth = std::max(maxWidth, sp.width);
        out.lines.push_back(line);
    }
    out.width = maxWidth;
    // The alignment is read as a three by three grid: value 5 gives column 2 and row 1, the right
    // edge at middle height.
    int col = static_cast<int>(s.alignment) % 3, row = static_cast<int>(s.alignment) / 3;
    float yOff = (s.height - out.height) * 0.5f * static_cast<float>(row);
    for (size_t k = 0; k < spans.size(); ++k) {
        const auto& sp = spans[k];
        TextLine& line = out.lines[k];
        line.baseline += yOff;
        float x = (s.width - sp.width) * 0.5f * static_cast<float>(col);
        line.firstGlyph = static_cast<uint32_t>(out.glyphs.size());
        for (uint32_t g = sp.first; g < sp.last; ++g) {
            const auto& it = items[g];
            if (g > sp.first) x += font.Kerning(items[g - 1].codepoint, it.codepoint) * it.size;
            // Blanks move the pen but make no glyph, so glyphCount can be less than the number of
            // characters.
            if (it.codepoint != ' ' && it.codepoint != 0xA0 && it.codepoint != '\t')
                out.glyphs.push_back({it.codepoint, {x, line.baseline}, it.size, it.color, it.hasColor});
            x += font.Advance(it.codepoint) * it.size;
        }
        line.glyphCount = static_cast<uint32_t>(out.glyphs.size()) - line.firstGlyph;
    }
    out.overflow = out.height > s.height + kEps || (s.width > 0 && out.width > s.width + kEps);
}

}  // namespace

void LayoutText(const Font& font, std::string_view text, const std::vector<TextRun>& runs,
                const TextLayoutSettings& s, TextLayout& out) {
    LayoutOnce(font, text, runs, s, 1, out);
    if (!s.bestFit || !out.overflow || s.height <= 0) return;
    float biggest = 0;
    for (const TextRun& r : runs) biggest = std::max(biggest, r.size);
    if (biggest <= 0) return;
    // The lowest scale brings the biggest run down to bestFitMinSize: 10 / 40 gives 0.25. Runs
    // already smaller than that keep scale 1.
    float lo = std::min(1.0f, s.bestFitMinSize / biggest), hi = 1;
    // The search keeps hi at a scale that overflows and raises lo to one that fits. Ten halvings
    // narrow a range of 0.75 to under 0.001. If nothing tried fits, lo stays at the minimum and
    // the result still reports overflow.
    for (int it = 0; it < 10; ++it) {
        float mid = (lo + hi) * 0.5f;
        LayoutOnce(font, text, runs, s, mid, out);
        if (out.overflow) hi = mid;
        else lo = mid;
    }
    // The last trial may have been one that overflowed, so out is filled again at lo.
    LayoutOnce(font, text, runs, s, lo, out);
}

}  // namespace eng
