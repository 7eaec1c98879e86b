// The headless back end: script parsing, the frame rule that applies it, real
// pixels read back from OSMesa, PNG output, the audio pull and the answered desktop.
#include "platform/common_image.h"
#include "platform/headless.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Each test drives the back end through the same global platform pointer a program would use, then
// checks the result through that pointer or through the Headless functions. The back end holds one
// shared state: script, virtual clock, flip count, window, audio device, log and facts. It is
// therefore reset before the pointer is taken and again after every test. Time passes when a test
// spends it with Delay, WaitEvent or Flip, and scripted input appears once the current frame
// reaches it. Drawing tests open a window first, since GL calls and frame reads need its context.
class Headless : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        platform = HeadlessPlatform();
    }
    void TearDown() override { HeadlessReset(); }

    // One pass of a loop that flips: the frame cap spends the rest of 14 ms.
    void Flip() {
        // Delay comes first so that clock and flip count step together. In a fresh test that moves
        // time with this alone, the nth call brings in the events scripted for frame n.
        platform->Delay(kHeadlessFramePeriodMs);
        platform->SwapBuffers();
    }
};

// Asking by script name keeps the test on the same name table the parser uses. A read also matters
// to the back end: a key pressed and released before it still reads as down until EndInputFrame.
bool KeyDown(const char *name) { return platform->IsScancodeDown(HeadlessScancodeForName(name)); }

// Read before main: a choice made outside the test, which the back end lets win.
const bool kThreadsChosenOutside = getenv("LP_NUM_THREADS") != nullptr;

// The threads of this process that carry the software rasteriser's names.
int RasteriserThreads() {
    // Linux lists each thread of a process as a directory under /proc/self/task, whose comm file
    // holds the thread's name. If the list cannot be opened the result is -1, which fails a
    // comparison with zero instead of passing for "no threads".
    int count = 0;
    DIR *tasks = opendir("/proc/self/task");
    if (!tasks) return -1;
    while (dirent *entry = readdir(tasks)) {
        // Skips the "." and ".." entries, which are not threads.
        if (entry->d_name[0] == '.') continue;
        std::string path = std::string("/proc/self/task/") + entry->d_name + "/comm";
        char name[32] = "";
        // A thread may end between the listing and this open. Its name then stays empty and it is
        // not counted.
        if (FILE *f = fopen(path.c_str(), "r")) {
            // After a failed read the buffer is emptied, so the comparison below does not look at
            // leftovers.
            if (!fgets(name, sizeof name, f)) name[0] = 0;
            fclose(f);
        }
        // Comparing eight characters ignores whatever follows the prefix, including the newline
        // that fgets keeps.
        if (strncmp(name, "llvmpipe", 8) == 0) count++;
    }
    closedir(tasks);
    return count;
}

TEST_F(Headless, ScriptLinesParseOrNameTheirFault) {
    struct Case {
        const char *text;
        const char *error;  // nullptr: parses
    };
    const Case cases[] = {
        {"", nullptr},
        {"# only a comment\n\n   \n", nullptr},
        {"120 key down SPACE\n121 key up SPACE  # released\n", nullptr},
        {"0 mouse -5 700\n1 button down\n2 button up\n", nullptr},
        {"4 joy 1 axis y 65535\n5 joy 0 button 32 down\n6 joy 0 attach\n7 close\n8 focus lost\n", nullptr},
        {"1 key down KP_DIVIDE\r\n2 key down APOSTROPHE\r\n", nullptr},
        {"10 key down SPACE\nx key up SPACE\n", "line 2: \"x\" is not a frame number"},
        {"-1 close\n", "line 1: \"-1\" is not a frame number"},
        {"5\n", "line 1: no event after the frame number"},
        {"\n\n3 key down SPACEBAR\n", "line 3: unknown key name \"SPACEBAR\""},
        {"3 key press SPACE\n", "line 1: key: \"press\" is neither down nor up"},
        {"3 key down\n", "line 1: expected \"key down|up NAME\""},
        {"3 mouse 10\n", "line 1: expected \"mouse X Y\""},
        {"3 mouse 10 y\n", "line 1: mouse: bad position"},
        {"3 joy 2 attach\n", "line 1: joy: expected a joystick number 0 or 1"},
        {"3 joy 0 axis x 65536\n", "line 1: joy: axis value outside 0..65535"},
        {"3 joy 0 axis z 5\n", "line 1: joy: unknown axis \"z\""},
        {"3 joy 0 button 0 down\n", "line 1: joy: button outside 1..32"},
        {"3 focus away\n", "line 1: focus: \"away\" is neither lost nor gained"},
        {"3 close now\n", "line 1: expected \"close\""},
        {"3 jump\n", "line 1: unknown event \"jump\""},
    };
    for (const Case &c : cases) {
        std::string error;
        bool ok = HeadlessParseScript(c.text, &error);
        EXPECT_EQ(ok, c.error == nullptr) << c.text;
        // The message is compared for refused scripts. What a successful parse leaves in the
        // string is not part of the contract tested here.
        if (c.error) {
            EXPECT_EQ(error, c.error) << c.text;
        }
    }
}

