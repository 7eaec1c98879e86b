// Path segments for tests that build a level or a path by hand.
#pragma once

#include "levels/records.h"

// A straight segment from (x0, y0) to (x3, y3), its control points at the thirds.
inline PathSegment Line(double x0, double y0, double x3, double y3) {
    PathSegment s = {};
    s.p0x = x0, s.p0y = y0, s.p3x = x3, s.p3y = y3;
    s.p1x = x0 + (x3 - x0) / 3, s.p1y = y0 + (y3 - y0) / 3;
    s.p2x = x0 + 2 * (x3 - x0) / 3, s.p2y = y0 + 2 * (y3 - y0) / 3;
    return s;
}
