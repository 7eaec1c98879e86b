// The one game window: its OpenGL context, the offscreen picture every frame is
// drawn into, the present with its frame cap, and the window events.
#include "window.h"

#include "draw.h"
#include "graphic.h"
#include "input.h"
#include "platform/platform.h"
#include "replay.h"
#include "util.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// Framebuffer objects come through GetProcAddress: the engine links no GL library.
struct FramebufferCalls {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
    PFNGLBLITFRAMEBUFFERPROC blitFramebuffer = nullptr;
};

struct WindowState {
    int16_t width = 0, height = 0;
    int16_t colourDepth = -1;  // recorded only: the desktop's depth is never changed
    bool fullScreen = false;
    bool quit = false;
    bool probe = false;
    bool contextReady = false;
    bool rendererRead = false;
    bool hardware = true;
    bool rectangleTextures = false;
    bool swapControl = false;
    uint32_t framePeriod = 14;
    uint32_t lastFlip = 0;

    // "Foreground": focused and not minimised. It starts true, because a window
    // that never gets the focus (no window manager) must not freeze the game.
    bool focused = true;
    bool minimised = false;
    bool inFlip = false;                 // a paint inside FlipScreen only swaps
    bool exposed = false;                // uncovered since the last present
    bool pictureKept = false;            // the last present's frame is still there to show
    bool directOneToOne = false;         // straight into the window, pixel for pixel
    int presentedW = 0, presentedH = 0;  // the drawable the last present filled

    FramebufferCalls fb;
    GLuint framebuffer = 0;  // the offscreen picture; 0 = drawing goes to the window
    GLuint colourBuffer = 0;
};

WindowState win;

const char *const kProbeBanner = "talvane.invalid  Vexa Game Library.";

// The core name first, then the older extension's, which has "EXT" on the end.
template <typename T>
bool Lookup(T *out, const char *name) {
    char extName[64];
    snprintf(extName, sizeof extName, "%sEXT", name);
    void *p = platform->GetProcAddress(name);
    if (!p) p = platform->GetProcAddress(extName);
    *out = reinterpret_cast<T>(p);
    return p != nullptr;
}

bool LoadFramebufferCalls(FramebufferCalls *f) {
    bool ok = true;
    ok &= Lookup(&f->genFramebuffers, "glGenFramebuffers");
    ok &= Lookup(&f->deleteFramebuffers, "glDeleteFramebuffers");
    ok &= Lookup(&f->bindFramebuffer, "glBindFramebuffer");
    ok &= Lookup(&f->genRenderbuffers, "glGenRenderbuffers");
    ok &= Lookup(&f->deleteRenderbuffers, "glDeleteRenderbuffers");
    ok &= Lookup(&f->bindRenderbuffer, "glBindRenderbuffer");
    ok &= Lookup(&f->renderbufferStorage, "glRenderbufferStorage");
    ok &= Lookup(&f->framebufferRenderbuffer, "glFramebufferRenderbuffer");
    ok &= Lookup(&f->checkFramebufferStatus, "glCheckFramebufferStatus");
    ok &= Lookup(&f->blitFramebuffer, "glBlitFramebuffer");
    return ok;
}

// An RGB colour buffer of the picture's size: no alpha, so destination alpha reads 1.
void MakeOffscreen() {
    if (!LoadFramebufferCalls(&win.fb)) return;
    FramebufferCalls &f = win.fb;
    f.genFramebuffers(1, &win.framebuffer);
    f.genRenderbuffers(1, &win.colourBuffer);
    f.bindRenderbuffer(GL_RENDERBUFFER, win.colourBuffer);
    f.renderbufferStorage(GL_RENDERBUFFER, GL_RGB8, win.width, win.height);
    f.bindFramebuffer(GL_FRAMEBUFFER, win.framebuffer);
    f.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, win.colourBuffer);
    if (f.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        f.bindFramebuffer(GL_FRAMEBUFFER, 0);
        f.deleteFramebuffers(1, &win.framebuffer);
        f.deleteRenderbuffers(1, &win.colourBuffer);
        win.framebuffer = win.colourBuffer = 0;
    }
}

void FreeOffscreen() {
    if (win.framebuffer && win.contextReady) {
        win.fb.bindFramebuffer(GL_FRAMEBUFFER, 0);
        win.fb.deleteFramebuffers(1, &win.framebuffer);
        win.fb.deleteRenderbuffers(1, &win.colourBuffer);
    }
    win.framebuffer = win.colourBuffer = 0;
}

