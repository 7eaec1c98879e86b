// State shared by the SDL back end's files; nothing outside them includes it.
#pragma once

#include "platform/platform.h"

#include <SDL.h>

#include <string>

struct SdlState {
    SDL_Window *window = nullptr;  // the game window
    SDL_GLContext context = nullptr;
    bool lossReported = false;  // the game window's loss went out as a quit, once
    std::string lastError;
};

extern SdlState sdl;

void SdlFail(const char *what);  // lastError = what + SDL's own reason

// Window and OpenGL (sdl_window.cpp).
WindowResult SdlOpenWindow(int width, int height, bool fullScreen, const char *title, const char *iconPath);
void SdlCloseWindow();
bool SdlHasWindow();
void SdlHideWindow();
void SdlSwapBuffers();
void SdlRepeatFrame();
bool SdlSwapKeepsBackBuffer();
bool SdlSetSwapInterval(int interval);
void SdlGetDrawableSize(int *w, int *h);
void SdlGetWindowSize(int *w, int *h);
bool SdlSetFullScreen(bool on);
void *SdlGetProcAddress(const char *name);
const char *SdlGetGLString(unsigned name);

// Windows destroyed from outside (sdl_x11.cpp); without X11 nothing is ever lost.
void SdlCatchLostWindows();                 // once, before SDL_Init
void SdlWatchWindow(SDL_Window *window);    // right after creating it
void SdlDestroyWindow(SDL_Window *window);  // instead of SDL_DestroyWindow
bool SdlWindowLost(SDL_Window *window);     // someone else destroyed it
void SdlNoteSystemEvent(const SDL_Event &e);

// Joysticks and audio (sdl_devices.cpp).
bool SdlOpenJoystick(int index);
void SdlCloseJoystick(int index);
void SdlCloseAllJoysticks();
JoystickReading SdlReadJoystick(int index);
void SdlNoteJoystickPress(const SDL_Event &e);  // a pad button's press, for taps shorter than a frame
void SdlEndJoystickFrame();
bool SdlStickPastHalf(int index);  // an opened pad's stick pushed past half way
void SdlAttachTestPad();           // only with TALVANE_TEST_PAD set: a virtual pad the test drives
void SdlDetachTestPad();
void SdlPumpTestPad();
bool SdlOpenAudio(AudioMixCallback callback, void *user, int *rate);
bool SdlOpenSilentAudio(AudioMixCallback callback, void *user, int *rate);  // SDL's dummy driver
void SdlCloseAudio();
void SdlLockAudio();
void SdlUnlockAudio();
void SdlRaiseThreadPriority();

// The launcher (sdl_launcher.cpp) and its little font (sdl_font.cpp).
LauncherAnswer SdlRunLauncher(LauncherRequest *request);
constexpr int kFontCellW = 6;  // 5 columns of ink and one of space
void SdlDrawText(SDL_Renderer *renderer, int x, int y, int scale, const char *text);
int SdlTextWidth(const char *text, int scale);
