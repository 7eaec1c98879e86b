// The game window on the headless back end: the frame cap on the virtual clock,
// the inactive wait, the renderer check, the set-up failures and the letterbox.
#include "draw.h"
#include "gl_fixture.h"
#include "util.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> boxes;

void RecordBox(const char *caption, const char *text) { boxes.push_back(std::string(caption) + ": " + text); }

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        UseHeadless();
        boxes.clear();
        SetErrorBoxHandler(RecordBox);
    }
    void TearDown() override {
        delete window;
        SetErrorBoxHandler(nullptr);
        HeadlessReset();
    }
    bool Open(bool windowed = true) {
        window = new GameWindow;
        return window->Create(800, 600, 16, windowed, "Talvane");
    }
    GameWindow *window = nullptr;
};

TEST_F(Window, FlipsAreNeverCloserThanTheFramePeriod) {
    struct Case {
        uint32_t start;         // clock at the first flip
        uint32_t frameTime;     // drawing time after it
        uint32_t returnsAfter;  // the second flip returns this long after the first
    };
    const Case cases[] = {
        {1000, 5, 14},         {1000, 1, 14},        {1000, 14, 14},
        {1000, 20, 20},        {0xFFFFFFFAu, 5, 14},  // across the 32-bit wrap
        {0xFFFFFFF0u, 30, 30},
    };
    ASSERT_TRUE(Open());
    for (const Case &c : cases) {
        HeadlessSetClock(c.start);
        FlipScreen(false, false);
        uint32_t first = GetMilliseconds();
        platform->Delay(c.frameTime);
        FlipScreen(false, false);
        EXPECT_EQ(GetMilliseconds() - first, c.returnsAfter) << "start " << c.start << ", frame " << c.frameTime;
    }
}

// A close while the window is behind others ends the wait, and paints arriving
// inside the flip only swap: a flood of them never nests another wait.
TEST_F(Window, InactiveWaitEndsOnQuitAndPaintsDoNotNest) {
    HeadlessSetWindowFailure(WindowResult::NoContext);  // cheap swaps for the flood
    Open();
    ASSERT_TRUE(IsWindowOpen());
    HeadlessPushEvent(PlatformEventType::FocusLost);
    const int paints = 100000;
    for (int i = 0; i < paints; i++) HeadlessPushEvent(PlatformEventType::Expose);
    int flipsBefore = HeadlessFlipCount();
    HeadlessSetCloseFrame(HeadlessCurrentFrame() + 20);
    FlipScreen(true, true);
    EXPECT_TRUE(IsQuitRequested());
    EXPECT_TRUE(IsWindowOpen()) << "a close request leaves the window in place";
    EXPECT_EQ(HeadlessFlipCount() - flipsBefore, 1 + paints);
}

TEST_F(Window, InactiveWaitLastsUntilTheWindowIsInFrontAgain) {
    ASSERT_TRUE(Open());
    HeadlessPushEvent(PlatformEventType::FocusLost);
    HeadlessParseScript("40 focus gained\n", nullptr);
    FlipScreen(false, false);  // not asked to wait: returns at once
    EXPECT_LT(HeadlessCurrentFrame(), 40);
    FlipScreen(true, false);
    EXPECT_GE(HeadlessCurrentFrame(), 40);
    EXPECT_FALSE(IsQuitRequested());

    // Minimised, the focus alone does not bring it back; here only the close ends the wait.
    HeadlessPushEvent(PlatformEventType::Minimized);
    HeadlessParseScript("80 focus gained\n120 close\n", nullptr);
    FlipScreen(true, false);
    EXPECT_GE(HeadlessCurrentFrame(), 120);
    EXPECT_TRUE(IsQuitRequested());
}

TEST_F(Window, SoftwareRenderersAreNotAccelerated) {
    struct Case {
        const char *vendor, *renderer, *extensions;
        bool accelerated, rectangles;
    };
    const Case cases[] = {
        {"Microsoft Corporation", "GDI Generic", "", false, false},
        {"MICROSOFT CORPORATION", "Direct3D", "GL_EXT_texture_rectangle", false, true},
        {"Intel", "gdi GENERIC", "", false, false},
        {"Mesa", "softpipe", "GL_NV_texture_rectangle", false, true},
        {"Mesa Project", "Software Rasterizer swrast", "", false, false},
        {"Mesa/X.org", "llvmpipe (LLVM 15.0.6, 256 bits)", "GL_ARB_texture_rectangle", true, false},
        {"NVIDIA Corporation", "GeForce", "GL_EXT_swap_control GL_NV_texture_rectangle", true, true},
    };
    for (const Case &c : cases) {
        delete window;
        window = nullptr;
        HeadlessReset();
        HeadlessSetGLString(GL_VENDOR, c.vendor);
        HeadlessSetGLString(GL_RENDERER, c.renderer);
        HeadlessSetGLString(GL_EXTENSIONS, c.extensions);
        ASSERT_TRUE(Open());
        EXPECT_EQ(ProbeAcceleration(), c.accelerated) << c.vendor << " / " << c.renderer;
        EXPECT_EQ(HasRectangleTextures(), c.rectangles) << c.extensions;
        // The driver's strings are read through copies, never lower-cased in place.
        EXPECT_STREQ(platform->GetGLString(GL_VENDOR), c.vendor);
        EXPECT_FALSE(IsQuitRequested());
    }
}

