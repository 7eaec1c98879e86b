// Path sampling. The numbers here are part of the game's feel and of its data:
// single-pixel steps must give the headings 360, 90, 179 and 269, which holds only
// with these float constants, float accumulation of t and no fused multiply-add.
#include "levels/pathtable.h"

#include "mathutil.h"
#include "util.h"

#include <cmath>
#include <new>

namespace {

constexpr float kStepT = 0.002f;  // accumulated: 501 samples a segment
constexpr float kFullTurn = 6.28f;
constexpr float kDegreesPerRadian = 57.32484f;  // 180 / 3.14

struct Sample {
    float x;
    float y;
};

struct SegmentF {
    float p0x, p0y, p1x, p1y, p2x, p2y, p3x, p3y;
};

SegmentF ToFloat(const PathSegment &s) {
    return {static_cast<float>(s.p0x), static_cast<float>(s.p0y), static_cast<float>(s.p1x), static_cast<float>(s.p1y),
            static_cast<float>(s.p2x), static_cast<float>(s.p2y), static_cast<float>(s.p3x), static_cast<float>(s.p3y)};
}

// B(t) in double precision, stored as floats.
Sample Evaluate(const SegmentF &s, float t) {
    Point2d b;
    CubicBezierPoint(&b, {s.p0x, s.p0y}, {s.p3x, s.p3y}, {s.p1x, s.p1y}, {s.p2x, s.p2y}, t);
    return {static_cast<float>(b.x), static_cast<float>(b.y)};
}

bool IsNewPoint(const Sample &prev, const Sample &b) {
    return TruncToInt(prev.x) != TruncToInt(b.x) || TruncToInt(prev.y) != TruncToInt(b.y);
}

int32_t Heading(const Sample &prev, const Sample &b) {
    float dx = prev.x - b.x;
    float dy = prev.y - b.y;
    float len = std::sqrt(dy * dy + dx * dx);
    if (len == 0.0f) len = 1.0f;
    float a = dx > 0.0f ? std::acos(dy / len) : kFullTurn - std::acos(dy / len);
    return TruncToInt(a * kDegreesPerRadian);
}

// Walks every sample of the segments; visit(sample, prev) runs at each new point.
template <typename Visit>
void WalkSamples(const PathSegment *segments, int32_t count, Visit visit) {
    Sample prev = {-1000.0f, -1000.0f};
    for (int32_t s = 0; s < count; s++) {
        SegmentF seg = ToFloat(segments[s]);
        for (float t = 0.0f; t < 1.0f; t += kStepT) {
            Sample b = Evaluate(seg, t);
            if (!IsNewPoint(prev, b)) continue;
            visit(b, prev);
            prev = b;
        }
    }
}

}  // namespace

void BuildPathTable(const PathSegment *segments, int32_t segmentCount, PathTable *out) {
    out->points = nullptr;
    out->count = 0;
    int32_t count = segmentCount < 0 ? 0 : (segmentCount > kSegmentCount ? kSegmentCount : segmentCount);
    if (count == 0) return;

    int32_t points = 0;
    WalkSamples(segments, count, [&](const Sample &, const Sample &) { points++; });
    if (points == 0) return;

    PathPoint *table = new (std::nothrow) PathPoint[points];
    if (!table) return;
    int32_t n = 0;
    WalkSamples(segments, count, [&](const Sample &b, const Sample &prev) {
        table[n++] = {TruncToInt(b.x), TruncToInt(b.y), Heading(prev, b)};
    });
    out->points = table;
    out->count = n;
}

void FreePathTable(PathTable *table) {
    delete[] table->points;
    table->points = nullptr;
    table->count = 0;
}
