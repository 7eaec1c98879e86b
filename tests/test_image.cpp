// Picture decoding: the orientations a TGA may be stored in, BMP's two headers and its padding byte,
// all coming out as top-down RGBA rows; the name alone chooses the decoder.
#include "fixture_file.h"
#include "platform/common_image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <string>
#include <vector>

namespace {

void Save(const std::string &path, const std::vector<uint8_t> &bytes) {
    WriteFixture(path, bytes.data(), bytes.size());
}

// The first byte of each pixel of a decoded picture, rows top-down.
std::vector<int> Reds(const DecodedImage &image) {
    std::vector<int> reds;
    for (int i = 0; i < image.width * image.height; i++) reds.push_back(image.rgba[i * 4]);
    return reds;
}

// A 2 x 2 true-colour TGA whose pixels, in file order, have red 10, 20, 30, 40.
TEST(ImageDecoding, TgaOriginBits) {
    struct Case {
        uint8_t descriptor;
        std::vector<int> reds;  // as seen, top-left first
    };
    const Case cases[] = {
        {0x00, {30, 40, 10, 20}},  // bottom-up, left to right
        {0x20, {10, 20, 30, 40}},  // top-down
        {0x10, {40, 30, 20, 10}},  // bottom-up, right to left
        {0x30, {20, 10, 40, 30}},  // top-down, right to left
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.descriptor));
        std::vector<uint8_t> file = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, c.descriptor};
        for (int red : {10, 20, 30, 40}) file.insert(file.end(), {0, 0, static_cast<uint8_t>(red)});
        Save("image_fixture/origin.tga", file);
        DecodedImage image;
        ASSERT_TRUE(CommonDecodeImage("image_fixture/origin.tga", &image));
        ASSERT_EQ(image.width, 2);
        ASSERT_EQ(image.height, 2);
        EXPECT_FALSE(image.hasAlpha);
        EXPECT_EQ(Reds(image), c.reds);
        CommonFreeImage(&image);
    }
}

// The fourth byte of a 32-bit BMP pixel is padding, whatever it holds.
TEST(ImageDecoding, BmpIsOpaque) {
    // The old 12-byte header, with 16-bit sizes, reads too.
    std::vector<uint8_t> old = {'B', 'M', 42, 0, 0, 0, 0, 0, 0, 0, 26, 0, 0, 0, 12, 0, 0, 0, 2, 0, 2, 0, 1, 0, 24, 0};
    for (int row = 0; row < 2; row++) old.insert(old.end(), {30, 20, 10, 30, 20, 10, 0, 0});
    Save("image_fixture/old.bmp", old);
    DecodedImage small;
    ASSERT_TRUE(CommonDecodeImage("image_fixture/old.bmp", &small));
    EXPECT_EQ(small.width, 2);
    EXPECT_EQ(small.height, 2);
    EXPECT_EQ(Reds(small), std::vector<int>(4, 10));
    CommonFreeImage(&small);

    std::vector<uint8_t> file = {'B', 'M'};
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; i++) file.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put32(54 + 16);
    put32(0);
    put32(54);
    put32(40);
    put32(2);
    put32(2);
    file.insert(file.end(), {1, 0, 32, 0});
    for (int i = 0; i < 6; i++) put32(i == 1 ? 16 : 0);
    for (uint8_t pad : {0x00, 0x40, 0x80, 0xFF}) file.insert(file.end(), {30, 20, 10, pad});
    Save("image_fixture/padded.bmp", file);

    DecodedImage image;
    ASSERT_TRUE(CommonDecodeImage("image_fixture/padded.bmp", &image));
    EXPECT_FALSE(image.hasAlpha);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(image.rgba[i * 4], 10);
        EXPECT_EQ(image.rgba[i * 4 + 3], 255) << "pixel " << i;
    }
    CommonFreeImage(&image);
}

