// Pictures: texture layout rules, decoding of every format with and without alpha,
// and the path faults of LoadPicture. Fixtures are written by the tests themselves.
#include "gl_fixture.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A small picture whose corners tell its orientation apart.
std::vector<Rgba> Corners(int w, int h, uint8_t alpha) {
    std::vector<Rgba> p(static_cast<size_t>(w) * h, Rgba{0, 0, 0, alpha});
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // The quarters split at half the width and height: in an 8 x 6 picture columns 0 to 3
            // are left and rows 0 to 2 are top. A mirrored or upside-down decode swaps colours,
            // and so does a mix-up of red and blue.
            bool right = x >= w / 2, bottom = y >= h / 2;
            Rgba c = !right && !bottom  ? Rgba{255, 0, 0, alpha}
                     : right && !bottom ? Rgba{0, 255, 0, alpha}
                     : !right && bottom ? Rgba{0, 0, 255, alpha}
                                        : Rgba{255, 255, 255, alpha};
            p[static_cast<size_t>(y) * w + x] = c;
        }
    return p;
}

void Put(std::vector<uint8_t> &b, std::initializer_list<int> bytes) {
    for (int v : bytes) b.push_back(static_cast<uint8_t>(v));
}
// Low byte first, as the BMP and PCX headers need it: 800 is 0x320 and goes out as 0x20, 0x03.
void Put16(std::vector<uint8_t> &b, int v) { Put(b, {v & 255, (v >> 8) & 255}); }
void Put32(std::vector<uint8_t> &b, uint32_t v) {
    Put(b, {int(v & 255), int(v >> 8 & 255), int(v >> 16 & 255), int(v >> 24)});
}

void Save(const std::string &path, const std::vector<uint8_t> &bytes) {
    WriteFixture(path, bytes.data(), bytes.size());
}

void WriteBmp(const std::string &path, int w, int h, const std::vector<Rgba> &px) {
    // BMP rows are padded to a multiple of four bytes: 8 pixels take 24 bytes and need no padding,
    // 5 pixels take 15 and are stored in 16.
    int stride = (w * 3 + 3) & ~3;
    std::vector<uint8_t> b;
    Put(b, {'B', 'M'});
    // The two headers take 14 + 40 = 54 bytes, which is also the offset of the pixels written
    // further down.
    Put32(b, 54 + stride * h);
    Put32(b, 0);
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, w);
    Put32(b, h);
    Put16(b, 1);
    Put16(b, 24);
    for (int i = 0; i < 6; i++) Put32(b, 0);
    // A positive height in the header means that the bottom row is stored first, and each pixel
    // goes out as blue, green, red. Writing from the top would turn the fixture upside down.
    for (int y = h - 1; y >= 0; y--) {
        for (int x = 0; x < w; x++) {
            const Rgba &c = px[static_cast<size_t>(y) * w + x];
            Put(b, {c.b, c.g, c.r});
        }
        for (int pad = w * 3; pad < stride; pad++) b.push_back(0);
    }
    Save(path, b);
}

// 24-bit PCX: three 8-bit planes a line, every byte written as a run of one.
void WritePcx(const std::string &path, int w, int h, const std::vector<Rgba> &px) {
    // PCX wants an even number of bytes per plane line, so a width of 5 gives 6. The std::min
    // below repeats the last pixel for the extra byte and keeps the read inside the row.
    int bytesPerLine = (w + 1) & ~1;
    std::vector<uint8_t> b;
    Put(b, {0x0A, 5, 1, 8});
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, w - 1);
    Put16(b, h - 1);
    Put16(b, 72);
    Put16(b, 72);
    b.resize(b.size() + 48, 0);
    Put(b, {0, 3});
    Put16(b, bytesPerLine);
    Put16(b, 1);
    // Fills the header up to its fixed 128 bytes, since the pixel data has to start right there.
    b.resize(128, 0);
    for (int y = 0; y < h; y++)
        for (int plane = 0; plane < 3; plane++)
            for (int x = 0; x < bytesPerLine; x++) {
                const Rgba &c = px[static_cast<size_t>(y) * w + std::min(x, w - 1)];
                // A byte with its two top bits set is a run count, here 1. Without it a colour
                // value such as 255 would itself be read as a count, and the rest of the line
                // would shift.
                Put(b, {0xC1, plane == 0 ? c.r : plane == 1 ? c.g : c.b});
            }
    Save(path, b);
}

