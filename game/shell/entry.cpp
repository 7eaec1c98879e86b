// The program's spine: the start-up steps in their fixed order, the driver
// check, and a teardown that runs on every way out once the window exists.
#include "shell/entry.h"

#include "draw.h"
#include "game.h"
#include "graphic.h"
#include "input.h"
#include "platform/platform.h"
#include "shell/frontend.h"
#include "shell/launcher.h"
#include "shell/preferences.h"
#include "shell/soundbank.h"
#include "util.h"
#include "window.h"

namespace {

const char *const kDriverPage = "https://talvane.invalid/download.php?name=nodriver";

struct ClickArea {
    int x1, y1, x2, y2;     // inclusive
};
const ClickArea kContinueArea = {334, 362, 459, 479};
const ClickArea kDriverArea = {504, 362, 638, 479};

bool Inside(const ClickArea &a, int x, int y)
{
    return x >= a.x1 && x <= a.x2 && y >= a.y1 && y <= a.y2;
}

void DrawDriverPage(Picture *page)
{
    Picture::ResetView();
    page->Blit(0, 0, 640, 480, 0, 0, false, false);
    FlipScreen(false, true);
}

} // namespace

bool CheckDriver()
{
    if (ProbeAcceleration())
        return false;

    Picture *page = new Picture;
    page->LoadPicture(GetDataPath("data\\page1.jpg"), true, false);
    DrawDriverPage(page);
    DrawDriverPage(page);   // both buffers hold the page
    while (!IsMouseButtonDown() && !IsQuitRequested()) {
        ProcessEvents();
        platform->Delay(1);
    }
    delete page;
    // A close is not a click: whatever lies under the pointer then opens nothing.
    if (IsQuitRequested())
        return false;

    int x = GetMouseX(), y = GetMouseY();
    if (Inside(kContinueArea, x, y))
        return false;
    if (Inside(kDriverArea, x, y)) {
        OpenDocument(kDriverPage, true);
        return true;
    }
    return false;
}

void OpenHelp()
{
    OpenDocument(GetDataPath("data\\help\\index.html"), true);
}

int TalvaneMain()
{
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
    if (gamepad)
        CaptureJoystick(0);

    // Going for a driver skips only the front end and the save; the rest is always torn down.
    if (!CheckDriver()) {
        RunFrontEnd();
        FreeFrontEnd();
        SavePreferences();
    }

    if (gamepad)
        ReleaseJoystick(0);
    FreeSoundBank();
    ShowMouseCursor();
    delete game.window;
    game.window = nullptr;
    platform->Shutdown();
    return 0;
}
