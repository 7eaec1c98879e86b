// The headless back end's table: clock, events, input, audio and the desktop,
// all answered from HeadlessState. The window and GL live in headless_gl.cpp,
// the script in headless_script.cpp.
#include "platform/common_files.h"
#include "platform/common_image.h"
#include "platform/common_os.h"
#include "platform/headless_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

// Answers every platform call of the program from one in-memory state instead of a real machine.
// The program comes in through the table near the end, tests and the script through the Headless
// setters, and both meet in this object. Reading input first applies the script events now due, so
// input arrives at the moment the program looks for it. Waiting moves the virtual clock, which in
// turn drives the frame number and, when asked, the audio mix. The audio lock stands outside the
// state, so HeadlessReset can hold it while it replaces everything else.
HeadlessState headless;

// Recursive like a real audio device's lock: a caller holding it may pull.
static std::recursive_mutex audioLock;

void HeadlessNote(const std::string &line) {
    headless.log.push_back(line);
    if (headless.trace) {
        printf("trace: %s\n", line.c_str());
        // Flushed line by line, so what was traced is already out if the program aborts later.
        fflush(stdout);
    }
}

// Window and GL (headless_gl.cpp).
WindowResult HeadlessOpenWindow(int width, int height, bool fullScreen, const char *title, const char *iconPath);
void HeadlessCloseWindow();
void HeadlessSwapBuffers();
void HeadlessRepeatFrame();
bool HeadlessSetFullScreenMode(bool on);
void *HeadlessGetProcAddress(const char *name);
const char *HeadlessGetGLString(unsigned name);

// --- start-up -------------------------------------------------------------

static bool Init() { return true; }

// Taking the lock lets a pull on another thread finish before the callback goes; later pulls give
// silence. The log, facts and counters stay, so they can still be read after the program has shut
// down.
static void Shutdown() {
    HeadlessCloseWindow();
    std::lock_guard<std::recursive_mutex> lock(audioLock);
    headless.audioCallback = nullptr;
}

// The pointer is into the stored string: it holds only until the next failure writes another text
// or HeadlessReset runs.
static const char *LastError() { return headless.lastError.c_str(); }

// --- clock ----------------------------------------------------------------

static uint64_t Counter() { return headless.clockMs; }
static uint64_t CounterFrequency() { return 1000; }
// Wraps after 2^32 ms, about 49.7 days of virtual time; Counter keeps all 64 bits.
static uint32_t Ticks() { return (uint32_t)headless.clockMs; }

static void PlayAudioToClock();
static void EndInputFrame();

// Time passes only here, and always a little, so every wait loop moves on.
static void Delay(uint32_t ms) {
    headless.clockMs += std::max<uint32_t>(ms, 1);
    // Comes after the clock has moved, because the frames due are worked out from the new time.
    if (headless.audioFollowsClock) PlayAudioToClock();
}

// The clock counts whole milliseconds: a part of one waits for all of it.
static void DelayMicroseconds(uint32_t us) { Delay(us / 1000 + (us % 1000 != 0)); }

// --- window ---------------------------------------------------------------

static bool HasWindow() { return headless.windowOpen; }

// Swaps never wait here, so any interval is accepted.
static bool SetSwapInterval(int) { return true; }

// Stands in the table for the drawable size as well: one window unit is one pixel. Without a
// window both sizes are 0.
static void GetWindowSize(int *w, int *h) {
    if (w) *w = headless.windowOpen ? headless.width : 0;
    if (h) *h = headless.windowOpen ? headless.height : 0;
}

// --- events ---------------------------------------------------------------

static bool PopEvent(PlatformEvent *ev) {
    if (headless.events.empty()) return false;
    // With a null ev the event is still taken off the queue, just not reported.
    if (ev) *ev = headless.events.front();
    headless.events.pop_front();
    return true;
}

static bool PollEvent(PlatformEvent *ev) {
    HeadlessApplyScript();
    return PopEvent(ev);
}

