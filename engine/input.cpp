// Polled input. Keys are tested against the back end's live key state, which the
// window's event pump keeps fresh; the back end also holds a press let go before
// anything looked, for the rest of that frame (platform/taps.h).
#include "input.h"

#include "graphic.h"
#include "platform/platform.h"
#include "replay.h"
#include "window.h"

namespace {

// USB HID usage codes of the keys we name (the numbering SDL's scancodes use).
constexpr uint16_t HidA = 4, Hid1 = 30, Hid0 = 39, HidReturn = 40, HidEscape = 41;
constexpr uint16_t HidBackspace = 42, HidTab = 43, HidSpace = 44, HidMinus = 45, HidEquals = 46;
constexpr uint16_t HidLeftBracket = 47, HidRightBracket = 48, HidBackslash = 49, HidSemicolon = 51;
constexpr uint16_t HidApostrophe = 52, HidGrave = 53, HidComma = 54, HidPeriod = 55, HidSlash = 56;
constexpr uint16_t HidF1 = 58, HidScrollLock = 71, HidRight = 79, HidLeft = 80, HidDown = 81;
constexpr uint16_t HidUp = 82, HidNumLock = 83, HidPadDivide = 84, HidPadMultiply = 85;
constexpr uint16_t HidPadMinus = 86, HidPadPlus = 87, HidPad1 = 89, HidPad0 = 98;
constexpr uint16_t HidPadPeriod = 99, HidClear = 156, HidLeftCtrl = 224, HidLeftShift = 225;
constexpr uint16_t HidLeftAlt = 226, HidLeftGui = 227, HidRightCtrl = 228, HidRightShift = 229;
constexpr uint16_t HidRightAlt = 230, HidRightGui = 231;

// Digits 1..9 come before 0 in HID order; the key ids run 0..9.
constexpr uint16_t DigitCode(int d) { return d == 0 ? Hid0 : static_cast<uint16_t>(Hid1 + d - 1); }
constexpr uint16_t PadCode(int d) { return d == 0 ? HidPad0 : static_cast<uint16_t>(HidPad1 + d - 1); }
constexpr uint16_t LetterCode(char c) { return static_cast<uint16_t>(HidA + (c - 'A')); }
constexpr uint16_t FCode(int n) { return static_cast<uint16_t>(HidF1 + n - 1); }

bool joystickCaptured[2];

bool IsValidJoystick(int8_t n) { return n == 0 || n == 1; }

bool IsScancodeDown(int code) { return code > 0 && platform && platform->IsScancodeDown(code); }

// Pad n's answer at one of its 36 replay bits (4 directions, 32 buttons).
bool PadAnswer(int8_t n, int bit, bool live) {
    return IsValidJoystick(n) ? ReplayBit(kReplayPadBits + n * 36 + bit, live) : live;
}

JoystickReading ReadCaptured(int8_t n) {
    if (!IsValidJoystick(n) || !joystickCaptured[n] || !platform) return JoystickReading();
    JoystickReading r = platform->ReadJoystick(n);
    return r.ok ? r : JoystickReading();
}

// Screen size of the picture the mouse is mapped into.
void PictureSize(int *w, int *h) {
    *w = Picture::GetScreenWidth() > 0 ? Picture::GetScreenWidth() : 800;
    *h = Picture::GetScreenHeight() > 0 ? Picture::GetScreenHeight() : 600;
}

// Rounds toward minus infinity, so positions left of or above the picture stay
// negative both ways instead of folding onto its first row or column.
long long FloorDiv(long long a, long long b) {
    long long q = a / b;
    return a % b != 0 && (a < 0) != (b < 0) ? q - 1 : q;
}

// Window coordinate v in a span [origin, origin + span) mapped onto 0..size.
int MapIntoPicture(int v, int origin, int span, int size) {
    if (span <= 0) return v - origin;
    return static_cast<int>(FloorDiv(static_cast<long long>(v - origin) * size, span));
}

int MapIntoWindow(int v, int origin, int span, int size) {
    if (size <= 0) return v + origin;
    // The centre of the window pixels that show picture pixel v.
    return origin + static_cast<int>(FloorDiv(static_cast<long long>(v) * span + span / 2, size));
}

// The pointer in picture pixels, and the left button.
void ReadMouse(int *pictureX, int *pictureY, bool *leftDown) {
    int x = 0, y = 0, w, h;
    bool down = false;
    if (platform) platform->GetMouse(&x, &y, &down);
    PictureSize(&w, &h);
    PictureRect r = GetPictureRect();
    // Kept in picture pixels: a replay plays the same in any window size.
    int px = MapIntoPicture(x, r.x, r.w, w), py = MapIntoPicture(y, r.y, r.h, h);
    ReplayMouse(&px, &py, &down);
    if (pictureX) *pictureX = px;
    if (pictureY) *pictureY = py;
    if (leftDown) *leftDown = down;
}

}  // namespace

