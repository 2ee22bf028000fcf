// The one texture every UI picture comes from: the procedural sprites at the top, font glyphs
// packed below them on demand. One texture keeps a screen's UI in few draw calls. Regions are
// kept in pixels; uvs are computed at use, because the atlas grows taller when glyphs fill it.
#pragma once
#include <cstdint>
#include <vector>

#include "render/texture.h"

namespace eng {

struct AtlasRect {
    int x = 0, y = 0, width = 0, height = 0;  // pixels, rows from the top
};

class UiAtlas {
public:
    static constexpr int kWidth = 1024;
    static constexpr int kMaxHeight = 4096;

    // The game's atlas; the sprite regions are reserved when it is first made.
    static UiAtlas& Get();

    const Texture& GetTexture() const { return texture_; }
    // Pixels to write into; call Touch() after changing them.
    uint8_t* Pixel(int x, int y) { return &texture_.rgba[(static_cast<size_t>(y) * kWidth + x) * 4]; }
    void Touch() { ++texture_.version; }

    // A free region with `pad` clear pixels around it; grows the texture when needed. False when
    // the atlas is at its largest and full.
    bool Allocate(int width, int height, int pad, AtlasRect& out);
    // Everything allocated from now on can be dropped by ResetDynamic (glyphs, not sprites).
    void MarkStatic() {
        staticTop_ = cursorY_ = cursorY_ + shelfHeight_;
        cursorX_ = shelfHeight_ = 0;
    }
    // Drops every region allocated after MarkStatic and bumps Generation().
    void ResetDynamic();
    // Changes whenever existing uvs go stale (growth or a reset): keep it with cached uvs.
    uint32_t Generation() const { return generation_; }
    // Changes only when ResetDynamic dropped regions (their pixels are gone).
    uint32_t Resets() const { return resets_; }

    float U(float px) const { return px / static_cast<float>(kWidth); }
    float V(float py) const { return py / static_cast<float>(texture_.height); }

private:
    UiAtlas();
    void Grow(int minHeight);
    Texture texture_;
    int cursorX_ = 0, cursorY_ = 0, shelfHeight_ = 0;
    int staticTop_ = 0;
    uint32_t generation_ = 1;
    uint32_t resets_ = 0;
};

}  // namespace eng