// The picture's place in an area of the given size: as large as fits, aspect kept, centred.
PictureRect Letterbox(int areaW, int areaH) {
    if (areaW <= 0 || areaH <= 0 || win.width <= 0 || win.height <= 0) return {0, 0, win.width, win.height};
    long long w = areaW, h = static_cast<long long>(areaW) * win.height / win.width;
    if (h > areaH) {
        h = areaH;
        w = static_cast<long long>(areaH) * win.width / win.height;
    }
    return {static_cast<int>((areaW - w) / 2), static_cast<int>((areaH - h) / 2), static_cast<int>(w),
            static_cast<int>(h)};
}

PictureRect DrawableRect() {
    int w = 0, h = 0;
    platform->GetDrawableSize(&w, &h);
    return Letterbox(w, h);
}

// Without an offscreen picture the game draws straight into the window, through
// a viewport that letterboxes it the same way.
void ApplyDirectViewport() {
    if (win.framebuffer || !win.contextReady) return;
    PictureRect r = DrawableRect();
    glViewport(r.x, r.y, r.w, r.h);
    win.directOneToOne = r.x == 0 && r.y == 0 && r.w == win.width && r.h == win.height;
}

// Straight into the window: keep its alpha at 1 for the additive blend.
void KeepWindowAlphaOpaque() {
    GLint alphaBits = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    if (alphaBits > 0) {
        GLfloat clear[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
        glClearColor(clear[0], clear[1], clear[2], clear[3]);
    }
}

// Frames go straight into the window where it shows them pixel for pixel and its
// swap copies (so the frame stays in the back buffer for a grab): for the software
// rasteriser that saves a full-screen copy a frame, most of what presenting costs
// it. Everywhere else they go into the offscreen picture.
void ChooseDrawTarget() {
    int w = 0, h = 0;
    platform->GetDrawableSize(&w, &h);
    bool offscreen = !platform->SwapKeepsBackBuffer() || w != win.width || h != win.height;
    if (offscreen != (win.framebuffer != 0)) {
        win.pictureKept = false;  // what was shown is not in the new target
        if (offscreen)
            MakeOffscreen();  // failing, frames go straight into the window after all
        else
            FreeOffscreen();
    }
    if (win.framebuffer) {
        glViewport(0, 0, win.width, win.height);
    } else {
        KeepWindowAlphaOpaque();
        ApplyDirectViewport();
    }
}

// Scales the offscreen picture into the window and swaps; the offscreen picture
// keeps the frame, so a grab right after the flip still sees it.
void Present() {
    if (win.framebuffer) {
        PictureRect r = DrawableRect();
        int dw = r.w + 2 * r.x, dh = r.h + 2 * r.y;
        FramebufferCalls &f = win.fb;
        f.bindFramebuffer(GL_READ_FRAMEBUFFER, win.framebuffer);
        f.bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        if (r.w != dw || r.h != dh) {
            GLfloat clear[4];
            glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            glClearColor(clear[0], clear[1], clear[2], clear[3]);
        }
        bool same = r.w == win.width && r.h == win.height;
        f.blitFramebuffer(0, 0, win.width, win.height, r.x, r.y, r.x + r.w, r.y + r.h, GL_COLOR_BUFFER_BIT,
                          same ? GL_NEAREST : GL_LINEAR);
        platform->SwapBuffers();
        f.bindFramebuffer(GL_FRAMEBUFFER, win.framebuffer);
    } else {
        platform->SwapBuffers();
    }
    win.exposed = false;
    win.pictureKept = true;
    platform->GetDrawableSize(&win.presentedW, &win.presentedH);
}

bool IsForeground() { return win.focused && !win.minimised; }

// The window lost what it showed (uncovered, resized, a new mode): the offscreen
// picture still holds the frame, so showing it again is enough.
bool NeedsPresent() {
    int w = 0, h = 0;
    platform->GetDrawableSize(&w, &h);
    return win.exposed || w != win.presentedW || h != win.presentedH;
}

void HandleEvent(const PlatformEvent &ev) {
    switch (ev.type) {
    case PlatformEventType::Quit:
        win.quit = true;
        break;  // the window stays until deleted
    case PlatformEventType::FocusGained:
        win.focused = true;
        break;
    case PlatformEventType::FocusLost:
        win.focused = false;
        break;
    case PlatformEventType::Minimized:
        win.minimised = true;
        break;
    case PlatformEventType::Restored:
        win.minimised = false;
        break;
    case PlatformEventType::Expose:
        // In front, the next frame repaints anyway (a repeated frame presents
        // again). Behind, show the last frame; inside a flip that is only a
        // swap, so paints never nest another wait.
        win.exposed = true;
        if (!IsForeground()) {
            if (win.inFlip)
                Present();
            else
                FlipScreen(true, true);
        }
        break;
    default:
        break;
    }
}

// How far the clock is into its current millisecond, in microseconds.
uint32_t MicrosecondsIntoTick() {
    uint64_t frequency = platform->CounterFrequency();
    if (frequency == 0) return 0;
    uint64_t part = platform->Counter() % frequency;  // keeps the product in 64 bits
    return static_cast<uint32_t>(part * 1000000 / frequency % 1000);
}

// Sleeps until the millisecond clock has moved on by the frame period since the
// last flip: one sleep to the tick itself, not a spin, so a capped frame wakes
// once and leaves the cores to the rasteriser and everyone else. Woken early,
// it sleeps again; it never returns before the period is up.
void WaitForFramePeriod(uint32_t t0) {
    if (t0 - win.lastFlip > win.framePeriod) return;
    for (;;) {
        uint32_t elapsed = GetMilliseconds() - win.lastFlip;
        if (elapsed >= win.framePeriod) return;
        uint32_t left = win.framePeriod - elapsed;
        platform->DelayMicroseconds(left * 1000 - MicrosecondsIntoTick());
    }
}

void WaitWhileInactive() {
    while (!IsForeground() && !win.quit && platform->HasWindow()) {
        PlatformEvent ev;
        if (platform->WaitEvent(&ev, 100)) HandleEvent(ev);
    }
}

void LowerCopy(const char *s, char *out, size_t size) {
    size_t i = 0;
    for (; s && s[i] && i + 1 < size; i++) out[i] = static_cast<char>(tolower(static_cast<unsigned char>(s[i])));
    out[i] = 0;
}

// Windows' generic renderer and Mesa's slow rasterisers cannot hold the frame
// rate; llvmpipe can, so it counts as accelerated.
bool IsSoftwareRenderer(const char *vendor, const char *renderer) {
    return strstr(vendor, "microsoft corporation") || strstr(renderer, "gdi generic") || strstr(renderer, "softpipe") ||
           strstr(renderer, "swrast");
}

void ReadRenderer() {
    char vendor[512], renderer[512];
    LowerCopy(platform->GetGLString(GL_VENDOR), vendor, sizeof vendor);
    LowerCopy(platform->GetGLString(GL_RENDERER), renderer, sizeof renderer);
    win.rendererRead = true;
    if (IsSoftwareRenderer(vendor, renderer)) win.hardware = false;
}

void ReportContextFailure(WindowResult result) {
    switch (result) {
    case WindowResult::NoPixelFormat:
        ShowErrorBox("Could not initialize openGL", "Please install your video drivers");
        ShowErrorBox("Could not select fixel format", "OpenGl error : video drivers probably missing.");
        break;
    case WindowResult::NoContext:
        ShowErrorBox("Could not create openGL Context", "OpenGl error");
        break;
    case WindowResult::NoCurrent:
        ShowErrorBox("Could not make  openGL Context", "OpenGl error");
        break;
    default:
        break;
    }
}

}  // namespace