// Never blocks: with nothing queued the timeout passes on the virtual clock,
// and whatever the script brings by then still arrives.
static bool WaitEvent(PlatformEvent *ev, uint32_t timeoutMs) {
    // An event already due is returned without any time passing. Otherwise the whole timeout goes
    // by in one step: with 100 ms asked and an event due after 14, the caller gets it with the
    // clock 100 ms on.
    HeadlessApplyScript();
    if (PopEvent(ev)) return true;
    Delay(timeoutMs);
    HeadlessApplyScript();
    return PopEvent(ev);
}

// Joins the back of the queue, so events already waiting are delivered before it.
static void PushQuit() { headless.events.push_back({PlatformEventType::Quit}); }

// --- keyboard and mouse ---------------------------------------------------

static bool IsScancodeDown(int scancode) {
    HeadlessApplyScript();
    if (scancode < 0 || scancode >= kScancodeCount) return false;
    // While input is fed in alone, the person's keys and their latched presses are not looked at.
    if (headless.injectMode == InjectMode::Only) return headless.injectedKeys[scancode];
    return headless.keyTaps.Down(scancode, headless.keys[scancode]);
}

// US layout: HID usage 4 is A, 29 is Z.
static int ScancodeForLetter(char upperLetter) {
    // Small letters give 0 too, so the caller must pass a capital. 'C' gives 4 + 2 = 6.
    if (upperLetter < 'A' || upperLetter > 'Z') return 0;
    return 4 + (upperLetter - 'A');
}

static void GetMouse(int *x, int *y, bool *leftDown) {
    HeadlessApplyScript();
    if (headless.injectMode == InjectMode::Only) {
        // The release of an injected click happens here, at the first read on or after its frame,
        // and not by a timer. -1 means none is pending.
        if (headless.injectedReleaseFrame >= 0 && HeadlessCurrentFrame() >= headless.injectedReleaseFrame) {
            headless.injectedDown = false;
            headless.injectedReleaseFrame = -1;
        }
        if (x) *x = headless.injectedX;
        if (y) *y = headless.injectedY;
        if (leftDown) *leftDown = headless.injectedDown;
        return;
    }
    if (x) *x = headless.mouseX;
    if (y) *y = headless.mouseY;
    if (leftDown) *leftDown = headless.buttonTaps.Down(0, headless.mouseDown);
}

// The person's own pointer is left alone, so ReadPersonInput still tells where the person last put
// it.
static void WarpMouse(int x, int y) {
    headless.mouseX = x;
    headless.mouseY = y;
    if (headless.injectMode != InjectMode::Only) return;
    headless.injectedX = x;  // the game put its pointer there, fed or not
    headless.injectedY = y;
}

static void ShowCursor(bool show) { headless.cursorVisible = show; }

// --- joysticks ------------------------------------------------------------

static bool OpenJoystick(int index) {
    // First the script, so that a pad it attaches on this very frame can be opened at once.
    HeadlessApplyScript();
    if (index < 0 || index > 1 || !headless.joysticks[index].attached) {
        headless.lastError = "no joystick " + std::to_string(index);
        return false;
    }
    headless.joysticks[index].opened = true;
    // Closing leaves the latch as it is, so presses from an earlier opening are dropped here.
    headless.joystickTaps[index].latch.Clear();
    HeadlessNote("joystick " + std::to_string(index) + " opened");
    return true;
}

static void CloseJoystick(int index) {
    // Unplugging has already cleared the flag, so closing an unplugged pad does nothing and logs
    // nothing.
    if (index < 0 || index > 1 || !headless.joysticks[index].opened) return;
    headless.joysticks[index].opened = false;
    HeadlessNote("joystick " + std::to_string(index) + " closed");
}

static JoystickReading ReadJoystick(int index) {
    HeadlessApplyScript();
    JoystickReading reading;
    if (index < 0 || index > 1) return reading;
    const HeadlessJoystick &joy = headless.joysticks[index];
    if (!joy.opened || !joy.attached) return reading;
    // Set before the mode is looked at: while input is fed in alone, the pad reads as present but
    // idle, not as unplugged.
    reading.ok = true;
    if (headless.injectMode == InjectMode::Only) return reading;  // centred, nothing pressed
    reading.x = joy.x;
    reading.y = joy.y;
    reading.buttons = headless.joystickTaps[index].Down(joy.buttons);
    return reading;
}

