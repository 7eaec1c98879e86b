// Input: the key table and its merges, WaitKeyReleased ending, joystick thresholds,
// and the mouse mapped into the 800 x 600 picture.
#include "input.h"
#include "platform/headless.h"
#include "window.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform = HeadlessPlatform();
        HeadlessReset();
        window = new GameWindow();
        ASSERT_TRUE(window->Create(800, 600, 16, true, "input test"));
    }
    void TearDown() override { delete window; }
    GameWindow *window = nullptr;
};

int Hid(const char *name) {
    int code = HeadlessScancodeForName(name);
    EXPECT_GT(code, 0) << name;
    return code;
}

TEST(KeyTable, RowsAreDistinctExceptTheMergedKeys) {
    std::map<int, std::vector<int>> idsByCode;
    for (int id = 0; id < kKeyCount; id++) {
        EXPECT_EQ(kKeyTable[id].id, id);
        idsByCode[kKeyTable[id].scancode].push_back(id);
        EXPECT_NE(kKeyTable[id].scancode, 0) << "id " << id;
    }
    for (const auto &[code, ids] : idsByCode) EXPECT_EQ(ids.size(), 1u) << "scancode " << code << " named twice";

    // Only the two shifts, the two controls and alt carry a second key.
    const std::set<int> merged = {5, 6, 8, 9, 77};
    for (int id = 0; id < kKeyCount; id++)
        EXPECT_EQ(kKeyTable[id].alternate != 0, merged.count(id) == 1) << "id " << id;
    EXPECT_EQ(kKeyTable[5].alternate, kKeyTable[6].scancode);
    EXPECT_EQ(kKeyTable[6].alternate, kKeyTable[5].scancode);
    EXPECT_EQ(kKeyTable[8].alternate, kKeyTable[9].scancode);
    EXPECT_EQ(kKeyTable[9].alternate, kKeyTable[8].scancode);

    for (int id = 0; id < kKeyCount; id++)
        EXPECT_EQ(kKeyTable[id].letter, id >= KeyA && id < KeyA + 26 ? 'A' + (id - KeyA) : 0) << "id " << id;
}

TEST_F(InputTest, KeysReportTheirIds) {
    // Every id by the key it names, in id order (US positions for 82..92).
    const char *const names[kKeyCount] = {
        "LEFT",      "UP",          "DOWN",       "RIGHT",     "SPACE",      "LSHIFT", "RSHIFT",    "RETURN",
        "RCTRL",     "LCTRL",       "F1",         "F2",        "F3",         "F4",     "F5",        "F6",
        "F7",        "F8",          "F9",         "F10",       "F11",        "F12",    "BACKSPACE", "TAB",
        "ESCAPE",    "A",           "B",          "C",         "D",          "E",      "F",         "G",
        "H",         "I",           "J",          "K",         "L",          "M",      "N",         "O",
        "P",         "Q",           "R",          "S",         "T",          "U",      "V",         "W",
        "X",         "Y",           "Z",          "0",         "1",          "2",      "3",         "4",
        "5",         "6",           "7",          "8",         "9",          "KP0",    "KP1",       "KP2",
        "KP3",       "KP4",         "KP5",        "KP6",       "KP7",        "KP8",    "KP9",       "KP_MULTIPLY",
        "KP_ADD",    "KP_SUBTRACT", "KP_DECIMAL", "KP_DIVIDE", "CLEAR",      "LALT",   "LWIN",      "RWIN",
        "NUMLOCK",   "SCROLLLOCK",  "SEMICOLON",  "EQUALS",    "COMMA",      "MINUS",  "PERIOD",    "SLASH",
        "BACKQUOTE", "LBRACKET",    "BACKSLASH",  "RBRACKET",  "APOSTROPHE",
    };
    struct Case {
        std::string key;
        std::set<int> down;
    };
    std::vector<Case> cases;
    for (int id = 0; id < kKeyCount; id++) cases.push_back({names[id], {id}});
    // Either shift, either control, either alt.
    cases[5].down = cases[6].down = {5, 6};
    cases[8].down = cases[9].down = {8, 9};
    cases.push_back({"RALT", {77}});

    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        HeadlessSetKey(Hid(c.key.c_str()), true);
        for (int id = 0; id < 256; id++)
            ASSERT_EQ(IsKeyDown(static_cast<uint8_t>(id)), c.down.count(id) == 1) << "id " << id;
        HeadlessSetKey(Hid(c.key.c_str()), false);
    }
}

