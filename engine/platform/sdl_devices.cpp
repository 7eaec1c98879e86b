// Joysticks 0 and 1, and the audio output.
// A pad SDL knows a mapping for is read as a game controller, so its face
// buttons and sticks sit where the player expects; anything else is read raw.
#include "platform/sdl_internal.h"
#include "platform/taps.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

struct Stick {
    SDL_GameController *controller = nullptr;
    SDL_Joystick *joystick = nullptr;
    ButtonTaps taps;
};

Stick sticks[2];

// A controller's buttons in the order the engine numbers them (button 1 = A).
const SDL_GameControllerButton kButtonOrder[] = {
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,
    SDL_CONTROLLER_BUTTON_START,
};
constexpr int kButtonOrderCount = sizeof kButtonOrder / sizeof kButtonOrder[0];

SDL_JoystickID InstanceOf(const Stick &s) {
    SDL_Joystick *j = s.controller ? SDL_GameControllerGetJoystick(s.controller) : s.joystick;
    return j ? SDL_JoystickInstanceID(j) : -1;
}

SDL_AudioDeviceID audioDevice = 0;
bool dummyDriver = false;  // the silent device: SDL's dummy driver, started by name
AudioMixCallback mixCallback = nullptr;
void *mixUser = nullptr;

// SDL's axes run -32768..32767, the engine's 0..65535.
uint16_t EngineAxis(Sint16 v) { return static_cast<uint16_t>(static_cast<int>(v) + 32768); }

void AudioTrampoline(void *, Uint8 *stream, int len) {
    memset(stream, 0, static_cast<size_t>(len));
    if (mixCallback) mixCallback(mixUser, reinterpret_cast<int16_t *>(stream), len / 4);
}

// Without a sound card the ALSA library prints eight lines of its own reasons on
// stderr at every attempt, and every sound clip asks for the device again while
// there is none. The player needs one line, ours. So ALSA's error printing is
// swapped for one that drops it, for the length of each attempt only: SDL's
// reasons still reach LastError, and ALSA speaks again once a device is open.
extern "C" {
typedef void (*AlsaErrorHandler)(const char *file, int line, const char *function, int err, const char *fmt, ...);
void DropAlsaError(const char *, int, const char *, int, const char *, ...) {}
}

class QuietAlsa {
public:
    QuietAlsa() {
        // Loaded here when SDL has not loaded it yet, so SDL gets this same copy.
        library = dlopen("libasound.so.2", RTLD_NOW);
        if (library)
            setHandler = reinterpret_cast<int (*)(AlsaErrorHandler)>(dlsym(library, "snd_lib_error_set_handler"));
        if (setHandler) setHandler(DropAlsaError);
    }
    ~QuietAlsa() {
        if (setHandler) setHandler(nullptr);  // ALSA's own printing again
        if (library) dlclose(library);
    }
    QuietAlsa(const QuietAlsa &) = delete;
    QuietAlsa &operator=(const QuietAlsa &) = delete;

private:
    void *library = nullptr;
    int (*setHandler)(AlsaErrorHandler) = nullptr;
};

// Said once a run, however many clips ask.
void SayNoDevice() {
    static bool said = false;
    if (said) return;
    said = true;
    fprintf(stderr, "%s: no sound device: playing without sound\n", program_invocation_short_name);
    fflush(stderr);
}

}  // namespace

// --- the test pad ------------------------------------------------------------
// For the end-to-end runs only: with TALVANE_TEST_PAD=FILE a virtual pad is plugged
// in at start-up and driven by the lines a test appends to FILE ("axis N VALUE",
// "button N 0|1", SDL's numbering and range). Each change is handed to SDL on its
// own update, so a press and its release in one read still make a tap. Without
// the variable nothing here runs.
namespace {

int testPadFile = -1;
int testPadDevice = -1;
SDL_Joystick *testPad = nullptr;
std::string testPadPending;

void ApplyTestPadLine(const std::string &line) {
    int n = 0, value = 0;
    if (sscanf(line.c_str(), "axis %d %d", &n, &value) == 2)
        SDL_JoystickSetVirtualAxis(testPad, n, static_cast<Sint16>(value));
    else if (sscanf(line.c_str(), "button %d %d", &n, &value) == 2)
        SDL_JoystickSetVirtualButton(testPad, n, static_cast<Uint8>(value != 0));
    else
        return;
    SDL_JoystickUpdate();
}

void PumpTestPad() {
    if (testPadFile < 0 || !testPad) return;
    char chunk[512];
    for (ssize_t got; (got = read(testPadFile, chunk, sizeof chunk)) > 0;) testPadPending.append(chunk, got);
    for (size_t end; (end = testPadPending.find('\n')) != std::string::npos;) {
        ApplyTestPadLine(testPadPending.substr(0, end));
        testPadPending.erase(0, end + 1);
    }
}

}  // namespace

