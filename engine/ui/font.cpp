/*
 * Loads a TrueType file, keeps its metrics in em units and bakes glyph bitmaps into the shared UI
 * atlas the first time each is asked for. A code point becomes a character index, which together
 * with a size index selects a slot holding the baked glyph or a marker. Cached regions are valid
 * only until the atlas is reset, so Glyph compares reset counts before trusting its slots. Without
 * a loaded font, measuring and drawing still work, with fixed advances and plain boxes.
 */
#include "ui/font.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "core/log.h"
#include "ui/atlas.h"
#include "ui/sprites.h"

#ifndef RECESS_FONT_PATH
#define RECESS_FONT_PATH ""
#endif

namespace eng {

namespace {

constexpr uint32_t kSymbols[] = {
    0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2122, 0x2190, 0x2191,
    0x2192, 0x2193, 0x2605, 0x2606, 0x2665, 0x2713, 0x2714, 0x2717, 0x2718, 0x25B6, 0x25C0, 0x266A,
    0x221E, 0x00D7, 0xFFFD,
};
constexpr int kAscii = 0x7F - 0x20;   // 95
constexpr int kLatin1 = 0x100 - 0xA0;  // 96
constexpr int kSymbolCount = static_cast<int>(sizeof(kSymbols) / sizeof(kSymbols[0]));
// Character indices run ASCII, then Latin-1, then symbols: 95 + 96 + 27 = 218 per size. Load and
// CharIndex must agree on this order.
constexpr int kCharCount = kAscii + kLatin1 + kSymbolCount;
constexpr int16_t kUnbaked = -1;
constexpr int16_t kBlank = -2;

}  // namespace

struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float emScale = 1;  // font units to em
    float advance[kCharCount] = {};
    int glyphIndex[kCharCount] = {};
    struct Baked {
        AtlasRect rect;
        float left, right, top, bottom;  // em units
    };
    std::vector<Baked> baked;
    // Index into baked, or kUnbaked or kBlank, which are negative so they cannot collide with an
    // index.
    int16_t slot[Font::kSizeCount][kCharCount];
    uint32_t atlasResets = 0;
    std::vector<unsigned char> scratch;

    // Both are cleared together because slots are indices into baked.
    void ClearSlots() {
        for (auto& row : slot) std::fill(std::begin(row), std::end(row), kUnbaked);
        baked.clear();
    }
};

Font::Font() : impl_(std::make_unique<Impl>()) {
    impl_->ClearSlots();
    // Glyphs are baked as texts first show them, mid-level too: their room is taken here.
    impl_->baked.reserve(512);
    impl_->scratch.reserve(128 * 128);
}

Font::Font(const std::string& path) : Font() { Load(path); }

Font::~Font() = default;

Font& Font::Default() {
    static Font font(RECESS_FONT_PATH);
    return font;
}

bool Font::Loaded() const { return !impl_->data.empty(); }

bool Font::Load(const std::string& path) {
    path_ = path;
    impl_->data.clear();
    impl_->ClearSlots();
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes;
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    int offset = bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(bytes.data(), 0);
    if (offset < 0) {
        Log::Error("ui: cannot load the font \"%s\"; text will draw as boxes", path.c_str());
        ascent_ = 0.9f;
        descent_ = -0.22f;
        lineGap_ = 0;
        return false;
    }
    // stb_truetype keeps a pointer to these bytes instead of copying them, so they must stay in
    // place for as long as info is used.
    impl_->data = std::move(bytes);
    if (!stbtt_InitFont(&impl_->info, impl_->data.data(), offset)) {
        impl_->data.clear();
        Log::Error("ui: \"%s\" is not a font stb_truetype can read; text will draw as boxes", path.c_str());
        return false;
    }
    impl_->emScale = stbtt_ScaleForMappingEmToPixels(&impl_->info, 1.0f);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl_->info, &asc, &desc, &gap);
    ascent_ = asc * impl_->emScale;
    descent_ = desc * impl_->emScale;
    lineGap_ = gap * impl_->emScale;
    auto codepointOf = [](int index) -> uint32_t {
        if (index < kAscii) return static_cast<uint32_t>(0x20 + index);
        if (index < kAscii + kLatin1) return static_cast<uint32_t>(0xA0 + index - kAscii);
        return kSymbols[index - kAscii - kLatin1];
    };
    for (int i = 0; i < kCharCount; ++i) {
        int g = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepointOf(i)));
        // Glyph 0 means the font lacks the character; the question mark's shape and advance stand
        // in for it.
        if (g == 0) g = stbtt_FindGlyphIndex(&impl_->info, '?');
        impl_->glyphIndex[i] = g;
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&impl_->info, g, &adv, &lsb);
        impl_->advance[i] = adv * impl_->emScale;
    }
    return true;
}

// Maps a code point to its table column, for example U+00E9 to 95 + 73 = 168. Anything outside the
// three ranges shares the column of '?', so the result is always a valid index.
int Font::CharIndex(uint32_t cp) {
    if (cp >= 0x20 && cp < 0x7F) return static_cast<int>(cp - 0x20);
    if (cp >= 0xA0 && cp < 0x100) return kAscii + static_cast<int>(cp - 0xA0);
    for (int i = 0; i < kSymbolCount; ++i)
        if (kSymbols[i] == cp) return kAscii + kLatin1 + i;
    return '?' - 0x20;
}

float Font::Advance(uint32_t cp) const {
    if (!Loaded()) return cp == ' ' ? 0.3f : 0.6f;
    return impl_->advance[CharIndex(cp)];
}

