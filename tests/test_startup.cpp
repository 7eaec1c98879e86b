// Start-up and teardown through the real entry point on the headless back end:
// the two one-byte settings files, the launcher's answers, the driver page's
// click areas, and a run with no window at all.
#include "game.h"
#include "platform/headless.h"
#include "services/userfiles.h"
#include "shell/entry.h"
#include "shell/launcher.h"
#include "util.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessReset();
        platform = HeadlessPlatform();
        folder = fs::temp_directory_path() / ("talvane-startup-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "data");
        HeadlessSetProgramFolder(folder.c_str());
        InitProgramFolder();
        SelectUserFolder(folder.c_str());
        HeadlessSetCloseFrame(5000);  // a run nobody closes still ends
        game.windowed = 1;
        game.useGamepad = 0;
    }
    void TearDown() override {
        HeadlessReset();
        HeadlessSetProgramFolder(nullptr);
        InitProgramFolder();
        fs::remove_all(folder);
    }

    // nullptr: no file.
    void Write(const char *name, const std::string *bytes) {
        fs::path p = folder / "data" / name;
        fs::remove(p);
        if (bytes) std::ofstream(p, std::ios::binary) << *bytes;
    }
    std::string Read(const char *name) {
        std::ifstream in(folder / "data" / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Logged(const std::string &start) {
        for (const std::string &line : HeadlessLog())
            if (line.rfind(start, 0) == 0) return true;
        return false;
    }

    fs::path folder;
};

TEST_F(Startup, SettingsFilesGiveTheirFirstByteOrTheDefaults) {
    struct Case {
        const char *name;
        const std::string *fullScreen, *gamepad;  // file contents; nullptr: missing
        uint8_t windowed, useGamepad;
    };
    const std::string empty, zero("\0", 1), one("\1"), longer("\0\1\1\1", 4), two("\2");
    const Case cases[] = {
        {"missing", nullptr, nullptr, 1, 0},
        {"empty", &empty, &empty, 1, 0},
        {"full screen with gamepad", &zero, &one, 0, 1},
        {"windowed without", &one, &zero, 1, 0},
        {"longer files", &longer, &one, 0, 1},
        {"raw values kept", &two, &two, 2, 2},
    };
    for (const Case &c : cases) {
        Write("fullscreen.stt", c.fullScreen);
        Write("gamepad.stt", c.gamepad);
        game.windowed = 1;
        game.useGamepad = 0;
        LoadStartupSettings();
        EXPECT_EQ(game.windowed, c.windowed) << c.name;
        EXPECT_EQ(game.useGamepad, c.useGamepad) << c.name;

        // Saved back, each is exactly its one byte, and reads back the same.
        SaveStartupSettings();
        EXPECT_EQ(Read("fullscreen.stt"), std::string(1, char(c.windowed))) << c.name;
        EXPECT_EQ(Read("gamepad.stt"), std::string(1, char(c.useGamepad))) << c.name;
        game.windowed = 7;
        game.useGamepad = 7;
        LoadStartupSettings();
        EXPECT_EQ(game.windowed, c.windowed) << c.name;
        EXPECT_EQ(game.useGamepad, c.useGamepad) << c.name;
    }
}

TEST_F(Startup, QuitRewritesBothFilesAndOpensNoWindow) {
    // The extra bytes make the rewrite visible: three and two bytes must become one each. The
    // launcher's 0, 0 would be saved as 1 and 0, the opposite of the 0 and 1 expected here, so
    // keeping its boxes would fail both comparisons.
    const std::string fullScreen("\0\5\5", 3), gamepad("\1\7", 2);
    Write("fullscreen.stt", &fullScreen);
    Write("gamepad.stt", &gamepad);
    // Boxes changed in the launcher are forgotten on "Quit".
    HeadlessSetLauncherAnswer(LauncherAnswer::Quit, 0, 0);
    EXPECT_EQ(TalvaneMain(), 0);
    EXPECT_EQ(HeadlessLauncherRuns(), 1);
    EXPECT_EQ(Read("fullscreen.stt"), std::string("\0", 1));
    EXPECT_EQ(Read("gamepad.stt"), "\1");
    EXPECT_FALSE(Logged("window created"));
    EXPECT_EQ(HeadlessFlipCount(), 0);
}

TEST_F(Startup, PlayOpensTheWindowAsChosenAndTearsDown) {
    // The full-screen box and the file have opposite senses: a ticked box (1) is saved as byte 0,
    // because the file holds game.windowed. The gamepad box is saved as it is.
    HeadlessSetLauncherAnswer(LauncherAnswer::Play, 1, 1);
    HeadlessSetJoystick(0, true, 32768, 32768, 0);
    HeadlessSetCloseFrame(10);
    EXPECT_EQ(TalvaneMain(), 0);
    EXPECT_EQ(Read("fullscreen.stt"), std::string("\0", 1));
    EXPECT_EQ(Read("gamepad.stt"), "\1");
    EXPECT_TRUE(Logged("window created 800x600 fullscreen"));
    EXPECT_TRUE(Logged("joystick 0 opened"));
    EXPECT_TRUE(Logged("joystick 0 closed"));
    EXPECT_TRUE(Logged("window closed"));
    EXPECT_GE(HeadlessFlipCount(), 10);
    EXPECT_TRUE(HeadlessCursorVisible());
}

// Behind another window the front end is held in the flip; a close still ends the
// game the ordinary way, preferences saved.
TEST_F(Startup, CloseWhileInTheBackgroundStillSaves) {
    ASSERT_TRUE(HeadlessParseScript("5 focus lost\n40 close\n", nullptr));
    EXPECT_EQ(TalvaneMain(), 0);
    EXPECT_LT(HeadlessFlipCount(), 10) << "no frames while in the background";
    // SetUp starts from an empty folder, so the file can only come from this run.
    EXPECT_TRUE(fs::exists(folder / "preferences.raw"));
    EXPECT_TRUE(Logged("window closed"));
}

TEST_F(Startup, LauncherHelpOpensTheHelpPage) {
    HeadlessSetLauncherAnswer(LauncherAnswer::Quit, -1, -1);
    HeadlessSetLauncherHelpPresses(2);
    EXPECT_EQ(TalvaneMain(), 0);
    // Two presses must give two openings of the same page, and the launcher must still go on to
    // its Quit answer afterwards.
    std::string help = (folder / "data/help/index.html").string();
    EXPECT_EQ(HeadlessOpenedDocuments(), std::vector<std::string>({help, help}));
}

// With only a slow software renderer the driver page waits for a click.
TEST_F(Startup, DriverPageClickAreas) {
    struct Case {
        int x, y;
        bool fetchDriver;
    };
    const Case cases[] = {
        {400, 400, false}, {334, 362, false}, {459, 479, false},  // continue
        {600, 400, true},  {504, 362, true},  {638, 479, true},   // get a driver
        {100, 100, false}, {503, 400, false}, {639, 400, false}, {600, 480, false},
    };
    for (const Case &c : cases) {
        HeadlessReset();
        HeadlessSetProgramFolder(folder.c_str());
        HeadlessSetGLString(GL_RENDERER, "softpipe");
        HeadlessSetLauncherAnswer(LauncherAnswer::Play, 0, 1);
        HeadlessSetJoystick(0, true, 32768, 32768, 0);
        std::string script = "3 mouse " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n6 button down\n";
        ASSERT_TRUE(HeadlessParseScript(script.c_str(), nullptr));
        HeadlessSetCloseFrame(30);
        EXPECT_EQ(TalvaneMain(), 0);
        std::vector<std::string> expected;
        if (c.fetchDriver) expected.push_back("https://talvane.invalid/download.php?name=nodriver");
        EXPECT_EQ(HeadlessOpenedDocuments(), expected) << c.x << "," << c.y;
        // Continuing runs the front end until the close; the driver exit skips it.
        EXPECT_EQ(HeadlessFlipCount() > 10, !c.fetchDriver) << c.x << "," << c.y;
        // Either way the joystick, the window and the cursor are given back.
        EXPECT_TRUE(Logged("joystick 0 closed")) << c.x << "," << c.y;
        EXPECT_TRUE(Logged("window closed")) << c.x << "," << c.y;
        EXPECT_TRUE(HeadlessCursorVisible());
    }
}

TEST_F(Startup, ClosingTheDriverPageOpensNothing) {
    HeadlessSetGLString(GL_RENDERER, "softpipe");
    // The pointer rests inside the driver area, but no button is pressed: hovering and then
    // closing must not count as a choice.
    ASSERT_TRUE(HeadlessParseScript("3 mouse 600 400\n8 close\n", nullptr));
    EXPECT_EQ(TalvaneMain(), 0);
    EXPECT_TRUE(HeadlessOpenedDocuments().empty());
    EXPECT_TRUE(Logged("window closed"));
}

// Without OpenGL the boxes say so, and the game goes on in a window that can still be closed.
TEST_F(Startup, NoOpenGLShowsItsBoxesAndRunsOnUntilClosed) {
    struct Case {
        WindowResult failure;
        std::vector<std::string> boxes;
    };
    // The whole list is compared, so the number of boxes, their order and each character matter. A
    // wording changed in the game has to be changed here too.
    const Case cases[] = {
        {WindowResult::NoPixelFormat,
         {"Could not initialize openGL: Please install your video drivers",
          "Could not select fixel format: OpenGl error : video drivers probably missing."}},
        {WindowResult::NoContext, {"Could not create openGL Context: OpenGl error"}},
        {WindowResult::NoCurrent, {"Could not make  openGL Context: OpenGl error"}},
    };
    for (const Case &c : cases) {
        HeadlessReset();
        HeadlessSetProgramFolder(folder.c_str());
        HeadlessSetWindowFailure(c.failure);
        HeadlessSetCloseFrame(20);
        EXPECT_EQ(TalvaneMain(), 0);
        EXPECT_EQ(HeadlessMessageBoxes(), c.boxes);
        EXPECT_GE(HeadlessFlipCount(), 20) << "the front end ran";
        EXPECT_TRUE(Logged("window closed"));
    }
}

TEST_F(Startup, NoWindowEndsTheProgramWithAnError) {
    HeadlessSetDisplayAvailable(false);
    EXPECT_NE(TalvaneMain(), 0);
    EXPECT_EQ(HeadlessMessageBoxes(), std::vector<std::string>({"Talvane: Could not open the game window."}));
    EXPECT_EQ(HeadlessFlipCount(), 0);
}

}  // namespace