// A PNG through libpng: `write` gives the header and the rows.
template <typename Write>
void WritePngWith(const std::string &path, Write write) {
    // The fixture folder may not exist yet, and fopen does not create one.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    // The callback must set the header, call png_write_info and write all the rows, in that order;
    // only the end of the file and the clean-up are left to this function.
    write(png, info);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    fclose(f);
}

void WritePng(const std::string &path, int w, int h, const std::vector<Rgba> &px, bool alpha) {
    WritePngWith(path, [&](png_structp png, png_infop info) {
        png_set_IHDR(png, info, w, h, 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // The row has room for four bytes a pixel, but libpng reads it packed by colour type. `n`
        // therefore moves on by three without alpha, and the last quarter of the buffer goes
        // unused.
        std::vector<uint8_t> row(static_cast<size_t>(w) * 4);
        for (int y = 0; y < h; y++) {
            size_t n = 0;
            for (int x = 0; x < w; x++) {
                const Rgba &c = px[static_cast<size_t>(y) * w + x];
                row[n++] = c.r;
                row[n++] = c.g;
                row[n++] = c.b;
                if (alpha) row[n++] = c.a;
            }
            png_write_row(png, row.data());
        }
    });
}

// A palette PNG whose transparency comes only from its tRNS chunk: index 1 is clear.
void WritePalettePngWithTrns(const std::string &path) {
    WritePngWith(path, [](png_structp png, png_infop info) {
        png_set_IHDR(png, info, 4, 4, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_color palette[2] = {{255, 0, 0}, {0, 255, 0}};
        png_set_PLTE(png, info, palette, 2);
        // Palette entry 0 is opaque and entry 1 fully clear, so with rows of 0, 0, 1, 1 the left
        // two columns are solid red and the right two transparent. Both chunks have to be set
        // before png_write_info, which writes them ahead of the pixels.
        png_byte trans[2] = {255, 0};
        png_set_tRNS(png, info, trans, 2, nullptr);
        png_write_info(png, info);
        for (int y = 0; y < 4; y++) {
            png_byte row[4] = {0, 0, 1, 1};
            png_write_row(png, row);
        }
    });
}

void WriteJpeg(const std::string &path, int w, int h, const std::vector<Rgba> &px) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error handler must be in place before jpeg_create_compress, which may already report
    // through it.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = w;
    cinfo.image_height = h;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so in_color_space has to be set before this
    // call. Even at quality 100 the colours are not kept exactly, hence the tolerance where this
    // file is compared.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            const Rgba &c = px[static_cast<size_t>(y) * w + x];
            row[x * 3] = c.r;
            row[x * 3 + 1] = c.g;
            row[x * 3 + 2] = c.b;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    fclose(f);
}

void WriteTiff(const std::string &path, int w, int h, const std::vector<Rgba> &px) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    TIFFSetWarningHandler(nullptr);
    TIFF *t = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(t, nullptr);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    // Unassociated alpha says that the colours are not multiplied by it: a red of 255 under an
    // alpha of 0x40 is stored, and expected back, as 255.
    uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
    // The pixels go out as they lie in memory, which relies on Rgba being exactly four bytes in
    // the order r, g, b, a. The cast is needed only because libtiff takes a non-const buffer.
    for (int y = 0; y < h; y++) TIFFWriteScanline(t, const_cast<Rgba *>(&px[static_cast<size_t>(y) * w]), y, 0);
    TIFFClose(t);
}

// Gives each test a window with a GL context of its own, at first with rectangle textures. A test
// that needs the other mode, or a new context, calls OpenWindow again, which replaces the window.
class PictureTest : public ::testing::Test {
protected:
    void SetUp() override { OpenWindow(true); }
    void TearDown() override { delete window; }

