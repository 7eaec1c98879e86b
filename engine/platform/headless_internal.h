// State shared by the headless back end's files; nothing outside them includes it.
#pragma once

#include "platform/headless.h"
#include "platform/taps.h"

#include <atomic>
#include <deque>
#include <string>
#include <vector>

struct HeadlessJoystick {
    bool attached = false;
    bool opened = false;
    uint16_t x = 32768;
    uint16_t y = 32768;
    uint32_t buttons = 0;
};

enum class ScriptAction {
    KeyDown,
    KeyUp,
    Mouse,
    ButtonDown,
    ButtonUp,
    JoyAxisX,
    JoyAxisY,
    JoyButtonDown,
    JoyButtonUp,
    JoyAttach,
    JoyDetach,
    Close,
    FocusLost,
    FocusGained,
};

struct ScriptEvent {
    int frame = 0;
    ScriptAction action = ScriptAction::Close;
    int a = 0;  // scancode, x, joystick index
    int b = 0;  // y, axis value, button number
};

constexpr int kScancodeCount = 512;

// The virtual clock may be read from any thread, like a real one; it only
// moves on the thread that waits.
struct VirtualMs {
    std::atomic<uint64_t> ms{0};
    VirtualMs() = default;
    VirtualMs(const VirtualMs &other) : ms(other.ms.load(std::memory_order_relaxed)) {}
    VirtualMs &operator=(const VirtualMs &other) { return *this = (uint64_t)other; }
    VirtualMs &operator=(uint64_t value) {
        ms.store(value, std::memory_order_relaxed);
        return *this;
    }
    VirtualMs &operator+=(uint64_t delta) {
        ms.fetch_add(delta, std::memory_order_relaxed);
        return *this;
    }
    operator uint64_t() const { return ms.load(std::memory_order_relaxed); }
};

// Everything HeadlessReset puts back (the audio lock lives beside it).
struct HeadlessState {
    VirtualMs clockMs;
    uint32_t presses = 0;  // keys, the button and pad buttons newly down
    uint64_t lastFlipMs = 0;
    int flips = 0;
    int repeats = 0;          // of the flips, frames that kept the last picture
    int frameAtLastFlip = 0;  // the script's frame number when the last swap happened

    bool displayAvailable = true;
    WindowResult windowFailure = WindowResult::Ok;
    int desktopW = 0, desktopH = 0;
    bool windowOpen = false;
    bool fullScreen = false;
    int width = 0, height = 0;
    bool cursorVisible = true;
    std::string glOverride[4];  // vendor, renderer, version, extensions
    bool glOverridden[4] = {};

    bool keys[kScancodeCount] = {};
    int mouseX = 0, mouseY = 0;
    bool mouseDown = false;
    HeadlessJoystick joysticks[2];
    TapLatch<kScancodeCount> keyTaps;
    TapLatch<1> buttonTaps;
    ButtonTaps joystickTaps[2];
    std::deque<PlatformEvent> events;

    std::vector<ScriptEvent> script;
    size_t scriptNext = 0;
    int closeFrame = -1;

    bool audioAvailable = true;
    bool silentAudioAvailable = true;
    bool audioSilent = false;  // the open device is the silent one: its mix goes nowhere
    AudioMixCallback audioCallback = nullptr;
    void *audioUser = nullptr;
    bool audioFollowsClock = false;
    uint64_t audioFramesPlayed = 0;  // by the clock, since audio followed it
    int audioPeak = 0;               // loudest sample played to the clock
    void (*audioTap)(const int16_t *stereo, int frames, void *user) = nullptr;
    void *audioTapUser = nullptr;

    LauncherAnswer launcherAnswer = LauncherAnswer::Play;
    int launcherFullScreen = -1;
    int launcherGamepad = -1;
    int launcherHelpPresses = 0;
    int launcherRuns = 0;

    std::vector<std::string> messageBoxes;
    std::vector<std::string> documents;
    std::vector<std::string> log;
    std::vector<std::pair<std::string, std::string>> facts;
    bool trace = false;
    std::string programFolder;
    std::string lastError;

    void (*flipHook)(int flip, void *user) = nullptr;
    void *flipHookUser = nullptr;
};

extern HeadlessState headless;

void HeadlessNote(const std::string &line);  // records it, and prints it when tracing
void HeadlessApplyScript();                  // applies the events now due
void HeadlessApplyEvent(const ScriptEvent &ev);
void HeadlessCloseGL();  // destroys the OSMesa context and its buffer
