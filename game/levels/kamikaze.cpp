// Kamikaze paths: loaded once per game by the game start, read by diving aliens
// one point at a time. A dive asks for points by number, so the accessors check
// both numbers: a short or empty path simply has no point to give.
#include "levels/kamikaze.h"

#include "files.h"
#include "game.h"
#include "util.h"

#include <cstdio>
#include <cstring>

bool LoadKamikazePath(int index, const char *path) {
    if (index < 0 || index >= kKamikazePathMax) return false;
    KamikazePath &entry = game.kamikazePaths[index];
    FreePathTable(&entry.path);
    std::memset(&entry.record, 0, sizeof entry.record);
    FILE *file = OpenFile(path, "rb");
    if (!file) return false;
    size_t got = std::fread(&entry.record, 1, sizeof entry.record, file);
    std::fclose(file);
    (void)got;  // a short file keeps zeros in the rest
    BuildPathTable(entry.record.segments, entry.record.segmentCount, &entry.path);
    return true;
}

void LoadKamikazePaths() {
    FreeKamikazePaths();
    int32_t count = 0;
    char relative[64];
    for (int i = 0; i < kKamikazePathMax; i++) {
        std::snprintf(relative, sizeof relative, "data\\kamikaze\\kami%d.spl", i);
        if (!LoadKamikazePath(i, GetDataPath(relative))) break;
        count++;
    }
    game.kamikazePathCount = count;
}

void FreeKamikazePaths() {
    for (KamikazePath &entry : game.kamikazePaths) FreePathTable(&entry.path);
    game.kamikazePathCount = 0;
}

int32_t KamikazePathCount() { return game.kamikazePathCount; }

int32_t KamikazePointCount(int32_t path) {
    if (path < 0 || path >= game.kamikazePathCount || path >= kKamikazePathMax) return 0;
    return game.kamikazePaths[path].path.count;
}

bool KamikazePoint(int32_t path, int32_t point, int32_t *x, int32_t *y, int32_t *angle) {
    if (point < 0 || point >= KamikazePointCount(path)) return false;
    const PathPoint &p = game.kamikazePaths[path].path.points[point];
    *x = p.x;
    *y = p.y;
    *angle = p.angle;
    return true;
}
