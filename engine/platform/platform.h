// The one interface between the Vexa engine and the machine it runs on.
// Two back ends fill it: SDL2 (the game) and headless (tests, simulator, benchmarks).
// Nothing outside engine/platform/ includes SDL, OSMesa or OS headers; everything else
// reaches the machine through the table below, chosen once at start-up.
#pragma once

#include <cstdint>

enum class PlatformEventType { None, Quit, FocusGained, FocusLost, Minimized, Restored, Expose };

struct PlatformEvent {
    PlatformEventType type = PlatformEventType::None;
};

// NoPixelFormat: the window exists, but the driver offers no matching OpenGL format.
enum class WindowResult { Ok, NoWindow, NoContext, NoCurrent, NoPixelFormat };

// Joystick position in the engine's own range: axes 0..65535, rest near 32768.
struct JoystickReading {
    bool ok = false;  // false: no device or the read failed (reads as centred)
    uint16_t x = 32768;
    uint16_t y = 32768;
    uint32_t buttons = 0;  // button 1 = mask 1, button 2 = mask 2, ...
};

enum class LauncherAnswer { Play, Quit };

// Input the program feeds in itself (the autopilot). Beside: it mixes with the
// devices', as a script plays beside the simulator's pilot. Only: the game reads
// nothing else, though what a person does still shows in PersonInput.
enum class InjectMode { Off, Beside, Only };

// What a person did, whatever the program fed in: keys, left-button clicks and pad
// buttons pressed so far (a pad stick pushed past half way counts as a press), and
// the pointer where the person left it, in window coordinates.
struct PersonInput {
    uint32_t presses = 0;
    int mouseX = 0, mouseY = 0;
};

struct LauncherRequest {
    const char *caption = "";      // window title
    const char *subtitle = "";     // under the name; '\n' starts a second line
    const char *picturePath = "";  // artwork shown on the left; missing = plain panel
    bool fullScreen = false;       // "Play Full Screen" box, in and out
    bool useGamepad = false;       // "Use gamepad" box, in and out
    void (*onHelp)() = nullptr;    // "Help": the launcher stays open
};

// A decoded picture: rows top-down, 4 bytes RGBA per pixel.
struct DecodedImage {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;    // the file carried alpha (PNG tRNS counts)
    uint8_t *rgba = nullptr;  // owned by the platform: release with FreeImage
};

// What reading a file found: only regular files are read, anything else (a FIFO, a
// device, a link at the name) is reported as Other and left unopened or unread.
enum class FileKind { Missing, Regular, Other };

struct FileRead {
    FileKind kind = FileKind::Missing;
    int bytes = 0;         // read into the buffer, at most its size
    int64_t modified = 0;  // nanoseconds since 1970
    int error = 0;         // errno of a failed open or read
};

// Mixed output is signed 16-bit stereo, interleaved, at the rate OpenAudio reports.
typedef void (*AudioMixCallback)(void *user, int16_t *out, int frames);

struct PlatformApi {
    const char *name;  // "sdl" or "headless"

    bool (*Init)();  // false: no display; see LastError
    void (*Shutdown)();
    const char *(*LastError)();  // short reason of the last failure

    // Clock. CounterFrequency 0 means there is no high-resolution counter.
    uint64_t (*Counter)();
    uint64_t (*CounterFrequency)();
    uint32_t (*Ticks)();                     // milliseconds, the fallback clock
    void (*Delay)(uint32_t ms);              // 0 yields
    void (*DelayMicroseconds)(uint32_t us);  // the frame cap's one sleep; at least 1 ms headless

    // Window with its OpenGL 1.x compatibility context, double-buffered.
    WindowResult (*OpenWindow)(int width, int height, bool fullScreen, const char *title, const char *iconPath);
    void (*CloseWindow)();
    bool (*HasWindow)();
    void (*SwapBuffers)();
    void (*RepeatFrame)();                      // a frame that keeps the picture on screen: no swap
    bool (*SwapKeepsBackBuffer)();              // the swap copies: the back buffer still holds the frame
    bool (*SetSwapInterval)(int interval);      // false: the driver cannot
    void (*GetDrawableSize)(int *w, int *h);    // in real pixels (HiDPI aware)
    void (*GetWindowSize)(int *w, int *h);      // in the units mouse positions use
    bool (*SetFullScreen)(bool on);             // desktop-resolution full screen
    void *(*GetProcAddress)(const char *name);  // OpenGL entry points
    const char *(*GetGLString)(unsigned name);  // glGetString, or a test's override