TEST_F(Headless, BadScriptKeepsThePreviousOne) {
    // Events for frame 0 are in force as soon as the script is parsed, so no flip or window is
    // needed before the key is read. The error pointer may be null.
    ASSERT_TRUE(HeadlessParseScript("0 key down A\n", nullptr));
    std::string error;
    // The first line is valid by itself. If lines were applied as they were read, B would be down
    // and A's script gone, so a script has to be taken whole or not at all.
    EXPECT_FALSE(HeadlessParseScript("0 key down B\n1 nonsense\n", &error));
    EXPECT_TRUE(KeyDown("A"));
    EXPECT_FALSE(KeyDown("B"));
}

TEST_F(Headless, LoadScriptReportsUnreadableAndBadFiles) {
    EXPECT_FALSE(HeadlessLoadScript("/nonexistent/script.txt"));
    // Just the path is looked for, which leaves the rest of the wording free to change.
    EXPECT_NE(std::string(platform->LastError()).find("/nonexistent/script.txt"), std::string::npos);

    std::string path = std::string(TALVANE_TEST_DIR) + "/headless_script.txt";
    FILE *file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fputs("1 key down SPACE\n2 key down NOPE\n", file);
    // Closing flushes the text to disk, so the loader below reads both lines.
    fclose(file);
    EXPECT_FALSE(HeadlessLoadScript(path.c_str()));
    // For a readable file with a bad line, the last error is the path, a colon and the parser's
    // own message with its line number.
    EXPECT_EQ(std::string(platform->LastError()), path + ": line 2: unknown key name \"NOPE\"");
    remove(path.c_str());
}

TEST_F(Headless, ScriptEventsArriveAtTheirFrame) {
    ASSERT_TRUE(
        HeadlessParseScript("2 key down SPACE\n"
                            "3 mouse 400 300\n"
                            "3 button down\n"
                            "4 key up SPACE\n"
                            "4 joy 0 attach\n"
                            "5 joy 0 axis x 65535\n"
                            "5 joy 0 button 2 down\n"
                            "6 close\n"
                            "1 key down LEFT\n",  // out of order on purpose
                            nullptr));
    // Opening the window does not advance the frame: the key scripted for frame 1 is still up on
    // the next line.
    ASSERT_EQ(platform->OpenWindow(64, 48, false, "t", ""), WindowResult::Ok);
    EXPECT_FALSE(KeyDown("LEFT"));
    Flip();
    EXPECT_TRUE(KeyDown("LEFT"));
    EXPECT_FALSE(KeyDown("SPACE"));
    Flip();
    EXPECT_TRUE(KeyDown("SPACE"));
    Flip();
    int x = 0, y = 0;
    bool down = false;
    // Both frame 3 lines have been applied by now, so several events may share one frame.
    platform->GetMouse(&x, &y, &down);
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 300);
    EXPECT_TRUE(down);
    Flip();
    EXPECT_FALSE(KeyDown("SPACE"));
    // Opening succeeds because the frame 4 line attached joystick 0. Number 1 was never attached
    // and is refused.
    EXPECT_TRUE(platform->OpenJoystick(0));
    EXPECT_FALSE(platform->OpenJoystick(1));
    Flip();
    JoystickReading joy = platform->ReadJoystick(0);
    EXPECT_TRUE(joy.ok);
    EXPECT_EQ(joy.x, 65535);
    // The script moved just the x axis, so y still rests at its centre, 32768 of 0..65535.
    EXPECT_EQ(joy.y, 32768);
    // Script buttons count from 1 and the reading is a bit mask, so button 2 is bit 1: 1 << (2 -
    // 1) = 2.
    EXPECT_EQ(joy.buttons, 2u);
    PlatformEvent ev;
    // Keys, mouse and joystick are read as state and have queued nothing. The close line for frame
    // 6 is the first thing to appear in the event queue.
    EXPECT_FALSE(platform->PollEvent(&ev));
    Flip();
    ASSERT_TRUE(platform->PollEvent(&ev));
    EXPECT_EQ(ev.type, PlatformEventType::Quit);
}

