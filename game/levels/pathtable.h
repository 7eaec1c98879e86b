// A path of cubic Bezier segments sampled into integer points with headings.
// Level layers and kamikaze paths share the routine.
#pragma once

#include "levels/records.h"

#include <cstdint>

struct PathTable {
    PathPoint *points = nullptr;  // owned; freed with FreePathTable
    int32_t count = 0;
};

// Samples the first min(segmentCount, 10) segments (a negative count is 0). The
// previous table in *out must have been freed. No segments: no table, 0 points.
void BuildPathTable(const PathSegment *segments, int32_t segmentCount, PathTable *out);
void FreePathTable(PathTable *table);

// Whether a path can be followed: with fewer than two points there is no step to
// take, so such a table counts as no path at all.
inline bool IsUsablePath(const PathTable &table) { return table.points && table.count >= 2; }
