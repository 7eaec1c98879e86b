// The SDL back end's table: start-up, clock, events, keyboard, mouse and the
// desktop. The window and OpenGL live in sdl_window.cpp, joysticks and audio in
// sdl_devices.cpp, the launcher in sdl_launcher.cpp.
#include "platform/common_files.h"
#include "platform/common_image.h"
#include "platform/common_os.h"
#include "platform/sdl_internal.h"
#include "platform/taps.h"

#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

SdlState sdl;

void SdlFail(const char *what) { sdl.lastError = std::string(what) + ": " + SDL_GetError(); }

namespace {

// --- start-up -------------------------------------------------------------

// Mesa's software rasteriser starts a thread for every core it may use, and each
// one wakes for every frame: past four, an 800 x 600 picture comes no sooner and
// the wake-ups cost more than they draw. Set before the driver loads; a value the
// player set wins, and other drivers never read it.
constexpr int kRasteriserThreads = 4;

void PickRasteriserThreads() {
    if (getenv("LP_NUM_THREADS")) return;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    int cores = CPU_COUNT(&allowed);
    if (cores <= kRasteriserThreads) return;  // the driver's own choice is already that many
    char value[8];
    snprintf(value, sizeof value, "%d", kRasteriserThreads);
    setenv("LP_NUM_THREADS", value, 0);
}

// --- taps -----------------------------------------------------------------

TapLatch<SDL_NUM_SCANCODES> keyTaps;
TapLatch<1> buttonTaps;

// Fed-in input (InjectMode), and what the person did meanwhile.
struct Injected {
    InjectMode mode = InjectMode::Off;
    bool keys[SDL_NUM_SCANCODES] = {};
    bool mouseSet = false;  // until the first fed position the pointer is the person's
    int x = 0, y = 0;
    bool down = false;
    bool releasePending = false;
    uint32_t releaseAt = 0;  // ticks
    uint32_t presses = 0;    // SDL_AddEventWatch runs on the pumping thread: the main one
    bool stickPushed[2] = {};
};
Injected injected;

// Sees every press as the pump queues it, wherever the pump runs (a key test
// pumps too), so a press and its release in one pump still count once.
int NotePress(void *, SDL_Event *e) {
    if (e->type == SDL_KEYDOWN && !e->key.repeat) keyTaps.Press(e->key.keysym.scancode);
    if (e->type == SDL_MOUSEBUTTONDOWN && e->button.button == SDL_BUTTON_LEFT) buttonTaps.Press(0);
    if (e->type == SDL_CONTROLLERBUTTONDOWN || e->type == SDL_JOYBUTTONDOWN) SdlNoteJoystickPress(*e);
    if ((e->type == SDL_KEYDOWN && !e->key.repeat) || e->type == SDL_MOUSEBUTTONDOWN ||
        e->type == SDL_CONTROLLERBUTTONDOWN || e->type == SDL_JOYBUTTONDOWN)
        injected.presses++;
    return 1;
}

// A person's presses only: what is fed in makes no events.
uint32_t PressCount() { return injected.presses; }

void EndInputFrame() {
    keyTaps.EndFrame();
    buttonTaps.EndFrame();
    SdlEndJoystickFrame();
}

bool Init() {
    // A full-screen game steps aside when the player switches to another window.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "1");
    SdlCatchLostWindows();
    PickRasteriserThreads();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) {
        SdlFail("no display");
        return false;
    }
    // SDL falls back to drivers that show nothing; a game nobody can see or close
    // must not start unless someone asked for that driver by name.
    const char *driver = SDL_GetCurrentVideoDriver();
    const char *asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (strcmp(driver, "offscreen") == 0 || strcmp(driver, "dummy") == 0) && !(asked && *asked)) {
        sdl.lastError = "no display: set DISPLAY or WAYLAND_DISPLAY";
        SDL_Quit();
        return false;
    }
    // Input is polled, and these events would only pile up in the queue.
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    SDL_EventState(SDL_JOYAXISMOTION, SDL_IGNORE);
    SDL_EventState(SDL_CONTROLLERAXISMOTION, SDL_IGNORE);
    SDL_EventState(SDL_TEXTINPUT, SDL_IGNORE);
    // The one way to hear that a window was destroyed from outside (sdl_x11.cpp).
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    keyTaps.Clear();
    buttonTaps.Clear();
    SDL_AddEventWatch(NotePress, nullptr);
    SdlAttachTestPad();
    return true;
}