// Events added during a run join what is still to come; the ones already played
// do not come again, and a bad line adds nothing.
TEST_F(Headless, AddedEventsJoinTheRestOfTheScript) {
    ASSERT_TRUE(HeadlessParseScript("1 key down LEFT\n3 key up LEFT\n", nullptr));
    ASSERT_EQ(platform->OpenWindow(64, 48, false, "t", ""), WindowResult::Ok);
    Flip();
    EXPECT_TRUE(KeyDown("LEFT"));
    std::string error;
    EXPECT_FALSE(HeadlessAddScript("2 key down SPACE\n2 nonsense\n", &error));
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(HeadlessAddScript("2 key down SPACE\n4 key up SPACE\n", nullptr));
    // LEFT is let go by hand so that a replay of the frame 1 line would show: the key would be
    // down again after the next flip.
    HeadlessSetKey(HeadlessScancodeForName("LEFT"), false);
    Flip();
    EXPECT_TRUE(KeyDown("SPACE"));
    EXPECT_FALSE(KeyDown("LEFT")) << "the frame 1 event came again";
    // The key goes down by hand and the frame 3 line releases it during the flip, with no read in
    // between. The press is kept for one read period instead of vanishing.
    HeadlessSetKey(HeadlessScancodeForName("LEFT"), true);
    Flip();
    EXPECT_TRUE(KeyDown("LEFT")) << "pressed and let go before the read: a tap, read once";
    // Ends the period in which the tap counts as down. SPACE is really held, so it survives this
    // call.
    platform->EndInputFrame();
    EXPECT_FALSE(KeyDown("LEFT")) << "the script's own event was lost";
    EXPECT_TRUE(KeyDown("SPACE"));
    // Frame 4 releases SPACE. Its press has already been read, so the release shows at once,
    // without another EndInputFrame.
    Flip();
    EXPECT_FALSE(KeyDown("SPACE"));
}

// A loop that waits for a click without flipping still reaches the click:
// the current frame moves on with the clock, 14 ms a frame.
TEST_F(Headless, WaitLoopWithoutFlipsReachesItsEvents) {
    ASSERT_TRUE(HeadlessParseScript("3 button down\n10 focus gained\n14 button up\n", nullptr));
    bool down = false;
    int passes = 0;
    // One millisecond a pass: frame 3 begins at 3 * 14 = 42 ms, so the loop ends after 42 passes.
    // The limit of 1000 turns a click that never comes into a failure instead of a hang.
    while (!down && passes < 1000) {
        platform->Delay(1);
        platform->GetMouse(nullptr, nullptr, &down);
        passes++;
    }
    EXPECT_TRUE(down);
    EXPECT_EQ(HeadlessClock(), 3u * kHeadlessFramePeriodMs);
    EXPECT_EQ(HeadlessFlipCount(), 0);

    // WaitEvent never blocks: an empty wait spends its timeout and says so.
    PlatformEvent ev;
    // The clock goes from 42 to 92 ms, which is still frame 6 (92 / 14), so the event for frame 10
    // is not due.
    EXPECT_FALSE(platform->WaitEvent(&ev, 50));
    EXPECT_EQ(HeadlessClock(), 3u * kHeadlessFramePeriodMs + 50);
    // The clock goes from 92 to 192 ms and passes frame 10 at 140 ms. The whole timeout is spent
    // although the event came earlier: 192 / 14 gives the frame 13 expected below, where stopping
    // at 140 would give 10.
    EXPECT_TRUE(platform->WaitEvent(&ev, 100));  // frame 10 falls inside this wait
    EXPECT_EQ(ev.type, PlatformEventType::FocusGained);

    // The wait reached frame 13 without a flip; the frames go on from there
    // rather than back to the flip count.
    EXPECT_EQ(HeadlessCurrentFrame(), 13);
    ASSERT_EQ(platform->OpenWindow(32, 32, false, "t", ""), WindowResult::Ok);
    // A swap without a delay leaves the clock at 192 ms. The first flip must not pull the frame
    // back to 1, nor push it past 13.
    platform->SwapBuffers();
    EXPECT_EQ(HeadlessCurrentFrame(), 13);
    platform->GetMouse(nullptr, nullptr, &down);
    EXPECT_TRUE(down);
    // Another 14 ms brings the clock to 206 and the frame to 14, where the button is released.
    Flip();
    EXPECT_EQ(HeadlessCurrentFrame(), 14);
    platform->GetMouse(nullptr, nullptr, &down);
    EXPECT_FALSE(down);
}

