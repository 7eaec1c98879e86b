// The program's spine: the start-up steps in their fixed order, the driver
// check, and a teardown that runs on every way out once the window exists.
#include "shell/entry.h"

#include "draw.h"
#include "game.h"
#include "graphic.h"
#include "input.h"
#include "levels/levelstore.h"
#include "platform/platform.h"
#include "services/preferences.h"
#include "services/soundbank.h"
#include "services/userfiles.h"
#include "shell/frontend.h"
#include "shell/launcher.h"
#include "util.h"
#include "window.h"

#include <cstdio>
#include <cstring>

namespace {

const char *const kDriverPage = "https://talvane.invalid/download.php?name=nodriver";

struct ClickArea {
    int x1, y1, x2, y2;  // inclusive
};
const ClickArea kContinueArea = {334, 362, 459, 479};
const ClickArea kDriverArea = {504, 362, 638, 479};

// Opening is left to the desktop; when there is nothing to open with, the
// player hears of it and gets the address to open by hand.
void OpenOrSay(const char *target, const char *what) {
    if (OpenDocument(target, true)) return;
    char text[kPathSize + 256];
    snprintf(text, sizeof text, "%s could not be opened (%s). Open it in your browser:\n%s", what,
             platform->LastError(), target);
    ShowErrorBox("Talvane", text);
}

bool Inside(const ClickArea &a, int x, int y) { return x >= a.x1 && x <= a.x2 && y >= a.y1 && y <= a.y2; }

void DrawDriverPage(Picture *page) {
    Picture::ResetView();
    page->Blit(0, 0, 640, 480, 0, 0, false, false);
    FlipScreen(false, true);
}

}  // namespace

bool CheckDriver() {
    if (ProbeAcceleration()) return false;

    Picture *page = new Picture;
    page->LoadPicture(GetDataPath("data\\page1.jpg"), true, false);
    DrawDriverPage(page);
    DrawDriverPage(page);  // both buffers hold the page
    while (!IsMouseButtonDown() && !IsQuitRequested()) {
        ProcessEvents();
        platform->Delay(1);
    }
    delete page;
    // A close is not a click: whatever lies under the pointer then opens nothing.
    if (IsQuitRequested()) return false;

    int x = GetMouseX(), y = GetMouseY();
    if (Inside(kContinueArea, x, y)) return false;
    if (Inside(kDriverArea, x, y)) {
        OpenOrSay(kDriverPage, "The driver page");
        return true;
    }
    return false;
}

void OpenHelp() {
    char page[kPathSize];
    snprintf(page, sizeof page, "%s", GetDataPath("data\\help\\index.html"));
    OpenOrSay(page, "The help page");
}

// The main build hands the project's version in; the fuzz targets, a build of
// their own, never report one.
#ifndef TALVANE_VERSION
#define TALVANE_VERSION "unknown"
#endif
const char *GameVersion() { return TALVANE_VERSION; }

bool AnswerCommandLine(int argc, char **argv, int *status) {
    const char *asked = nullptr;
    for (int i = 1; i < argc && !asked; i++)
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0 || strcmp(argv[i], "--version") == 0)
            asked = argv[i];
    if (!asked) return false;

    if (strcmp(asked, "--version") == 0) {
        printf("Talvane %s\n", GameVersion());
    } else {
        InitProgramFolder();
        char choices[kPathSize];
        snprintf(choices, sizeof choices, "%s", GetUserFilePath("data\\fullscreen.stt"));
        printf(
            "Usage: talvane [-h | --help | --version]\n"
            "\n"
            "Talvane %s, a 2D shoot-them-up. Without options it opens the launcher: tick\n"
            "\"Play Full Screen\" and \"Use gamepad\" as you like (both are remembered), then\n"
            "\"Play\" starts the game, \"Quit\" leaves and \"Help\" opens the help page.\n"
            "Any other argument is ignored.\n"
            "\n"
            "Controls: arrows/mouse move, Space/Z/left Ctrl/left button fire, left Shift/X/B shield, P pause, Escape "
            "give up\n"
            "\n",
            GameVersion());
        // Every folder too long for the names: say so rather than print an empty path.
        const char *preferences = GetUserFilePath("preferences.raw");
        const char *nowhere = "nowhere (no save folder can hold the file names)";
        printf("Preferences and best scores: %s\n", *preferences ? preferences : nowhere);
        if (*choices)
            printf("Launcher choices: %s, gamepad.stt beside it\n", choices);
        else
            printf("Launcher choices: %s\n", nowhere);
        printf("Help page: %s\n", GetDataPath("data\\help\\index.html"));
    }
    // A usage nobody could read is a failure, as with any other program.
    *status = fflush(stdout) == 0 && !ferror(stdout) ? 0 : 1;
    return true;
}

int TalvaneMain() {
    if (!platform->Init()) {
        ShowErrorBox("Talvane", platform->LastError());
        return 1;
    }
    InitProgramFolder();
    if (!RunLauncher()) {
        platform->Shutdown();
        return 0;
    }

    game.window = new GameWindow;
    game.window->Create(800, 600, 16, game.windowed != 0, "Talvane");
    if (!IsWindowOpen()) {
        // Without a window nothing could ever ask the game to stop.
        ShowErrorBox("Talvane", "Could not open the game window.");
        delete game.window;
        game.window = nullptr;
        platform->Shutdown();
        return 1;
    }
    Picture::SetTextureQuality(true);
    HideMouseCursor();
    Picture::SetTextureQuality(true);

    LoadSoundBank();
    LoadPreferences();
    bool gamepad = game.useGamepad == 1;
    if (gamepad) CaptureJoystick(0);

    // Going for a driver skips only the front end and the save; the rest is always torn down.
    if (!CheckDriver()) {
        RunFrontEnd();
        // The player has left: the window goes with the last fade, not after the
        // save, the sound bank and the audio device are done with.
        HideWindow();
        FreeFrontEnd();
        SavePreferences();
    }

    if (gamepad) ReleaseJoystick(0);
    FreeKamikazePaths();  // what the last game left loaded
    FreeLevelStore();
    FreeSoundBank();
    ShowMouseCursor();
    delete game.window;
    game.window = nullptr;
    platform->Shutdown();
    return 0;
}
