// The headless window: an OSMesa context rendering into a buffer of the window's
// size, the swap (counted, with the flip hook), reading the pixels back and PNG files.
#include "platform/headless_internal.h"

#include <GL/osmesa.h>  // before glext.h: it brings gl.h

#include <GL/glext.h>
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

static OSMesaContext context = nullptr;
static std::vector<uint8_t> pixels;       // OSMesa's colour buffer, RGBA, rows bottom-up
static int windowedW = 0, windowedH = 0;  // the size asked for, kept across full-screen switches

static bool Bind(int w, int h) {
    pixels.assign((size_t)w * h * 4, 0);
    if (!OSMesaMakeCurrent(context, pixels.data(), GL_UNSIGNED_BYTE, w, h)) {
        headless.lastError = "OSMesaMakeCurrent failed";
        return false;
    }
    headless.width = w;
    headless.height = h;
    return true;
}

void HeadlessCloseGL() {
    if (context) {
        OSMesaMakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0);
        OSMesaDestroyContext(context);
        context = nullptr;
    }
    pixels.clear();
    pixels.shrink_to_fit();
}

static void FullScreenSize(int *w, int *h) {
    *w = headless.desktopW > 0 ? headless.desktopW : windowedW;
    *h = headless.desktopH > 0 ? headless.desktopH : windowedH;
}

void HeadlessCloseWindow() {
    HeadlessCloseGL();
    if (headless.windowOpen) HeadlessNote("window closed");
    headless.windowOpen = false;
    headless.fullScreen = false;
    headless.width = headless.height = 0;
}

WindowResult HeadlessOpenWindow(int width, int height, bool fullScreen, const char *, const char *) {
    HeadlessCloseWindow();  // one window at a time
    WindowResult failure = headless.windowFailure;
    if (!headless.displayAvailable || failure == WindowResult::NoWindow || width <= 0 || height <= 0) {
        headless.lastError = "no display";
        return WindowResult::NoWindow;
    }
    windowedW = width;
    windowedH = height;
    int w = width, h = height;
    if (fullScreen) FullScreenSize(&w, &h);
    headless.windowOpen = true;
    headless.fullScreen = fullScreen;
    headless.width = w;
    headless.height = h;
    HeadlessNote("window created " + std::to_string(w) + "x" + std::to_string(h) +
                 (fullScreen ? " fullscreen" : " windowed"));

    // A refused pixel format or context leaves a window with no GL behind it.
    if (failure != WindowResult::Ok) {
        headless.lastError = "OpenGL refused (test setting)";
        return failure;
    }
    // Mesa's rasteriser threads let this thread free a fence that the one which
    // signalled it is still unlocking: under a heavy load that write lands in freed
    // memory and corrupts the heap. Drawing on this thread leaves no such window. Read
    // once, when the first context is made; a value already set (a benchmark's) wins.
    setenv("LP_NUM_THREADS", "0", 0);
    context = OSMesaCreateContextExt(OSMESA_RGBA, 0, 0, 0, nullptr);
    if (!context) {
        headless.lastError = "OSMesaCreateContextExt failed";
        return WindowResult::NoContext;
    }
    if (!Bind(w, h)) {
        HeadlessCloseGL();
        return WindowResult::NoCurrent;
    }
    return WindowResult::Ok;
}

bool HeadlessSetFullScreenMode(bool on) {
    if (!headless.windowOpen) return false;
    if (headless.fullScreen == on) return true;
    int w = windowedW, h = windowedH;
    if (on) FullScreenSize(&w, &h);
    if (context && !Bind(w, h)) return false;
    headless.width = w;
    headless.height = h;
    headless.fullScreen = on;
    HeadlessNote(std::string("full screen ") + (on ? "on " : "off ") + std::to_string(w) + "x" + std::to_string(h));
    return true;
}

void HeadlessSwapBuffers() {
    if (!headless.windowOpen) return;
    if (context) glFinish();
    // Every swap is a frame, and so is every 14 ms a wait loop spent without one,
    // so the numbers never run backwards after such a wait.
    headless.frameAtLastFlip = std::max(headless.frameAtLastFlip + 1, HeadlessCurrentFrame());
    headless.flips++;
    headless.lastFlipMs = headless.clockMs;
    if (headless.flipHook) headless.flipHook(headless.flips, headless.flipHookUser);
}