TEST_F(Headless, CloseFrameAsksOnceAndDelayAlwaysMovesTheClock) {
    // The close request is set apart from any script and arrives as an ordinary Quit event at
    // frame 2. Frame 3 must not repeat it.
    HeadlessSetCloseFrame(2);
    ASSERT_EQ(platform->OpenWindow(32, 32, false, "t", ""), WindowResult::Ok);
    PlatformEvent ev;
    Flip();
    EXPECT_FALSE(platform->PollEvent(&ev));
    Flip();
    EXPECT_TRUE(platform->PollEvent(&ev));
    EXPECT_EQ(ev.type, PlatformEventType::Quit);
    Flip();
    EXPECT_FALSE(platform->PollEvent(&ev));

    HeadlessSetClock(0xFFFFFFFFu);
    // Delay(0) still costs one millisecond. With a clock that moves just when asked, a loop
    // yielding with zero would otherwise wait forever. Here 0xFFFFFFFF + 1 wraps to 0.
    platform->Delay(0);
    EXPECT_EQ(HeadlessClock(), 0u);                  // wraps like the real tick count
    EXPECT_EQ(platform->Counter(), 0x100000000ull);  // the counter does not
    // The counter ticks in milliseconds too, but in 64 bits, so differences taken across the wrap
    // stay right.
    EXPECT_EQ(platform->CounterFrequency(), 1000u);
}

TEST_F(Headless, ReadFrameGivesTheWindowTopDown) {
    ASSERT_EQ(platform->OpenWindow(80, 60, false, "t", ""), WindowResult::Ok);
    // Half of 255 is 127.5, which reads back as 0x80, hence 0x0080FF below.
    glClearColor(0.0f, 0.5f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 50, 80, 10);  // GL counts rows from the bottom: this is the top band
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    // The program may have its offscreen picture bound: the window is still what we read.
    auto genFramebuffers = (PFNGLGENFRAMEBUFFERSPROC)platform->GetProcAddress("glGenFramebuffers");
    auto bindFramebuffer = (PFNGLBINDFRAMEBUFFERPROC)platform->GetProcAddress("glBindFramebuffer");
    auto attach = (PFNGLFRAMEBUFFERTEXTURE2DPROC)platform->GetProcAddress("glFramebufferTexture2D");
    // These calls come from the driver at run time and may be null, so they are checked before the
    // first use.
    ASSERT_TRUE(genFramebuffers && bindFramebuffer && attach);
    GLuint texture = 0, framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 16, 16, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    genFramebuffers(1, &framebuffer);
    bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // Green goes into the 16 by 16 texture. A reader that took whatever framebuffer is bound would
    // return green, or nothing, in place of the window's red and blue.
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(HeadlessReadFrame(&rgb, &w, &h));
    ASSERT_EQ(w, 80);
    ASSERT_EQ(h, 60);
    // Rows are packed with no padding, three bytes a pixel from the top left, and are joined here
    // as 0xRRGGBB. Rows 9 and 10 are the two sides of the band's edge, so an upside-down or
    // shifted picture fails.
    auto pixel = [&](int x, int y) {
        const uint8_t *p = &rgb[(size_t)(y * w + x) * 3];
        return (p[0] << 16) | (p[1] << 8) | p[2];
    };
    EXPECT_EQ(pixel(0, 0), 0xFF0000);
    EXPECT_EQ(pixel(79, 9), 0xFF0000);
    EXPECT_EQ(pixel(0, 10), 0x0080FF);
    EXPECT_EQ(pixel(79, 59), 0x0080FF);

    GLint bound = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ((GLuint)bound, framebuffer);  // the program's binding is left alone
}

