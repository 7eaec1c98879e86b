// The front end: the title music over an empty picture, flipped frame after frame
// until the window is asked to close.
#include "shell/frontend.h"

#include "draw.h"
#include "shell/soundbank.h"
#include "window.h"

void RunFrontEnd()
{
    PlayMusic("data\\audio\\intro.ogg");
    Picture::SetClearColor(0, 0, 0, 1);
    while (!IsQuitRequested()) {
        Picture::SetView(0, 0, 0, 1, true);
        FlipScreen(true, true);
    }
}

void FreeFrontEnd() {}
void TitleMenu() {}
void OptionsScreen() {}
bool WayChoiceScreen() { return true; }
void DrawPointer() {}
bool IsSelectDown() { return false; }