TEST_F(Window, ContextFailuresShowTheirBoxesAndLeaveAWindow) {
    struct Case {
        WindowResult failure;
        bool windowOpen;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {WindowResult::NoContext, true, {"Could not create openGL Context: OpenGl error"}},
        {WindowResult::NoCurrent, true, {"Could not make  openGL Context: OpenGl error"}},
        {WindowResult::NoWindow, false, {}},
    };
    for (const Case &c : cases) {
        delete window;
        window = nullptr;
        HeadlessReset();
        boxes.clear();
        HeadlessSetWindowFailure(c.failure);
        EXPECT_FALSE(Open());
        EXPECT_EQ(IsWindowOpen(), c.windowOpen);
        EXPECT_EQ(boxes, c.boxes);
    }
}

// A repeated frame swaps nothing yet counts and paces like a flip; once the window
// has lost its picture (uncovered, resized) the kept frame is presented again.
TEST_F(Window, RepeatedFramesKeepThePictureUntilTheWindowLosesIt) {
    HeadlessSetDesktopSize(1600, 1200);
    ASSERT_TRUE(Open());
    ASSERT_TRUE(CanRepeatFrame());
    Picture::SetClearColor(0, 0, 1, 1);
    Picture::SetView(0, 0, 0, 1, true);
    FlipScreen(false, true);
    int flips = HeadlessFlipCount();
    uint32_t t = GetMilliseconds();
    RepeatFrame(false, true);
    EXPECT_EQ(HeadlessFlipCount(), flips + 1);
    EXPECT_EQ(HeadlessRepeatCount(), 1);
    EXPECT_EQ(GetMilliseconds() - t, 14u);

    HeadlessPushEvent(PlatformEventType::Expose);
    RepeatFrame(false, true);  // the paint comes in during this frame
    EXPECT_EQ(HeadlessRepeatCount(), 2);
    RepeatFrame(false, true);
    EXPECT_EQ(HeadlessRepeatCount(), 2) << "uncovered: presented again";
    RepeatFrame(false, true);
    EXPECT_EQ(HeadlessRepeatCount(), 3);

    SetFullScreen(true);
    RepeatFrame(false, true);
    EXPECT_EQ(HeadlessRepeatCount(), 3) << "resized: presented again";
    ShownFrame shown;
    ASSERT_TRUE(shown.Read());
    ASSERT_EQ(shown.w, 1600);
    EXPECT_EQ(shown.At(800, 600), 0x0000FF) << "the kept picture, scaled to the new size";
    EXPECT_EQ(HeadlessFlipCount(), flips + 5);
}

// Full screen on a wide desktop: the picture keeps its aspect between black bars.
TEST_F(Window, FullScreenPictureIsLetterboxed) {
    HeadlessSetDesktopSize(1920, 1080);
    ASSERT_TRUE(Open(false));
    GLint offscreen = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &offscreen);
    EXPECT_NE(offscreen, 0) << "frames are drawn into the offscreen picture";
    PictureRect r = GetPictureRect();
    EXPECT_EQ(r.x, 240);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.w, 1440);
    EXPECT_EQ(r.h, 1080);

    Picture::SetClearColor(1, 0, 0, 1);
    Picture::SetView(0, 0, 0, 1, true);
    Picture::DrawRect(0, 0, 400, 300, 0, 0, 1, 1);  // top-left quarter blue
    FlipScreen(false, true);
    ShownFrame shown;
    ASSERT_TRUE(shown.Read());
    ASSERT_EQ(shown.w, 1920);
    ASSERT_EQ(shown.h, 1080);
    EXPECT_EQ(shown.At(100, 540), 0x000000) << "left bar";
    EXPECT_EQ(shown.At(1820, 540), 0x000000) << "right bar";
    EXPECT_EQ(shown.At(300, 20), 0x0000FF) << "picture's top-left, scaled";
    EXPECT_EQ(shown.At(1500, 900), 0xFF0000) << "picture's bottom-right";

    SetFullScreen(true);  // already full screen: nothing changes
    EXPECT_TRUE(HeadlessWindowFullScreen());
    SetFullScreen(false);
    EXPECT_FALSE(HeadlessWindowFullScreen());
    r = GetPictureRect();
    EXPECT_EQ(r.w, 800);
    EXPECT_EQ(r.h, 600);
}

}  // namespace