    void OpenWindow(bool rectangleTextures) {
        // Null on the first call, where delete does nothing. Later the old context goes before the
        // new one is made, so pictures loaded earlier outlive the context their textures belonged
        // to.
        delete window;
        window = OpenTestWindow(rectangleTextures, "picture test");
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(HasRectangleTextures(), rectangleTextures);
        // The flag is static and outlives windows and tests, so it is put back to a known state
        // here.
        Picture::SetTextureQuality(false);
    }

    // Texels of a picture's texture, rows from the top of the picture.
    static std::vector<Rgba> Texels(Picture &p) {
        // An unusable picture has a texture of size 0 with rectangle textures. It yields an empty
        // vector here, before any GL call is made with its name.
        std::vector<Rgba> t(static_cast<size_t>(p.GetTextureWidth() * p.GetTextureHeight()));
        if (t.empty()) return t;
        glBindTexture(p.GetTextureTarget(), p.GetTextureName());
        glGetTexImage(p.GetTextureTarget(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t.data());
        // The direct glBindTexture above went past Picture, so any binding it remembers is out of
        // date and must be dropped before the next Bind.
        Picture::ForgetBoundTexture();
        return t;
    }

    GameWindow *window = nullptr;
};

TEST_F(PictureTest, TextureLayout) {
    struct Case {
        int w, h;
        bool rectangle;
        GLenum target;
        int texW, texH;
    };
    // Without rectangle textures the texture is a square whose side is the power of two that holds
    // the longer side, at least 4: 5 x 3 gives 8 x 8, not 8 x 4. With them the picture keeps its
    // own size, unless it is already a square power of two from 4 up.
    const Case cases[] = {
        {800, 600, false, GL_TEXTURE_2D, 1024, 1024},
        {800, 600, true, GL_TEXTURE_RECTANGLE_ARB, 800, 600},
        {256, 256, false, GL_TEXTURE_2D, 256, 256},
        {256, 256, true, GL_TEXTURE_2D, 256, 256},  // square power of two: 2D in any case
        {2, 2, false, GL_TEXTURE_2D, 4, 4},
        {2, 2, true, GL_TEXTURE_RECTANGLE_ARB, 2, 2},
        {4, 4, true, GL_TEXTURE_2D, 4, 4},
        {5, 3, false, GL_TEXTURE_2D, 8, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.rectangle ? " rect" : " 2D"));
        OpenWindow(c.rectangle);
        std::vector<Rgba> px(static_cast<size_t>(c.w) * c.h);
        // Each pixel encodes its own position, so a shifted or wrapped row shows. Red and green
        // hold the low bytes of x and y, blue the high parts: x 799, y 599 gives red 31, green 87
        // and blue 0x23.
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++)
                px[static_cast<size_t>(y) * c.w + x] =
                    Rgba{uint8_t(x), uint8_t(y), uint8_t(x >> 8 | (y >> 8) << 4), 255};
        WriteTga("picture_fixture/layout.tga", c.w, c.h, px, false, false);
        Picture p;
        ASSERT_TRUE(p.LoadPicture("picture_fixture/layout.tga", true, true));
        EXPECT_EQ(p.GetImageWidth(), c.w);
        EXPECT_EQ(p.GetImageHeight(), c.h);
        EXPECT_EQ(p.GetTextureTarget(), c.target);
        EXPECT_EQ(p.GetTextureWidth(), c.texW);
        EXPECT_EQ(p.GetTextureHeight(), c.texH);

