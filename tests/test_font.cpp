// Bitmap fonts: measuring, centring and drawing with the game's glyph tables,
// on a glyph picture of our own whose cells are solid white.
#include "font.h"
#include "graphic.h"
#include "platform/headless.h"
#include "window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A 256 x 128 glyph picture with every cell of the table filled opaque white.
void WriteGlyphPicture(const char *path, const GlyphEntry *table) {
    const int w = 256, h = 128;
    std::vector<uint8_t> b = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, w & 255, w >> 8, h, 0, 32, 8 | 0x20};
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 0);
    for (const GlyphEntry *g = table; g->character; g++)
        for (int y = g->y1; y <= g->y2; y++)
            for (int x = g->x1; x <= g->x2; x++)
                for (int i = 0; i < 4; i++) px[(static_cast<size_t>(y) * w + x) * 4 + i] = 255;
    b.insert(b.end(), px.begin(), px.end());
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE *f = fopen(path, "wb");
    ASSERT_NE(f, nullptr);
    fwrite(b.data(), 1, b.size(), f);
    fclose(f);
}

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform = HeadlessPlatform();
        HeadlessReset();
        window = new GameWindow();
        ASSERT_TRUE(window->Create(800, 600, 16, true, "font test"));
        Picture::SetTextureQuality(false);
        WriteGlyphPicture("font_fixture/trebuchet.tga", kTrebuchetGlyphs);
        font = new BitmapFont("font_fixture/trebuchet.tga", kTrebuchetGlyphs);
        Picture::SetClearColor(0, 0, 0, 1);
        Picture::SetView(0, 0, 0, 1, true);
    }
    void TearDown() override {
        delete font;
        delete window;
    }

    // Columns of row y that are lit, as a string of '#' and '.' from x0 on.
    static std::string Row(int y, int x0, int n) {
        std::vector<uint8_t> rgba(static_cast<size_t>(n) * 4);
        glReadPixels(x0, 599 - y, n, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::string s;
        for (int i = 0; i < n; i++) s += rgba[i * 4] > 0 ? '#' : '.';
        return s;
    }

    static int Red(int x, int y) {
        uint8_t rgba[4];
        glReadPixels(x, 599 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return rgba[0];
    }

    GameWindow *window = nullptr;
    BitmapFont *font = nullptr;
};

TEST_F(FontTest, Measuring) {
    struct Case {
        const char *text;
        int spacing;
        int width;
    };
    const Case cases[] = {
        {"AB", 0, 14},   // 8 + 6
        {"AB", 1, 16},   // spacing after every glyph, the last included
        {"A?B", 0, 14},  // no glyph: skipped, no space
        {"ab", 0, 12},   // lower case is its own
        {" ", 0, 10},   {"-45", 2, 5 + 7 + 6 + 6}, {"??", 0, 0}, {"", 0, -1}, {nullptr, 0, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(font->MeasureText(c.text, c.spacing), c.width) << (c.text ? c.text : "(null)");

    BitmapFont noTable("font_fixture/trebuchet.tga", nullptr);
    EXPECT_EQ(noTable.MeasureText("AB", 0), -1);
}

TEST_F(FontTest, CentredTextStartsAt393) {
    font->DrawTextCentred("AB", 0, 800, 100, 0);
    // A at 393..400, then B at 401..406, each solid in its cell rows.
    std::string expected = std::string(3, '.') + std::string(14, '#') + std::string(3, '.');
    EXPECT_EQ(Row(100, 390, 20), expected);
    EXPECT_EQ(Row(108, 390, 20), expected);
    EXPECT_EQ(Row(99, 390, 20), std::string(20, '.'));
    EXPECT_EQ(Row(109, 390, 20), std::string(20, '.'));

    // A missing glyph takes no space, and spacing 1 shows as a one-pixel gap.
    Picture::SetView(0, 0, 0, 1, true);
    font->DrawText("A?B", 10, 200, 1);
    EXPECT_EQ(Row(200, 10, 17), std::string(8, '#') + "." + std::string(6, '#') + "..");

    // Nothing to centre, nothing drawn.
    Picture::SetView(0, 0, 0, 1, true);
    font->DrawTextCentred("??", 0, 800, 100, 0);
    font->DrawTextCentred("", 0, 800, 100, 0);
    font->DrawText(nullptr, 0, 100, 0);
    EXPECT_EQ(Row(100, 0, 800), std::string(800, '.'));
}

TEST_F(FontTest, AlphaAndColour) {
    font->SetAlpha(0.5f);
    font->DrawText("I", 10, 10, 0);
    EXPECT_NEAR(Red(11, 12), 128, 1);
    float c[4];
    glGetFloatv(GL_CURRENT_COLOR, c);
    EXPECT_EQ(c[3], 1.0f);

    // With alpha 1 the caller's colour tints the glyphs, and is reset afterwards.
    font->SetAlpha(1);
    glColor4f(0.2f, 1, 1, 1);
    font->DrawNumber(-45, 100, 10, 0);
    EXPECT_NEAR(Red(101, 12), 51, 1);
    glGetFloatv(GL_CURRENT_COLOR, c);
    EXPECT_EQ(c[0], 1.0f);
    EXPECT_EQ(Row(14, 100, 20), std::string(5, '#') + std::string(13, '#') + "..");
}

}  // namespace
