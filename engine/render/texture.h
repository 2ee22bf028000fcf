// A picture in memory (RGBA, 8 bits a channel, rows from the top). The renderer uploads it on
// first use and again whenever `version` changes, so code that edits pixels bumps the version.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct Texture {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4
    bool filterLinear = true;   // false: nearest (pixel art, tile pictures)
    bool repeat = false;        // wrap instead of clamp (scrolling floors)
    uint32_t version = 1;
};

}  // namespace eng
