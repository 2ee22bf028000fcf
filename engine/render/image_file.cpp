#include "render/image_file.h"

#include <climits>
#include <map>
#include <memory>

#include "core/asset.h"
#include "core/content.h"
#include "core/log.h"
#include "store/file_io.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace eng {

namespace {
constexpr const char* kPictureFolder = "Pictures/";

// Every chunk of a PNG must lie inside the file, and a data chunk must hold data. The decoder trusts a chunk's stated length when
// it gathers the compressed data, so one claiming a gigabyte would have it reserve a gigabyte.
bool ChunksFit(std::string_view png) {
    size_t at = 8;  // past the signature
    while (at + 12 <= png.size()) {
        const auto* b = reinterpret_cast<const unsigned char*>(png.data() + at);
        size_t length = static_cast<size_t>(b[0]) << 24 | static_cast<size_t>(b[1]) << 16 | static_cast<size_t>(b[2]) << 8 | b[3];
        if (length > png.size() - at - 12) return false;
        std::string_view type(png.data() + at + 4, 4);
        if (type == "IEND") return true;
        // An empty data chunk carries nothing, and the decoder copies it from nowhere.
        if (type == "IDAT" && length == 0) return false;
        at += 12 + length;
    }
    return at == png.size();
}
}  // namespace

bool DecodePicture(std::string_view bytes, Texture& out, std::string& error) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) {
        error = bytes.empty() ? "empty file" : "too large";
        return false;
    }
    auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    int len = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // The header first: a picture claiming huge sides is refused before anything is allocated.
    if (!stbi_info_from_memory(data, len, &w, &h, &channels)) {
        error = std::string("not a PNG picture (") + stbi_failure_reason() + ")";
        return false;
    }
    if (!ChunksFit(bytes)) {
        error = "corrupt PNG picture (a chunk runs past the end of the file)";
        return false;
    }
    if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide) {
        error = "picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels, larger than " +
                std::to_string(kMaxPictureSide) + " on a side";
        return false;
    }
    stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &channels, 4);
    if (!pixels) {
        error = std::string("cannot decode the picture (") + stbi_failure_reason() + ")";
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    out.filterLinear = false;
    ++out.version;
    return true;
}

bool ReadPictureFile(const std::string& path, Texture& out, std::string& error) {
    std::string bytes;
    switch (FileIO::ReadFile(path, bytes, kMaxPictureBytes)) {
        case FileIO::ReadStatus::Ok: break;
        case FileIO::ReadStatus::Missing: error = path + ": no such file"; return false;
        case FileIO::ReadStatus::Failed: error = path + ": cannot be read"; return false;
    }
    std::string why;
    if (!DecodePicture(bytes, out, why)) {
        error = path + ": " + why;
        return false;
    }
    out.name = path;
    return true;
}

const Texture* LoadContentPicture(const std::string& name) {
    // Kept for the run, so a texture a board or a material points at never goes away.
    // Keyed by the file, so another content folder gets its own pictures.
    static std::map<std::string, std::unique_ptr<Texture>> loaded;
    if (name.rfind(kPictureFolder, 0) != 0) return nullptr;  // not a picture name: not ours to report
    std::string path = Content::Root() + "/" + name + ".png";
    if (auto it = loaded.find(path); it != loaded.end()) return it->second.get();
    auto t = std::make_unique<Texture>();
    std::string error;
    if (!ReadPictureFile(path, *t, error)) {
        Log::Error("picture \"%s\": %s", name.c_str(), error.c_str());
        return nullptr;
    }
    t->name = name;
    return loaded.emplace(path, std::move(t)).first->second.get();
}

void RegisterPictureLoader() { AssetTable<Texture>::SetLoader(LoadContentPicture); }

}  // namespace eng
