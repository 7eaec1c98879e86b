// Scripted input: "FRAME what ..." lines, parsed once and applied in frame order
// whenever the program reads input or events. The current frame also moves with
// the clock, so a loop that waits without flipping still reaches its events.
#include "platform/headless_internal.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

// Turns text lines into ScriptEvent records and plays them into the shared headless state as
// frames pass. ParseEvents splits and sorts the lines, with ParseAction and ParseInt checking the
// words; HeadlessParseScript then replaces the pending script, while HeadlessAddScript merges into
// it. HeadlessApplyScript walks headless.script from headless.scriptNext up to the current frame
// and hands what is due to HeadlessApplyEvent. That walk relies on the list being sorted by frame,
// and on the index being reset whenever the list is replaced. The ranges checked while parsing are
// what HeadlessApplyEvent's casts and shifts depend on.
struct KeyName {
    const char *name;
    int scancode;  // USB HID usage code
};

// The key ids' names, in key-id order, then a few spellings of our own.
static const KeyName kKeyNames[] = {
    {"LEFT", 80},       {"UP", 82},
    {"DOWN", 81},       {"RIGHT", 79},
    {"SPACE", 44},      {"LSHIFT", 225},
    {"RSHIFT", 229},    {"RETURN", 40},
    {"RCTRL", 228},     {"LCTRL", 224},
    {"F1", 58},         {"F2", 59},
    {"F3", 60},         {"F4", 61},
    {"F5", 62},         {"F6", 63},
    {"F7", 64},         {"F8", 65},
    {"F9", 66},         {"F10", 67},
    {"F11", 68},        {"F12", 69},
    {"BACKSPACE", 42},  {"TAB", 43},
    {"ESCAPE", 41},     {"A", 4},
    {"B", 5},           {"C", 6},
    {"D", 7},           {"E", 8},
    {"F", 9},           {"G", 10},
    {"H", 11},          {"I", 12},
    {"J", 13},          {"K", 14},
    {"L", 15},          {"M", 16},
    {"N", 17},          {"O", 18},
    {"P", 19},          {"Q", 20},
    {"R", 21},          {"S", 22},
    {"T", 23},          {"U", 24},
    {"V", 25},          {"W", 26},
    {"X", 27},          {"Y", 28},
    {"Z", 29},          {"0", 39},
    {"1", 30},          {"2", 31},
    {"3", 32},          {"4", 33},
    {"5", 34},          {"6", 35},
    {"7", 36},          {"8", 37},
    {"9", 38},          {"KP0", 98},
    {"KP1", 89},        {"KP2", 90},
    {"KP3", 91},        {"KP4", 92},
    {"KP5", 93},        {"KP6", 94},
    {"KP7", 95},        {"KP8", 96},
    {"KP9", 97},        {"KP_MULTIPLY", 85},
    {"KP_ADD", 87},     {"KP_SUBTRACT", 86},
    {"KP_DECIMAL", 99}, {"KP_DIVIDE", 84},
    {"CLEAR", 156},     {"ALT", 226},
    {"LWIN", 227},      {"RWIN", 231},
    {"NUMLOCK", 83},    {"SCROLLLOCK", 71},
    {"SEMICOLON", 51},  {"EQUALS", 46},
    {"COMMA", 54},      {"MINUS", 45},
    {"PERIOD", 55},     {"SLASH", 56},
    {"BACKQUOTE", 53},  {"LBRACKET", 47},
    {"BACKSLASH", 49},  {"RBRACKET", 48},
    {"APOSTROPHE", 52}, {"LALT", 226},
    {"RALT", 230},      {"ENTER", 40},
    {"ESC", 41},
};

// Matching is exact and case-sensitive, so "a" is not found while "A" gives 4. Several names may
// share a code, as RETURN and ENTER both give 40. A null or unknown name gives -1, which
// ParseAction turns into an error.
int HeadlessScancodeForName(const char *name) {
    if (!name) return -1;
    for (const KeyName &key : kKeyNames)
        if (strcmp(key.name, name) == 0) return key.scancode;
    return -1;
}