// Whatever the first bytes look like, only the decoder the name asks for reads the
// file: a picture of another kind (or SVG or XPM text) under that name is refused.
TEST(ImageDecoding, TheNameChoosesTheDecoder) {
    const std::vector<uint8_t> bmp = {'B', 'M', 42, 0,  0, 0,  0,  0,  0,  0,  26, 0, 0, 0,  12, 0,  0,  0,  2,  0, 2,
                                      0,   1,   0,  24, 0, 30, 20, 10, 30, 20, 10, 0, 0, 30, 20, 10, 30, 20, 10, 0, 0};
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">"
        "<rect width=\"4\" height=\"4\" fill=\"red\"/></svg>";
    const std::string xpm = "/* XPM */\nstatic char *p[] = {\"2 2 1 1\", \"a c #FF0000\", \"aa\", \"aa\"};\n";
    struct Case {
        const char *path;
        std::vector<uint8_t> bytes;
        bool decodes;
    };
    const Case cases[] = {
        {"image_fixture/named.bmp", bmp, true},
        {"image_fixture/bmp.png", bmp, false},
        {"image_fixture/bmp.tga", bmp, false},
        {"image_fixture/svg.bmp", {svg.begin(), svg.end()}, false},
        {"image_fixture/svg.png", {svg.begin(), svg.end()}, false},
        {"image_fixture/xpm.tga", {xpm.begin(), xpm.end()}, false},
        {"image_fixture/xpm.pcx", {xpm.begin(), xpm.end()}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        Save(c.path, c.bytes);
        DecodedImage image;
        EXPECT_EQ(CommonDecodeImage(c.path, &image), c.decodes);
        EXPECT_EQ(image.rgba != nullptr, c.decodes);
        CommonFreeImage(&image);
    }
}

// A PCX line's size comes from the header: planes times bytes per line. One that is
// not positive (or a plane count no PCX has) is refused before the reader sizes its
// line buffer from it.
TEST(ImageDecoding, PcxLineSizeMustBePositive) {
    struct Case {
        uint16_t bytesPerLine;
        uint8_t planes;
        bool decodes;
    };
    struct Marks {
        uint8_t maker, encoding;  // the reader looks at neither
    };
    const Case cases[] = {{2, 3, true},  {0xFFFE, 3, false}, {0x8000, 1, false},
                          {0, 3, false}, {2, 0, false},      {2, 9, false}};
    for (Marks m : {Marks{0x0A, 1}, Marks{0, 1}, Marks{0x0A, 3}})
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.bytesPerLine << " x " << int{c.planes} << ", marks " << int{m.maker}
                                            << " " << int{m.encoding});
            // 2 x 2, 8 bits a plane, the lines as runs of one.
            std::vector<uint8_t> file = {m.maker, 5, m.encoding, 8, 0, 0, 0, 0, 1, 0, 1, 0, 72, 0, 72, 0};
            file.resize(65, 0);
            file.insert(file.end(), {c.planes, static_cast<uint8_t>(c.bytesPerLine),
                                     static_cast<uint8_t>(c.bytesPerLine >> 8), 1, 0});
            file.resize(128, 0);
            for (int i = 0; i < 2 * 3 * 2; i++) file.insert(file.end(), {0xC1, 200});
            Save("image_fixture/line.pcx", file);
            DecodedImage image;
            EXPECT_EQ(CommonDecodeImage("image_fixture/line.pcx", &image), c.decodes);
            if (c.decodes) {
                EXPECT_EQ(image.width, 2);
                EXPECT_EQ(Reds(image), std::vector<int>(4, 200));
            }
            CommonFreeImage(&image);
        }
}

