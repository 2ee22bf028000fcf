/*
 * Compiles the stb PNG writer into this source file and wraps it in one checked call.
 */
#include "render/png.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wpedantic"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO_DEPRECATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace eng {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // Multiplying as size_t avoids int overflow; a 2x2 picture needs 16 bytes, and a longer buffer
    // passes with its extra bytes unused.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace eng