// Accepts a whole decimal word within low..high, both ends included, and writes *out only on
// success.
static bool ParseInt(const std::string &word, long low, long high, int *out) {
    if (word.empty()) return false;
    // strtol reports overflow only through errno and does not clear it on success, so an older
    // error would otherwise reject a good number.
    errno = 0;
    char *end = nullptr;
    long value = strtol(word.c_str(), &end, 10);
    // The end check refuses words such as "12x" and "abc", where strtol stops before the
    // terminator. The range test runs on the long, before it is narrowed to int.
    if (errno != 0 || *end != 0 || value < low || value > high) return false;
    *out = (int)value;
    return true;
}

// One line's words after the frame number; false with the reason in *why.
static bool ParseAction(const std::vector<std::string> &w, ScriptEvent *ev, std::string *why) {
    // w must hold at least the verb; ParseEvents makes sure of that before calling. Every failing
    // path also fills *why, because ParseEvents looks at that text and not at the returned value.
    size_t n = w.size();
    const std::string &verb = w[0];
    // The count includes the verb, so "key down A" is 3. Each call comes before the words it
    // covers are indexed, which keeps w[1] and later within bounds.
    auto expect = [&](size_t count, const char *form) {
        if (n != count) *why = std::string("expected \"") + form + "\"";
        return n == count;
    };
    if (verb == "key") {
        if (!expect(3, "key down|up NAME")) return false;
        if (w[1] != "down" && w[1] != "up") {
            *why = "key: \"" + w[1] + "\" is neither down nor up";
            return false;
        }
        // A failed lookup leaves -1 in the event, but ParseEvents drops the event once *why is
        // set.
        ev->a = HeadlessScancodeForName(w[2].c_str());
        if (ev->a < 0) {
            *why = "unknown key name \"" + w[2] + "\"";
            return false;
        }
        ev->action = w[1] == "down" ? ScriptAction::KeyDown : ScriptAction::KeyUp;
        return true;
    }
    if (verb == "mouse") {
        if (!expect(3, "mouse X Y")) return false;
        // Negative positions are allowed, since the pointer may lie outside the window.
        if (!ParseInt(w[1], -100000, 100000, &ev->a) || !ParseInt(w[2], -100000, 100000, &ev->b)) {
            *why = "mouse: bad position";
            return false;
        }
        ev->action = ScriptAction::Mouse;
        return true;
    }
    if (verb == "button") {
        if (!expect(2, "button down|up")) return false;
        if (w[1] != "down" && w[1] != "up") {
            *why = "button: \"" + w[1] + "\" is neither down nor up";
            return false;
        }
        ev->action = w[1] == "down" ? ScriptAction::ButtonDown : ScriptAction::ButtonUp;
        return true;
    }
    if (verb == "joy") {
        // Testing n first guarantees that w[1] and w[2] exist. The 0..1 limit matches the two
        // joysticks HeadlessApplyEvent can index.
        if (n < 3 || !ParseInt(w[1], 0, 1, &ev->a)) {
            *why = "joy: expected a joystick number 0 or 1";
            return false;
        }
        const std::string &what = w[2];
        if (what == "attach" || what == "detach") {
            if (!expect(3, "joy N attach|detach")) return false;
            ev->action = what == "attach" ? ScriptAction::JoyAttach : ScriptAction::JoyDetach;
            return true;
        }
        if (what == "axis") {
            if (!expect(5, "joy N axis x|y VALUE")) return false;
            if (w[3] != "x" && w[3] != "y") {
                *why = "joy: unknown axis \"" + w[3] + "\"";
                return false;
            }
            // This range fits the uint16_t that HeadlessApplyEvent casts the value to, so nothing
            // is cut off.
            if (!ParseInt(w[4], 0, 65535, &ev->b)) {
                *why = "joy: axis value outside 0..65535";
                return false;
            }
            ev->action = w[3] == "x" ? ScriptAction::JoyAxisX : ScriptAction::JoyAxisY;
            return true;
        }
        if (what == "button") {
            if (!expect(5, "joy N button B down|up")) return false;
            // Buttons count from 1 and become bit b - 1, so 1..32 keeps the shift within 0..31 of
            // a 32-bit mask.
            if (!ParseInt(w[3], 1, 32, &ev->b)) {
                *why = "joy: button outside 1..32";
                return false;
            }
            if (w[4] != "down" && w[4] != "up") {
                *why = "joy: \"" + w[4] + "\" is neither down nor up";
                return false;
            }
            ev->action = w[4] == "down" ? ScriptAction::JoyButtonDown : ScriptAction::JoyButtonUp;
            return true;
        }
        *why = "joy: unknown \"" + what + "\"";
        return false;
    }
    if (verb == "close") {
        if (!expect(1, "close")) return false;
        ev->action = ScriptAction::Close;
        return true;
    }
    if (verb == "focus") {
        if (!expect(2, "focus lost|gained")) return false;
        if (w[1] != "lost" && w[1] != "gained") {
            *why = "focus: \"" + w[1] + "\" is neither lost nor gained";
            return false;
        }
        ev->action = w[1] == "lost" ? ScriptAction::FocusLost : ScriptAction::FocusGained;
        return true;
    }
    *why = "unknown event \"" + verb + "\"";
    return false;
}