// The TGA reader makes the whole picture before it reads a pixel and takes a short
// file for a picture: a file too short for the pixels its header claims is refused.
TEST(ImageDecoding, TgaMustHoldItsPixels) {
    struct Case {
        uint8_t kind;  // 2 raw, 10 run-length
        uint16_t w, h;
        std::vector<uint8_t> pixels;
        bool decodes;
    };
    const std::vector<uint8_t> four(12, 90);
    const Case cases[] = {
        {2, 2, 2, four, true},
        {2, 2, 2, {four.begin(), four.end() - 1}, false},
        {2, 249, 7286, {0, 0, 0}, false},
        {10, 2, 2, {0x83, 90, 90, 90}, true},  // one run of four
        {10, 2, 2, {0x83, 90, 90}, false},
        {10, 200, 200, {0xFF, 90, 90, 90}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.kind} << ": " << c.w << " x " << c.h << ", " << c.pixels.size());
        std::vector<uint8_t> file = {0,
                                     0,
                                     c.kind,
                                     0,
                                     0,
                                     0,
                                     0,
                                     0,
                                     0,
                                     0,
                                     0,
                                     0,
                                     static_cast<uint8_t>(c.w),
                                     static_cast<uint8_t>(c.w >> 8),
                                     static_cast<uint8_t>(c.h),
                                     static_cast<uint8_t>(c.h >> 8),
                                     24,
                                     0x20};
        for (uint8_t b : c.pixels) file.push_back(b);
        Save("image_fixture/short.tga", file);
        DecodedImage image;
        EXPECT_EQ(CommonDecodeImage("image_fixture/short.tga", &image), c.decodes);
        if (c.decodes) {
            EXPECT_EQ(Reds(image), std::vector<int>(4, 90));
        }
        CommonFreeImage(&image);
    }
}

