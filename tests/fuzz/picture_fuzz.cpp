// Content pictures: any bytes decode to a picture within the size limit, with its pixels all there,
// or are refused with a reason; never a crash or a read past the input.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "render/image_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Texture picture;
    std::string error;
    if (eng::DecodePicture(std::string_view(reinterpret_cast<const char*>(data), size), picture, error)) {
        fuzz::Check(picture.width > 0 && picture.height > 0, "a decoded picture has pixels");
        fuzz::Check(picture.width <= eng::kMaxPictureSide && picture.height <= eng::kMaxPictureSide,
                    "a decoded picture is within the size limit");
        fuzz::Check(picture.rgba.size() == static_cast<size_t>(picture.width) * picture.height * 4,
                    "a decoded picture holds four bytes a pixel");
    } else {
        fuzz::Check(!error.empty(), "a refused picture says why");
    }
    return 0;
}
