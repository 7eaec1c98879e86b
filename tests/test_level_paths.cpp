// Path sampling: point positions and headings of the shapes level makers rely on,
// and the segment-count limits.
#include "levels/pathtable.h"
#include "path_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

PathSegment Segment(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3) {
    PathSegment s = {};
    s.p0x = x0, s.p0y = y0, s.p1x = x1, s.p1y = y1;
    s.p2x = x2, s.p2y = y2, s.p3x = x3, s.p3y = y3;
    return s;
}

std::vector<PathPoint> Build(const std::vector<PathSegment> &segments, int32_t count) {
    PathTable table;
    BuildPathTable(segments.data(), count, &table);
    std::vector<PathPoint> points(table.points, table.points + table.count);
    FreePathTable(&table);
    return points;
}

TEST(PathTable, StraightStepsGiveTheFourHeadings) {
    struct Case {
        const char *name;
        PathSegment segment;
        int firstX, firstY, lastX, lastY, count, firstHeading, heading;
    };
    const Case cases[] = {
        {"down", Line(0, 0, 0, 10), 0, 0, 0, 9, 10, 224, 179},
        {"up", Line(0, 10, 0, 0), 0, 10, 0, 0, 11, 224, 360},
        {"left", Line(10, 0, 0, 0), 10, 0, 0, 0, 11, -1, 90},
        {"right", Line(0, 0, 10, 0), 0, 0, 9, 0, 10, 224, 269},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PathPoint> p = Build({c.segment}, 1);
        ASSERT_EQ(static_cast<int>(p.size()), c.count);
        EXPECT_EQ(p.front().x, c.firstX);
        EXPECT_EQ(p.front().y, c.firstY);
        EXPECT_EQ(p.back().x, c.lastX);
        EXPECT_EQ(p.back().y, c.lastY);
        if (c.firstHeading >= 0) {
            EXPECT_EQ(p.front().angle, c.firstHeading);  // from (-1000, -1000)
        }
        for (size_t i = 1; i < p.size(); i++) {
            EXPECT_EQ(p[i].angle, c.heading) << "point " << i;
            EXPECT_EQ(std::abs(p[i].x - p[i - 1].x) + std::abs(p[i].y - p[i - 1].y), 1);
        }
    }
}

TEST(PathTable, ClosedPathKeepsEveryPoint) {
    // A loop through (100, 100) that comes back to it.
    std::vector<PathSegment> loop = {Segment(100, 100, 300, 100, 300, 300, 200, 300),
                                     Segment(200, 300, 100, 300, 100, 200, 100, 100)};
    std::vector<PathPoint> p = Build(loop, 2);
    ASSERT_GT(p.size(), 200u);
    EXPECT_EQ(p.front().x, 100);
    EXPECT_EQ(p.front().y, 100);
    for (size_t i = 1; i < p.size(); i++) EXPECT_TRUE(p[i].x != p[i - 1].x || p[i].y != p[i - 1].y) << "point " << i;
    // The last point lands on the first again, and both stay in the table.
    EXPECT_EQ(p.back().x, 100);
    EXPECT_EQ(p.back().y, 100);
}

TEST(PathTable, SegmentCountLimits) {
    std::vector<PathSegment> twelve;
    for (int s = 0; s < 12; s++) twelve.push_back(Line(s * 50, 0, s * 50 + 50, 0));
    std::vector<PathPoint> ten = Build(twelve, 10);
    std::vector<PathPoint> asked12 = Build(twelve, 12);
    ASSERT_EQ(ten.size(), 500u);  // 10 segments of 50 px, ends not sampled
    ASSERT_EQ(asked12.size(), ten.size());
    EXPECT_EQ(asked12.back().x, 499);

    for (int32_t count : {0, -1, std::numeric_limits<int32_t>::min()}) {
        PathTable table;
        BuildPathTable(twelve.data(), count, &table);
        EXPECT_EQ(table.points, nullptr);
        EXPECT_EQ(table.count, 0);
    }
}

TEST(PathTable, DegenerateAndNonFiniteSegments) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // All four points equal: one point, which no alien can follow.
    std::vector<PathPoint> dot = Build({Segment(5, 5, 5, 5, 5, 5, 5, 5)}, 1);
    ASSERT_EQ(dot.size(), 1u);
    PathTable table;
    BuildPathTable(std::vector<PathSegment>{Segment(5, 5, 5, 5, 5, 5, 5, 5)}.data(), 1, &table);
    EXPECT_FALSE(IsUsablePath(table));
    FreePathTable(&table);

    // Numbers no editor writes still give a bounded table (and nothing undefined).
    // The start sample multiplies the far points by 0: NaN for a non-finite one,
    // which truncates to (0, 0). Past the start, infinities (1e300 is one as a
    // float) and huge finite numbers stick at the int32 limits; NaN stays (0, 0).
    const int32_t top = std::numeric_limits<int32_t>::max(), bottom = std::numeric_limits<int32_t>::min();
    struct Case {
        double v;
        size_t count;  // 0: any count up to 501
        int32_t lastX;
    };
    for (const Case &c :
         {Case{nan, 1, 0}, Case{inf, 2, top}, Case{-inf, 2, bottom}, Case{1e300, 2, top}, Case{-1e30, 0, bottom}}) {
        SCOPED_TRACE(c.v);
        std::vector<PathPoint> p = Build({Segment(0, 0, c.v, c.v, 3, c.v, c.v, 1)}, 1);
        ASSERT_FALSE(p.empty());
        EXPECT_EQ(p[0].x, 0);
        EXPECT_EQ(p[0].y, 0);
        if (c.count)
            EXPECT_EQ(p.size(), c.count);
        else
            EXPECT_LE(p.size(), 501u);
        EXPECT_EQ(p.back().x, c.lastX);
    }
}

}  // namespace