TEST_F(Headless, SavedFrameDecodesToTheSamePixels) {
    ASSERT_EQ(platform->OpenWindow(800, 600, false, "t", ""), WindowResult::Ok);
    // These levels fall on whole bytes: 0.2 * 255 = 51, 0.4 * 255 = 102 and 0.6 * 255 = 153, so
    // the decoded values can be compared exactly.
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The picture is saved after the flip, so a frame must stay readable once it has been shown.
    platform->SwapBuffers();
    std::string path = std::string(TALVANE_TEST_DIR) + "/headless_frame.png";
    ASSERT_TRUE(HeadlessSaveFramePng(path.c_str())) << platform->LastError();

    DecodedImage image;
    ASSERT_TRUE(CommonDecodeImage(path.c_str(), &image));
    EXPECT_EQ(image.width, 800);
    EXPECT_EQ(image.height, 600);
    EXPECT_EQ(image.rgba[0], 51);
    EXPECT_EQ(image.rgba[1], 102);
    EXPECT_EQ(image.rgba[2], 153);
    CommonFreeImage(&image);
    remove(path.c_str());

    EXPECT_FALSE(HeadlessSaveFramePng("/nonexistent/dir/frame.png"));
}

TEST_F(Headless, WindowSizesAndFailures) {
    HeadlessSetDesktopSize(1920, 1080);
    // Full screen takes the desktop's size, not the one asked for. The 800 by 600 is remembered
    // and returns when full screen is switched off.
    ASSERT_EQ(platform->OpenWindow(800, 600, true, "t", ""), WindowResult::Ok);
    int w = 0, h = 0;
    platform->GetDrawableSize(&w, &h);
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
    EXPECT_TRUE(platform->SetFullScreen(false));
    platform->GetWindowSize(&w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(HeadlessReadFrame(&rgb, &w, &h));  // the buffer followed the switch
    EXPECT_EQ(rgb.size(), 800u * 600u * 3u);
    // The last byte is the blue of the bottom right pixel, so the white clear reached the far
    // corner of the resized buffer.
    EXPECT_EQ(rgb.back(), 255);
    EXPECT_EQ(HeadlessLog()[0], "window created 1920x1080 fullscreen");

    HeadlessSetDisplayAvailable(false);
    EXPECT_EQ(platform->OpenWindow(800, 600, false, "t", ""), WindowResult::NoWindow);
    // A failed open also leaves no trace of the window that was open before it.
    EXPECT_FALSE(platform->HasWindow());

    HeadlessSetDisplayAvailable(true);
    HeadlessSetWindowFailure(WindowResult::NoWindow);
    EXPECT_EQ(platform->OpenWindow(800, 600, false, "t", ""), WindowResult::NoWindow);
    EXPECT_FALSE(platform->HasWindow());

    // A refused format or context: the window is there and closable, with no GL behind it.
    for (WindowResult failure : {WindowResult::NoContext, WindowResult::NoCurrent, WindowResult::NoPixelFormat}) {
        HeadlessSetWindowFailure(failure);
        EXPECT_EQ(platform->OpenWindow(800, 600, false, "t", ""), failure);
        // HasWindow alone does not mean GL can be used. After these results strings and entry
        // points are null and a frame read fails, so callers have to go by what OpenWindow
        // returned.
        EXPECT_TRUE(platform->HasWindow());
        EXPECT_EQ(platform->GetGLString(GL_RENDERER), nullptr);
        EXPECT_EQ(platform->GetProcAddress("glGenFramebuffers"), nullptr);
        EXPECT_FALSE(HeadlessReadFrame(&rgb, &w, &h));
    }
}

// The rasteriser's threads free a fence here while the thread that signalled it is
// still unlocking it, which corrupted the heap of long runs under load: the headless
// window draws on the calling thread, and still draws.
TEST_F(Headless, WindowDrawsOnTheCallingThread) {
    if (kThreadsChosenOutside) GTEST_SKIP() << "LP_NUM_THREADS was set outside the test";
    ASSERT_EQ(platform->OpenWindow(64, 64, false, "t", ""), WindowResult::Ok);
    const char *renderer = platform->GetGLString(GL_RENDERER);
    ASSERT_NE(renderer, nullptr);
    // The renderer string carries more than the name, so it is searched, not compared. With
    // another driver the thread count would prove nothing.
    if (!strstr(renderer, "llvmpipe")) GTEST_SKIP() << "not the threaded rasteriser: " << renderer;
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Drawing and flipping come before the count, so that a rasteriser which starts its threads
    // with the first work is caught too.
    Flip();
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(HeadlessReadFrame(&rgb, &w, &h));
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[1], 0);
    EXPECT_EQ(RasteriserThreads(), 0);
}

