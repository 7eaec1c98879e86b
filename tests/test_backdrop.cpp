// The scrolling backdrop: speed easing, fades between kinds, the hold while effects
// are busy, the tint, the layers of each kind and the planet strips, read back as
// real pixels from frames drawn the way the level loop draws them.
#include "effects/effects.h"
#include "game.h"
#include "gl_fixture.h"
#include "player/ship.h"
#include "util.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char *const kKindFiles[4][2] = {
    {"jungle.tga", nullptr},
    {"marine.tga", "water.tga"},
    {"volcano.tga", "lava.tga"},
    {"planet1.tga", "planet2.tga"},
};

struct Mean {
    double r = 0, g = 0, b = 0;
};

class Backdrop : public ::testing::Test {
protected:
    void SetUp() override {
        window = OpenTestWindow(true, "backdrop test");
        ASSERT_NE(window, nullptr);
        Picture::SetTextureQuality(true);
        Picture::SetClearColor(0, 0, 0, 1);
        Picture::SetView(0, 0, 0, 1, true);
        // The built pictures, linked into a program folder of our own.
        folder = fs::temp_directory_path() / ("talvane-backdrop-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(Gfx());
        for (const fs::directory_entry &e : fs::directory_iterator(fs::path(TALVANE_BUILD_DIR) / "data" / "gfx"))
            if (e.is_regular_file()) fs::create_symlink(e.path(), Gfx() / e.path().filename());
        HeadlessSetProgramFolder(folder.c_str());
        InitProgramFolder();
    }

    void TearDown() override {
        if (ship) {
            // Ours to free whichever destructor the ship has; null slots are not freed twice.
            delete ship->backdropPicture;
            delete ship->overlayPicture;
            ship->backdropPicture = ship->overlayPicture = nullptr;
        }
        delete ship;
        delete game.effects;
        game.player = nullptr;
        game.effects = nullptr;
        delete window;
        HeadlessReset();
        HeadlessSetProgramFolder(nullptr);
        InitProgramFolder();
        fs::remove_all(folder);
    }

    fs::path Gfx() const { return folder / "data" / "gfx"; }

    // A picture of our own in place of the built one; colour(x, y) gives its pixels.
    void WritePicture(const char *name, int w, int h, const std::function<Rgba(int, int)> &colour) {
        std::vector<Rgba> px(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) px[static_cast<size_t>(y) * w + x] = colour(x, y);
        fs::remove(Gfx() / name);
        WriteTga((Gfx() / name).string(), w, h, px, true, true);
    }

    void MakeShip() {
        game.effects = new EffectsManager();
        ship = new PlayerShip(1);
        game.player = ship;
    }

    // The kind on show, steady at full brightness, nothing moving yet.
    void Show(int32_t kind, int32_t mode) {
        ship->fadeState = 0;
        ship->brightness = 0;
        ship->SetBackdrop(kind, mode);
        ASSERT_EQ(ship->backdropType, kind);
        ship->fadeState = 2;
        ship->brightness = 1;
        ship->tint = 1;
        ship->tintRate = 0;
        ship->scrollSpeed = 0;
        ship->SetBackdrop(kind, mode);
        ship->mainOffset = ship->waterOffset = ship->lavaOffset = ship->lavaPhase = 0;
        ship->planetOffsetA = ship->planetOffsetB = ship->planetOffsetC = 0;
    }

    // One frame as the level loop draws it: no clear, the backdrop covers the screen.
    void Frame(int32_t kind, int32_t mode) {
        ship->SetBackdrop(kind, mode);
        ship->DrawBackdrop();
        FlipScreen(false, true);
        ASSERT_TRUE(shown.Read());
    }

    Mean MeanColour() const {
        Mean m;
        size_t n = shown.rgb.size() / 3;
        for (size_t i = 0; i < n; i++) {
            m.r += shown.rgb[i * 3];
            m.g += shown.rgb[i * 3 + 1];
            m.b += shown.rgb[i * 3 + 2];
        }
        m.r /= double(n);
        m.g /= double(n);
        m.b /= double(n);
        return m;
    }

    void Save(const char *name) {
        std::string path = std::string(TALVANE_BUILD_DIR) + "/tests/" + name;
        EXPECT_TRUE(HeadlessSaveFramePng(path.c_str())) << path;
    }

    GameWindow *window = nullptr;
    PlayerShip *ship = nullptr;
    fs::path folder;
    ShownFrame shown;
};

int Channel(int rgb, int shift) { return (rgb >> shift) & 255; }

TEST_F(Backdrop, SpeedEasesTowardsTheSpeedOfTheMode) {
    struct Case {
        int32_t mode;
        float start;
        int frames;
        float expected;
    };
    const Case cases[] = {
        {1, 0.4f, 10, 0.65f},                   // normal: rises by 0.025
        {1, 6, 100, 5.5f},                      // ... and comes down by 0.005
        {1, 3.99f, 2, 4.01f},                   // past 4 it turns back
        {2, 4, 40, 5},                          // fast: rises by 0.025
        {2, 7.99f, 3, 8.015f},                  // ... and never comes back down
        {2, 9, 50, 9},         {0, 4, 100, 3},  // slow: falls by 0.01
        {0, 0.405f, 3, 0.4f},                   // ... not below 0.4
        {0, 0.2f, 10, 0.2f},                    // ... and never rises to it
        {5, 3, 10, 3},                          // no such mode: no easing
    };
    MakeShip();
    Show(0, 0);
    for (const Case &c : cases) {
        ship->scrollSpeed = c.start;
        for (int i = 0; i < c.frames; i++) Frame(0, c.mode);
        EXPECT_NEAR(ship->scrollSpeed, c.expected, 1e-4) << "mode " << c.mode << " from " << c.start;
    }
}

TEST_F(Backdrop, KindChangeFadesOutLoadsAndFadesIn) {
    MakeShip();
    Show(0, 0);
    ship->fadeState = 0;  // what the level start does when the level's kind differs
    for (int frame = 1; frame <= 41; frame++) {
        Frame(1, 2);
        SCOPED_TRACE("frame " + std::to_string(frame));
        if (frame < 20) {
            EXPECT_EQ(ship->backdropType, 0);
            EXPECT_EQ(ship->fadeState, 0);
            EXPECT_NEAR(ship->brightness, 1 - 0.05 * frame, 1e-5);
        } else if (frame < 40) {
            EXPECT_EQ(ship->backdropType, 1);
            EXPECT_EQ(ship->fadeState, 1);
            EXPECT_NEAR(ship->brightness, 0.05 * (frame - 20), 1e-5);
        } else {
            EXPECT_EQ(ship->fadeState, 2);
            EXPECT_EQ(ship->brightness, 1);
        }
        // The mode is held at normal through both fades.
        EXPECT_EQ(ship->scrollMode, frame <= 40 ? 1 : 2);
    }
    ASSERT_NE(ship->backdropPicture, nullptr);
    EXPECT_GT(ship->backdropPicture->GetImageWidth(), 0);
    ASSERT_NE(ship->overlayPicture, nullptr);
    EXPECT_GT(ship->overlayPicture->GetImageWidth(), 0);

    // Asking for the kind on show changes nothing.
    Picture *picture = ship->backdropPicture;
    for (int frame = 0; frame < 30; frame++) Frame(1, 0);
    EXPECT_EQ(ship->fadeState, 2);
    EXPECT_EQ(ship->brightness, 1);
    EXPECT_EQ(ship->backdropPicture, picture);
    EXPECT_EQ(ship->scrollMode, 0);

    // A fade-out whose level asks for the kind on show after all comes back in
    // instead of waiting in the dark.
    ship->fadeState = 0;
    for (int frame = 0; frame < 40; frame++) Frame(1, 0);
    EXPECT_EQ(ship->fadeState, 2);
    EXPECT_EQ(ship->brightness, 1);
    EXPECT_EQ(ship->backdropPicture, picture);
}

TEST_F(Backdrop, EachKindLoadsItsPicturesAndSetsOnlyItsLayer) {
    struct Case {
        int32_t kind;
        uint8_t water, lava;
    };
    // Every change from the one before: sea to volcano must drop the water flag.
    const Case cases[] = {
        {1, 1, 0}, {2, 0, 1}, {1, 1, 0}, {3, 0, 0}, {2, 0, 1}, {0, 0, 0}, {1, 1, 0}, {7, 0, 0}, {2, 0, 1}, {-1, 0, 0},
    };
    MakeShip();
    Show(0, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        ship->fadeState = 0;
        ship->brightness = 0;
        ship->SetBackdrop(c.kind, 0);
        EXPECT_EQ(ship->backdropType, c.kind);
        EXPECT_EQ(ship->fadeState, 1);
        EXPECT_EQ(ship->waterLayer, c.water);
        EXPECT_EQ(ship->lavaLayer, c.lava);
        bool known = c.kind >= 0 && c.kind < 4;
        const char *files[2] = {known ? kKindFiles[c.kind][0] : nullptr, known ? kKindFiles[c.kind][1] : nullptr};
        Picture *slots[2] = {ship->backdropPicture, ship->overlayPicture};
        for (int i = 0; i < 2; i++) {
            float w = 0, h = 0;
            if (files[i]) {
                Picture reference;
                reference.LoadPicture((Gfx() / files[i]).c_str(), true, true);
                w = reference.GetImageWidth();
                h = reference.GetImageHeight();
                ASSERT_GT(w, 0) << files[i];
                ASSERT_NE(slots[i], nullptr);
            }
            EXPECT_EQ(slots[i] ? slots[i]->GetImageWidth() : 0, w) << "slot " << i;
            EXPECT_EQ(slots[i] ? slots[i]->GetImageHeight() : 0, h) << "slot " << i;
        }
        // Drawn at full brightness: a known kind shows, an unknown one is black.
        ship->fadeState = 2;
        ship->brightness = 1;
        Frame(c.kind, 0);
        Mean m = MeanColour();
        if (known)
            EXPECT_GT(m.r + m.g + m.b, 30);
        else
            EXPECT_EQ(m.r + m.g + m.b, 0);
    }
}

TEST_F(Backdrop, BusyEffectsHoldTheFadeAndTheMode) {
    MakeShip();
    Show(0, 0);
    ship->fadeState = 0;
    game.effects->busyCount = 3;  // as the effects object counted this frame
    for (int frame = 0; frame < 30; frame++) Frame(1, 2);
    EXPECT_EQ(ship->fadeState, 0);
    EXPECT_EQ(ship->brightness, 1);
    EXPECT_EQ(ship->backdropType, 0);
    EXPECT_EQ(ship->scrollMode, 0);

    game.effects->busyCount = 0;
    Frame(1, 2);
    EXPECT_EQ(ship->scrollMode, 1);
    EXPECT_NEAR(ship->brightness, 0.95, 1e-6);

    // The fade-in waits too.
    ship->fadeState = 1;
    ship->brightness = 0.5f;
    game.effects->busyCount = 1;
    for (int frame = 0; frame < 10; frame++) Frame(1, 2);
    EXPECT_EQ(ship->brightness, 0.5f);

    // Without an effects object nothing is busy.
    delete game.effects;
    game.effects = nullptr;
    Frame(1, 2);
    EXPECT_NEAR(ship->brightness, 0.55, 1e-6);
}

TEST_F(Backdrop, TintAndFadeColourTheBackdrop) {
    WritePicture("jungle.tga", 64, 48, [](int, int) { return Rgba{255, 255, 255, 255}; });
    MakeShip();
    Show(0, 0);
    struct Case {
        float brightness, tint;
        int r, g, b;
    };
    const Case cases[] = {
        {1, 1, 255, 255, 255},       {0.5f, 1, 128, 128, 128},
        {0.5f, 0.6f, 255, 153, 153},  // with a tint the fade does not show
        {1, 0.5f, 255, 128, 128},    {0, 0.8f, 255, 204, 204},
    };
    for (const Case &c : cases) {
        ship->brightness = c.brightness;
        ship->tint = c.tint;
        Frame(0, 0);
        for (int x : {0, 399, 799})
            for (int y : {0, 300, 599}) {
                int px = shown.At(x, y);
                SCOPED_TRACE("brightness " + std::to_string(c.brightness) + " tint " + std::to_string(c.tint) + " at " +
                             std::to_string(x) + "," + std::to_string(y));
                EXPECT_NEAR(Channel(px, 16), c.r, 2);
                EXPECT_NEAR(Channel(px, 8), c.g, 2);
                EXPECT_NEAR(Channel(px, 0), c.b, 2);
            }
        // The next thing drawn is not tinted.
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_EQ(colour[0] + colour[1] + colour[2] + colour[3], 4);
    }

    // The tint moves by its rate and stays within 0.5..1.
    ship->brightness = 1;
    ship->tint = 0.53f;
    ship->tintRate = -0.01f;
    for (int frame = 0; frame < 5; frame++) Frame(0, 0);
    EXPECT_EQ(ship->tint, 0.5f);
    EXPECT_NEAR(Channel(shown.At(400, 300), 8), 128, 2);
    ship->tintRate = 0.2f;
    for (int frame = 0; frame < 3; frame++) Frame(0, 0);
    EXPECT_EQ(ship->tint, 1);
    EXPECT_EQ(shown.At(400, 300), 0xffffff);
}

// A 64 x 48 picture that does not divide the screen: every copy must line up.
TEST_F(Backdrop, TilesCoverTheScreenAndScrollDown) {
    WritePicture("jungle.tga", 64, 48, [](int x, int y) { return Rgba{uint8_t(x * 4), uint8_t(y * 5), 99, 255}; });
    MakeShip();
    Show(0, 1);
    ship->scrollSpeed = 4;  // normal mode's own speed: no easing
    struct Case {
        int frame, offset;  // the offset after that frame
    };
    const Case cases[] = {{1, 4}, {2, 8}, {12, 48}, {13, 0}, {14, 4}};
    int frame = 0;
    for (const Case &c : cases) {
        while (frame < c.frame) {
            Frame(0, 1);
            frame++;
        }
        EXPECT_EQ(ship->mainOffset, c.offset);
        for (int x : {0, 63, 64, 400, 799})
            for (int y : {0, 3, 4, 51, 300, 599}) {
                int sx = x % 64, sy = ((y - c.offset) % 48 + 48) % 48;
                int px = shown.At(x, y);
                SCOPED_TRACE("frame " + std::to_string(c.frame) + " at " + std::to_string(x) + "," + std::to_string(y));
                EXPECT_NEAR(Channel(px, 16), sx * 4, 1);
                EXPECT_NEAR(Channel(px, 8), sy * 5, 1);
                EXPECT_EQ(Channel(px, 0), 99);
            }
    }
}

TEST_F(Backdrop, PlanetStripsStepByTheShipsScrollMode) {
    struct Case {
        int32_t mode;
        bool fading;  // the mode is held at 1 while the backdrop fades
        float a0, c0;
        float a, b, c;
    };
    const Case cases[] = {
        {0, false, 0, 0, 1, 0.2f, 0.5f}, {1, false, 0, 0, 2, 0.4f, 1},
        {2, false, 0, 0, 3, 0.6f, 1.5f}, {2, false, 511, 511.5f, 2, 0.6f, 1},  // back to 0 on reaching 512, then on
        {3, false, 0, 0, 4, 0.8f, 2},    {-1, false, 0, 0, 1, 0.2f, 0.5f},     // a negative mode adds no steps
        {0, true, 0, 0, 2, 0.4f, 1},
    };
    MakeShip();
    Show(3, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.fading ? " fading" : ""));
        ship->fadeState = c.fading ? 1 : 2;
        ship->brightness = c.fading ? 0.5f : 1;
        ship->planetOffsetA = c.a0;
        ship->planetOffsetB = 0;
        ship->planetOffsetC = c.c0;
        Frame(3, c.mode);
        EXPECT_EQ(ship->planetOffsetA, c.a);
        EXPECT_NEAR(ship->planetOffsetB, c.b, 1e-5);
        EXPECT_EQ(ship->planetOffsetC, c.c);
    }
}