TEST_F(InputTest, WaitKeyReleasedEnds) {
    // Already up: returns at once.
    uint32_t start = HeadlessClock();
    WaitKeyReleased(40);
    EXPECT_EQ(HeadlessClock(), start);

    // Released by the script three frames on: the wait keeps the key state fresh.
    HeadlessSetKey(Hid("P"), true);
    std::string error;
    std::string script = std::to_string(HeadlessCurrentFrame() + 3) + " key up P\n";
    ASSERT_TRUE(HeadlessParseScript(script.c_str(), &error)) << error;
    start = HeadlessClock();
    WaitKeyReleased(40);
    EXPECT_FALSE(IsKeyDown(40));
    EXPECT_GT(HeadlessClock() - start, 2u * kHeadlessFramePeriodMs);
    EXPECT_LT(HeadlessClock() - start, 4u * kHeadlessFramePeriodMs);

    // Held while the window is asked to close: the wait gives up.
    HeadlessSetKey(Hid("P"), true);
    HeadlessPushEvent(PlatformEventType::Quit);
    start = HeadlessClock();
    WaitKeyReleased(40);
    EXPECT_TRUE(IsKeyDown(40));
    EXPECT_TRUE(IsQuitRequested());
    EXPECT_LE(HeadlessClock() - start, 10u);
}

TEST_F(InputTest, JoystickThresholds) {
    EXPECT_FALSE(IsJoystickLeft(1));  // not captured: false without touching the device
    HeadlessSetJoystick(0, true, 0, 0, 15);
    EXPECT_FALSE(IsJoystickLeft(0));
    EXPECT_FALSE(IsJoystickButtonDown(0, 1));
    ASSERT_TRUE(CaptureJoystick(0));
    EXPECT_FALSE(CaptureJoystick(2));
    EXPECT_FALSE(CaptureJoystick(-1));
    EXPECT_FALSE(IsJoystickUp(2));
    EXPECT_FALSE(IsJoystickButtonDown(-1, 1));

    struct Case {
        uint16_t v;
        bool low, high;
    };
    const Case cases[] = {
        {0, true, false},      {10, true, false},    {11, false, false},   {32768, false, false},
        {65500, false, false}, {65501, false, true}, {65535, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.v);
        HeadlessSetJoystick(0, true, c.v, 32768, 0);
        EXPECT_EQ(IsJoystickLeft(0), c.low);
        EXPECT_EQ(IsJoystickRight(0), c.high);
        EXPECT_FALSE(IsJoystickUp(0));
        EXPECT_FALSE(IsJoystickDown(0));
        HeadlessSetJoystick(0, true, 32768, c.v, 0);
        EXPECT_EQ(IsJoystickUp(0), c.low);
        EXPECT_EQ(IsJoystickDown(0), c.high);
        EXPECT_FALSE(IsJoystickLeft(0));
    }

    HeadlessSetJoystick(0, true, 32768, 32768, 1 | 4);
    EXPECT_TRUE(IsJoystickButtonDown(0, 1));
    EXPECT_FALSE(IsJoystickButtonDown(0, 2));
    EXPECT_TRUE(IsJoystickButtonDown(0, 4));
    EXPECT_FALSE(IsJoystickButtonDown(0, 8));

    // Unplugged: reads as centred with nothing pressed.
    HeadlessSetJoystick(0, false, 0, 0, 15);
    EXPECT_FALSE(IsJoystickLeft(0));
    EXPECT_FALSE(IsJoystickButtonDown(0, 15));

    HeadlessSetJoystick(0, true, 0, 0, 15);
    ReleaseJoystick(0);
    EXPECT_FALSE(IsJoystickLeft(0));
    EXPECT_FALSE(IsJoystickButtonDown(0, 1));
}

