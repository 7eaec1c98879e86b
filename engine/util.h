// Paths, the error box, the millisecond clock, the shell's open, two Bezier evaluators
// and the one float-to-integer conversion.
#pragma once

#include <cstdint>

constexpr int kPathSize = 4096;

struct Point2d {
    double x;
    double y;
};

void InitProgramFolder();  // folder of the running program file
const char *GetProgramFolder();
char *GetDataPath(const char *relativePath);               // shared buffer: the next call overwrites it
void ShowErrorBox(const char *caption, const char *text);  // also "caption: text" on stderr
void SetErrorBoxHandler(void (*handler)(const char *caption, const char *text));  // nullptr: the platform's box
uint32_t GetMilliseconds();                                                       // wraps modulo 2^32; use differences
uint32_t MillisecondsFromCounter(uint64_t counter, uint64_t frequency);           // overflow-free
bool OpenDocument(const char *target, bool maximised);                            // false: nothing could open it

void QuadraticBezierPoint(Point2d *out, const Point2d *end, const Point2d *control, const Point2d *start, double t);
void CubicBezierPoint(Point2d *out, Point2d start, Point2d end, Point2d control1, Point2d control2, double t);

// Truncation toward zero that is defined for every input: NaN gives 0, values beyond
// the int32 range stick at its limits. Identical to a plain cast for values in range.
int32_t TruncToInt(double value);
int32_t TruncToInt(float value);