void Shutdown() {
    SDL_DelEventWatch(NotePress, nullptr);
    SdlCloseAudio();
    SdlCloseAllJoysticks();
    SdlDetachTestPad();
    SdlCloseWindow();
    SDL_Quit();
}

const char *LastError() { return sdl.lastError.c_str(); }

// --- clock ----------------------------------------------------------------

uint64_t Counter() { return SDL_GetPerformanceCounter(); }
uint64_t CounterFrequency() { return SDL_GetPerformanceFrequency(); }
uint32_t Ticks() { return SDL_GetTicks(); }
void Delay(uint32_t ms) { SDL_Delay(ms); }

// One sleep on the kernel's fine timers: the frame cap wakes once a frame, not once a millisecond.
void DelayMicroseconds(uint32_t us) {
    timespec t{static_cast<time_t>(us / 1000000), static_cast<long>(us % 1000000) * 1000};
    nanosleep(&t, nullptr);  // woken early, the frame cap just sleeps again
}

// --- events ---------------------------------------------------------------

// A game window destroyed from outside asks to quit, once, as its close box would.
bool ReportLoss(PlatformEvent *ev) {
    if (!sdl.window || sdl.lossReported || !SdlWindowLost(sdl.window)) return false;
    sdl.lossReported = true;
    if (ev) ev->type = PlatformEventType::Quit;
    return true;
}

// Only the game window's own events and the quit request come through;
// everything else (the launcher's leftovers, key presses) is input that is polled.
bool Translate(const SDL_Event &e, PlatformEvent *ev) {
    PlatformEventType type = PlatformEventType::None;
    if (e.type == SDL_SYSWMEVENT) {
        SdlNoteSystemEvent(e);
        return ReportLoss(ev);
    }
    if (e.type == SDL_QUIT) {
        type = PlatformEventType::Quit;
    } else if (e.type == SDL_WINDOWEVENT && sdl.window && e.window.windowID == SDL_GetWindowID(sdl.window)) {
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            type = PlatformEventType::Quit;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            type = PlatformEventType::FocusGained;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            type = PlatformEventType::FocusLost;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            type = PlatformEventType::Minimized;
            break;
        case SDL_WINDOWEVENT_RESTORED:
            type = PlatformEventType::Restored;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            type = PlatformEventType::Expose;
            break;
        default:
            break;
        }
    }
    if (type == PlatformEventType::None) return false;
    if (ev) ev->type = type;
    return true;
}

bool PollEvent(PlatformEvent *ev) {
    SdlPumpTestPad();
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (Translate(e, ev)) return true;
    return ReportLoss(ev);  // the loss may show only as an X error met while pumping
}

bool WaitEvent(PlatformEvent *ev, uint32_t timeoutMs) {
    if (PollEvent(ev)) return true;
    uint32_t start = SDL_GetTicks();
    SDL_Event e;
    for (;;) {
        if (ReportLoss(ev)) return true;
        uint32_t spent = SDL_GetTicks() - start;
        if (spent >= timeoutMs) return false;
        if (!SDL_WaitEventTimeout(&e, static_cast<int>(timeoutMs - spent))) return false;
        if (Translate(e, ev)) return true;
    }
}

void PushQuit() {
    SDL_Event e = {};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

// --- keyboard and mouse ---------------------------------------------------

bool IsScancodeDown(int scancode) {
    // The pump keeps the state fresh in loops that wait for a key without flipping.
    SDL_PumpEvents();
    int count = 0;
    const Uint8 *keys = SDL_GetKeyboardState(&count);
    if (scancode <= 0 || scancode >= count) return false;
    bool fed = scancode < SDL_NUM_SCANCODES && injected.keys[scancode];
    if (injected.mode == InjectMode::Only) return fed;
    return keyTaps.Down(scancode, keys[scancode] != 0) || fed;
}

int ScancodeForLetter(char upperLetter) {
    if (upperLetter < 'A' || upperLetter > 'Z') return 0;
    return SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(SDLK_a + (upperLetter - 'A')));
}

// The pointer as the person left it, in window coordinates.
Uint32 PersonMouse(int *x, int *y) {
    int gx = 0, gy = 0;
    Uint32 buttons = SDL_GetGlobalMouseState(&gx, &gy);
    int wx = 0, wy = 0;
    if (sdl.window) SDL_GetWindowPosition(sdl.window, &wx, &wy);
    *x = gx - wx;
    *y = gy - wy;
    return buttons;
}

