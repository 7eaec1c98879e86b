// The front end: an empty picture, flipped frame after frame until the window
// is asked to close.
#include "shell/frontend.h"

#include "draw.h"
#include "window.h"

void RunFrontEnd()
{
    Picture::SetClearColor(0, 0, 0, 1);
    while (!IsQuitRequested()) {
        Picture::SetView(0, 0, 0, 1, true);
        FlipScreen(true, true);
    }
}
