// Reads pictures (PNG, the format content pictures come in) into Textures: from memory, from a
// file read within the limits of every file read from outside, and by asset name for content
// ("Pictures/Ring" is <content root>/Pictures/Ring.png). A bad or missing picture is an error that
// names the file and the reason; nothing here throws.
#pragma once
#include <string>
#include <string_view>

#include "render/texture.h"

namespace eng {

// A content picture is a small board or icon; a bigger one is damage, or someone else's file.
constexpr int kMaxPictureSide = 4096;
constexpr size_t kMaxPictureBytes = 8u << 20;

// Decodes `bytes` into `out` (RGBA, rows from the top, nearest filtering). False with `error`
// saying why: not a picture, or wider or taller than kMaxPictureSide.
bool DecodePicture(std::string_view bytes, Texture& out, std::string& error);
// Reads and decodes the file at `path`; `out.name` becomes `path`. False with `error` naming it.
bool ReadPictureFile(const std::string& path, Texture& out, std::string& error);

// The picture named `name` ("Pictures/Ring"), read from the content folder once and kept for the
// run; nullptr (with an error logged naming the file) when it is missing or bad, or when the
// name is not under "Pictures/".
const Texture* LoadContentPicture(const std::string& name);
// Lets content name its pictures: AssetTable<Texture> finds them through LoadContentPicture.
void RegisterPictureLoader();

}  // namespace eng