GameWindow::GameWindow() {
    win.fullScreen = false;
    win.quit = false;
}

GameWindow::~GameWindow() {
    // The software rasteriser's threads may still be drawing the last frame, into
    // textures about to be freed and with shader code that goes with the context:
    // let them finish first. A window destroyed from outside leaves exactly that.
    if (win.contextReady) glFinish();
    ShowMouseCursor();
    FreeOffscreen();
    Picture::ContextDestroyed();
    if (platform) platform->CloseWindow();
    win.contextReady = false;
    win.quit = true;
}

bool GameWindow::Create(int16_t width, int16_t height, int16_t colourDepth, bool windowed, const char *title) {
    if (win.contextReady) {
        // One window at a time: the old context and everything in it go first.
        FreeOffscreen();
        Picture::ContextDestroyed();
        win.contextReady = false;
    }
    if (win.probe) {
        width = height = 256;
        colourDepth = -1;
        windowed = true;
    }
    win.width = width;
    win.height = height;
    win.colourDepth = colourDepth;
    Picture::SetScreenSize(width, height, colourDepth);
    win.fullScreen = !windowed;
    win.focused = true;
    win.minimised = false;
    win.hardware = true;
    win.rectangleTextures = false;
    win.swapControl = false;
    win.pictureKept = false;
    win.directOneToOne = false;

    char icon[kPathSize] = {};
    if (!win.probe) snprintf(icon, sizeof icon, "%s", GetDataPath("resources/icon.bmp"));
    WindowResult result = platform->OpenWindow(width, height, win.fullScreen, title, icon);
    if (result == WindowResult::NoWindow) return false;
    InitInput(this);
    ReportContextFailure(result);
    win.contextReady = result == WindowResult::Ok;

    const char *extensions = platform->GetGLString(GL_EXTENSIONS);
    extensions = extensions ? extensions : "";
    win.rectangleTextures =
        strstr(extensions, "GL_EXT_texture_rectangle") || strstr(extensions, "GL_NV_texture_rectangle");
    if (win.contextReady) {
        win.swapControl = platform->SetSwapInterval(1);
        ChooseDrawTarget();
    }

    Picture::SetScreenSize(width, height, colourDepth);
    InitInput(this);
    InitProgramFolder();

    if (!win.probe) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_LIGHTING);
        FlipScreen(true, true);
    }

    ReadRenderer();

    if (win.framebuffer)
        glViewport(0, 0, width, height);
    else
        ApplyDirectViewport();
    glClearColor(0, 0, 0, 1);
    Picture::ResetView();
    return win.contextReady;
}