void SdlAttachTestPad() {
    const char *path = SDL_getenv("TALVANE_TEST_PAD");
    if (!path || !*path) return;
    testPadFile = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    testPadDevice = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 8, 0);
    // Held open here, so it stays plugged in whatever the game opens and closes.
    if (testPadDevice >= 0) testPad = SDL_JoystickOpen(testPadDevice);
    if (testPadFile < 0 || !testPad) fprintf(stderr, "%s: no test pad: %s\n", program_invocation_short_name, path);
}

void SdlDetachTestPad() {
    if (testPad) SDL_JoystickClose(testPad);
    if (testPadDevice >= 0) SDL_JoystickDetachVirtual(testPadDevice);
    if (testPadFile >= 0) close(testPadFile);
    testPad = nullptr;
    testPadDevice = testPadFile = -1;
}

void SdlPumpTestPad() { PumpTestPad(); }

bool SdlOpenJoystick(int index) {
    if (index < 0 || index > 1) return false;
    SdlCloseJoystick(index);
    if (index >= SDL_NumJoysticks()) {
        sdl.lastError = "no joystick " + std::to_string(index);
        return false;
    }
    Stick &s = sticks[index];
    if (SDL_IsGameController(index)) s.controller = SDL_GameControllerOpen(index);
    if (!s.controller) s.joystick = SDL_JoystickOpen(index);
    if (!s.controller && !s.joystick) {
        SdlFail("joystick refused");
        return false;
    }
    return true;
}

void SdlCloseJoystick(int index) {
    if (index < 0 || index > 1) return;
    Stick &s = sticks[index];
    if (s.controller) SDL_GameControllerClose(s.controller);
    if (s.joystick) SDL_JoystickClose(s.joystick);
    s.controller = nullptr;
    s.joystick = nullptr;
    s.taps.latch.Clear();
}

// A controller speaks through both its own events and its joystick's: each
// stick listens to the one it is read by.
void SdlNoteJoystickPress(const SDL_Event &e) {
    for (Stick &s : sticks) {
        if (e.type == SDL_CONTROLLERBUTTONDOWN && s.controller && e.cbutton.which == InstanceOf(s)) {
            for (int i = 0; i < kButtonOrderCount; i++)
                if (e.cbutton.button == kButtonOrder[i]) s.taps.latch.Press(i);
        }
        if (e.type == SDL_JOYBUTTONDOWN && s.joystick && e.jbutton.which == InstanceOf(s))
            s.taps.latch.Press(e.jbutton.button);
    }
}

void SdlEndJoystickFrame() {
    for (Stick &s : sticks) s.taps.latch.EndFrame();
}

void SdlCloseAllJoysticks() {
    SdlCloseJoystick(0);
    SdlCloseJoystick(1);
}