TEST_F(InputTest, MouseInPicturePixels) {
    HeadlessSetMouse(123, 456);
    HeadlessSetMouseButton(true);
    EXPECT_EQ(GetMouseX(), 123);
    EXPECT_EQ(GetMouseY(), 456);
    EXPECT_TRUE(IsMouseButtonDown());
    HeadlessSetMouse(-5, 700);
    EXPECT_EQ(GetMouseX(), -5);
    EXPECT_EQ(GetMouseY(), 700);
    // Warps read back unchanged, also outside the picture.
    for (int v : {-5, -1, 0, 300, 400, 800, 900}) {
        SetMousePosition(v, v);
        EXPECT_EQ(GetMouseX(), v);
        EXPECT_EQ(GetMouseY(), v);
    }

    HideMouseCursor();
    HideMouseCursor();
    ShowMouseCursor();
    EXPECT_TRUE(HeadlessCursorVisible());
    HideMouseCursor();
    EXPECT_FALSE(HeadlessCursorVisible());
}

// Full screen on a 1920 x 1080 desktop shows the picture as 1440 x 1080 at x = 240.
TEST(InputLetterbox, MouseMapsBackIntoThePicture) {
    platform = HeadlessPlatform();
    HeadlessReset();
    HeadlessSetDesktopSize(1920, 1080);
    GameWindow window;
    ASSERT_TRUE(window.Create(800, 600, 16, false, "input test"));
    PictureRect r = GetPictureRect();
    ASSERT_EQ(r.w, 1440);
    ASSERT_EQ(r.h, 1080);
    ASSERT_EQ(r.x, 240);

    struct Case {
        int wx, wy, px, py;
    };
    const Case cases[] = {
        {240, 0, 0, 0}, {960, 540, 400, 300}, {1679, 1079, 799, 599}, {0, 0, -134, 0}, {1919, 1079, 932, 599},
    };
    for (const Case &c : cases) {
        HeadlessSetMouse(c.wx, c.wy);
        EXPECT_EQ(GetMouseX(), c.px) << c.wx;
        EXPECT_EQ(GetMouseY(), c.py) << c.wy;
    }
    // Warping goes forward through the same mapping and reads back unchanged,
    // also left of and above the picture.
    for (int x : {-3, -1, 0, 1, 399, 799, 800, 900})
        for (int y : {-2, 0, 300, 599, 600}) {
            SetMousePosition(x, y);
            EXPECT_EQ(GetMouseX(), x);
            EXPECT_EQ(GetMouseY(), y);
        }
}

}  // namespace

namespace {

// What a tap reads as, frame by frame: a step is "d" (pressed), "u" (let go),
// "r" (read: the result goes to the record) or "|" (the frame ends).
std::string Taps(const char *steps, void (*set)(bool down), bool (*read)()) {
    std::string seen;
    for (const char *s = steps; *s; s++) {
        if (*s == 'd' || *s == 'u') set(*s == 'd');
        if (*s == 'r') seen += read() ? '1' : '0';
        if (*s == '|') platform->EndInputFrame();
    }
    return seen;
}

}  // namespace

TEST_F(InputTest, APressLetGoBeforeTheReadReadsDownForThatFrameOnly) {
    struct Case {
        const char *what, *steps, *seen;
    };
    const Case cases[] = {
        {"a tap reads down for the rest of the frame", "dur r|r", "110"},
        {"a tap nobody read waits one frame", "du|r|r", "10"},
        {"and no longer: a stale tap is gone", "du||r", "0"},
        {"a held key reads up once let go", "drur|r", "100"},
        {"two frames held, one press", "dr|r|ur", "110"},
        {"pressed again after a read tap", "dur|dur|r", "110"},
    };
    struct Device {
        const char *name;
        void (*set)(bool down);
        bool (*read)();
    };
    const Device devices[] = {
        {"Space", [](bool d) { HeadlessSetKey(Hid("SPACE"), d); }, [] { return IsKeyDown(KeySpace); }},
        {"left button", [](bool d) { HeadlessSetMouseButton(d); }, [] { return IsMouseButtonDown(); }},
        {"pad button 3", [](bool d) { HeadlessSetJoystick(0, true, 32768, 32768, d ? 4 : 0); },
         [] { return IsJoystickButtonDown(0, 4); }},
    };
    HeadlessSetJoystick(0, true, 32768, 32768, 0);
    ASSERT_TRUE(CaptureJoystick(0));
    for (const Device &d : devices)
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(d.name) + ": " + c.what);
            platform->EndInputFrame();
            platform->EndInputFrame();  // nothing left from the case before
            EXPECT_EQ(Taps(c.steps, d.set, d.read), c.seen);
        }
}