TEST_F(Headless, GLStringOverrides) {
    ASSERT_EQ(platform->OpenWindow(16, 16, false, "t", ""), WindowResult::Ok);
    std::string extensions = platform->GetGLString(GL_EXTENSIONS);
    EXPECT_NE(extensions.find("texture_rectangle"), std::string::npos);
    // An override replaces the whole string instead of adding to it. This lets a test hide
    // extensions the driver really has.
    HeadlessSetGLString(GL_EXTENSIONS, "GL_ARB_multitexture");
    HeadlessSetGLString(GL_RENDERER, "softpipe");
    EXPECT_STREQ(platform->GetGLString(GL_EXTENSIONS), "GL_ARB_multitexture");
    EXPECT_STREQ(platform->GetGLString(GL_RENDERER), "softpipe");
    // Null removes the override and the driver's own string is returned again.
    HeadlessSetGLString(GL_RENDERER, nullptr);
    EXPECT_NE(std::string(platform->GetGLString(GL_RENDERER)), "softpipe");
}

struct ToneState {
    int calls = 0;
    int frames = 0;
};

void Tone(void *user, int16_t *out, int frames) {
    auto *state = static_cast<ToneState *>(user);
    state->calls++;
    state->frames += frames;
    for (int i = 0; i < frames * 2; i++) out[i] += 1000;  // adds, so it also shows the buffer starts silent
}

TEST_F(Headless, AudioPullRunsTheCallback) {
    int16_t out[2 * 64];
    // Filled with a value that is neither silence nor the tone, so the zeros below prove that the
    // pull wrote all 128 samples (64 stereo frames) with no device open.
    for (int16_t &s : out) s = 7;
    EXPECT_EQ(HeadlessPullAudio(out, 64), 64);
    for (int16_t s : out) ASSERT_EQ(s, 0);

    ToneState state;
    int rate = 0;
    ASSERT_TRUE(platform->OpenAudio(Tone, &state, &rate));
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(HeadlessPullAudio(out, 64), 64);
    EXPECT_EQ(state.calls, 1);
    EXPECT_EQ(state.frames, 64);
    for (int16_t s : out) ASSERT_EQ(s, 1000);

    platform->LockAudio();  // the lock is the device's: a holder may still pull
    EXPECT_EQ(HeadlessPullAudio(out, 32), 32);
    platform->UnlockAudio();
    EXPECT_EQ(state.calls, 2);

    // Following the clock, a second of waiting plays a second of sound, in pieces.
    HeadlessSetAudioFollowsClock(true);
    state = ToneState();
    // 100 waits of 10 ms make one second, 441 frames each, 44100 in all. The exact total shows
    // that no fraction is lost between waits.
    for (int i = 0; i < 100; i++) platform->Delay(10);
    EXPECT_EQ(state.frames, 44100);
    EXPECT_GT(state.calls, 1);
    HeadlessSetAudioFollowsClock(false);

    platform->CloseAudio();
    // Once closed, the device no longer runs the callback, and the counts stay as they were.
    HeadlessPullAudio(out, 64);
    platform->Delay(10);
    EXPECT_EQ(state.frames, 44100);

    HeadlessSetAudioAvailable(false);
    EXPECT_FALSE(platform->OpenAudio(Tone, &state, &rate));

    // The silent device is pulled alike, by hand or by the clock, and gives out nothing.
    ASSERT_TRUE(platform->OpenSilentAudio(Tone, &state, &rate));
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(HeadlessPullAudio(out, 64), 64);
    // The callback is run and counts its 64 frames although its samples are thrown away, so code
    // that keeps time by the mixer goes on without sound.
    EXPECT_EQ(state.frames, 44100 + 64);
    for (int16_t s : out) ASSERT_EQ(s, 0);
    HeadlessSetAudioFollowsClock(true);
    for (int i = 0; i < 100; i++) platform->Delay(10);
    EXPECT_EQ(state.frames, 2 * 44100 + 64);
    HeadlessSetAudioFollowsClock(false);
    platform->CloseAudio();
    // The silent device has its own switch: it opened above while the ordinary device was
    // unavailable.
    HeadlessSetSilentAudioAvailable(false);
    EXPECT_FALSE(platform->OpenSilentAudio(Tone, &state, &rate));
}

