// Controls of the headless back end, for tests, the simulator and benchmarks.
// The back end renders real pixels through OSMesa, keeps a virtual millisecond clock
// that moves only when the program waits (Delay), and answers everything a person
// would answer (launcher, message boxes) from its settings, recording what was asked.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

constexpr int kHeadlessFramePeriodMs = 14;  // the engine's frame cap: one frame per 14 ms
constexpr int kHeadlessAudioRate = 44100;

void HeadlessReset();                // clock 0, no input, nothing recorded, window closed
void HeadlessSetClock(uint32_t ms);  // a jump, not time passing: skips no frames
uint32_t HeadlessClock();
int HeadlessFlipCount();     // frames shown so far: swaps and repeats
int HeadlessRepeatCount();   // of those, frames that kept the last picture
int HeadlessCurrentFrame();  // the script's frame: each swap and each 14 ms without one

void HeadlessSetGLString(unsigned name, const char *value);  // nullptr: the driver's own
void HeadlessSetDisplayAvailable(bool available);            // false: OpenWindow gives NoWindow
void HeadlessSetWindowFailure(
    WindowResult result);                   // NoWindow: none opens; the others: it opens without GL; Ok: no failure
void HeadlessSetDesktopSize(int w, int h);  // full-screen windows take this size; 0: the asked size
void HeadlessSetAudioAvailable(bool available);        // false: OpenAudio fails (OpenSilentAudio still opens)
void HeadlessSetSilentAudioAvailable(bool available);  // false: OpenSilentAudio fails too
bool HeadlessWindowFullScreen();
bool HeadlessCursorVisible();

// Input, as the script or a test sets it.
void HeadlessSetKey(int scancode, bool down);
void HeadlessSetMouse(int x, int y);
void HeadlessSetMouseButton(bool down);
void HeadlessSetJoystick(int index, bool attached, uint16_t x, uint16_t y, uint32_t buttons);
void HeadlessPushEvent(PlatformEventType type);  // e.g. Quit, FocusLost

// Script: one event a line, "FRAME what ...", applied when that frame is reached
// (see HeadlessCurrentFrame), whenever the program reads input or events.
bool HeadlessLoadScript(const char *path);                       // false: unreadable or bad; see LastError
bool HeadlessParseScript(const char *text, std::string *error);  // false: the script stays as it was
bool HeadlessAddScript(const char *text, std::string *error);    // more events beside what is still to come
int HeadlessScancodeForName(const char *name);                   // "SPACE" -> 44; -1: unknown
void HeadlessSetCloseFrame(int frame);  // from that frame on the window is asked to close once; -1: never

// Launcher: the answer and, on Play, the boxes (negative = keep what was shown).
void HeadlessSetLauncherAnswer(LauncherAnswer answer, int fullScreen, int useGamepad);
void HeadlessSetLauncherHelpPresses(int presses);  // "Help" pressed this many times before the answer

// Called after every swap with the flip number (1 for the first).
void HeadlessSetFlipHook(void (*hook)(int flip, void *user), void *user);
bool HeadlessSaveFramePng(const char *path);                               // the window's current pixels
bool HeadlessReadFrame(std::vector<uint8_t> *rgb, int *w, int *h);         // rows top-down, 3 bytes a pixel
bool HeadlessSavePng(const char *path, const uint8_t *rgb, int w, int h);  // rows top-down RGB

// Audio: mixes frames through the callback OpenAudio registered (silence if none);
// the silent device mixes them alike and gives out silence.
int HeadlessPullAudio(int16_t *stereoOut, int frames);
// On: every Delay also plays what a device would have in that time, so sounds end
// and streams refill as the virtual clock runs (the simulator). Off: tests pull.
void HeadlessSetAudioFollowsClock(bool on);
int HeadlessAudioPeak();  // loudest sample played to the clock so far
// Hands every block played to the clock to the tap as well (the simulator's --audio-out).
void HeadlessSetAudioTap(void (*tap)(const int16_t *stereo, int frames, void *user), void *user);

// What a person would have seen.
const std::vector<std::string> &HeadlessMessageBoxes();  // "caption: text"
const std::vector<std::string> &HeadlessOpenedDocuments();
const std::vector<std::string> &HeadlessLog();  // every traced line, tracing on or off
void HeadlessClearLog();                        // forgets them (long runs keep memory flat)
int HeadlessLauncherRuns();
void HeadlessSetTrace(bool on);  // one line per event on stdout: "trace: ..."

// The simulator's summary: facts the program reports, printed in the order first set.
void HeadlessSetFact(const char *key, const char *value);
const std::vector<std::pair<std::string, std::string>> &HeadlessFacts();

// GetExecutablePath then gives DIR/talvane-sim, so the program folder is DIR; nullptr: the real one.
void HeadlessSetProgramFolder(const char *dir);
