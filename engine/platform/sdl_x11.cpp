// Windows destroyed from outside ("xdotool windowclose", a client killer).
// The X server answers every request still on its way to such a window with an
// error, and Xlib's answer to an error nobody claims is to end the process on
// the spot: no preferences saved, exit status 1. SDL does not claim them and
// sends no close event either. So we remember the X windows we made, notice a
// DestroyNotify for one among SDL's system events, and claim the errors that
// name one: the loss then reads as a close request and the program ends the
// usual way. Errors about anything else go on to Xlib's own handler, as before.
#include "platform/sdl_internal.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

namespace {

typedef int (*XErrorCallback)(Display *, XErrorEvent *);

struct WatchedWindow {
    SDL_Window *window = nullptr;  // null once we destroyed it ourselves
    unsigned long id = 0;          // the X window; the server never hands it out again
    bool lost = false;
};

// The launcher and the game window, with room for a retry or two.
constexpr int kWatched = 8;
WatchedWindow watched[kWatched];
int nextSlot = 0;
XErrorCallback previousHandler = nullptr;
bool handlerInstalled = false;
Bool (*queryExtension)(Display *, const char *, int *, int *, int *) = nullptr;

// GLX reports a drawable gone with an error of its own: GLXBadDrawable, the third
// of the extension's errors. A swap already on its way to a lost window gets it.
bool GlxBadDrawable(Display *display, int code) {
    int opcode = 0, firstEvent = 0, firstError = 0;
    return queryExtension && queryExtension(display, "GLX", &opcode, &firstEvent, &firstError) &&
           code == firstError + 2;
}

WatchedWindow *FindId(unsigned long id) {
    for (WatchedWindow &w : watched)
        if (w.id != 0 && w.id == id) return &w;
    return nullptr;
}

WatchedWindow *FindWindow(SDL_Window *window) {
    for (WatchedWindow &w : watched)
        if (window && w.window == window) return &w;
    return nullptr;
}

int OnXError(Display *display, XErrorEvent *error) {
    WatchedWindow *w = FindId(error->resourceid);
    if (w && (w->lost || error->error_code == BadWindow || error->error_code == BadDrawable ||
              GlxBadDrawable(display, error->error_code))) {
        w->lost = true;
        return 0;
    }
    return previousHandler ? previousHandler(display, error) : 0;
}

}  // namespace

// Before SDL starts: SDL keeps the handler it finds as its fallback, calls it
// from its own, and puts it back before closing its displays, which is when the
// server's answers to a lost window's last requests may still come in.
void SdlCatchLostWindows() {
    if (handlerInstalled) return;
    handlerInstalled = true;
    void *xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!xlib) xlib = dlopen("libX11.so.6", RTLD_NOW);  // an SDL that loads Xlib itself gets this copy
    if (!xlib) return;                                  // no X11 here: nothing to catch
    auto setHandler = reinterpret_cast<XErrorCallback (*)(XErrorCallback)>(dlsym(xlib, "XSetErrorHandler"));
    queryExtension =
        reinterpret_cast<Bool (*)(Display *, const char *, int *, int *, int *)>(dlsym(xlib, "XQueryExtension"));
    if (setHandler) previousHandler = setHandler(OnXError);
    // The handle stays open: Xlib calls OnXError for as long as it is loaded.
}

void SdlWatchWindow(SDL_Window *window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    WatchedWindow &w = watched[nextSlot];
    nextSlot = (nextSlot + 1) % kWatched;
    w.window = window;
    w.id = info.info.x11.window;
    w.lost = false;
}

void SdlDestroyWindow(SDL_Window *window) {
    if (!window) return;
    // Its id stays: errors about requests sent before the destroy may still come in.
    if (WatchedWindow *w = FindWindow(window)) {
        w->window = nullptr;
        w->lost = true;
    }
    SDL_DestroyWindow(window);
}

bool SdlWindowLost(SDL_Window *window) {
    WatchedWindow *w = FindWindow(window);
    return w && w->lost;
}

void SdlNoteSystemEvent(const SDL_Event &e) {
    if (e.type != SDL_SYSWMEVENT || !e.syswm.msg || e.syswm.msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent &x = e.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify)
        if (WatchedWindow *w = FindId(x.xdestroywindow.window)) w->lost = true;
}
