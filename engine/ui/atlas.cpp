/*
 * Packs rectangles into one RGBA texture, left to right along shelves that stack downwards. A
 * shelf is as tall as its tallest region, and a region too wide for the space left on it opens the
 * next one. When the height runs out the texture doubles up to kMaxHeight; beyond that Allocate
 * fails, and a caller can win back all rows below staticTop_ with ResetDynamic.
 */
#include "ui/atlas.h"

#include <algorithm>
#include <cstring>

#include "core/log.h"

namespace eng {

void ReserveSpriteRegions(UiAtlas& atlas);  // sprites.cpp

UiAtlas& UiAtlas::Get() {
    static UiAtlas atlas;
    // Runs once, after the atlas exists. MarkStatic has to follow the reservation, or ResetDynamic
    // would hand out the sprite rows again.
    static bool reserved = (ReserveSpriteRegions(atlas), atlas.MarkStatic(), true);
    (void)reserved;
    return atlas;
}

UiAtlas::UiAtlas() {
    texture_.name = "ui_atlas";
    texture_.width = kWidth;
    texture_.height = 1024;
    texture_.filterLinear = true;
    // Clear pixels are white with no alpha, so filtering at shape edges never pulls in black.
    texture_.rgba.assign(static_cast<size_t>(kWidth) * texture_.height * 4, 0);
    for (size_t i = 0; i < texture_.rgba.size(); i += 4) texture_.rgba[i] = texture_.rgba[i + 1] = texture_.rgba[i + 2] = 255;
}

void UiAtlas::Grow(int minHeight) {
    int h = texture_.height;
    while (h < minHeight) h *= 2;
    size_t old = texture_.rgba.size();
    // The width is fixed, so old pixels keep their row and column; only their v coordinates go
    // stale, hence the new generation.
    texture_.rgba.resize(static_cast<size_t>(kWidth) * h * 4);
    for (size_t i = old; i < texture_.rgba.size(); i += 4) {
        texture_.rgba[i] = texture_.rgba[i + 1] = texture_.rgba[i + 2] = 255;
        texture_.rgba[i + 3] = 0;
    }
    texture_.height = h;
    ++generation_;
    Touch();
}

bool UiAtlas::Allocate(int width, int height, int pad, AtlasRect& out) {
    int w = width + 2 * pad, h = height + 2 * pad;
    if (w > kWidth || h > kMaxHeight) return false;
    if (cursorX_ + w > kWidth) {
        cursorY_ += shelfHeight_;
        cursorX_ = 0;
        shelfHeight_ = 0;
    }
    if (cursorY_ + h > texture_.height) {
        if (cursorY_ + h > kMaxHeight) return false;
        Grow(cursorY_ + h);
    }
    out = {cursorX_ + pad, cursorY_ + pad, width, height};
    cursorX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

void UiAtlas::ResetDynamic() {
    cursorX_ = 0;
    cursorY_ = staticTop_;
    shelfHeight_ = 0;
    for (size_t i = static_cast<size_t>(staticTop_) * kWidth * 4; i < texture_.rgba.size(); i += 4) texture_.rgba[i + 3] = 0;
    ++generation_;
    ++resets_;
    Touch();
    Log::Info("ui atlas: glyph area full, cleared");
}

}  // namespace eng