// The launcher's callback takes no arguments, so it leaves its trace in the back end's facts,
// where one entry shows that it ran.
void CountHelp() { HeadlessSetFact("help", "pressed"); }

TEST_F(Headless, LauncherAndBoxesAreAnsweredAndRecorded) {
    LauncherRequest request;
    request.fullScreen = true;
    request.useGamepad = false;
    request.onHelp = CountHelp;
    // The two numbers answer the full screen and gamepad boxes: -1 leaves a box as shown, 0 clears
    // it and 1 ticks it.
    HeadlessSetLauncherAnswer(LauncherAnswer::Play, -1, 1);
    HeadlessSetLauncherHelpPresses(1);
    EXPECT_EQ(platform->RunLauncher(&request), LauncherAnswer::Play);
    EXPECT_TRUE(request.fullScreen);  // negative keeps what was shown
    EXPECT_TRUE(request.useGamepad);
    ASSERT_EQ(HeadlessFacts().size(), 1u);

    HeadlessSetLauncherHelpPresses(0);
    // The zeros would clear both boxes if they were applied. Quit has to ignore them, and the log
    // line for it still shows 1 and 1.
    HeadlessSetLauncherAnswer(LauncherAnswer::Quit, 0, 0);
    EXPECT_EQ(platform->RunLauncher(&request), LauncherAnswer::Quit);
    EXPECT_TRUE(request.fullScreen);  // Quit changes nothing
    EXPECT_EQ(HeadlessLauncherRuns(), 2);

    platform->ShowMessageBox("Could not create openGL Context", "OpenGl error", true);
    // The space, semicolon and dollar sign have to reach the record unchanged.
    platform->OpenDocument("/tmp/a b;$(x).html");
    const std::vector<std::string> expected = {
        "launcher: help",
        "launcher: play fullscreen=1 gamepad=1",
        "launcher: quit fullscreen=1 gamepad=1",
        "message box: Could not create openGL Context: OpenGl error",
        "open document: /tmp/a b;$(x).html",
    };
    EXPECT_EQ(HeadlessLog(), expected);
    EXPECT_EQ(HeadlessMessageBoxes()[0], "Could not create openGL Context: OpenGl error");
    EXPECT_EQ(HeadlessOpenedDocuments()[0], "/tmp/a b;$(x).html");
}

TEST_F(Headless, ProgramFolderOverrideAndFacts) {
    char path[256];
    ASSERT_TRUE(platform->GetExecutablePath(path, sizeof path));
    EXPECT_EQ(path[0], '/');
    HeadlessSetProgramFolder("/opt/games/x y/");
    ASSERT_TRUE(platform->GetExecutablePath(path, sizeof path));
    EXPECT_STREQ(path, "/opt/games/x y/talvane-sim");
    // Eight bytes cannot hold the path. The call reports failure instead of passing off a
    // shortened path as a good one.
    EXPECT_FALSE(platform->GetExecutablePath(path, 8));

    HeadlessSetFact("level", "1");
    HeadlessSetFact("score", "0");
    // Setting a name again replaces its value in place, so two entries remain and "level" keeps
    // its first position.
    HeadlessSetFact("level", "2");
    ASSERT_EQ(HeadlessFacts().size(), 2u);
    EXPECT_EQ(HeadlessFacts()[0].first, "level");  // first set, first printed
    EXPECT_EQ(HeadlessFacts()[0].second, "2");
}

}  // namespace
