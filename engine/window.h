// The one game window, its OpenGL context and the per-frame present.
// All state is process-wide; a GameWindow object is only a handle to it.
// Everything is drawn into an 800 x 600 offscreen picture that FlipScreen scales
// into the window, letterboxed, so full screen never touches the desktop's mode.
#pragma once

#include <cstdint>

class GameWindow {
public:
    GameWindow();
    ~GameWindow();  // releases context and window, sets the quit flag

    bool Create(int16_t width, int16_t height, int16_t colourDepth, bool windowed,
                const char *title);  // true: an OpenGL context is current
};

void FlipScreen(bool waitWhileInactive, bool resetView);  // once per frame, after all drawing
// A frame that would draw exactly what the last one drew (a menu holding still):
// nothing is drawn or swapped, the window keeps the picture (shown again if it was
// uncovered or resized), and events and the frame cap run as in FlipScreen. Only
// when CanRepeatFrame (the picture is kept offscreen) and nothing was drawn since
// the last flip.
bool CanRepeatFrame();
void RepeatFrame(bool waitWhileInactive, bool resetView);
// Called at the end of every frame shown (FlipScreen or RepeatFrame), its events
// handled: where a player of the program's own looks and answers. nullptr: none.
void SetFrameHook(void (*hook)());
void ProcessEvents();  // handles what is pending; never blocks
bool IsQuitRequested();
void RequestQuit();
void SetFullScreen(bool fullScreen);
bool ProbeAcceleration();  // false: only a slow software renderer
bool HasRectangleTextures();
bool IsWindowOpen();               // a window exists (not just a context)
void HideWindow();                 // off the screen at once; it and its context stay until deleted
bool DrawsPictureTexelForPixel();  // frames go into the offscreen picture, unscaled

// Where the 800 x 600 picture sits inside the window, in window coordinates;
// input uses it to map the pointer back into picture pixels.
struct PictureRect {
    int x, y, w, h;
};
PictureRect GetPictureRect();
