// The program folder and data paths, the error box, the millisecond clock,
// the desktop's open action, the two Bezier evaluators and TruncToInt.
#include "util.h"

#include "platform/platform.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

struct UtilState {
    char programFolder[kPathSize] = {};
    char pathResult[kPathSize] = {};
    void (*errorHandler)(const char *caption, const char *text) = nullptr;
};

UtilState util;

// Appends what fits, always leaving the terminator: an overlong path is cut,
// and opening it then fails harmlessly.
void Append(char *out, size_t *length, const char *text) {
    while (*text && *length + 1 < static_cast<size_t>(kPathSize)) out[(*length)++] = *text++;
    out[*length] = 0;
}

}  // namespace

void InitProgramFolder() {
    char exe[kPathSize] = {};
    if (!platform || !platform->GetExecutablePath(exe, kPathSize) || !exe[0]) {
        // Nothing better known: the current folder, never the root.
        snprintf(util.programFolder, kPathSize, ".");
        return;
    }
    char *cut = strrchr(exe, '/');
    if (cut == exe)
        exe[1] = 0;  // the program sits in "/"
    else if (cut)
        *cut = 0;
    snprintf(util.programFolder, kPathSize, "%s", exe);
}

const char *GetProgramFolder() {
    if (!util.programFolder[0]) InitProgramFolder();
    return util.programFolder;
}

char *GetDataPath(const char *relativePath) {
    memset(util.pathResult, 0, kPathSize);
    if (!util.programFolder[0]) InitProgramFolder();
    const char *p = relativePath ? relativePath : "";
    // A leading separator or colon is skipped: data paths are always relative.
    if (*p == '\\' || *p == ':' || *p == '/') p++;
    size_t n = 0;
    if (!(p[0] && p[1] == ':')) {
        // A drive-letter path stands alone; everything else is under the program folder.
        if (strcmp(util.programFolder, "/") != 0) Append(util.pathResult, &n, util.programFolder);
        Append(util.pathResult, &n, "/");
    }
    Append(util.pathResult, &n, p);
    for (char *c = util.pathResult; *c; c++)
        if (*c == '\\') *c = '/';
    return util.pathResult;
}

void ShowErrorBox(const char *caption, const char *text) {
    caption = caption ? caption : "";
    text = text ? text : "";
    fprintf(stderr, "%s: %s\n", caption, text);
    fflush(stderr);
    if (util.errorHandler)
        util.errorHandler(caption, text);
    else if (platform)
        platform->ShowMessageBox(caption, text, true);
}

void SetErrorBoxHandler(void (*handler)(const char *caption, const char *text)) { util.errorHandler = handler; }

uint32_t MillisecondsFromCounter(uint64_t counter, uint64_t frequency) {
    if (frequency == 0) return 0;
    // Split so that counter * 1000 never has to fit: a nanosecond counter
    // would overflow a signed product after about 106 days of uptime.
    uint64_t ms = (counter / frequency) * 1000 + (counter % frequency) * 1000 / frequency;
    return static_cast<uint32_t>(ms);
}

uint32_t GetMilliseconds() {
    if (!platform) return 0;
    uint64_t frequency = platform->CounterFrequency();
    if (frequency == 0) return platform->Ticks();
    return MillisecondsFromCounter(platform->Counter(), frequency);
}

bool OpenDocument(const char *target, bool) {
    // The desktop decides how the handler's window opens; "maximised" has no say here.
    return platform && target && platform->OpenDocument(target);
}

void QuadraticBezierPoint(Point2d *out, const Point2d *end, const Point2d *control, const Point2d *start, double t) {
    if (!out) return;
    double u = 1 - t;
    out->x = start->x * u * u + control->x * 2 * t * u + end->x * t * t;
    out->y = start->y * u * u + control->y * 2 * t * u + end->y * t * t;
}

void CubicBezierPoint(Point2d *out, Point2d start, Point2d end, Point2d control1, Point2d control2, double t) {
    if (!out) return;
    double u = 1 - t;
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    out->x = start.x * a + control1.x * b + control2.x * c + end.x * d;
    out->y = start.y * a + control1.y * b + control2.y * c + end.y * d;
}

int32_t TruncToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Every float is exactly a double, so one rule serves both.
int32_t TruncToInt(float value) { return TruncToInt(static_cast<double>(value)); }
