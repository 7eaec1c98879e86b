// The level loop's own pieces: the level banner's slide, rest and exit, the pause
// screen holding the game still, and the end-of-scene screen.
#include "effects/effects.h"
#include "font.h"
#include "game.h"
#include "game_fixture.h"
#include "input.h"
#include "player/ship.h"
#include "services/soundbank.h"
#include "shell/levelloop.h"
#include "util.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

class LevelLoop : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        LoadLevelFont();
        ship->fadeState = 2;
        SetTitle("Level 1 - Test");
    }
    void SetTitle(const std::string &title) {
        snprintf(game.levelTitle, sizeof game.levelTitle, "%s", title.c_str());
        game.bannerX = 800;
        game.bannerPhase = 0;
        game.bannerSpeed = 0;
    }
    float Target() const { return static_cast<float>((800 - game.levelFont->MeasureText(game.levelTitle, 0)) / 2); }
};

TEST_F(LevelLoop, BannerSlidesInRestsAndLeaves) {
    struct Case {
        const char *title;
        bool fireHeld;   // Space down from the level start
        int restFrames;  // frames shown at the resting place
    };
    const std::string wide(80, 'W');  // wider than the screen: the resting place lies left of 0
    const Case cases[] = {
        {"Level 1 - Test", false, 199},
        {"Level 1 - Test", true, 1},
        {wide.c_str(), false, 199},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title + std::string(c.fireHeld ? " fire held" : ""));
        SetTitle(c.title);
        HeadlessSetKey(HeadlessScancodeForName("SPACE"), c.fireHeld);
        float target = Target();
        if (c.title == wide) {
            EXPECT_LT(target, 0);
        }
        int slide = 0;
        while (game.bannerPhase == 0 && slide < 1000) {
            UpdateLevelBanner();
            slide++;
        }
        EXPECT_EQ(slide, 56);  // 55 frames of gliding, then the frame that settles it
        EXPECT_EQ(game.bannerX, target);
        int rest = 1;  // the settling frame shows it at rest
        while (game.bannerX == target && rest < 1000) {
            UpdateLevelBanner();
            if (game.bannerX == target) rest++;
        }
        EXPECT_EQ(rest, c.restFrames);
        EXPECT_FLOAT_EQ(game.bannerX, target - 1.57f);  // it leaves slowly, then speeds up
        for (int i = 0; i < 1000 && game.bannerX > -800; i++) UpdateLevelBanner();
        EXPECT_LE(game.bannerX, -800);
        UpdateLevelBanner();  // gone: held at -800 until the next level start
        EXPECT_EQ(game.bannerX, -800);
    }
}

TEST_F(LevelLoop, BannerWaitsWhileTheBackdropChanges) {
    ship->fadeState = 1;
    for (int i = 0; i < 30; i++) UpdateLevelBanner();
    EXPECT_EQ(game.bannerPhase, 0);
    EXPECT_EQ(game.bannerX, 800);
    EXPECT_EQ(game.bannerSpeed, 0);
    ship->fadeState = 2;
    UpdateLevelBanner();
    EXPECT_GT(game.bannerSpeed, 0);
}

TEST_F(LevelLoop, BannerIsDrawnWithItsShadowAtY280) {
    for (int i = 0; i < 60; i++) UpdateLevelBanner();  // resting
    Picture::SetClearColor(0.2f, 0.2f, 0.6f, 1);
    Picture::SetView(0, 0, 0, 1, true);
    UpdateLevelBanner();
    FlipScreen(false, true);
    ShownFrame frame;
    ASSERT_TRUE(frame.Read());
    HeadlessSaveFramePng((fs::path(TALVANE_BUILD_DIR) / "tests" / "banner.png").c_str());
    int left = static_cast<int>(Target());
    int width = game.levelFont->MeasureText(game.levelTitle, 0);
    int light = 0, dark = 0, outside = 0;
    const int background = frame.At(5, 5);
    for (int y = 270; y < 330; y++)
        for (int x = 0; x < 800; x++) {
            int px = frame.At(x, y);
            if (px == background) continue;
            if (x < left - 2 || x > left + width + 2 || y < 279) outside++;  // the dark ring: a pixel round
            int r = px >> 16, b = px & 0xff;
            if (r > 200 && b > 180) light++;
            if (r < 40) dark++;
        }
    EXPECT_GT(light, 100);  // the pale text
    EXPECT_GT(dark, 20);    // its shadow, one pixel down and left
    EXPECT_EQ(outside, 0);
}

TEST_F(LevelLoop, PauseHoldsTheGameUntilPIsPressedAgain) {
    // P is held when the pause starts, released, pressed again and released.
    std::string error;
    int now = HeadlessCurrentFrame();
    std::string script = std::to_string(now + 3) + " key up P\n" + std::to_string(now + 160) + " key down P\n" +
                         std::to_string(now + 170) + " key up P\n";
    ASSERT_TRUE(HeadlessParseScript(script.c_str(), &error)) << error;
    HeadlessSetKey(HeadlessScancodeForName("P"), true);
    ship->x = 123;
    ship->score = 77;
    int flips = HeadlessFlipCount();
    PauseScreen();
    EXPECT_GE(HeadlessCurrentFrame(), now + 170);
    EXPECT_GT(HeadlessFlipCount() - flips, 150);
    EXPECT_EQ(ship->x, 123);
    EXPECT_EQ(ship->score, 77);
    EXPECT_FALSE(IsKeyDown(KeyLetter('P')));
}

TEST_F(LevelLoop, EndOfSceneFadesOutThenShowsTheWayUntilFire) {
    game.preferences.way = 2;
    Picture::SetClearColor(1, 1, 1, 1);
    Picture::SetView(0, 0, 0, 1, true);
    FlipScreen(false, true);
    int start = HeadlessCurrentFrame();
    std::string script = std::to_string(start + 150) + " key down SPACE\n";
    std::string error;
    ASSERT_TRUE(HeadlessParseScript(script.c_str(), &error)) << error;
    struct Seen {
        int fadeFlip = -1;
        int black = -1;
        int shown = -1;
    } seen;
    static Seen *watch;
    watch = &seen;
    HeadlessSetFlipHook(
        [](int flip, void *) {
            ShownFrame f;
            if (!f.Read()) return;
            if (flip == 50) watch->fadeFlip = f.At(400, 300);
            if (flip == 120) {
                watch->shown = f.At(400, 300);
                HeadlessSaveFramePng((fs::path(TALVANE_BUILD_DIR) / "tests" / "endofscene.png").c_str());
            }
            if (flip == 99) watch->black = f.At(400, 300);
        },
        nullptr);
    int flips = HeadlessFlipCount();
    EndOfSceneScreen();
    HeadlessSetFlipHook(nullptr, nullptr);
    EXPECT_EQ(game.sceneComplete, 1);
    EXPECT_EQ(game.music, nullptr);  // the congratulations stop with the screen
    EXPECT_EQ(game.musicName[0], 0);
    EXPECT_GE(HeadlessCurrentFrame(), start + 150);
    EXPECT_GT(HeadlessFlipCount() - flips, 100);
    // Half-way through the fade the white frame is grey; the way picture is no plain colour.
    int grey = seen.fadeFlip & 0xff;
    EXPECT_GT(grey, 60);
    EXPECT_LT(grey, 200);
    EXPECT_NE(seen.shown, -1);
    EXPECT_NE(seen.shown, 0xffffff);
}

}  // namespace