const KeyRow kKeyTable[kKeyCount] = {
    {0, 0, HidLeft, 0},
    {1, 0, HidUp, 0},
    {2, 0, HidDown, 0},
    {3, 0, HidRight, 0},
    {4, 0, HidSpace, 0},
    {5, 0, HidLeftShift, HidRightShift},  // either shift, as the layout translation merges them
    {6, 0, HidRightShift, HidLeftShift},
    {7, 0, HidReturn, 0},
    {8, 0, HidRightCtrl, HidLeftCtrl},  // either control
    {9, 0, HidLeftCtrl, HidRightCtrl},
    {10, 0, FCode(1), 0},
    {11, 0, FCode(2), 0},
    {12, 0, FCode(3), 0},
    {13, 0, FCode(4), 0},
    {14, 0, FCode(5), 0},
    {15, 0, FCode(6), 0},
    {16, 0, FCode(7), 0},
    {17, 0, FCode(8), 0},
    {18, 0, FCode(9), 0},
    {19, 0, FCode(10), 0},
    {20, 0, FCode(11), 0},
    {21, 0, FCode(12), 0},
    {22, 0, HidBackspace, 0},
    {23, 0, HidTab, 0},
    {24, 0, HidEscape, 0},
    {25, 'A', LetterCode('A'), 0},
    {26, 'B', LetterCode('B'), 0},
    {27, 'C', LetterCode('C'), 0},
    {28, 'D', LetterCode('D'), 0},
    {29, 'E', LetterCode('E'), 0},
    {30, 'F', LetterCode('F'), 0},
    {31, 'G', LetterCode('G'), 0},
    {32, 'H', LetterCode('H'), 0},
    {33, 'I', LetterCode('I'), 0},
    {34, 'J', LetterCode('J'), 0},
    {35, 'K', LetterCode('K'), 0},
    {36, 'L', LetterCode('L'), 0},
    {37, 'M', LetterCode('M'), 0},
    {38, 'N', LetterCode('N'), 0},
    {39, 'O', LetterCode('O'), 0},
    {40, 'P', LetterCode('P'), 0},
    {41, 'Q', LetterCode('Q'), 0},
    {42, 'R', LetterCode('R'), 0},
    {43, 'S', LetterCode('S'), 0},
    {44, 'T', LetterCode('T'), 0},
    {45, 'U', LetterCode('U'), 0},
    {46, 'V', LetterCode('V'), 0},
    {47, 'W', LetterCode('W'), 0},
    {48, 'X', LetterCode('X'), 0},
    {49, 'Y', LetterCode('Y'), 0},
    {50, 'Z', LetterCode('Z'), 0},
    {51, 0, DigitCode(0), 0},
    {52, 0, DigitCode(1), 0},
    {53, 0, DigitCode(2), 0},
    {54, 0, DigitCode(3), 0},
    {55, 0, DigitCode(4), 0},
    {56, 0, DigitCode(5), 0},
    {57, 0, DigitCode(6), 0},
    {58, 0, DigitCode(7), 0},
    {59, 0, DigitCode(8), 0},
    {60, 0, DigitCode(9), 0},
    {61, 0, PadCode(0), 0},
    {62, 0, PadCode(1), 0},
    {63, 0, PadCode(2), 0},
    {64, 0, PadCode(3), 0},
    {65, 0, PadCode(4), 0},
    {66, 0, PadCode(5), 0},
    {67, 0, PadCode(6), 0},
    {68, 0, PadCode(7), 0},
    {69, 0, PadCode(8), 0},
    {70, 0, PadCode(9), 0},
    {71, 0, HidPadMultiply, 0},
    {72, 0, HidPadPlus, 0},
    {73, 0, HidPadMinus, 0},
    {74, 0, HidPadPeriod, 0},
    {75, 0, HidPadDivide, 0},
    {76, 0, HidClear, 0},
    {77, 0, HidLeftAlt, HidRightAlt},  // one alt code covers both keys
    {78, 0, HidLeftGui, 0},
    {79, 0, HidRightGui, 0},
    {80, 0, HidNumLock, 0},
    {81, 0, HidScrollLock, 0},
    {82, 0, HidSemicolon, 0},
    {83, 0, HidEquals, 0},
    {84, 0, HidComma, 0},
    {85, 0, HidMinus, 0},
    {86, 0, HidPeriod, 0},
    {87, 0, HidSlash, 0},
    {88, 0, HidGrave, 0},
    {89, 0, HidLeftBracket, 0},
    {90, 0, HidBackslash, 0},
    {91, 0, HidRightBracket, 0},
    {92, 0, HidApostrophe, 0},
};

void InitInput(const GameWindow *) { joystickCaptured[0] = joystickCaptured[1] = false; }

namespace {

// Letters follow the layout: the key that types the letter, wherever it sits.
int MainScancode(const KeyRow &row) {
    int code = row.scancode;
    if (row.letter && platform) {
        int mapped = platform->ScancodeForLetter(row.letter);
        if (mapped > 0) code = mapped;
    }
    return code;
}

}  // namespace