// The events of a script's text, sorted by frame; false and why on a bad line.
static bool ParseEvents(const char *text, std::vector<ScriptEvent> &events, std::string *error) {
    // Null text reads as an empty script, which is valid and gives no events.
    std::istringstream in(text ? text : "");
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so an error names the line as an
        // editor shows it.
        lineNumber++;
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        // Splitting on whitespace also swallows the carriage return of a CRLF line, which matters
        // because HeadlessLoadScript reads in binary mode.
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        // For example "30 joy 1 button 3 down" becomes frame 30, a = 1, b = 3, JoyButtonDown.
        ScriptEvent ev;
        std::string why;
        if (!ParseInt(w[0], 0, INT_MAX, &ev.frame))
            why = "\"" + w[0] + "\" is not a frame number";
        else if (w.size() < 2)
            why = "no event after the frame number";
        else
            ParseAction(std::vector<std::string>(w.begin() + 1, w.end()), &ev, &why);
        // An empty reason means the line was good. The first bad line ends the parse, and the
        // callers then discard the events gathered so far.
        if (!why.empty()) {
            if (error) *error = "line " + std::to_string(lineNumber) + ": " + why;
            return false;
        }
        events.push_back(ev);
    }
    // Lines may come in any order; one frame's events keep the order written.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent &x, const ScriptEvent &y) { return x.frame < y.frame; });
    return true;
}

bool HeadlessParseScript(const char *text, std::string *error) {
    // Parsing goes into a local list, so a bad script leaves the one in progress and its position
    // untouched.
    std::vector<ScriptEvent> events;
    if (!ParseEvents(text, events, error)) return false;
    headless.script = std::move(events);
    headless.scriptNext = 0;
    return true;
}

bool HeadlessAddScript(const char *text, std::string *error) {
    std::vector<ScriptEvent> added;
    if (!ParseEvents(text, added, error)) return false;
    // What is still to come, then the new events; a frame's older events go first.
    std::vector<ScriptEvent> events(headless.script.begin() + static_cast<std::ptrdiff_t>(headless.scriptNext),
                                    headless.script.end());
    events.insert(events.end(), added.begin(), added.end());
    // Both halves are already sorted, but they may overlap. With frames 5, 10, 20 and scriptNext
    // 1, adding 10 and 15 gives old 10, new 10, 15, 20. An added event whose frame has already
    // passed is applied at the next HeadlessApplyScript.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent &x, const ScriptEvent &y) { return x.frame < y.frame; });
    headless.script = std::move(events);
    // The applied events were left out of the new list, so its first entry is the next one due.
    headless.scriptNext = 0;
    return true;
}