void GetMouse(int *x, int *y, bool *leftDown) {
    int px = 0, py = 0;
    Uint32 buttons = PersonMouse(&px, &py);
    if (injected.releasePending && static_cast<int32_t>(SDL_GetTicks() - injected.releaseAt) >= 0) {
        injected.down = false;
        injected.releasePending = false;
    }
    bool fedPointer = injected.mode != InjectMode::Off && injected.mouseSet;
    if (x) *x = fedPointer ? injected.x : px;
    if (y) *y = fedPointer ? injected.y : py;
    if (!leftDown) return;
    if (injected.mode == InjectMode::Only)
        *leftDown = injected.down;
    else
        *leftDown = buttonTaps.Down(0, (buttons & SDL_BUTTON_LMASK) != 0) || injected.down;
}

JoystickReading ReadJoystick(int index) {
    JoystickReading r = SdlReadJoystick(index);
    if (injected.mode != InjectMode::Only || !r.ok) return r;
    JoystickReading centred;  // the person's pad is not the game's while only fed input counts
    centred.ok = true;
    return centred;
}

void SetInjectMode(InjectMode mode) {
    uint32_t presses = injected.presses;
    bool pushed[2] = {injected.stickPushed[0], injected.stickPushed[1]};
    injected = Injected();
    injected.mode = mode;
    injected.presses = presses;
    injected.stickPushed[0] = pushed[0];
    injected.stickPushed[1] = pushed[1];
}

void InjectKey(int scancode, bool down) {
    if (injected.mode == InjectMode::Off || scancode <= 0 || scancode >= SDL_NUM_SCANCODES) return;
    injected.keys[scancode] = down;
}

void InjectMouse(int x, int y) {
    if (injected.mode == InjectMode::Off) return;
    injected.mouseSet = true;
    injected.x = x;
    injected.y = y;
}

void InjectButton(bool down) {
    if (injected.mode == InjectMode::Off) return;
    injected.down = down;
    injected.releasePending = false;
}

void InjectClick(uint32_t holdMs) {
    if (injected.mode == InjectMode::Off) return;
    injected.down = true;
    injected.releasePending = true;
    injected.releaseAt = SDL_GetTicks() + holdMs;
}

PersonInput ReadPersonInput() {
    SDL_PumpEvents();
    for (int i = 0; i < 2; i++) {
        bool pushed = SdlStickPastHalf(i);
        if (pushed && !injected.stickPushed[i]) injected.presses++;
        injected.stickPushed[i] = pushed;
    }
    PersonInput person;
    person.presses = injected.presses;
    PersonMouse(&person.mouseX, &person.mouseY);
    return person;
}

void WarpMouse(int x, int y) {
    if (sdl.window) SDL_WarpMouseInWindow(sdl.window, x, y);
}

void ShowCursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

// --- desktop --------------------------------------------------------------

// The text is on stderr already; when the desktop cannot show a box (an X server
// without the fonts SDL draws it with), the terminal hears why.
void ShowMessageBox(const char *caption, const char *text, bool ownedByWindow) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption ? caption : "", text ? text : "",
                                 ownedByWindow ? sdl.window : nullptr) != 0)
        fprintf(stderr, "talvane: no message box could be shown: %s\n", SDL_GetError());
}