        // The picture sits in the top-left texels; the rest is transparent black.
        std::vector<Rgba> t = Texels(p);
        ASSERT_EQ(t.size(), static_cast<size_t>(c.texW) * c.texH);
        // Mismatches are counted and checked once, as a 1024 x 1024 texture would otherwise give
        // over a million separate checks and, on a fault, as many messages.
        int wrong = 0;
        for (int y = 0; y < c.texH; y++)
            for (int x = 0; x < c.texW; x++) {
                Rgba want = x < c.w && y < c.h ? px[static_cast<size_t>(y) * c.w + x] : Rgba{0, 0, 0, 0};
                const Rgba &got = t[static_cast<size_t>(y) * c.texW + x];
                wrong += memcmp(&want, &got, 4) != 0;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(PictureTest, EveryFormatDecodes) {
    const int w = 8, h = 6;
    // Both pictures have the same colours and differ only in alpha. That lets the loop below
    // compare every file's colours with `opaque` and take the alpha from the case.
    std::vector<Rgba> clear = Corners(w, h, 0x40), opaque = Corners(w, h, 255);
    WriteTga("picture_fixture/up.tga", w, h, clear, true, false);
    // The same picture as up.tga with the rows stored in the other order; both must come out the
    // same way up.
    WriteTga("picture_fixture/down.tga", w, h, clear, true, true);
    WriteTga("picture_fixture/plain.tga", w, h, opaque, false, false);
    WriteBmp("picture_fixture/plain.bmp", w, h, opaque);
    WritePcx("picture_fixture/plain.pcx", w, h, opaque);
    WritePng("picture_fixture/alpha.png", w, h, clear, true);
    WritePng("picture_fixture/plain.png", w, h, opaque, false);
    WriteJpeg("picture_fixture/plain.jpg", w, h, opaque);
    WriteTiff("picture_fixture/alpha.tif", w, h, clear);

    struct Case {
        const char *path;
        uint8_t alpha;  // what every texel's alpha must be
        int tolerance;  // lossy formats
    };
    const Case cases[] = {
        {"picture_fixture/up.tga", 0x40, 0},    {"picture_fixture/down.tga", 0x40, 0},
        {"picture_fixture/plain.tga", 255, 0},  {"picture_fixture/plain.bmp", 255, 0},
        {"picture_fixture/plain.pcx", 255, 0},  {"picture_fixture/alpha.png", 0x40, 0},
        {"picture_fixture/plain.png", 255, 0},  {"picture_fixture/plain.jpg", 255, 40},
        {"picture_fixture/alpha.tif", 0x40, 0},
    };
    for (bool rectangle : {true, false}) {
        OpenWindow(rectangle);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.path);
            Picture p;
            ASSERT_TRUE(p.LoadPicture(c.path, true, true));
            ASSERT_EQ(p.GetImageWidth(), w);
            ASSERT_EQ(p.GetImageHeight(), h);
            std::vector<Rgba> t = Texels(p);
            int texW = static_cast<int>(p.GetTextureWidth());
            // For the JPEG, columns 3 and 4 and rows 2 and 3 are left out, the ones next to where
            // the quarters meet. The other formats are compared in full and exactly.
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) {
                    // Pixels near the quarter borders may blur in a lossy file.
                    if (c.tolerance && (x == w / 2 - 1 || x == w / 2 || y == h / 2 - 1 || y == h / 2)) continue;
                    const Rgba &want = opaque[static_cast<size_t>(y) * w + x];
                    const Rgba &got = t[static_cast<size_t>(y) * texW + x];
                    ASSERT_NEAR(got.r, want.r, c.tolerance) << x << "," << y;
                    ASSERT_NEAR(got.g, want.g, c.tolerance) << x << "," << y;
                    ASSERT_NEAR(got.b, want.b, c.tolerance) << x << "," << y;
                    // Alpha has no tolerance even for the JPEG: the format stores none, so the
                    // loader has to supply exactly 255.
                    ASSERT_EQ(got.a, c.alpha) << x << "," << y;
                }
        }
    }
}

TEST_F(PictureTest, PaletteTransparencyCounts) {
    WritePalettePngWithTrns("picture_fixture/trns.png");
    Picture p;
    ASSERT_TRUE(p.LoadPicture("picture_fixture/trns.png", true, true));
    std::vector<Rgba> t = Texels(p);
    int texW = static_cast<int>(p.GetTextureWidth());
    EXPECT_EQ(t[0].r, 255);
    EXPECT_EQ(t[0].a, 255);
    // Column 2 is the first with palette index 1. The next check takes the last texel of the last
    // row, so that the transparency is seen to hold beyond the first row.
    EXPECT_EQ(t[2].a, 0);
    EXPECT_EQ(t[3 * texW + 3].a, 0);

    // Without keepAlpha the texture has no alpha at all.
    ASSERT_TRUE(p.LoadPicture("picture_fixture/trns.png", true, false));
    // GL reads the alpha of a texture without an alpha channel back as 1, thus 255, though the
    // file still marks this pixel as clear.
    EXPECT_EQ(Texels(p)[2].a, 255);
}