bool HeadlessLoadScript(const char *path) {
    FILE *file = path ? fopen(path, "rb") : nullptr;
    if (!file) {
        headless.lastError = std::string(path ? path : "(null)") + ": " + strerror(errno);
        return false;
    }
    std::string text;
    char chunk[4096];
    // Chunks are appended by the count read, since fread adds no terminator; a count of 0 ends the
    // loop.
    for (size_t got; (got = fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, got);
    fclose(file);
    std::string error;
    if (!HeadlessParseScript(text.c_str(), &error)) {
        // The message reads as path, line number, then reason, because ParseEvents has already put
        // "line N: " in front.
        headless.lastError = std::string(path) + ": " + error;
        return false;
    }
    return true;
}

void HeadlessApplyEvent(const ScriptEvent &ev) {
    // The field a is a scancode for keys and an x position for the mouse, so this pointer means
    // something only in the joystick cases, which test it for null.
    HeadlessJoystick *joy = (ev.a >= 0 && ev.a <= 1) ? &headless.joysticks[ev.a] : nullptr;
    switch (ev.action) {
    case ScriptAction::KeyDown:
        HeadlessSetKey(ev.a, true);
        break;
    case ScriptAction::KeyUp:
        HeadlessSetKey(ev.a, false);
        break;
    case ScriptAction::Mouse:
        HeadlessSetMouse(ev.a, ev.b);
        break;
    case ScriptAction::ButtonDown:
        HeadlessSetMouseButton(true);
        break;
    case ScriptAction::ButtonUp:
        HeadlessSetMouseButton(false);
        break;
    case ScriptAction::JoyAxisX:
        if (joy) joy->x = (uint16_t)ev.b;
        break;
    case ScriptAction::JoyAxisY:
        if (joy) joy->y = (uint16_t)ev.b;
        break;
    case ScriptAction::JoyButtonDown:
        // Only a change from up to down on an opened joystick counts as a press; repeating "down"
        // adds nothing. This must run before the mask is updated below, or the button would
        // already look held.
        if (joy && joy->opened && !(joy->buttons & 1u << (ev.b - 1)))
            headless.joystickTaps[ev.a].latch.Press(ev.b - 1), headless.presses++;
        // Button 1 sets mask 1 and button 3 sets mask 4. The mask follows the script even while
        // the joystick is not opened.
        if (joy) joy->buttons |= 1u << (ev.b - 1);
        break;
    case ScriptAction::JoyButtonUp:
        if (joy) joy->buttons &= ~(1u << (ev.b - 1));
        break;
    case ScriptAction::JoyAttach:
        if (joy) joy->attached = true;
        break;
    case ScriptAction::JoyDetach:
        if (joy) {
            joy->attached = false;
            // Detaching also closes the joystick, and JoyAttach does not reopen it, so presses are
            // not latched again until something sets opened.
            joy->opened = false;
        }
        break;
    case ScriptAction::Close:
        HeadlessPushEvent(PlatformEventType::Quit);
        break;
    case ScriptAction::FocusLost:
        HeadlessPushEvent(PlatformEventType::FocusLost);
        break;
    case ScriptAction::FocusGained:
        HeadlessPushEvent(PlatformEventType::FocusGained);
        break;
    }
}

void HeadlessApplyScript() {
    int frame = HeadlessCurrentFrame();
    // Several frames may have passed since the last call, so this catches up in order: with events
    // at 3, 5 and 9 and the current frame 6, it applies 3 and 5 and leaves scriptNext at 2. The
    // index moves on before the event is applied.
    while (headless.scriptNext < headless.script.size() && headless.script[headless.scriptNext].frame <= frame)
        HeadlessApplyEvent(headless.script[headless.scriptNext++]);
    // A negative closeFrame means no close is pending. The test is >= because calls may skip the
    // exact frame.
    if (headless.closeFrame >= 0 && frame >= headless.closeFrame) {
        // Cleared first so that the request pushes a single Quit rather than one on every later
        // call.
        headless.closeFrame = -1;
        HeadlessNote("close requested at frame " + std::to_string(frame));
        HeadlessPushEvent(PlatformEventType::Quit);
    }
}

// Any negative frame cancels the request and is stored as -1; frame 0 is a real request, due at
// the next HeadlessApplyScript.
void HeadlessSetCloseFrame(int frame) { headless.closeFrame = frame < 0 ? -1 : frame; }