bool IsKeyDown(uint8_t id) {
    if (id >= kKeyCount) return false;
    const KeyRow &row = kKeyTable[id];
    return ReplayBit(kReplayKeyBits + id, IsScancodeDown(MainScancode(row)) || IsScancodeDown(row.alternate));
}

void EndInputFrame() {
    if (!platform) return;
    if (platform->EndInputFrame) platform->EndInputFrame();
    ReplayFrameEnd(platform->PressCount ? platform->PressCount() : 0);
}

namespace {

// Pumps the window and sleeps about 1 ms a pass, so a wait costs no core. Each
// pass is an input frame of its own: the tap that began the wait reads once.
template <typename Held>
void WaitOut(Held held) {
    for (;;) {
        EndInputFrame();
        ProcessEvents();
        if (!held() || IsQuitRequested()) return;
        if (platform) platform->Delay(1);
    }
}

}  // namespace

void WaitKeyReleased(uint8_t id) {
    WaitOut([id] { return IsKeyDown(id); });
}

void WaitWhile(bool (*held)()) {
    if (held) WaitOut(held);
}

int GetMouseX() {
    int x = 0;
    ReadMouse(&x, nullptr, nullptr);
    return x;
}

int GetMouseY() {
    int y = 0;
    ReadMouse(nullptr, &y, nullptr);
    return y;
}

bool IsMouseButtonDown() {
    bool down = false;
    ReadMouse(nullptr, nullptr, &down);
    return down;
}

void SetMousePosition(int x, int y) {
    if (!platform) return;
    int w, h;
    PictureSize(&w, &h);
    PictureRect r = GetPictureRect();
    platform->WarpMouse(MapIntoWindow(x, r.x, r.w, w), MapIntoWindow(y, r.y, r.h, h));
}

void ShowMouseCursor() {
    if (platform) platform->ShowCursor(true);
}

void HideMouseCursor() {
    if (platform) platform->ShowCursor(false);
}

void StartFedInput(bool alone) {
    if (platform) platform->SetInjectMode(alone ? InjectMode::Only : InjectMode::Beside);
}

void StopFedInput() {
    if (platform) platform->SetInjectMode(InjectMode::Off);
}

void FeedKey(uint8_t id, bool down) {
    if (id < kKeyCount && platform) platform->InjectKey(MainScancode(kKeyTable[id]), down);
}

void FeedMouse(int x, int y) {
    if (!platform) return;
    int w, h;
    PictureSize(&w, &h);
    PictureRect r = GetPictureRect();
    platform->InjectMouse(MapIntoWindow(x, r.x, r.w, w), MapIntoWindow(y, r.y, r.h, h));
}

void FeedMouseButton(bool down) {
    if (platform) platform->InjectButton(down);
}

void FeedClick(uint32_t holdMs) {
    if (platform) platform->InjectClick(holdMs);
}

uint32_t PersonPresses() { return platform ? platform->ReadPersonInput().presses : 0; }

void GetPersonMouse(int *x, int *y) {
    PersonInput person = platform ? platform->ReadPersonInput() : PersonInput();
    int w, h;
    PictureSize(&w, &h);
    PictureRect r = GetPictureRect();
    if (x) *x = MapIntoPicture(person.mouseX, r.x, r.w, w);
    if (y) *y = MapIntoPicture(person.mouseY, r.y, r.h, h);
}

bool CaptureJoystick(int8_t n) {
    if (!IsValidJoystick(n)) return false;
    ReleaseJoystick(n);
    if (platform && platform->OpenJoystick(n)) joystickCaptured[n] = true;
    return joystickCaptured[n];
}

void ReleaseJoystick(int8_t n) {
    if (!IsValidJoystick(n)) return;
    if (joystickCaptured[n] && platform) platform->CloseJoystick(n);
    joystickCaptured[n] = false;
}

// A stick counts only when pushed to its stop; everything between reads as centred.
// A replay keeps what the game saw, not the stick's jitter.
bool IsJoystickLeft(int8_t n) {
    JoystickReading r = ReadCaptured(n);
    return PadAnswer(n, 0, r.ok && r.x <= 10);
}
bool IsJoystickRight(int8_t n) {
    JoystickReading r = ReadCaptured(n);
    return PadAnswer(n, 1, r.ok && r.x > 65500);
}
bool IsJoystickUp(int8_t n) {
    JoystickReading r = ReadCaptured(n);
    return PadAnswer(n, 2, r.ok && r.y <= 10);
}
bool IsJoystickDown(int8_t n) {
    JoystickReading r = ReadCaptured(n);
    return PadAnswer(n, 3, r.ok && r.y > 65500);
}

bool IsJoystickButtonDown(int8_t n, uint32_t mask) {
    if (mask == 0) return false;
    JoystickReading r = ReadCaptured(n);
    return PadAnswer(n, 4 + __builtin_ctz(mask), r.ok && (r.buttons & mask) != 0);
}