// Pictures whose every pixel says where it came from: red = x / 4, green = y / 2,
// blue = which picture. Each strip must show its own cell at its own offset, its
// repeats exactly 512 rows apart.
TEST_F(Backdrop, PlanetStripsShowTheirCellsWhereTheyBelong) {
    WritePicture("planet1.tga", 800, 512, [](int x, int y) { return Rgba{uint8_t(x / 4), uint8_t(y / 2), 60, 255}; });
    WritePicture("planet2.tga", 512, 512, [](int x, int y) { return Rgba{uint8_t(x / 4), uint8_t(y / 2), 180, 255}; });
    MakeShip();
    Show(3, 0);
    ship->planetOffsetA = 100;
    ship->planetOffsetB = 15.79999f;  // just below 16 after the step: 16 + 512 rounds up
    ship->planetOffsetC = 300;
    Frame(3, 0);
    ASSERT_LT(ship->planetOffsetB, 16);
    struct Strip {
        int x1, x2;       // screen columns, x2 exclusive
        int picture;      // blue of the picture shown
        int sourceShift;  // source x = screen x + shift
        float offset;
    };
    const Strip strips[] = {
        {0, 255, 60, 0, ship->planetOffsetA},        // fast left edge
        {255, 355, 180, -100, ship->planetOffsetC},  // first planet cell, at 100, under the left edge
        {355, 444, 60, 0, ship->planetOffsetB},      // slow centre
        {444, 545, 180, -188, ship->planetOffsetC},  // second planet cell, at 444
        {545, 800, 60, 0, ship->planetOffsetA},      // fast right edge
    };
    for (const Strip &s : strips)
        for (int x : {s.x1, (s.x1 + s.x2) / 2, s.x2 - 1})
            for (int y = 0; y < 600; y++) {
                int px = shown.At(x, y);
                int sourceY = ((y - static_cast<int>(s.offset)) % 512 + 512) % 512;
                SCOPED_TRACE("at " + std::to_string(x) + "," + std::to_string(y));
                ASSERT_EQ(Channel(px, 0), s.picture);
                ASSERT_NEAR(Channel(px, 16), (x + s.sourceShift) / 4, 1);
                ASSERT_NEAR(Channel(px, 8), sourceY / 2, 1);
            }
}

