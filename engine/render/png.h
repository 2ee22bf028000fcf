// Saves pictures as PNG files: screenshots of the game (--screenshot) and the renderer's checks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// `rgba` holds width * height * 4 bytes, top row first. False when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace eng