    // Events. Input is polled, so only window-level events come through here.
    bool (*PollEvent)(PlatformEvent *ev);  // never blocks
    bool (*WaitEvent)(PlatformEvent *ev, uint32_t timeoutMs);
    void (*PushQuit)();

    // Keyboard, by USB HID usage code (the numbering SDL's scancodes use).
    bool (*IsScancodeDown)(int scancode);
    int (*ScancodeForLetter)(char upperLetter);  // the key that types it in this layout

    // Mouse in window coordinates; may lie outside the window.
    void (*GetMouse)(int *x, int *y, bool *leftDown);
    void (*WarpMouse)(int x, int y);
    void (*ShowCursor)(bool show);

    // Joysticks 0 and 1.
    bool (*OpenJoystick)(int index);
    void (*CloseJoystick)(int index);
    JoystickReading (*ReadJoystick)(int index);

    // Audio output: the callback runs on the back end's own thread.
    bool (*OpenAudio)(AudioMixCallback callback, void *user, int *rate);
    // No sound card: a device that plays into nothing, pulling the mix at a real one's pace.
    bool (*OpenSilentAudio)(AudioMixCallback callback, void *user, int *rate);
    void (*CloseAudio)();
    void (*LockAudio)();  // keeps the callback out
    void (*UnlockAudio)();
    void (*RaiseThreadPriority)();  // the calling thread, one step; failure ignored

    // Desktop.
    void (*ShowMessageBox)(const char *caption, const char *text, bool ownedByWindow);
    LauncherAnswer (*RunLauncher)(LauncherRequest *request);
    bool (*OpenDocument)(const char *target);  // default handler, never a shell; false: nothing to open it with
    bool (*GetExecutablePath)(char *out, int size);
    void (*Trace)(const char *line);  // what a player would have seen; headless prints it

    // Pictures (TGA, JPEG, BMP, PNG, PCX, TIFF).
    bool (*DecodeImage)(const char *path, DecodedImage *out);
    void (*FreeImage)(DecodedImage *image);

    // Files and the environment.
    const char *(*GetEnv)(const char *name);  // nullptr: unset
    bool (*FileExists)(const char *path);     // anything at all is there, links followed
    bool (*FindInFolder)(const char *folder, const char *name, char *out, int size);  // an entry equal ignoring case
    bool (*MakeFolder)(const char *path);                                // owner only; true: a folder is there now
    FileRead (*ReadRegularFile)(const char *path, void *out, int size);  // never blocks; only a regular file is read
    int (*ReplaceFile)(const char *path, const void *data, int size);    // 0, or errno; the old file kept on failure
    int (*LockFile)(const char *path, uint32_t waitMs);                  // advisory, exclusive; -1: not taken in time
    void (*UnlockFile)(int lock);
    bool (*RemoveFile)(const char *path);
    void (*RemoveTemporaries)(const char *path);  // those ReplaceFile left for path when a run was killed mid-save
    // Input frames: keys, the left button and pad buttons pressed and let go before
    // anything read them still read as down, until the frame that read them ends here.
    void (*EndInputFrame)();

    // Fed-in input (see InjectMode). Off again lets every fed key and the button go.
    void (*SetInjectMode)(InjectMode mode);
    void (*InjectKey)(int scancode, bool down);
    void (*InjectMouse)(int x, int y);  // window coordinates
    void (*InjectButton)(bool down);
    // The left button down now and up holdMs later on the clock, even while no frame is
    // shown: a screen that a click leaves may wait for the release without flipping.
    void (*InjectClick)(uint32_t holdMs);
    PersonInput (*ReadPersonInput)();

    // Takes the window off the screen at once, context and all kept: what is left
    // of the teardown then goes on unseen.
    void (*HideWindow)();

    // Key, left-button and pad-button presses since Init, however short: what ends a
    // replay being watched.
    uint32_t (*PressCount)();

    // Writing a file as it grows (a replay). CreateNewFile makes it afresh, owner only,
    // and refuses anything already at the name (a link included): a descriptor, or -1
    // with errno. AppendToFile writes every byte or returns the errno.
    int (*CreateNewFile)(const char *path);
    int (*AppendToFile)(int file, const void *data, int size);
    void (*CloseFile)(int file);
    int (*RenameFile)(const char *from, const char *to);  // 0, or errno; never over an existing name
    // The regular files and the folders in folder (a link as what it leads to), each to each(); false: no folder.
    bool (*ListFolder)(const char *folder, void (*each)(const char *name, bool folder, void *user), void *user);
};

extern const PlatformApi *platform;  // set once, before anything else runs

const PlatformApi *SdlPlatform();       // engine/platform/sdl_*.cpp
const PlatformApi *HeadlessPlatform();  // engine/platform/headless_*.cpp