// True when a folder on PATH holds a program of that name.
bool OnPath(const char *program) {
    const char *path = SDL_getenv("PATH");
    std::string folders = path ? path : "";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        // An empty entry is the working folder, as the shell reads it.
        std::string folder = end > start ? folders.substr(start, end - start) : ".";
        if (access((folder + "/" + program).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// What can be known beforehand is checked here: that there is a handler at all,
// and that a file to open exists; then the handler's own answer counts.
bool OpenDocument(const char *target) {
    if (!target || !*target) {
        sdl.lastError = "nothing to open";
        return false;
    }
    if (!OnPath("xdg-open")) {
        sdl.lastError = "xdg-open is not installed";
        return false;
    }
    if (target[0] == '/' && access(target, R_OK) != 0) {
        sdl.lastError = std::string(target) + ": " + strerror(errno);
        return false;
    }
    int status = OsOpenDocument(target);
    if (status == 0) return true;
    // xdg-open's own words for its statuses: 3, no program for it; 2, no such file.
    if (status == 3)
        sdl.lastError = "no program to open it with was found";
    else if (status == kOpenNotStarted)
        sdl.lastError = "xdg-open could not be started";
    else
        sdl.lastError = "xdg-open failed with status " + std::to_string(status);
    return false;
}

bool GetExecutablePath(char *out, int size) {
    if (OsExecutablePath(out, size)) return true;
    sdl.lastError = "cannot read /proc/self/exe";
    return false;
}

// TALVANE_TRACE=FILE: the trace lines the simulator prints (without the frame), for
// scripts that drive the real program; written line by line, so a killed game keeps them.
void Trace(const char *line) {
    static FILE *out = nullptr;
    static bool looked = false;
    if (!looked) {
        looked = true;
        const char *path = SDL_getenv("TALVANE_TRACE");
        if (path && *path && !(out = fopen(path, "ae")))
            fprintf(stderr, "talvane: cannot write the trace to %s: %s\n", path, strerror(errno));
    }
    if (!out) return;
    fprintf(out, "trace: %s\n", line ? line : "");
    fflush(out);
}

const PlatformApi sdlApi = {
    .name = "sdl",
    .Init = Init,
    .Shutdown = Shutdown,
    .LastError = LastError,
    .Counter = Counter,
    .CounterFrequency = CounterFrequency,
    .Ticks = Ticks,
    .Delay = Delay,
    .DelayMicroseconds = DelayMicroseconds,
    .OpenWindow = SdlOpenWindow,
    .CloseWindow = SdlCloseWindow,
    .HasWindow = SdlHasWindow,
    .SwapBuffers = SdlSwapBuffers,
    .RepeatFrame = SdlRepeatFrame,
    .SwapKeepsBackBuffer = SdlSwapKeepsBackBuffer,
    .SetSwapInterval = SdlSetSwapInterval,
    .GetDrawableSize = SdlGetDrawableSize,
    .GetWindowSize = SdlGetWindowSize,
    .SetFullScreen = SdlSetFullScreen,
    .GetProcAddress = SdlGetProcAddress,
    .GetGLString = SdlGetGLString,
    .PollEvent = PollEvent,
    .WaitEvent = WaitEvent,
    .PushQuit = PushQuit,
    .IsScancodeDown = IsScancodeDown,
    .ScancodeForLetter = ScancodeForLetter,
    .GetMouse = GetMouse,
    .WarpMouse = WarpMouse,
    .ShowCursor = ShowCursor,
    .OpenJoystick = SdlOpenJoystick,
    .CloseJoystick = SdlCloseJoystick,
    .ReadJoystick = ReadJoystick,
    .OpenAudio = SdlOpenAudio,
    .OpenSilentAudio = SdlOpenSilentAudio,
    .CloseAudio = SdlCloseAudio,
    .LockAudio = SdlLockAudio,
    .UnlockAudio = SdlUnlockAudio,
    .RaiseThreadPriority = SdlRaiseThreadPriority,
    .ShowMessageBox = ShowMessageBox,
    .RunLauncher = SdlRunLauncher,
    .OpenDocument = OpenDocument,
    .GetExecutablePath = GetExecutablePath,
    .Trace = Trace,
    .DecodeImage = CommonDecodeImage,
    .FreeImage = CommonFreeImage,
    .GetEnv = OsGetEnv,
    .FileExists = OsFileExists,
    .FindInFolder = OsFindInFolder,
    .MakeFolder = OsMakeFolder,
    .ReadRegularFile = OsReadRegularFile,
    .ReplaceFile = OsReplaceFile,
    .LockFile = OsLockFile,
    .UnlockFile = OsUnlockFile,
    .RemoveFile = OsRemoveFile,
    .RemoveTemporaries = OsRemoveTemporaries,
    .EndInputFrame = EndInputFrame,
    .SetInjectMode = SetInjectMode,
    .InjectKey = InjectKey,
    .InjectMouse = InjectMouse,
    .InjectButton = InjectButton,
    .InjectClick = InjectClick,
    .ReadPersonInput = ReadPersonInput,
    .HideWindow = SdlHideWindow,
    .PressCount = PressCount,
    .CreateNewFile = OsCreateNewFile,
    .AppendToFile = OsAppendToFile,
    .CloseFile = OsCloseFile,
    .RenameFile = OsRenameFile,
    .ListFolder = OsListFolder,
};

}  // namespace

const PlatformApi *SdlPlatform() { return &sdlApi; }
