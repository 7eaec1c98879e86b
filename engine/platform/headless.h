// Controls of the headless back end, for tests, the simulator and benchmarks.
// The back end renders real pixels through OSMesa, keeps a virtual millisecond clock
// that moves only when the program waits (Delay), and answers everything a person
// would answer (launcher, message boxes) from its settings, recording what was asked.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <string>
#include <vector>

void HeadlessReset();                                  // clock 0, no input, nothing recorded
void HeadlessSetClock(uint32_t ms);
uint32_t HeadlessClock();
int HeadlessFlipCount();                               // buffer swaps so far

void HeadlessSetGLString(unsigned name, const char *value); // nullptr: the driver's own
void HeadlessSetDisplayAvailable(bool available);      // false: OpenWindow gives NoWindow
void HeadlessSetAudioAvailable(bool available);        // false: OpenAudio fails

// Input, as the script or a test sets it.
void HeadlessSetKey(int scancode, bool down);
void HeadlessSetMouse(int x, int y);
void HeadlessSetMouseButton(bool down);
void HeadlessSetJoystick(int index, bool attached, uint16_t x, uint16_t y, uint32_t buttons);
void HeadlessPushEvent(PlatformEventType type);        // e.g. Quit, FocusLost

// Script: one event a line, "FRAME what ...", applied when that frame is reached.
bool HeadlessLoadScript(const char *path);             // false: unreadable; see LastError
bool HeadlessParseScript(const char *text, std::string *error);

// Launcher: the answer and, on Play, the boxes (negative = keep what was shown).
void HeadlessSetLauncherAnswer(LauncherAnswer answer, int fullScreen, int useGamepad);

// Called after every swap with the flip number (1 for the first).
void HeadlessSetFlipHook(void (*hook)(int flip, void *user), void *user);
bool HeadlessSaveFramePng(const char *path);           // the window's current pixels
bool HeadlessReadFrame(std::vector<uint8_t> *rgb, int *w, int *h); // rows top-down

// Audio: mixes frames through the callback OpenAudio registered (silence if none).
int HeadlessPullAudio(int16_t *stereoOut, int frames);

// What a person would have seen.
const std::vector<std::string> &HeadlessMessageBoxes(); // "caption: text"
const std::vector<std::string> &HeadlessOpenedDocuments();
int HeadlessLauncherRuns();
void HeadlessSetTrace(bool on);                        // one line per event on stdout