namespace {

void (*frameHook)() = nullptr;

// Both ways a frame ends: shown anew, or the picture of the last one kept.
void EndFrame(bool repeat, bool waitWhileInactive, bool resetView) {
    if (!platform) return;
    if (win.inFlip) {
        Present();
        return;
    }
    win.inFlip = true;
    uint32_t t0 = GetMilliseconds();
    if (!repeat || NeedsPresent())
        Present();
    else
        platform->RepeatFrame();
    if (resetView) Picture::ResetView();
    EndInputFrame();
    ProcessEvents();
    WaitForFramePeriod(t0);
    win.lastFlip = GetMilliseconds();
    if (waitWhileInactive) WaitWhileInactive();
    win.inFlip = false;
    if (frameHook) frameHook();
}

}  // namespace

void FlipScreen(bool waitWhileInactive, bool resetView) { EndFrame(false, waitWhileInactive, resetView); }

// Straight into the window, a window that lost its picture needs a new frame.
bool CanRepeatFrame() {
    return win.contextReady && win.pictureKept && platform && platform->HasWindow() &&
           (win.framebuffer || !NeedsPresent());
}

void RepeatFrame(bool waitWhileInactive, bool resetView) { EndFrame(CanRepeatFrame(), waitWhileInactive, resetView); }

void SetFrameHook(void (*hook)()) { frameHook = hook; }

void ProcessEvents() {
    if (!platform) return;
    // Everything pending: SDL does not merge queued events, and a close must not wait its turn.
    PlatformEvent ev;
    while (platform->PollEvent(&ev)) HandleEvent(ev);
}

// A question the game asks, so a replay keeps the answer (a close ends a game too).
bool IsQuitRequested() { return ReplayQuit(win.quit); }

void RequestQuit() {
    win.quit = true;
    if (platform) platform->PushQuit();
}

void SetFullScreen(bool fullScreen) {
    if (win.fullScreen == fullScreen || !platform || !platform->HasWindow()) return;
    platform->SetFullScreen(fullScreen);
    win.fullScreen = fullScreen;
    if (win.contextReady) {
        win.swapControl = platform->SetSwapInterval(1);
        ChooseDrawTarget();
    }
}

bool ProbeAcceleration() {
    if (!win.rendererRead && platform) {
        GameWindow *probe = new GameWindow;
        win.probe = true;
        probe->Create(640, 480, 16, true, kProbeBanner);
        win.probe = false;
        delete probe;
    }
    win.quit = false;
    return win.hardware;
}

bool HasRectangleTextures() { return win.rectangleTextures; }

bool DrawsPictureTexelForPixel() { return win.framebuffer != 0 || win.directOneToOne; }

bool IsWindowOpen() { return platform && platform->HasWindow(); }

void HideWindow() {
    if (platform && platform->HideWindow) platform->HideWindow();
}

PictureRect GetPictureRect() {
    int w = 0, h = 0;
    if (platform && platform->HasWindow()) platform->GetWindowSize(&w, &h);
    return Letterbox(w, h);
}