// Every kind, as the game shows it after the fade-in, then faded and tinted. The
// ratios of the mean colour hold whatever the art looks like.
TEST_F(Backdrop, EveryKindFadesInAndTakesTheFadeAndTheTint) {
    const char *names[4] = {"jungle", "sea", "volcano", "planet"};
    MakeShip();
    for (int32_t kind = 0; kind < 4; kind++) {
        SCOPED_TRACE(names[kind]);
        Show(kind, 0);
        ship->fadeState = 1;  // as after a level start
        ship->brightness = 0;
        ship->scrollSpeed = 0.4f;
        for (int frame = 0; frame < 40; frame++) Frame(kind, 1);
        EXPECT_EQ(ship->fadeState, 2);
        Save((std::string("backdrop_") + names[kind] + ".png").c_str());

        // The same frame three times over: only the colour differs.
        struct Look {
            float brightness, tint;
            double r, g, b;  // expected ratios to the plain frame
        };
        const Look looks[] = {{1, 1, 1, 1, 1}, {0.5f, 1, 0.5, 0.5, 0.5}, {1, 0.5f, 1, 0.5, 0.5}};
        Mean plain;
        for (const Look &l : looks) {
            ship->scrollSpeed = 0;
            ship->mainOffset = 30;
            ship->waterOffset = 40;
            ship->lavaOffset = 60;
            ship->lavaPhase = 1;
            ship->planetOffsetA = 100;
            ship->planetOffsetB = 50;
            ship->planetOffsetC = 20;
            ship->brightness = l.brightness;
            ship->tint = l.tint;
            Frame(kind, 0);
            Mean m = MeanColour();
            if (l.brightness == 1 && l.tint == 1) {
                plain = m;
                ASSERT_GT(plain.r, 10);
                ASSERT_GT(plain.g, 10);
                ASSERT_GT(plain.b, 10);
                continue;
            }
            std::string what = "brightness " + std::to_string(l.brightness) + " tint " + std::to_string(l.tint);
            EXPECT_NEAR(m.r / plain.r, l.r, 0.03) << what;
            EXPECT_NEAR(m.g / plain.g, l.g, 0.03) << what;
            EXPECT_NEAR(m.b / plain.b, l.b, 0.03) << what;
            if (kind == 0 && l.tint != 1) Save("backdrop_jungle_red.png");
        }
    }
}