float Font::Kerning(uint32_t left, uint32_t right) const {
    if (!Loaded()) return 0;
    int a = impl_->glyphIndex[CharIndex(left)], b = impl_->glyphIndex[CharIndex(right)];
    return stbtt_GetGlyphKernAdvance(&impl_->info, a, b) * impl_->emScale;
}

// Sums in em units and scales once at the end, so kerning and advances do not depend on which size
// gets baked.
float Font::MeasureLine(std::string_view s, float size) const {
    float w = 0;
    uint32_t prev = 0;
    for (size_t i = 0; i < s.size();) {
        uint32_t cp = NextCodepoint(s, i);
        if (prev) w += Kerning(prev, cp);
        w += Advance(cp);
        prev = cp;
    }
    return w * size;
}

// Takes the first listed size that is at least 95% of the request, allowing slight magnification:
// for 40 px, 39 is accepted and 37 is passed over. Requests beyond every size get the last one.
int Font::SizeIndexFor(float px) {
    for (int i = 0; i < kSizeCount; ++i)
        if (kSizes[i] >= px * 0.95f) return i;
    return kSizeCount - 1;
}

bool Font::Glyph(uint32_t cp, float pixelsPerEm, GlyphQuad& out) {
    if (cp == ' ' || cp == 0xA0 || cp == '\t') return false;
    if (!Loaded()) {
        // A box where the glyph would be, so a missing font still shows that text is there.
        float adv = Advance(cp);
        out = {adv * 0.1f, adv * 0.9f, 0.7f, 0.0f, {}, {}, true};
        const Sprite& white = Sprites::White();
        // Both corners sample the centre of the white sprite, so the box is a flat colour with no
        // edge filtering.
        out.uvTopLeft = out.uvBottomRight = white.Uv(white.rect.width * 0.5f, white.rect.height * 0.5f);
        return true;
    }
    UiAtlas& atlas = UiAtlas::Get();
    Impl& im = *impl_;
    // The atlas may have been reset since the last call, for instance by another Font, and the
    // cached regions would then show other pixels.
    if (im.atlasResets != atlas.Resets()) {
        im.ClearSlots();
        im.atlasResets = atlas.Resets();
    }
    int ci = CharIndex(cp);
    int si = SizeIndexFor(pixelsPerEm);
    int16_t slot = im.slot[si][ci];
    if (slot == kBlank) return false;
    if (slot == kUnbaked) {
        float scale = stbtt_ScaleForMappingEmToPixels(&im.info, static_cast<float>(kSizes[si]));
        int g = im.glyphIndex[ci];
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(&im.info, g, scale, scale, &x0, &y0, &x1, &y1);
        int w = x1 - x0, h = y1 - y0;
        if (w <= 0 || h <= 0) {
            // Remembering that the glyph has no pixels saves measuring it again on each call.
            im.slot[si][ci] = kBlank;
            return false;
        }
        AtlasRect r;
        if (!atlas.Allocate(w, h, 2, r)) {
            // A full atlas drops every glyph and is tried once more. Quads built earlier now have
            // stale uvs, which their holders can tell from Generation(). If the glyph does not fit
            // even then, its slot stays unbaked and a later call tries again.
            atlas.ResetDynamic();
            im.ClearSlots();
            im.atlasResets = atlas.Resets();
            if (!atlas.Allocate(w, h, 2, r)) return false;
        }
        im.scratch.assign(static_cast<size_t>(w) * h, 0);
        stbtt_MakeGlyphBitmap(&im.info, im.scratch.data(), w, h, w, scale, scale, g);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* px = atlas.Pixel(r.x + x, r.y + y);
                // Coverage goes into alpha over white, so the vertex colour alone decides the text
                // colour.
                px[0] = px[1] = px[2] = 255;
                px[3] = im.scratch[static_cast<size_t>(y) * w + x];
            }
        atlas.Touch();
        float inv = 1.0f / kSizes[si];
        // Bitmap rows count downwards while em coordinates go up from the baseline, hence the sign
        // flip: y0 = -30 at size 40 gives a top of 0.75.
        im.baked.push_back({r, x0 * inv, x1 * inv, -y0 * inv, -y1 * inv});
        slot = static_cast<int16_t>(im.baked.size() - 1);
        im.slot[si][ci] = slot;
    }
    const Impl::Baked& b = im.baked[static_cast<size_t>(slot)];
    out.left = b.left;
    out.right = b.right;
    out.top = b.top;
    out.bottom = b.bottom;
    // Computed on each call from the pixel rect, because v depends on the atlas height, which can
    // grow after baking.
    out.uvTopLeft = {atlas.U(static_cast<float>(b.rect.x)), atlas.V(static_cast<float>(b.rect.y))};
    out.uvBottomRight = {atlas.U(static_cast<float>(b.rect.x + b.rect.width)),
                         atlas.V(static_cast<float>(b.rect.y + b.rect.height))};
    out.box = false;
    return true;
}

// Decodes one UTF-8 sequence at i and moves i past it. Bad input yields U+FFFD and still advances
// at least one byte, so loops over a string end. Requires i < s.size().
uint32_t Font::NextCodepoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t c = byte(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 extra bytes. E2 82 AC
    // gives 0x2, then 0x82, then 0x20AC.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        uint8_t b = byte(i + static_cast<size_t>(k));
        if ((b & 0xC0) != 0x80) {
            // Stops on the offending byte rather than past it, since it may begin a valid
            // character.
            i += static_cast<size_t>(k);
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

}  // namespace eng