// The picture stays as it was; the frame still counts, so scripts, shots and the
// flip hook see every frame the program showed.
void HeadlessRepeatFrame() {
    if (!headless.windowOpen) return;
    headless.repeats++;
    HeadlessSwapBuffers();
}

void *HeadlessGetProcAddress(const char *name) {
    // Like a real driver's: no entry points without a context to call them in.
    return context && name ? (void *)OSMesaGetProcAddress(name) : nullptr;
}

static int GLStringSlot(unsigned name) {
    switch (name) {
    case GL_VENDOR:
        return 0;
    case GL_RENDERER:
        return 1;
    case GL_VERSION:
        return 2;
    case GL_EXTENSIONS:
        return 3;
    default:
        return -1;
    }
}

const char *HeadlessGetGLString(unsigned name) {
    int slot = GLStringSlot(name);
    if (slot >= 0 && headless.glOverridden[slot]) return headless.glOverride[slot].c_str();
    if (!context) return nullptr;
    return (const char *)glGetString(name);
}

void HeadlessSetGLString(unsigned name, const char *value) {
    int slot = GLStringSlot(name);
    if (slot < 0) return;
    headless.glOverridden[slot] = value != nullptr;
    headless.glOverride[slot] = value ? value : "";
}

// Reads the window itself (framebuffer 0), whatever the program has bound,
// and leaves the program's GL state as it found it.
bool HeadlessReadFrame(std::vector<uint8_t> *rgb, int *w, int *h) {
    if (!rgb || !context || !headless.windowOpen) {
        headless.lastError = "no window with a GL context";
        return false;
    }
    int width = headless.width, height = headless.height;
    auto bindFramebuffer = (PFNGLBINDFRAMEBUFFERPROC)OSMesaGetProcAddress("glBindFramebuffer");
    auto bindBuffer = (PFNGLBINDBUFFERPROC)OSMesaGetProcAddress("glBindBuffer");
    GLint readFramebuffer = 0, packBuffer = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
    if (bindFramebuffer && readFramebuffer) bindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    if (bindBuffer && packBuffer) bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);

    std::vector<uint8_t> bottomUp((size_t)width * height * 3);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());

    glPopClientAttrib();
    if (bindBuffer && packBuffer) bindBuffer(GL_PIXEL_PACK_BUFFER, (GLuint)packBuffer);
    if (bindFramebuffer && readFramebuffer) bindFramebuffer(GL_READ_FRAMEBUFFER, (GLuint)readFramebuffer);

    size_t row = (size_t)width * 3;
    rgb->resize(row * height);
    for (int y = 0; y < height; y++) memcpy(rgb->data() + row * y, bottomUp.data() + row * (height - 1 - y), row);
    if (w) *w = width;
    if (h) *h = height;
    return true;
}

bool HeadlessSavePng(const char *path, const uint8_t *rgb, int w, int h) {
    if (!path || !rgb || w <= 0 || h <= 0) {
        headless.lastError = "nothing to save";
        return false;
    }
    SDL_Surface *surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t *>(rgb), w, h, 24, w * 3, SDL_PIXELFORMAT_RGB24);
    if (!surface) {
        headless.lastError = SDL_GetError();
        return false;
    }
    bool ok = IMG_SavePNG(surface, path) == 0;
    if (!ok) headless.lastError = std::string(path) + ": " + SDL_GetError();
    SDL_FreeSurface(surface);
    return ok;
}

bool HeadlessSaveFramePng(const char *path) {
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    return HeadlessReadFrame(&rgb, &w, &h) && HeadlessSavePng(path, rgb.data(), w, h);
}

// OSMesa keeps a few small allocations per context and buffer for the life of
// the process and never frees them; the leak checker should not blame us.
extern "C" const char *__lsan_default_suppressions() { return "leak:libOSMesa.so\n"; }
extern "C" const char *__lsan_default_options() { return "print_suppressions=0"; }