TEST_F(PictureTest, PathRules) {
    std::vector<Rgba> px = Corners(4, 4, 255);
    WriteTga("picture_fixture/Mixed/SHIP.TGA", 4, 4, px, false, false);
    WriteTga("picture_fixture/Mixed/Case.tga", 4, 4, px, false, false);
    WritePng("picture_fixture/Mixed/x.tga.png", 4, 4, px, false);
    // The content is a valid TGA, so the refusal expected below can come only from the extension.
    WriteTga("picture_fixture/Mixed/x.gif", 4, 4, px, false, false);

    struct Case {
        const char *path;
        bool result;
        int size;
    };
    // The result tells whether the extension is accepted, not whether a picture was found: x.gif
    // exists and gives false, while x.gif.tga does not exist and gives true with a size of 0.
    const Case cases[] = {
        {"picture_fixture/Mixed/SHIP.TGA", true, 4},  // opened as written, capitals and all
        {"picture_fixture/mixed/case.TGA", true, 4},  // found ignoring case
        {"PICTURE_FIXTURE/MIXED/SHIP.tga", true, 4},
        {"picture_fixture/Mixed/x.tga.png", true, 4},  // the last matching extension chooses
        {"picture_fixture/Mixed/x.gif", false, 0},
        {"picture_fixture/Mixed/none.tga", true, 0},  // missing: empty but loaded
        {"picture_fixture/Mixed/x.gif.tga", true, 0},
        {"", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        // The path goes in through a writable copy, so a LoadPicture that changed the case or cut
        // the text in place would be caught by the comparison after it.
        char buffer[128];
        snprintf(buffer, sizeof buffer, "%s", c.path);
        Picture p;
        EXPECT_EQ(p.LoadPicture(buffer, true, true), c.result);
        EXPECT_STREQ(buffer, c.path);  // the caller's text is left alone
        EXPECT_EQ(p.GetImageWidth(), c.size);
        EXPECT_EQ(p.GetImageHeight(), c.size);
    }

    // A read-only literal is fine too.
    Picture literal;
    EXPECT_TRUE(literal.LoadPicture("picture_fixture/Mixed/SHIP.TGA", true, true));
    EXPECT_EQ(literal.GetImageWidth(), 4);
}

TEST_F(PictureTest, UnusablePicturesStayEmpty) {
    // A header claiming 40000 x 40000 with hardly any data behind it.
    std::vector<uint8_t> huge = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0x9C, 0x40, 0x9C, 24, 0};
    // 64 bytes less the 18 of the header leave 46, enough for 15 pixels of 24 bits where 1.6
    // billion are claimed.
    huge.resize(64, 7);
    Save("picture_fixture/huge.tga", huge);
    // A real picture one texel wider than the driver takes.
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    ASSERT_GT(maxSide, 0);
    // A TGA stores its width in 16 bits, so maxSide + 1 has to stay within 65535. If the file is
    // not written, its path is simply missing, which also gives an empty picture and a true
    // result.
    if (maxSide < 65535) {
        std::vector<Rgba> wide(static_cast<size_t>(maxSide) + 1, Rgba{9, 9, 9, 255});
        WriteTga("picture_fixture/wide.tga", maxSide + 1, 1, wide, false, false);
    }
    // 0x89 is the first byte of the PNG signature but not the second, so the file already fails
    // there. The short BMP next to it has the right two letters and then ends inside its header.
    Save("picture_fixture/garbage.png", std::vector<uint8_t>(100, 0x89));
    Save("picture_fixture/short.bmp", {'B', 'M', 1, 2});

    for (bool rectangle : {true, false}) {
        OpenWindow(rectangle);
        for (const char *path : {"picture_fixture/huge.tga", "picture_fixture/wide.tga", "picture_fixture/garbage.png",
                                 "picture_fixture/short.bmp"}) {
            SCOPED_TRACE(std::string(path) + (rectangle ? " rect" : " 2D"));
            Picture p;
            EXPECT_TRUE(p.LoadPicture(path, true, true));
            EXPECT_EQ(p.GetImageWidth(), 0);
            EXPECT_EQ(p.GetImageHeight(), 0);
            // Nothing to see: 4 x 4 clear texels, or none at all with rectangle textures.
            EXPECT_EQ(p.GetTextureWidth(), rectangle ? 0 : 4);
            // With rectangle textures Texels returns nothing and the loop does not run; the width
            // check above covers that mode.
            for (const Rgba &t : Texels(p)) EXPECT_EQ(t.a, 0);
        }
    }
}