// No picture to tile: the frames keep coming, black, with nothing left over from the
// frame before, and a missing overlay only leaves its layer out.
TEST_F(Backdrop, MissingPicturesGiveBlackFramesThatKeepComing) {
    for (const char *name : {"jungle.tga", "water.tga", "lava.tga"}) fs::remove(Gfx() / name);
    MakeShip();
    Show(0, 1);
    ship->scrollSpeed = 3;
    for (int frame = 0; frame < 30; frame++) {
        Picture::DrawRect(100, 100, 300, 300, 1, 1, 1, 1);  // last frame's sprites
        int flips = HeadlessFlipCount();
        Frame(0, 1);
        EXPECT_EQ(HeadlessFlipCount(), flips + 1);
    }
    Mean m = MeanColour();
    EXPECT_EQ(m.r + m.g + m.b, 0);
    // The tint still finds its way back: it sets how often the aliens fire.
    ship->tint = 0.5f;
    ship->tintRate = 0.1f;
    for (int frame = 0; frame < 6; frame++) Frame(0, 1);
    EXPECT_EQ(ship->tint, 1);

    for (int32_t kind : {1, 2}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        Show(kind, 1);
        ship->scrollSpeed = 3;
        for (int frame = 0; frame < 30; frame++) {
            Picture::DrawRect(100, 100, 300, 300, 1, 1, 1, 1);
            Frame(kind, 1);
        }
        m = MeanColour();
        EXPECT_GT(m.r + m.g + m.b, 30);  // the landscape itself still shows
        int white = 0;
        for (int y = 100; y < 300; y++)
            for (int x = 100; x < 300; x++) white += shown.At(x, y) == 0xffffff;
        EXPECT_EQ(white, 0);
    }
}

}  // namespace
