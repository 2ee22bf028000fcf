// Reading pictures: what the PNG writer saves comes back pixel for pixel with its top row first;
// content names pictures under "Pictures/"; a missing, damaged or oversized picture is refused
// with a message naming the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/asset.h"
#include "core/content.h"
#include "core/log.h"
#include "render/image_file.h"
#include "render/png.h"
#include "store/file_io.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

class PictureFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("recess_pictures_" + std::to_string(::getpid()));
        fs::create_directories(dir / "Pictures");
        savedRoot = Content::Root();
        Content::SetRoot(dir.string());
        Log::SetSink([this](LogLevel, const std::string& line) { logged += line + "\n"; });
    }
    void TearDown() override {
        Log::SetSink(nullptr);
        Content::SetRoot(savedRoot);
        fs::remove_all(dir);
    }
    void WriteBytes(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
    fs::path dir;
    std::string savedRoot, logged;
};

// 3 x 2: a transparent pixel, a half-clear one and four opaque colours.
const std::vector<uint8_t> kPixels = {
    255, 0, 0, 255,   0, 255, 0, 255,   0, 0, 0, 0,
    10, 20, 30, 128,  0, 0, 255, 255,   250, 240, 230, 255,
};

TEST_F(PictureFiles, WhatThePngWriterSavesReadsBackPixelForPixelTopRowFirst) {
    std::string path = (dir / "Pictures" / "Small.png").string();
    ASSERT_TRUE(WritePng(path, 3, 2, kPixels));
    Texture t;
    std::string error;
    ASSERT_TRUE(ReadPictureFile(path, t, error)) << error;
    EXPECT_EQ(t.width, 3);
    EXPECT_EQ(t.height, 2);
    EXPECT_EQ(t.rgba, kPixels);
    EXPECT_FALSE(t.filterLinear) << "tile pictures are pixel art";

    RegisterPictureLoader();
    const Texture* named = AssetTable<Texture>::Find("Pictures/Small");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->rgba, kPixels);
    EXPECT_EQ(named->name, "Pictures/Small");
    EXPECT_EQ(AssetTable<Texture>::Find("Pictures/Small"), named) << "read once and kept";
    AssetTable<Texture>::SetLoader(nullptr);
}

TEST_F(PictureFiles, ABadPictureIsRefusedNamingTheFileAndWhy) {
    std::string png;
    ASSERT_TRUE(WritePng((dir / "good.png").string(), 3, 2, kPixels));
    FileIO::ReadFile((dir / "good.png").string(), png);
    // A header claiming 100000 x 1 pixels: refused before anything is decoded.
    std::string huge = png;
    huge[16] = 0, huge[17] = 1, huge[18] = char(0x86), huge[19] = char(0xA0);
    // A data chunk claiming a gigabyte: the decoder would reserve it before finding the file short.
    std::string greedy = png;
    ASSERT_EQ(greedy.substr(37, 4), "IDAT");
    greedy[33] = 0x40, greedy[34] = 0, greedy[35] = 0, greedy[36] = 0;
    struct Case {
        const char* what;
        std::string bytes;  // nothing written when null-sized and `missing`
        bool missing;
        const char* reason;
    } cases[] = {
        {"missing", "", true, "no such file"},
        {"empty", "", false, "empty file"},
        {"not a picture", "{\"a JSON file\": true}", false, "not a PNG picture"},
        {"cut short", png.substr(0, png.size() / 2), false, "corrupt PNG picture"},
        {"a chunk longer than the file", greedy, false, "corrupt PNG picture"},
        {"too wide", huge, false, "larger than 4096 on a side"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path p = dir / "Pictures" / (std::string("Bad") + std::to_string(&c - cases) + ".png");
        if (!c.missing) WriteBytes(p, c.bytes);
        Texture t;
        std::string error;
        EXPECT_FALSE(ReadPictureFile(p.string(), t, error));
        EXPECT_NE(error.find(p.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;

        logged.clear();
        std::string name = "Pictures/" + p.stem().string();
        EXPECT_FALSE(LoadContentPicture(name));
        EXPECT_NE(logged.find(p.string()), std::string::npos) << logged;
    }
    EXPECT_FALSE(LoadContentPicture("Other/Small")) << "only pictures are read as pictures";
}

}  // namespace
}  // namespace eng
