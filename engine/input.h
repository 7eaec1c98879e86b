// Keyboard, mouse and joystick, all polled: each call reads the device as it is now.
// Keys are named by ids 0..92 (the table below); the mouse is in pixels of the
// 800 x 600 picture, wherever the window shows it.
#pragma once

#include <cstdint>

enum KeyId : uint8_t {
    KeyLeft = 0,
    KeyUp = 1,
    KeyDown = 2,
    KeyRight = 3,
    KeySpace = 4,
    KeyLeftShift = 5,
    KeyRightShift = 6,
    KeyReturn = 7,
    KeyRightControl = 8,
    KeyLeftControl = 9,
    KeyF1 = 10,  // F1..F12 = 10..21
    KeyBackspace = 22,
    KeyTab = 23,
    KeyEscape = 24,
    KeyA = 25,     // A..Z = 25..50
    Key0 = 51,     // 0..9 = 51..60
    KeyPad0 = 61,  // keypad 0..9 = 61..70
    KeyPadMultiply = 71,
    KeyPadAdd = 72,
    KeyPadSubtract = 73,
    KeyPadDecimal = 74,
    KeyPadDivide = 75,
    KeyClear = 76,
    KeyAlt = 77,
    KeyLeftSystem = 78,
    KeyRightSystem = 79,
    KeyNumLock = 80,
    KeyScrollLock = 81,
    KeySemicolon = 82,
    KeyEquals = 83,
    KeyComma = 84,
    KeyMinus = 85,
    KeyPeriod = 86,
    KeySlash = 87,
    KeyBackQuote = 88,
    KeyLeftBracket = 89,
    KeyBackslash = 90,
    KeyRightBracket = 91,
    KeyApostrophe = 92,
};
constexpr int kKeyCount = 93;

constexpr uint8_t KeyLetter(char upper) { return static_cast<uint8_t>(KeyA + (upper - 'A')); }  // 'A'..'Z'
constexpr uint8_t KeyDigit(int digit) { return static_cast<uint8_t>(Key0 + digit); }            // 0..9

// One row per key id. Keys are named by USB HID usage code (US positions);
// a letter row is looked up through the keyboard layout when it is tested.
struct KeyRow {
    uint8_t id;
    char letter;  // 'A'..'Z', or 0
    uint16_t scancode;
    uint16_t alternate;  // the other shift/control/alt/..., or 0
};
extern const KeyRow kKeyTable[kKeyCount];

class GameWindow;
void InitInput(const GameWindow *window = nullptr);  // called by GameWindow::Create
bool IsKeyDown(uint8_t id);                          // false for ids >= 93
void WaitKeyReleased(uint8_t id);                    // also ends when the window is asked to close
void WaitWhile(bool (*held)());                      // the same for any input, e.g. a fire test
void EndInputFrame();                                // taps read go (platform/taps.h); a replay marks the frame

int GetMouseX();  // picture pixels; may lie outside 0..799
int GetMouseY();
bool IsMouseButtonDown();             // the left button
void SetMousePosition(int x, int y);  // picture pixels
void ShowMouseCursor();
void HideMouseCursor();

// Input the program feeds in itself (an autopilot), read as the devices are. Beside
// them, or alone: then the game reads only what is fed in, and what a person does
// shows only in PersonPresses and GetPersonMouse.
void StartFedInput(bool alone);
void StopFedInput();  // every fed key and the button let go; the devices again
void FeedKey(uint8_t id, bool down);
void FeedMouse(int x, int y);  // picture pixels
void FeedMouseButton(bool down);
void FeedClick(uint32_t holdMs);      // the left button down, up holdMs later even in a wait without frames
uint32_t PersonPresses();             // keys, clicks, pad buttons and stick pushes a person made so far
void GetPersonMouse(int *x, int *y);  // picture pixels

bool CaptureJoystick(int8_t n);  // n = 0 or 1; true: captured
void ReleaseJoystick(int8_t n);
bool IsJoystickLeft(int8_t n);  // only a stick pushed to its stop counts
bool IsJoystickRight(int8_t n);
bool IsJoystickUp(int8_t n);
bool IsJoystickDown(int8_t n);
bool IsJoystickButtonDown(int8_t n, uint32_t mask);  // button 1 = mask 1, button 2 = mask 2, ...