// --- fed-in input ---------------------------------------------------------

static void SetKeyState(int scancode, bool down) {
    if (scancode < 0 || scancode >= kScancodeCount) return;
    // Only the change from up to down is latched, so repeating "down" for a held key is one press.
    // The person's press count is not touched here, because InjectKey comes this way too.
    if (down && !headless.keys[scancode]) headless.keyTaps.Press(scancode);
    headless.keys[scancode] = down;
}

static void SetButtonState(bool down) {
    if (down && !headless.mouseDown) headless.buttonTaps.Press(0);
    headless.mouseDown = down;
}

static void SetInjectMode(InjectMode mode) {
    // In this mode fed-in keys share one array with the person's and cannot be told apart. All are
    // let go on leaving it, or a key fed in and never released would stay down for good.
    if (headless.injectMode == InjectMode::Beside && mode != InjectMode::Beside) {
        for (int i = 0; i < kScancodeCount; i++) headless.keys[i] = false;
        headless.mouseDown = false;
    }
    // Runs even when the mode stays the same, so each call starts the fed-in input afresh: no
    // keys, button up, no release pending, and the pointer where the person last had it.
    headless.injectMode = mode;
    for (bool &key : headless.injectedKeys) key = false;
    headless.injectedX = headless.person.mouseX;
    headless.injectedY = headless.person.mouseY;
    headless.injectedDown = false;
    headless.injectedReleaseFrame = -1;
}

static void InjectKey(int scancode, bool down) {
    if (scancode < 0 || scancode >= kScancodeCount) return;
    if (headless.injectMode == InjectMode::Beside) SetKeyState(scancode, down);
    if (headless.injectMode == InjectMode::Only) headless.injectedKeys[scancode] = down;
}

static void InjectMouse(int x, int y) {
    if (headless.injectMode == InjectMode::Beside) {
        headless.mouseX = x;
        headless.mouseY = y;
    } else if (headless.injectMode == InjectMode::Only) {
        headless.injectedX = x;
        headless.injectedY = y;
    }
}

static void InjectButton(bool down) {
    if (headless.injectMode == InjectMode::Beside) SetButtonState(down);
    if (headless.injectMode == InjectMode::Only) {
        headless.injectedDown = down;
        // An explicit press or release cancels the one InjectClick had pending; otherwise a button
        // pressed right after a click would be let go at the click's frame.
        headless.injectedReleaseFrame = -1;
    }
}

// The release runs on the script's frames, which move with the clock when nothing flips.
static void InjectClick(uint32_t holdMs) {
    if (headless.injectMode == InjectMode::Off) return;
    // Rounded up to whole frames, so a click is not cut short: 50 ms gives (50 + 13) / 14 = 4
    // frames, 1 ms gives 1.
    int frames = (int)((holdMs + kHeadlessFramePeriodMs - 1) / kHeadlessFramePeriodMs);
    if (headless.injectMode == InjectMode::Only) {
        headless.injectedDown = true;
        headless.injectedReleaseFrame = HeadlessCurrentFrame() + frames;
        return;
    }
    SetButtonState(true);
    HeadlessApplyScript();  // the queue catches up with the clock first
    // The release becomes a script event: a 50 ms click on frame 100 adds "104 button up". Events
    // still to come stay in the script.
    HeadlessAddScript((std::to_string(HeadlessCurrentFrame() + frames) + " button up\n").c_str(), nullptr);
}

// Gives a copy of what came through the person's setters. Fed-in keys, clicks and pointer moves do
// not write to it, so the two can be told apart.
static PersonInput ReadPersonInput() {
    HeadlessApplyScript();
    return headless.person;
}

// --- audio ----------------------------------------------------------------

