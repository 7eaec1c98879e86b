// Kamikaze paths: the hand-drawn curves divers follow, loaded once per game from
// "data\kamikaze\kami%d.spl" and sampled like a layer path. Coordinates are offsets
// from where the dive starts.
#pragma once

#include "levels/pathtable.h"
#include "levels/records.h"

#include <cstdint>

constexpr int kKamikazePathMax = 100;

struct KamikazePath {
    LevelLayer record;  // the file as read; only its segments are used
    PathTable path;
};

void LoadKamikazePaths();                            // kami0, kami1, ... up to the first missing number
bool LoadKamikazePath(int index, const char *path);  // false: the file cannot be opened
void FreeKamikazePaths();                            // at exit and before a reload
int32_t KamikazePathCount();
int32_t KamikazePointCount(int32_t path);  // 0 for a path number out of range
// Point j of path i; false (outputs untouched) when i or j is out of range.
bool KamikazePoint(int32_t path, int32_t point, int32_t *x, int32_t *y, int32_t *angle);