// The PNG reader reads past the file's end as if there were data: a chunk claiming
// 2 GB in a small file kept it busy for minutes. Every chunk must lie in the file.
TEST(ImageDecoding, PngChunksMustLieInTheFile) {
    auto put32 = [](std::vector<uint8_t> &f, uint32_t v) {
        for (int i = 3; i >= 0; i--) f.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto chunk = [&](std::vector<uint8_t> &f, const char *type, uint32_t length, const std::vector<uint8_t> &data) {
        put32(f, length);
        size_t from = f.size();
        f.insert(f.end(), type, type + 4);
        for (uint8_t b : data) f.push_back(b);
        uint32_t crc = 0xFFFFFFFFu;  // over type and data, as the reader checks it
        for (size_t i = from; i < f.size(); i++) {
            crc ^= f[i];
            for (int k = 0; k < 8; k++) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        }
        put32(f, ~crc);
    };
    const std::vector<uint8_t> signature = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
    std::vector<uint8_t> forged = signature;
    chunk(forged, "IHDR", 13, {0, 0, 0, 2, 0, 0, 0, 2, 8, 2, 0, 0, 0});
    chunk(forged, "zzZz", 0x7FFFFFF0, {});
    std::vector<uint8_t> noEnd = signature;
    chunk(noEnd, "IHDR", 13, {0, 0, 0, 2, 0, 0, 0, 2, 8, 2, 0, 0, 0});
    for (const auto &[path, bytes] :
         {std::pair{"image_fixture/forged.png", forged}, std::pair{"image_fixture/noend.png", noEnd}}) {
        SCOPED_TRACE(path);
        Save(path, bytes);
        DecodedImage image;
        EXPECT_FALSE(CommonDecodeImage(path, &image));
        CommonFreeImage(&image);
    }
}

// The JPEG and TIFF readers make the whole picture from the size their headers
// claim before they read a pixel: a few hundred bytes of JPEG asked for 2.9 GB. The size is
// read first, from where each reader finds it, and a picture past 8192 x 8192 is
// refused; what the readers take stays the same.
TEST(ImageDecoding, JpegAndTiffSizesAreReadBeforeTheReaders) {
    SDL_Surface *grey = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(grey, nullptr);
    SDL_FillRect(grey, nullptr, SDL_MapRGB(grey->format, 128, 128, 128));
    std::filesystem::create_directories("image_fixture");
    ASSERT_EQ(IMG_SaveJPG(grey, "image_fixture/saved.jpg", 90), 0) << SDL_GetError();
    SDL_FreeSurface(grey);
    std::ifstream in("image_fixture/saved.jpg", std::ios::binary);
    const std::vector<uint8_t> jpeg{std::istreambuf_iterator<char>(in), {}};
    size_t frame = 2;
    while (frame + 9 < jpeg.size() && !(jpeg[frame] == 0xFF && jpeg[frame + 1] == 0xC0)) frame++;
    ASSERT_LT(frame + 9, jpeg.size());
    auto sized = [&](uint16_t w, uint16_t h, size_t strays) {
        std::vector<uint8_t> f(jpeg.begin(), jpeg.begin() + frame);
        f.insert(f.end(), strays, 0x5A);  // stray bytes, then fill bytes, before the frame's marker
        f.insert(f.end(), strays ? 3 : 0, 0xFF);
        f.insert(f.end(), jpeg.begin() + frame, jpeg.end());
        size_t at = frame + strays + (strays ? 3 : 0) + 5;
        f[at] = static_cast<uint8_t>(h >> 8), f[at + 1] = static_cast<uint8_t>(h);
        f[at + 2] = static_cast<uint8_t>(w >> 8), f[at + 3] = static_cast<uint8_t>(w);
        return f;
    };
    // A 2 x 2 uncompressed RGB TIFF, in either byte order.
    auto tiff = [](bool little, uint32_t w, uint32_t h) {
        std::vector<uint8_t> f;
        auto put = [&](uint32_t v, int bytes) {
            for (int i = 0; i < bytes; i++) f.push_back(static_cast<uint8_t>(v >> (8 * (little ? i : bytes - 1 - i))));
        };
        f.insert(f.end(), {static_cast<uint8_t>(little ? 'I' : 'M'), static_cast<uint8_t>(little ? 'I' : 'M')});
        put(42, 2);
        put(8, 4);
        const uint32_t entries[][3] = {{256, 4, w}, {257, 4, h}, {258, 3, 8}, {259, 3, 1}, {262, 3, 2},
                                       {273, 4, 0}, {277, 3, 3}, {278, 4, 2}, {279, 4, 12}};
        put(9, 2);
        uint32_t pixelsAt = 8 + 2 + 9 * 12 + 4;
        for (const auto &e : entries) {
            put(e[0], 2), put(e[1], 2), put(1, 4);
            uint32_t value = e[0] == 273 ? pixelsAt : e[2];
            if (e[1] == 3)
                put(value, 2), put(0, 2);
            else
                put(value, 4);
        }
        put(0, 4);
        f.insert(f.end(), 12, 128);
        return f;
    };
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
        bool decodes;
    };
    std::vector<uint8_t> noFrame(jpeg.begin(), jpeg.begin() + frame);
    noFrame.insert(noFrame.end(), {0xFF, 0xD9});
    const Case cases[] = {
        {"saved.jpg", jpeg, true},
        {"strays.jpg", sized(2, 2, 40), true},
        {"forged.jpg", sized(9000, 9000, 0), false},
        {"forgedstrays.jpg", sized(9000, 9000, 40), false},
        {"noframe.jpg", noFrame, false},
        {"little.tif", tiff(true, 2, 2), true},
        {"big.tif", tiff(false, 2, 2), true},
        {"forged.tif", tiff(true, 9000, 9000), false},
        {"wide.tif", tiff(false, 70000, 1), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = std::string("image_fixture/") + c.name;
        Save(path, c.bytes);
        DecodedImage image;
        EXPECT_EQ(CommonDecodeImage(path.c_str(), &image), c.decodes);
        if (c.decodes) {
            EXPECT_EQ(image.width, 2);
            EXPECT_EQ(image.height, 2);
            for (int red : Reds(image)) EXPECT_NEAR(red, 128, 3);
        }
        CommonFreeImage(&image);
    }
}

}  // namespace