// Fed input, as the autopilot gives it: beside the devices both are read; alone only
// what is fed, while a person's keys, clicks, pad buttons, stick pushes and pointer
// still show in PersonPresses and GetPersonMouse. Off again, the devices read as before.
TEST_F(InputTest, FedInputBesideOrAloneAndWhatAPersonDidMeanwhile) {
    HeadlessSetJoystick(0, true, 32768, 32768, 0);
    ASSERT_TRUE(CaptureJoystick(0));
    HeadlessSetMouse(100, 100);
    for (bool alone : {false, true}) {
        SCOPED_TRACE(alone ? "alone" : "beside");
        StartFedInput(alone);
        uint32_t presses = PersonPresses();
        FeedKey(KeySpace, true);
        FeedMouse(300, 200);
        HeadlessSetKey(Hid("Z"), true);  // the person's
        EXPECT_TRUE(IsKeyDown(KeySpace));
        EXPECT_EQ(IsKeyDown(KeyLetter('Z')), !alone);
        EXPECT_EQ(GetMouseX(), 300);
        EXPECT_EQ(GetMouseY(), 200);
        FeedKey(KeySpace, false);
        EXPECT_FALSE(IsKeyDown(KeySpace));
        EXPECT_EQ(PersonPresses(), presses + 1) << "a fed key is nobody's press";

        HeadlessSetMouseButton(true);
        HeadlessSetJoystick(0, true, 0, 32768, 4);  // pushed left, button 3 down
        EXPECT_EQ(IsMouseButtonDown(), !alone);
        EXPECT_EQ(IsJoystickLeft(0), !alone);
        EXPECT_EQ(IsJoystickButtonDown(0, 4), !alone);
        EXPECT_EQ(PersonPresses(), presses + 4);
        HeadlessSetMouse(140, 90);
        int x = 0, y = 0;
        GetPersonMouse(&x, &y);
        EXPECT_EQ(x, 140);
        EXPECT_EQ(y, 90);
        EXPECT_EQ(GetMouseX(), alone ? 300 : 140) << "fed alone, the pointer is only what is fed";

        HeadlessSetKey(Hid("Z"), false);
        HeadlessSetMouseButton(false);
        HeadlessSetJoystick(0, true, 32768, 32768, 0);
        StopFedInput();
        EXPECT_FALSE(IsKeyDown(KeySpace));
        HeadlessSetKey(Hid("Z"), true);
        EXPECT_TRUE(IsKeyDown(KeyLetter('Z')));
        HeadlessSetKey(Hid("Z"), false);
        HeadlessSetMouse(100, 100);
    }
    ReleaseJoystick(0);
}

// A fed click lets go on the clock, also in a wait that shows no frame.
TEST_F(InputTest, AFedClickLetsGoOnTheClock) {
    for (bool alone : {false, true}) {
        SCOPED_TRACE(alone ? "alone" : "beside");
        StartFedInput(alone);
        FeedClick(28);
        EXPECT_TRUE(IsMouseButtonDown());
        uint32_t start = HeadlessClock();
        WaitWhile(IsMouseButtonDown);
        EXPECT_GE(HeadlessClock() - start, 28u);
        EXPECT_LE(HeadlessClock() - start, 2u * 14 + 14);
        StopFedInput();
    }
}
