// Drawing: real pixels read back from the 800 x 600 frame after each call.
#include "draw.h"
#include "font.h"
#include "gl_fixture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// The frame has no alpha: colours compare by red, green and blue.
bool operator==(const Rgba &a, const Rgba &b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

std::ostream &operator<<(std::ostream &os, const Rgba &c) {
    return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}

namespace {

// Every pixel a different colour: red = x, green = y, blue = the high bits of both.
Rgba Pattern(int x, int y) { return Rgba{uint8_t(x), uint8_t(y), uint8_t((x >> 8) | (y >> 8) << 4), 255}; }

class DrawTest : public ::testing::Test {
protected:
    void SetUp() override { OpenWindow(true); }
    void TearDown() override {
        for (Picture *p : pictures) delete p;
        delete window;
    }

    void OpenWindow(bool rectangleTextures) {
        for (Picture *p : pictures) delete p;
        pictures.clear();
        delete window;
        window = OpenTestWindow(rectangleTextures, "draw test");
        ASSERT_NE(window, nullptr);
        Picture::SetTextureQuality(false);
        Picture::SetClearColor(0, 0, 0, 1);
        Picture::SetView(0, 0, 0, 1, true);
    }

    Picture *Make(const char *name, int w, int h, Rgba (*colour)(int x, int y)) {
        std::vector<Rgba> px(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) px[static_cast<size_t>(y) * w + x] = colour(x, y);
        std::string path = std::string("draw_fixture/") + name + ".tga";
        WriteTga(path, w, h, px, true, true);
        Picture *p = new Picture();
        pictures.push_back(p);
        EXPECT_TRUE(p->LoadPicture(path.c_str(), true, true));
        return p;
    }

    // The frame as drawn so far, rows from the top.
    static std::vector<Rgba> Frame() {
        std::vector<Rgba> bottomUp(800 * 600), frame(800 * 600);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        for (int y = 0; y < 600; y++) memcpy(&frame[y * 800], &bottomUp[(599 - y) * 800], 800 * sizeof(Rgba));
        return frame;
    }
    static Rgba At(const std::vector<Rgba> &f, int x, int y) { return f[y * 800 + x]; }

    // How many pixels of the frame differ from want(x, y).
    template <typename Want>
    static int Mismatches(const std::vector<Rgba> &f, Want want) {
        int wrong = 0;
        for (int y = 0; y < 600; y++)
            for (int x = 0; x < 800; x++) wrong += !(At(f, x, y) == want(x, y));
        return wrong;
    }

    // The bounding box of the pixels that are not black.
    static void LitBox(const std::vector<Rgba> &f, int *x1, int *y1, int *x2, int *y2) {
        *x1 = *y1 = 100000;
        *x2 = *y2 = -1;
        for (int y = 0; y < 600; y++)
            for (int x = 0; x < 800; x++)
                if (!(At(f, x, y) == Rgba{0, 0, 0, 0})) {
                    *x1 = std::min(*x1, x), *y1 = std::min(*y1, y);
                    *x2 = std::max(*x2, x), *y2 = std::max(*y2, y);
                }
    }

    static void ExpectColour(float r, float g, float b, float a) {
        float c[4];
        glGetFloatv(GL_CURRENT_COLOR, c);
        EXPECT_FLOAT_EQ(c[0], r);
        EXPECT_FLOAT_EQ(c[1], g);
        EXPECT_FLOAT_EQ(c[2], b);
        EXPECT_FLOAT_EQ(c[3], a);
    }

    GameWindow *window = nullptr;
    std::vector<Picture *> pictures;
};

Rgba Quarters(int x, int y) {
    bool right = x >= 4, bottom = y >= 4;
    return !right && !bottom  ? Rgba{255, 0, 0, 255}
           : right && !bottom ? Rgba{0, 255, 0, 255}
           : !right && bottom ? Rgba{0, 0, 255, 255}
                              : Rgba{255, 255, 255, 255};
}

TEST_F(DrawTest, FullScreenBlitFillsTheFrameExactly) {
    for (bool rectangle : {true, false}) {
        SCOPED_TRACE(rectangle ? "rectangle texture" : "2D texture");
        OpenWindow(rectangle);
        Picture *p = Make("pattern", 800, 600, Pattern);
        p->Blit(0, 0, 800, 600, 0, 0, false, false);
        std::vector<Rgba> f = Frame();
        EXPECT_EQ(Mismatches(f, Pattern), 0);

        // Upside down about the centre.
        Picture::SetView(0, 0, 180, 1, true);
        p->Blit(0, 0, 800, 600, 0, 0, false, false);
        EXPECT_EQ(Mismatches(Frame(), [](int x, int y) { return Pattern(799 - x, 599 - y); }), 0);
    }
}

TEST_F(DrawTest, SizesTruncateButTextureCornersDoNot) {
    Picture *p = Make("columns", 32, 8, [](int x, int) { return Rgba{uint8_t(10 * x), 50, 200, 255}; });
    p->Blit(10.7f, 0, 20.2f, 5, 100, 100, false, false);
    std::vector<Rgba> f = Frame();
    int x1, y1, x2, y2;
    LitBox(f, &x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, 100);
    EXPECT_EQ(y1, 100);
    EXPECT_EQ(x2 - x1 + 1, 9);  // 9.5 truncated
    EXPECT_EQ(y2 - y1 + 1, 5);
    // 9.5 texels from 10.7 over 9 pixels: the first pixel shows texel 11, the last 19.
    EXPECT_EQ(At(f, 100, 100).r, 110);
    EXPECT_EQ(At(f, 108, 100).r, 190);
}

TEST_F(DrawTest, FlipTable) {
    Picture *p = Make("quarters", 8, 8, Quarters);
    struct Case {
        bool flipX, flipY;
    };
    for (const Case c : {Case{false, false}, Case{true, true}, Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(std::string("flipX ") + (c.flipX ? "on" : "off") + ", flipY " + (c.flipY ? "on" : "off"));
        Picture::SetView(0, 0, 0, 1, true);
        p->BlitAlpha(0, 0, 8, 8, 300, 200, c.flipX, c.flipY);
        std::vector<Rgba> f = Frame();
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++)
                ASSERT_EQ(At(f, 300 + x, 200 + y), Quarters(c.flipX ? 7 - x : x, c.flipY ? 7 - y : y)) << x << "," << y;
    }
}

TEST_F(DrawTest, BlitAlphaFxTurnsAndZoomsAboutTheCentre) {
    Picture *p = Make("quarters", 8, 8, Quarters);

    p->BlitAlphaFx(0, 0, 8, 8, 400, 300, 0, 2, 1, false, false);
    std::vector<Rgba> f = Frame();
    int x1, y1, x2, y2;
    LitBox(f, &x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, 396);
    EXPECT_EQ(y1, 296);
    EXPECT_EQ(x2, 411);
    EXPECT_EQ(y2, 311);
    EXPECT_EQ(At(f, 397, 297), Quarters(0, 0));
    EXPECT_EQ(At(f, 410, 310), Quarters(7, 7));
    ExpectColour(1, 1, 1, 1);

    // A quarter turn counter-clockwise: the top-right quarter comes to the top left.
    Picture::SetView(0, 0, 0, 1, true);
    p->BlitAlphaFx(0, 0, 8, 8, 400, 300, 90, 1, 1, false, false);
    f = Frame();
    LitBox(f, &x1, &y1, &x2, &y2);
    EXPECT_EQ(x2 - x1 + 1, 8);
    EXPECT_EQ(y2 - y1 + 1, 8);
    EXPECT_EQ(At(f, x1 + 1, y1 + 1), Quarters(7, 0));
    EXPECT_EQ(At(f, x2 - 1, y1 + 1), Quarters(7, 7));
    EXPECT_EQ(At(f, x1 + 1, y2 - 1), Quarters(0, 0));
    EXPECT_EQ(At(f, x2 - 1, y2 - 1), Quarters(0, 7));

    // Nothing drawn with zoom 0 or alpha 0, and the caller's colour is left as it was.
    struct Skip {
        float zoom, alpha;
    };
    for (const Skip c : {Skip{0, 1}, Skip{1, 0}, Skip{1, -1}}) {
        Picture::SetView(0, 0, 0, 1, true);
        glColor4f(0.5f, 0.25f, 1, 0.75f);
        p->BlitAlphaFx(0, 0, 8, 8, 400, 300, 45, c.zoom, c.alpha, false, false);
        ExpectColour(0.5f, 0.25f, 1, 0.75f);
        LitBox(Frame(), &x1, &y1, &x2, &y2);
        EXPECT_EQ(x2, -1) << "zoom " << c.zoom << " alpha " << c.alpha;
    }
    glColor4f(1, 1, 1, 1);

    // Half alpha: half the colour over black, then opaque white again.
    Picture::SetView(0, 0, 0, 1, true);
    p->BlitAlphaFx(0, 0, 8, 8, 400, 300, 0, 1, 0.5f, false, false);
    EXPECT_NEAR(At(Frame(), 401, 301).r, 128, 1);
    ExpectColour(1, 1, 1, 1);
}

// Turns, zooms and flips together: every pixel shows the source point that undoing
// the turn and zoom about the centre, then the flips, leads back to.
TEST_F(DrawTest, BlitAlphaFxMatchesTheTurnedSource) {
    Picture *p = Make("quarters", 8, 8, Quarters);
    struct Case {
        float angle, zoom;
        bool flipX, flipY;
    };
    const Case cases[] = {
        {0, 2, false, false}, {90, 1, false, false}, {180, 1, true, false},
        {270, 2, true, true}, {30, 3, false, true},  {-60, 1.5f, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("angle " + std::to_string(c.angle) + " zoom " + std::to_string(c.zoom) +
                     (c.flipX ? " flipX" : "") + (c.flipY ? " flipY" : ""));
        Picture::SetView(0, 0, 0, 1, true);
        p->BlitAlphaFx(0, 0, 8, 8, 400, 300, c.angle, c.zoom, 1, c.flipX, c.flipY);
        std::vector<Rgba> f = Frame();
        float rad = c.angle * 3.14159265f / 180, cs = std::cos(rad), sn = std::sin(rad);
        int checked = 0;
        for (int y = 270; y < 340; y++)
            for (int x = 370; x < 440; x++) {
                // Screen offset from the centre (404, 304), y down; counter-clockwise turned back.
                float sx = x + 0.5f - 404, sy = y + 0.5f - 304;
                float u = 4 + (sx * cs - sy * sn) / c.zoom, v = 4 + (sx * sn + sy * cs) / c.zoom;
                bool inside = u > 0.3f && u < 7.7f && v > 0.3f && v < 7.7f;
                bool outside = u < -0.3f || u > 8.3f || v < -0.3f || v > 8.3f;
                if (outside) {
                    ASSERT_EQ(At(f, x, y), (Rgba{0, 0, 0, 0})) << x << "," << y;
                } else if (inside && std::abs(u - 4) > 0.3f && std::abs(v - 4) > 0.3f) {
                    int tx = static_cast<int>(u), ty = static_cast<int>(v);
                    ASSERT_EQ(At(f, x, y), Quarters(c.flipX ? 7 - tx : tx, c.flipY ? 7 - ty : ty)) << x << "," << y;
                    checked++;
                }
            }
        EXPECT_GT(checked, 40);
        ExpectColour(1, 1, 1, 1);
    }
}

TEST_F(DrawTest, RectTurnsBlendingOffAndTheNextBlitTurnsItOn) {
    Picture *half = Make("half", 8, 8, [](int, int) { return Rgba{0, 0, 0, 128}; });
    Picture::DrawRect(100, 100, 200, 150, 1, 1, 1, 1);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    ExpectColour(1, 1, 1, 1);
    std::vector<Rgba> f = Frame();
    int x1, y1, x2, y2;
    LitBox(f, &x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, 100);
    EXPECT_EQ(y1, 100);
    EXPECT_EQ(x2, 199);
    EXPECT_EQ(y2, 149);

    // Half-transparent black over the white rectangle: blended and textured again.
    half->BlitAlpha(0, 0, 8, 8, 120, 120, false, false);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_NEAR(At(Frame(), 124, 124).r, 127, 1);

    // A translucent rectangle blends, and leaves blending off too.
    Picture::DrawRect(150, 100, 160, 110, 1, 0, 0, 0.5f);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    f = Frame();
    EXPECT_EQ(At(f, 155, 105).r, 255);
    EXPECT_NEAR(At(f, 155, 105).g, 127, 1);

    // A line, in picture coordinates with y down.
    Picture::SetView(0, 0, 0, 1, true);
    Picture::DrawLine(10.5f, 20.5f, 60.5f, 20.5f, 0, 1, 0, 1);
    f = Frame();
    LitBox(f, &x1, &y1, &x2, &y2);
    EXPECT_EQ(y1, 20);
    EXPECT_EQ(y2, 20);
    EXPECT_EQ(x1, 10);
    EXPECT_GE(x2, 59);
    EXPECT_EQ(At(f, 30, 20).g, 255);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(DrawTest, ViewOffsetMovesThePictureUp) {
    Picture *p = Make("pattern", 800, 600, Pattern);
    Picture::SetView(0, 4, 0, 1, true);
    p->Blit(0, 0, 800, 600, 0, 0, false, false);
    std::vector<Rgba> f = Frame();
    EXPECT_EQ(At(f, 10, 0), Pattern(10, 4));
    EXPECT_EQ(At(f, 700, 595), Pattern(700, 599));
    EXPECT_EQ(At(f, 700, 596), (Rgba{0, 0, 0, 0}));
}

TEST_F(DrawTest, AdditiveModeNeverDarkens) {
    Picture *p = Make("dark", 16, 16, [](int x, int y) {
        return Rgba{uint8_t(x * 8), 0, uint8_t(y * 4), uint8_t(x * 16)};
    });
    p->SetAlphaMode(false);
    Picture::DrawRect(0, 0, 800, 600, 0.5f, 0.5f, 0.5f, 1);
    std::vector<Rgba> before = Frame();
    p->BlitAlpha(0, 0, 16, 16, 50, 50, false, false);
    p->BlitAlphaFx(0, 0, 16, 16, 80, 50, 30, 1.5f, 0.7f, false, false);
    std::vector<Rgba> after = Frame();
    int darker = 0, brighter = 0;
    for (size_t i = 0; i < after.size(); i++) {
        darker += after[i].r < before[i].r || after[i].g < before[i].g || after[i].b < before[i].b;
        brighter += after[i].r > before[i].r;
    }
    EXPECT_EQ(darker, 0);
    EXPECT_GT(brighter, 100);
    // Source colour weighted by its alpha, added: 120 * 240/255 on top of 128.
    EXPECT_NEAR(At(after, 65, 50).r, 128 + 120 * 240 / 255, 2);

    // The same sprite in normal mode darkens where it is dark.
    p->SetAlphaMode(true);
    p->BlitAlpha(0, 0, 16, 16, 50, 100, false, false);
    EXPECT_LT(At(Frame(), 65, 100).g, 128);
}

TEST_F(DrawTest, EmptyPictureDrawsNothing) {
    for (bool rectangle : {true, false}) {
        OpenWindow(rectangle);
        Picture p;
        ASSERT_TRUE(p.LoadPicture("draw_fixture/missing.tga", true, true));
        p.Blit(0, 0, 64, 64, 10, 10, false, false);
        p.BlitAlpha(0, 0, 64, 64, 10, 10, false, false);
        p.BlitAlphaFx(0, 0, 64, 64, 10, 10, 20, 2, 1, false, false);
        Picture never;  // never loaded at all
        never.BlitAlpha(0, 0, 64, 64, 10, 10, false, false);
        int x1, y1, x2, y2;
        LitBox(Frame(), &x1, &y1, &x2, &y2);
        EXPECT_EQ(x2, -1) << (rectangle ? "rectangle" : "2D");
    }
}

TEST_F(DrawTest, GrabScreenKeepsTheFrame) {
    for (bool rectangle : {true, false}) {
        SCOPED_TRACE(rectangle ? "rectangle texture" : "2D texture");
        OpenWindow(rectangle);
        Picture *p = Make("pattern", 800, 600, Pattern);
        p->Blit(0, 0, 800, 600, 0, 0, false, false);
        FlipScreen(false, true);  // the game grabs right after a flip
        Picture grab;
        ASSERT_TRUE(grab.GrabScreen());
        EXPECT_EQ(grab.GetImageWidth(), 800);
        EXPECT_EQ(grab.GetImageHeight(), 600);
        EXPECT_EQ(grab.GetTextureWidth(), rectangle ? 800 : 1024);
        Picture::SetView(0, 0, 0, 1, true);
        grab.Blit(0, 0, 800, 600, 0, 0, false, false);
        std::vector<Rgba> f = Frame();
        EXPECT_EQ(Mismatches(f, Pattern), 0);
        // The grab's target is settled by the next bind, whichever was enabled before.
        p->Blit(0, 0, 8, 8, 0, 0, false, false);
        EXPECT_EQ(At(Frame(), 3, 3), Pattern(3, 3));
    }
}

TEST_F(DrawTest, ViewForgetsTheBoundTexture) {
    Picture *a = Make("quarters", 8, 8, Quarters);
    a->Blit(0, 0, 8, 8, 0, 0, false, false);
    glBindTexture(a->GetTextureTarget(), 0);  // someone else's texturing, behind our back
    Picture::ResetView();
    a->Blit(0, 0, 8, 8, 20, 0, false, false);
    EXPECT_EQ(At(Frame(), 21, 1), Quarters(1, 1));
}

}  // namespace

namespace {

Rgba Backdrop(int x, int y) {
    bool star = (x * 7919 + y * 104729) % 997 == 0;
    if (star) return Rgba{255, 255, 230, 255};
    return Rgba{uint8_t(10 + y / 12), uint8_t(8 + (x + y) / 40), uint8_t(60 + y / 5), 255};
}

// A soft round glow: bright in the middle, fading to nothing at the rim.
Rgba Glow(int x, int y) {
    float dx = (x - 31.5f) / 32, dy = (y - 31.5f) / 32;
    float d = std::sqrt(dx * dx + dy * dy);
    float a = d >= 1 ? 0 : (1 - d) * (1 - d);
    return Rgba{255, 160, 60, uint8_t(a * 255)};
}

// An arrow pointing up, so turns show.
Rgba Arrow(int x, int y) {
    bool head = y < 14 && std::abs(x - 16) <= y;
    bool shaft = y >= 14 && y < 30 && std::abs(x - 16) <= 4;
    return head || shaft ? Rgba{uint8_t(80 + y * 5), 230, 255, 255} : Rgba{0, 0, 0, 0};
}

TEST_F(DrawTest, SceneToPng) {
    Picture::SetTextureQuality(true);
    Picture *backdrop = Make("scene_backdrop", 800, 600, Backdrop);
    Picture *glow = Make("scene_glow", 64, 64, Glow);
    Picture *arrow = Make("scene_arrow", 32, 32, Arrow);
    glow->SetAlphaMode(false);

    Picture::SetView(0, 0, 0, 1, true);
    backdrop->Blit(0, 0, 800, 600, 0, 0, false, false);

    // A ring of arrows turning as they go round, growing towards the end.
    for (int i = 0; i < 24; i++) {
        float a = i * 15.0f;
        int x = static_cast<int>(400 + 220 * std::cos(a * 3.14159f / 180)) - 16;
        int y = static_cast<int>(300 - 220 * std::sin(a * 3.14159f / 180)) - 16;
        arrow->BlitAlphaFx(0, 0, 32, 32, static_cast<int16_t>(x), static_cast<int16_t>(y), a, 0.6f + i * 0.04f, 1,
                           false, false);
    }
    // Additive glows piling up in a spiral: brighter where they overlap.
    for (int i = 0; i < 60; i++) {
        float a = i * 0.35f;
        int x = static_cast<int>(400 + (20 + i * 2.6f) * std::cos(a)) - 32;
        int y = static_cast<int>(300 + (20 + i * 2.6f) * std::sin(a)) - 32;
        glow->BlitAlphaFx(0, 0, 64, 64, static_cast<int16_t>(x), static_cast<int16_t>(y), i * 12.0f,
                          0.4f + (i % 5) * 0.2f, 0.8f, false, false);
    }
    // A sunburst of lines and a few panels.
    glLineWidth(2);
    for (int i = 0; i < 16; i++) {
        float a = i * 3.14159f / 8;
        Picture::DrawLine(400, 300, 400 + 280 * std::cos(a), 300 + 280 * std::sin(a), i / 16.0f, 1 - i / 16.0f, 1,
                          0.7f);
    }
    glLineWidth(1);
    Picture::DrawRect(20, 20, 300, 110, 0, 0, 0, 0.55f);
    Picture::DrawRect(30, 96, 290, 100, 0.2f, 0.9f, 0.3f, 1);
    Picture::DrawRect(620, 520, 780, 580, 0.9f, 0.2f, 0.2f, 0.6f);
    arrow->BlitAlpha(0, 0, 32, 32, 700, 40, false, true);  // flipped: points down
    arrow->Blit(0, 0, 32, 32, 740, 40, false, false);      // alpha ignored: a black box behind it

    // Text in the three fonts, once their pictures have been made.
    std::string gfx = std::string(TALVANE_BUILD_DIR) + "/data/gfx/";
    bool haveFonts = std::filesystem::exists(gfx + "trebuchet.tga") && std::filesystem::exists(gfx + "rotw.tga") &&
                     std::filesystem::exists(gfx + "fonte2.tga");
    if (haveFonts) {
        BitmapFont trebuchet((gfx + "trebuchet.tga").c_str(), kTrebuchetGlyphs);
        BitmapFont rotw((gfx + "rotw.tga").c_str(), kRotwGlyphs);
        BitmapFont fonte2((gfx + "fonte2.tga").c_str(), kFonte2Glyphs);
        glColor4f(0, 0, 0, 0.6f);
        trebuchet.DrawTextCentred("Level 1 - Scene Test", 1, 801, 31, 0);
        glColor4f(1, 1, 0.94f, 1);
        trebuchet.DrawTextCentred("Level 1 - Scene Test", 0, 800, 30, 0);
        trebuchet.DrawText("abcdefghijklmnopqrstuvwxyz 0123456789 *<>+-@&$,;!/.", 30, 50, 0);
        rotw.DrawNumber(1234567890, 30, 66, 1);
        fonte2.SetAlpha(0.9f);
        fonte2.DrawTextCentred("Awesome! Perfect! Good Job!", 0, 800, 540, 1);
    } else {
        printf("scene: the font pictures are not built yet (%s); the text is left out\n", gfx.c_str());
    }

    std::vector<Rgba> f = Frame();
    std::vector<uint8_t> rgb;
    for (const Rgba &c : f) rgb.insert(rgb.end(), {c.r, c.g, c.b});
    std::string out = std::string(TALVANE_BUILD_DIR) + "/tests/scene.png";
    ASSERT_TRUE(HeadlessSavePng(out.c_str(), rgb.data(), 800, 600));
    // The glows only ever add light to the backdrop.
    EXPECT_GE(At(f, 400, 300).r, Backdrop(400, 300).r);
}

}  // namespace

// Neighbouring texels differ, so any blend between them shows.
Rgba Noise(int x, int y) {
    uint32_t h = (static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u) * 2654435761u;
    return Rgba{uint8_t(h >> 8), uint8_t(h >> 16), uint8_t(h >> 24), 255};
}

// With smooth filtering on, a copy that lands texel for pixel samples the nearest
// texel: the very pixels the linear filter gives there, for less work. Anything
// else (a part of a texel, a turn, a zoom, a view shifted by part of a pixel)
// keeps the linear filter.
TEST_F(DrawTest, SmoothPicturesSampleTheNearestTexelOnlyWhereACopyIsTexelForPixel) {
    struct Case {
        const char *what;
        float x1, y1;  // source corner; the copy is 40 x 30 texels from it
        float angle, zoom, viewX;
        bool viaFx;
        GLint filter;
    };
    const Case cases[] = {
        {"plain copy", 3, 2, 0, 1, 0, false, GL_NEAREST},
        {"untransformed Fx", 3, 2, 0, 1, 0, true, GL_NEAREST},
        {"whole view shift", 3, 2, 0, 1, 5, false, GL_NEAREST},
        {"half a texel in", 3.5f, 2, 0, 1, 0, false, GL_LINEAR},
        {"view shifted half a pixel", 3, 2, 0, 1, 0.5f, false, GL_LINEAR},
        {"turned", 3, 2, 30, 1, 0, true, GL_LINEAR},
        {"zoomed", 3, 2, 0, 1.5f, 0, true, GL_LINEAR},
    };
    for (bool rectangle : {true, false}) {
        OpenWindow(rectangle);
        Picture::SetTextureQuality(true);
        Picture *p = Make(rectangle ? "noise96" : "noise64", rectangle ? 96 : 64, 64, Noise);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (rectangle ? ", rectangle texture" : ", 2D texture"));
            Picture::SetView(c.viewX, 0, 0, 1, true);
            if (c.viaFx)
                p->BlitAlphaFx(c.x1, c.y1, c.x1 + 40, c.y1 + 30, 100, 100, c.angle, c.zoom, 1, false, false);
            else
                p->Blit(c.x1, c.y1, c.x1 + 40, c.y1 + 30, 100, 100, false, false);
            GLint filter = 0;
            glGetTexParameteriv(p->GetTextureTarget(), GL_TEXTURE_MIN_FILTER, &filter);
            EXPECT_EQ(filter, c.filter);
            if (c.filter != GL_NEAREST) continue;
            std::vector<Rgba> nearest = Frame();

            // The same quad drawn by hand with the linear filter.
            Picture::SetView(c.viewX, 0, 0, 1, true);
            p->Bind();
            glDisable(GL_BLEND);
            glTexParameteri(p->GetTextureTarget(), GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(p->GetTextureTarget(), GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            float su = rectangle ? 1 : p->GetTextureWidth(), sv = rectangle ? 1 : p->GetTextureHeight();
            float u1 = c.x1 / su, u2 = (c.x1 + 40) / su, v1 = c.y1 / sv, v2 = (c.y1 + 30) / sv;
            glBegin(GL_QUADS);
            glTexCoord2f(u1, v1);
            glVertex3f(100, 500, 0);
            glTexCoord2f(u1, v2);
            glVertex3f(100, 470, 0);
            glTexCoord2f(u2, v2);
            glVertex3f(140, 470, 0);
            glTexCoord2f(u2, v1);
            glVertex3f(140, 500, 0);
            glEnd();
            std::vector<Rgba> linear = Frame();
            int wrong = 0;
            for (size_t i = 0; i < nearest.size(); i++) wrong += !(nearest[i] == linear[i]);
            EXPECT_EQ(wrong, 0);
            int x = 100 + static_cast<int>(c.viewX);
            EXPECT_EQ(At(nearest, x + 7, 109), Noise(static_cast<int>(c.x1) + 7, static_cast<int>(c.y1) + 9));
        }
    }
}
