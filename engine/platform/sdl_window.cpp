// The game window and its OpenGL context. We ask for a compatibility context
// (the engine draws with OpenGL 1.1 immediate mode), double-buffered, without
// depth or stencil, and take whatever visual the driver offers: insisting on an
// "accelerated" one would turn Mesa's software rasterisers away.
#include "platform/sdl_internal.h"

#include <GL/gl.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

namespace {

// TALVANE_FLIP_LOG=FILE writes one line a presented frame: the monotonic clock
// in microseconds after the swap, and "TIME r" for a frame that kept the last
// picture (nothing swapped). Off unless asked for; the speed scripts count frames
// and time input with it.
FILE *OpenFlipLog() {
    const char *path = SDL_getenv("TALVANE_FLIP_LOG");
    if (!path || !*path) return nullptr;
    FILE *f = fopen(path, "w");
    if (f) setvbuf(f, nullptr, _IOLBF, 0);  // a killed run keeps every line it wrote
    return f;
}

void LogFlip(char kind) {
    static FILE *log = OpenFlipLog();
    if (!log) return;
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    long long us = static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
    if (kind)
        fprintf(log, "%lld %c\n", us, kind);
    else
        fprintf(log, "%lld\n", us);
}

void AskForContext(bool compatibilityProfile) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, compatibilityProfile ? SDL_GL_CONTEXT_PROFILE_COMPATIBILITY : 0);
}

SDL_Window *MakeWindow(int width, int height, bool fullScreen, const char *title, Uint32 flags) {
    flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    return SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
}

void SetIcon(const char *iconPath) {
    SDL_Surface *icon = iconPath && *iconPath ? SDL_LoadBMP(iconPath) : nullptr;
    if (!icon) return;
    SDL_SetWindowIcon(sdl.window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace

WindowResult SdlOpenWindow(int width, int height, bool fullScreen, const char *title, const char *iconPath) {
    SdlCloseWindow();
    sdl.lossReported = false;
    AskForContext(true);
    sdl.window = MakeWindow(width, height, fullScreen, title, SDL_WINDOW_OPENGL);
    if (!sdl.window) {
        SdlFail("no OpenGL window");
        // A plain window that opens where the OpenGL one did not: the driver has no format for us.
        sdl.window = MakeWindow(width, height, fullScreen, title, 0);
        if (!sdl.window) {
            SdlFail("no window");
            return WindowResult::NoWindow;
        }
        SdlWatchWindow(sdl.window);
        SetIcon(iconPath);
        return WindowResult::NoPixelFormat;
    }
    SdlWatchWindow(sdl.window);
    SetIcon(iconPath);

    sdl.context = SDL_GL_CreateContext(sdl.window);
    if (!sdl.context) {
        // Some drivers refuse an explicit profile for old versions; the plain request is compatible too.
        AskForContext(false);
        sdl.context = SDL_GL_CreateContext(sdl.window);
    }
    if (!sdl.context) {
        SdlFail("no OpenGL context");
        return WindowResult::NoContext;
    }
    if (SDL_GL_MakeCurrent(sdl.window, sdl.context) != 0) {
        SdlFail("OpenGL context not made current");
        SDL_GL_DeleteContext(sdl.context);
        sdl.context = nullptr;
        return WindowResult::NoCurrent;
    }
    return WindowResult::Ok;
}

void SdlCloseWindow() {
    if (sdl.context) {
        SDL_GL_MakeCurrent(sdl.window, nullptr);
        SDL_GL_DeleteContext(sdl.context);
        sdl.context = nullptr;
    }
    if (sdl.window) {
        SdlDestroyWindow(sdl.window);
        sdl.window = nullptr;
    }
}

bool SdlHasWindow() { return sdl.window != nullptr; }

void SdlHideWindow() {
    if (!sdl.window) return;
    SDL_HideWindow(sdl.window);
    SDL_PumpEvents();  // sends the unmap to the display now, not at the next pump
}

void SdlSwapBuffers() {
    // A window destroyed from outside has nothing left to show the frame in.
    if (sdl.window && sdl.context && !SdlWindowLost(sdl.window)) {
        SDL_GL_SwapWindow(sdl.window);
        LogFlip(0);
    }
}

// The window still shows the last frame: nothing to swap, only the log hears of it.
void SdlRepeatFrame() { LogFlip('r'); }

bool SdlSetSwapInterval(int interval) { return sdl.context && SDL_GL_SetSwapInterval(interval) == 0; }

void SdlGetDrawableSize(int *w, int *h) {
    int dw = 0, dh = 0;
    if (sdl.window) SDL_GL_GetDrawableSize(sdl.window, &dw, &dh);
    if (w) *w = dw;
    if (h) *h = dh;
}

void SdlGetWindowSize(int *w, int *h) {
    int ww = 0, wh = 0;
    if (sdl.window) SDL_GetWindowSize(sdl.window, &ww, &wh);
    if (w) *w = ww;
    if (h) *h = wh;
}

bool SdlSetFullScreen(bool on) {
    if (!sdl.window) return false;
    if (SDL_SetWindowFullscreen(sdl.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        SdlFail("full screen refused");
        return false;
    }
    if (!on) SDL_SetWindowPosition(sdl.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    return true;
}

void *SdlGetProcAddress(const char *name) { return sdl.context && name ? SDL_GL_GetProcAddress(name) : nullptr; }

// Mesa's software rasteriser on X shows a frame by copying the back buffer into
// the window, so the frame stays there for a grab after the swap; a GPU's driver
// may flip buffers instead, leaving the back buffer undefined.
bool SdlSwapKeepsBackBuffer() {
    const char *driver = SDL_GetCurrentVideoDriver();
    const char *renderer = SdlGetGLString(GL_RENDERER);
    return driver && strcmp(driver, "x11") == 0 && renderer && strstr(renderer, "llvmpipe");
}

const char *SdlGetGLString(unsigned name) {
    if (!sdl.context) return nullptr;
    return reinterpret_cast<const char *>(glGetString(name));
}