static bool OpenAudio(AudioMixCallback callback, void *user, int *rate) {
    // On failure the callback of a device already open and the caller's rate are left as they
    // were.
    if (!headless.audioAvailable) {
        headless.lastError = "no audio device";
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(audioLock);
    headless.audioCallback = callback;
    headless.audioUser = user;
    headless.audioSilent = false;
    if (rate) *rate = kHeadlessAudioRate;
    return true;
}

// Pulled exactly as the real one, by the tests or by the clock, so clips end on time.
static bool OpenSilentAudio(AudioMixCallback callback, void *user, int *rate) {
    if (!headless.silentAudioAvailable) {
        headless.lastError = "no silent audio device";
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(audioLock);
    headless.audioCallback = callback;
    headless.audioUser = user;
    // The callback still runs for this device; HeadlessPullAudio wipes its result afterwards.
    headless.audioSilent = true;
    if (rate) *rate = kHeadlessAudioRate;
    return true;
}

// The lock is held during a pull, so once this returns no other thread is still inside the
// callback, and the caller may free what user points to.
static void CloseAudio() {
    std::lock_guard<std::recursive_mutex> lock(audioLock);
    headless.audioCallback = nullptr;
    headless.audioUser = nullptr;
    headless.audioSilent = false;
}

// The lock counts per thread: each LockAudio needs its own UnlockAudio on the same thread.
static void LockAudio() { audioLock.lock(); }
static void UnlockAudio() { audioLock.unlock(); }
static void RaiseThreadPriority() {}

int HeadlessPullAudio(int16_t *stereoOut, int frames) {
    if (!stereoOut || frames <= 0) return 0;
    std::lock_guard<std::recursive_mutex> lock(audioLock);
    // Cleared first, so without a callback the result is silence and one that writes only part of
    // the buffer leaves no old samples. A frame is two 16-bit samples, so 1024 frames are 4096
    // bytes.
    memset(stereoOut, 0, sizeof(int16_t) * 2 * (size_t)frames);
    if (headless.audioCallback) headless.audioCallback(headless.audioUser, stereoOut, frames);
    if (headless.audioSilent) memset(stereoOut, 0, sizeof(int16_t) * 2 * (size_t)frames);
    return frames;
}

int HeadlessAudioPeak() { return headless.audioPeak; }

void HeadlessSetAudioTap(void (*tap)(const int16_t *, int, void *), void *user) {
    headless.audioTap = tap;
    headless.audioTapUser = user;
}

void HeadlessSetAudioFollowsClock(bool on) {
    headless.audioFollowsClock = on;
    // Counts everything up to now as played. Switched on at 10000 ms, it starts from 441000 frames
    // instead of playing ten seconds in one go.
    headless.audioFramesPlayed = headless.clockMs * kHeadlessAudioRate / 1000;
}

// Plays, into nowhere, the frames a device would have consumed by now.
static void PlayAudioToClock() {
    // One buffer for every block, so a tap must copy what it wants to keep before it returns.
    static int16_t scratch[2 * 1024];
    // Reckoned from the whole clock and not per wait, so fractions are not lost: one millisecond
    // is 44.1 frames, and ten waits of 1 ms give 441 frames, not 440.
    uint64_t due = headless.clockMs * kHeadlessAudioRate / 1000;
    while (headless.audioFramesPlayed < due) {
        // 100 ms from the start are 4410 frames: four blocks of 1024 and one of 314.
        int frames = (int)std::min<uint64_t>(due - headless.audioFramesPlayed, 1024);
        HeadlessPullAudio(scratch, frames);
        // Widened to int before abs, since 32768, the size of the lowest sample, does not fit in
        // 16 bits. The silent device's blocks are already wiped, so they leave the peak alone.
        for (int i = 0; i < 2 * frames; i++)
            headless.audioPeak = std::max(headless.audioPeak, std::abs((int)scratch[i]));
        if (headless.audioTap) headless.audioTap(scratch, frames, headless.audioTapUser);
        headless.audioFramesPlayed += (uint64_t)frames;
    }
}

// --- desktop --------------------------------------------------------------

static void ShowMessageBox(const char *caption, const char *text, bool) {
    // Nobody has to press a button: the box is recorded and the program goes on at once. A null
    // caption or text counts as empty.
    std::string box = std::string(caption ? caption : "") + ": " + (text ? text : "");
    headless.messageBoxes.push_back(box);
    HeadlessNote("message box: " + box);
}

static LauncherAnswer RunLauncher(LauncherRequest *request) {
    headless.launcherRuns++;
    for (int i = 0; i < headless.launcherHelpPresses; i++) {
        HeadlessNote("launcher: help");
        if (request && request->onHelp) request->onHelp();
    }
    LauncherAnswer answer = headless.launcherAnswer;
    // On Quit the request stays as it came in. On Play a negative setting keeps the box as
    // offered, 0 clears it and anything above ticks it.
    if (request && answer == LauncherAnswer::Play) {
        if (headless.launcherFullScreen >= 0) request->fullScreen = headless.launcherFullScreen != 0;
        if (headless.launcherGamepad >= 0) request->useGamepad = headless.launcherGamepad != 0;
    }
    bool full = request && request->fullScreen;
    bool pad = request && request->useGamepad;
    HeadlessNote(std::string("launcher: ") + (answer == LauncherAnswer::Play ? "play" : "quit") +
                 " fullscreen=" + (full ? "1" : "0") + " gamepad=" + (pad ? "1" : "0"));
    return answer;
}

// Nothing is handed to the desktop; the target is only recorded, and the program is told it
// opened.
static bool OpenDocument(const char *target) {
    std::string doc = target ? target : "";
    headless.documents.push_back(doc);
    HeadlessNote("open document: " + doc);
    return true;
}

static bool GetExecutablePath(char *out, int size) {
    if (!out || size <= 0) return false;
    if (!headless.programFolder.empty()) {
        std::string path = headless.programFolder + "/talvane-sim";
        // The closing zero needs a place too: a path of 20 characters fits from a size of 21 on.
        if ((int)path.size() >= size) return false;
        memcpy(out, path.c_str(), path.size() + 1);
        return true;
    }
    if (OsExecutablePath(out, size)) return true;
    headless.lastError = "cannot read /proc/self/exe";
    return false;
}

// Lines from the program carry the frame they happened in, so scripts can time them.
static void Trace(const char *line) {
    // "door opened" traced in frame 30 is logged as "door opened frame=30".
    HeadlessNote(std::string(line ? line : "") + " frame=" + std::to_string(HeadlessCurrentFrame()));
}

// --- the table ------------------------------------------------------------

// Frames always go through the offscreen picture here, as tests expect.
static bool SwapKeepsBackBuffer() { return false; }
static void HideWindow() {}  // nobody sees it anyway
// Unlike ReadPersonInput this does not apply the script first, so a press due now counts only
// after some other input call has run.
static uint32_t PressCount() { return headless.person.presses; }

// C++ wants these names in the order PlatformApi declares them, so a new entry goes to the same
// place in both.
static const PlatformApi headlessApi = {
    .name = "headless",
    .Init = Init,
    .Shutdown = Shutdown,
    .LastError = LastError,
    .Counter = Counter,
    .CounterFrequency = CounterFrequency,
    .Ticks = Ticks,
    .Delay = Delay,
    .DelayMicroseconds = DelayMicroseconds,
    .OpenWindow = HeadlessOpenWindow,
    .CloseWindow = HeadlessCloseWindow,
    .HasWindow = HasWindow,
    .SwapBuffers = HeadlessSwapBuffers,
    .RepeatFrame = HeadlessRepeatFrame,
    .SwapKeepsBackBuffer = SwapKeepsBackBuffer,
    .SetSwapInterval = SetSwapInterval,
    .GetDrawableSize = GetWindowSize,
    .GetWindowSize = GetWindowSize,
    .SetFullScreen = HeadlessSetFullScreenMode,
    .GetProcAddress = HeadlessGetProcAddress,
    .GetGLString = HeadlessGetGLString,
    .PollEvent = PollEvent,
    .WaitEvent = WaitEvent,
    .PushQuit = PushQuit,
    .IsScancodeDown = IsScancodeDown,
    .ScancodeForLetter = ScancodeForLetter,
    .GetMouse = GetMouse,
    .WarpMouse = WarpMouse,
    .ShowCursor = ShowCursor,
    .OpenJoystick = OpenJoystick,
    .CloseJoystick = CloseJoystick,
    .ReadJoystick = ReadJoystick,
    .OpenAudio = OpenAudio,
    .OpenSilentAudio = OpenSilentAudio,
    .CloseAudio = CloseAudio,
    .LockAudio = LockAudio,
    .UnlockAudio = UnlockAudio,
    .RaiseThreadPriority = RaiseThreadPriority,
    .ShowMessageBox = ShowMessageBox,
    .RunLauncher = RunLauncher,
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
    .HideWindow = HideWindow,
    .PressCount = PressCount,
    .CreateNewFile = OsCreateNewFile,
    .AppendToFile = OsAppendToFile,
    .CloseFile = OsCloseFile,
    .RenameFile = OsRenameFile,
    .ListFolder = OsListFolder,
};

const PlatformApi *HeadlessPlatform() { return &headlessApi; }

// --- controls -------------------------------------------------------------

void HeadlessReset() {
    // The GL context lives outside HeadlessState, so it must be closed while the state still knows
    // of it. The "window closed" line this logs is wiped with the rest.
    HeadlessCloseWindow();
    std::lock_guard<std::recursive_mutex> lock(audioLock);
    headless = HeadlessState();
}

// Setting the clock is not time passing: no frames are skipped by it.
void HeadlessSetClock(uint32_t ms) {
    headless.clockMs = headless.lastFlipMs = ms;
    // The sound jumps along: a leap forward plays nothing for the time skipped, and a leap back
    // does not keep the sound silent until the old time is reached again.
    headless.audioFramesPlayed = headless.clockMs * kHeadlessAudioRate / 1000;
}
uint32_t HeadlessClock() { return (uint32_t)headless.clockMs; }
int HeadlessFlipCount() { return headless.flips; }
int HeadlessRepeatCount() { return headless.repeats; }

int HeadlessCurrentFrame() {
    uint64_t since = headless.clockMs - headless.lastFlipMs;
    // With the last swap at frame 10 and 1000 ms, a clock of 1050 gives 10 + 50 / 14 = 13. The cap
    // keeps a very long wait within an int.
    return headless.frameAtLastFlip + (int)std::min<uint64_t>(since / kHeadlessFramePeriodMs, 1u << 30);
}

// Looked at when a window is next opened; one already open stays.
void HeadlessSetDisplayAvailable(bool available) { headless.displayAvailable = available; }
void HeadlessSetWindowFailure(WindowResult result) { headless.windowFailure = result; }

void HeadlessSetDesktopSize(int w, int h) {
    // Negative sizes become 0, which means the asked size. An open window changes only when it is
    // next opened or switched to full screen.
    headless.desktopW = std::max(w, 0);
    headless.desktopH = std::max(h, 0);
}

void HeadlessSetAudioAvailable(bool available) { headless.audioAvailable = available; }
void HeadlessSetSilentAudioAvailable(bool available) { headless.silentAudioAvailable = available; }
bool HeadlessWindowFullScreen() { return headless.windowOpen && headless.fullScreen; }
bool HeadlessCursorVisible() { return headless.cursorVisible; }

// These are a person's input (a test's or the script's), unlike what is fed in.
void HeadlessSetKey(int scancode, bool down) {
    if (scancode < 0 || scancode >= kScancodeCount) return;
    // Counted before SetKeyState, which overwrites the old state this compares with.
    if (down && !headless.keys[scancode]) headless.person.presses++;
    SetKeyState(scancode, down);
}

void HeadlessSetMouse(int x, int y) {
    headless.mouseX = headless.person.mouseX = x;
    headless.mouseY = headless.person.mouseY = y;
}

void HeadlessSetMouseButton(bool down) {
    if (down && !headless.mouseDown) headless.person.presses++;
    SetButtonState(down);
}

// A press of each button newly down; what is let go just reads up. As with a
// real pad, only an opened one reports its presses.
static void NoteJoystickPresses(int index, uint32_t before, uint32_t after) {
    if (!headless.joysticks[index].opened) return;
    for (int i = 0; i < 32; i++) {
        // Only bits that were 0 and are now 1 count: from 3 to 6, button 0 was let go, button 1 is
        // still held, and only button 2 is a press.
        if (!(after >> i & 1u) || (before >> i & 1u)) continue;
        headless.joystickTaps[index].latch.Press(i);
        headless.person.presses++;
    }
}

// The centre is 32768, and half way lies 16384 to either side of it. The two limits themselves do
// not count yet.
static bool PastHalf(uint16_t v) { return v < 16384 || v > 49152; }

// A stick pushed past half way is a press of its own, as a person reaching for the pad.
void HeadlessNoteStick(int index, uint16_t before, uint16_t after) {
    if (index < 0 || index > 1 || !headless.joysticks[index].opened) return;
    // Holding the stick out adds nothing more, nor does a jump straight from one side to the
    // other. Each axis is noted by itself, so a diagonal push may count twice.
    if (PastHalf(after) && !PastHalf(before)) headless.person.presses++;
}

// A swap does not do this: the program itself says, through the table, when its input frame is
// over.
static void EndInputFrame() {
    headless.keyTaps.EndFrame();
    headless.buttonTaps.EndFrame();
    for (ButtonTaps &taps : headless.joystickTaps) taps.latch.EndFrame();
}

void HeadlessSetJoystick(int index, bool attached, uint16_t x, uint16_t y, uint32_t buttons) {
    if (index < 0 || index > 1) return;
    HeadlessJoystick &joy = headless.joysticks[index];
    joy.attached = attached;
    // The old axes and buttons are compared before they are overwritten, and the pad is marked
    // closed last, so a press arriving together with the unplugging is still counted.
    HeadlessNoteStick(index, joy.x, x);
    HeadlessNoteStick(index, joy.y, y);
    joy.x = x;
    joy.y = y;
    NoteJoystickPresses(index, joy.buttons, buttons);
    joy.buttons = buttons;
    if (!attached) joy.opened = false;  // an unplugged device must be opened again
}

void HeadlessPushEvent(PlatformEventType type) { headless.events.push_back({type}); }

void HeadlessSetLauncherAnswer(LauncherAnswer answer, int fullScreen, int useGamepad) {
    headless.launcherAnswer = answer;
    headless.launcherFullScreen = fullScreen;
    headless.launcherGamepad = useGamepad;
}

void HeadlessSetLauncherHelpPresses(int presses) { headless.launcherHelpPresses = std::max(presses, 0); }

// One hook at a time: a new one replaces the old, nullptr turns it off, and HeadlessReset drops
// it. What user points to must live as long as the hook is set.
void HeadlessSetFlipHook(void (*hook)(int flip, void *user), void *user) {
    headless.flipHook = hook;
    headless.flipHookUser = user;
}

// This and the next two lists are the live ones, not copies: they grow as the program runs, and
// HeadlessReset empties them.
const std::vector<std::string> &HeadlessMessageBoxes() { return headless.messageBoxes; }
const std::vector<std::string> &HeadlessOpenedDocuments() { return headless.documents; }
const std::vector<std::string> &HeadlessLog() { return headless.log; }
void HeadlessClearLog() { headless.log.clear(); }
int HeadlessLauncherRuns() { return headless.launcherRuns; }
void HeadlessSetTrace(bool on) { headless.trace = on; }

void HeadlessSetFact(const char *key, const char *value) {
    if (!key) return;
    std::string v = value ? value : "";
    // A key set again keeps its first place and takes the new value, so setting "a", "b" and then
    // "a" still lists "a" first.
    for (auto &fact : headless.facts) {
        if (fact.first == key) {
            fact.second = v;
            return;
        }
    }
    headless.facts.emplace_back(key, v);
}

const std::vector<std::pair<std::string, std::string>> &HeadlessFacts() { return headless.facts; }

void HeadlessSetProgramFolder(const char *dir) {
    // An empty folder means the real path is used. Closing slashes go because GetExecutablePath
    // adds its own: "games//" becomes "games". A lone "/" is kept, as removing it would leave the
    // name empty.
    headless.programFolder = dir ? dir : "";
    while (headless.programFolder.size() > 1 && headless.programFolder.back() == '/') headless.programFolder.pop_back();
}