TEST_F(PictureTest, FilteringFollowsTheQualityFlag) {
    WriteTga("picture_fixture/f.tga", 4, 4, Corners(4, 4, 255), false, false);
    for (bool smooth : {true, false}) {
        Picture::SetTextureQuality(smooth);
        Picture p;
        ASSERT_TRUE(p.LoadPicture("picture_fixture/f.tga", true, true));
        GLint mag = 0, min = 0, wrap = 0;
        // The queries below read whatever texture is bound to GL_TEXTURE_2D. That is the right
        // target even in this rectangle window, because 4 x 4 is a square power of two.
        p.Bind();
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap);
        EXPECT_EQ(mag, smooth ? GL_LINEAR : GL_NEAREST);
        EXPECT_EQ(min, smooth ? GL_LINEAR : GL_NEAREST);
        EXPECT_EQ(wrap, GL_CLAMP);
    }
}

TEST_F(PictureTest, FreeingAndReloading) {
    std::vector<Rgba> px = Corners(4, 4, 255);
    WriteTga("picture_fixture/a.tga", 4, 4, px, false, false);
    Picture p;
    p.FreePicture();  // empty: nothing happens
    // Both settings are made while the picture is still empty and have to be remembered until
    // there is a texture to apply them to.
    p.SetAlphaMode(false);
    p.SetTiling(true);
    ASSERT_TRUE(p.LoadPicture("picture_fixture/a.tga", true, true));
    GLuint first = p.GetTextureName();
    EXPECT_TRUE(glIsTexture(first));
    GLint wrap = 0;
    p.Bind();
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(wrap, GL_REPEAT);  // tiling survives the load
    ASSERT_TRUE(p.LoadPicture("picture_fixture/a.tga", true, true));
    // GL may hand the freed name straight back to the reload, so the old name being a texture is
    // no fault in itself. The check fails only if it is still alive next to a different new one.
    EXPECT_FALSE(glIsTexture(first) && first != p.GetTextureName());  // the reload freed the old texture
    p.FreePicture();
    p.FreePicture();
    EXPECT_EQ(p.GetImageWidth(), 0);

    // Once the context is gone a picture is forgotten without a GL call.
    Picture late;
    ASSERT_TRUE(late.LoadPicture("picture_fixture/a.tga", true, true));
    GLuint name = late.GetTextureName();
    // The context is in fact still alive here; Picture is only told that it is gone. That is what
    // lets glIsTexture show that FreePicture made no delete call.
    Picture::ContextDestroyed();
    late.FreePicture();
    EXPECT_TRUE(glIsTexture(name));

    // A picture left from an earlier window never deletes the texture that took its
    // name in the next window's context.
    Picture *old = new Picture();
    ASSERT_TRUE(old->LoadPicture("picture_fixture/a.tga", true, true));
    OpenWindow(true);
    // Several pictures are loaded because the old name need not be the first one the new context
    // gives out. They stay loaded, so each try gets a different name.
    Picture fresh[8];
    int same = -1;
    for (int i = 0; i < 8 && same < 0; i++) {
        ASSERT_TRUE(fresh[i].LoadPicture("picture_fixture/a.tga", true, true));
        if (fresh[i].GetTextureName() == old->GetTextureName()) same = i;
    }
    // Without a shared name, deleting `old` could not hit a fresh texture and the last check would
    // prove nothing, so the test stops here instead of passing idly.
    ASSERT_GE(same, 0) << "the new context hands out the old name again";
    delete old;
    EXPECT_TRUE(glIsTexture(fresh[same].GetTextureName()));
}

}  // namespace