JoystickReading SdlReadJoystick(int index) {
    PumpTestPad();
    JoystickReading r;
    if (index < 0 || index > 1) return r;
    Stick &s = sticks[index];
    if (s.controller) {
        if (!SDL_GameControllerGetAttached(s.controller)) return r;
        SDL_GameControllerUpdate();
        SDL_GameController *c = s.controller;
        r.x = EngineAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX));
        r.y = EngineAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
        // The d-pad steers too, as a stick pushed to its stop.
        if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) r.x = 0;
        if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) r.x = 65535;
        if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP)) r.y = 0;
        if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) r.y = 65535;
        for (int i = 0; i < kButtonOrderCount; i++)
            if (SDL_GameControllerGetButton(c, kButtonOrder[i])) r.buttons |= 1u << i;
        r.buttons = s.taps.Down(r.buttons);
        r.ok = true;
        return r;
    }
    if (s.joystick) {
        if (!SDL_JoystickGetAttached(s.joystick)) return r;
        SDL_JoystickUpdate();
        if (SDL_JoystickNumAxes(s.joystick) >= 2) {
            r.x = EngineAxis(SDL_JoystickGetAxis(s.joystick, 0));
            r.y = EngineAxis(SDL_JoystickGetAxis(s.joystick, 1));
        }
        int buttons = SDL_JoystickNumButtons(s.joystick);
        for (int i = 0; i < buttons && i < 32; i++)
            if (SDL_JoystickGetButton(s.joystick, i)) r.buttons |= 1u << i;
        r.buttons = s.taps.Down(r.buttons);
        r.ok = true;
    }
    return r;
}

bool SdlStickPastHalf(int index) {
    if (index < 0 || index > 1) return false;
    const Stick &s = sticks[index];
    int x = 0, y = 0;
    if (s.controller && SDL_GameControllerGetAttached(s.controller)) {
        x = SDL_GameControllerGetAxis(s.controller, SDL_CONTROLLER_AXIS_LEFTX);
        y = SDL_GameControllerGetAxis(s.controller, SDL_CONTROLLER_AXIS_LEFTY);
    } else if (s.joystick && SDL_JoystickGetAttached(s.joystick) && SDL_JoystickNumAxes(s.joystick) >= 2) {
        x = SDL_JoystickGetAxis(s.joystick, 0);
        y = SDL_JoystickGetAxis(s.joystick, 1);
    }
    return x < -16384 || x > 16384 || y < -16384 || y > 16384;
}

namespace {

// The default device of the driver that is up, started at once; false leaves it closed.
bool OpenDevice(AudioMixCallback callback, void *user, int samples, int *rate) {
    mixCallback = callback;
    mixUser = user;
    SDL_AudioSpec want = {}, have = {};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(samples);
    want.callback = AudioTrampoline;
    // No changes allowed: SDL converts to whatever the device really runs at.
    audioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audioDevice == 0) {
        mixCallback = nullptr;
        mixUser = nullptr;
        return false;
    }
    if (rate) *rate = have.freq;
    SDL_PauseAudioDevice(audioDevice, 0);
    return true;
}

}  // namespace

bool SdlOpenAudio(AudioMixCallback callback, void *user, int *rate) {
    SdlCloseAudio();
    // Everything from the start of the audio subsystem to its end after a refusal.
    QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SdlFail("no audio");
        SayNoDevice();
        return false;
    }
    if (!OpenDevice(callback, user, 1024, rate)) {
        SdlFail("no audio device");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SayNoDevice();
        return false;
    }
    return true;
}

// The dummy driver waits one callback's length between callbacks, in whole
// milliseconds: 882 frames are exactly 20 ms at 44.1 kHz, so it keeps a card's pace.
bool SdlOpenSilentAudio(AudioMixCallback callback, void *user, int *rate) {
    SdlCloseAudio();
    // By name, whatever SDL_AUDIODRIVER says: the driver asked for is the one that failed.
    if (SDL_AudioInit("dummy") != 0) {
        SdlFail("no silent audio");
        return false;
    }
    if (!OpenDevice(callback, user, 882, rate)) {
        SdlFail("no silent audio device");
        SDL_AudioQuit();
        return false;
    }
    dummyDriver = true;
    return true;
}

void SdlCloseAudio() {
    if (audioDevice == 0) return;
    SDL_CloseAudioDevice(audioDevice);
    audioDevice = 0;
    mixCallback = nullptr;
    mixUser = nullptr;
    if (dummyDriver)
        SDL_AudioQuit();  // started without the subsystem's count
    else
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    dummyDriver = false;
}

void SdlLockAudio() {
    if (audioDevice) SDL_LockAudioDevice(audioDevice);
}

void SdlUnlockAudio() {
    if (audioDevice) SDL_UnlockAudioDevice(audioDevice);
}

// Without the right to raise it (no rtkit, no RLIMIT_NICE) the thread simply stays as it is.
void SdlRaiseThreadPriority() { SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH); }
