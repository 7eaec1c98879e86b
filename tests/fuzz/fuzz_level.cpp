// Any bytes as a level file: loading, preparation, the accessors the world update
// uses, the carry-over and unloading must stay inside their records.
#include "fuzz_files.h"

#include "game.h"
#include "levels/levelstore.h"

#include <unistd.h>

#include <string>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string name = "fuzz_scratch/level_" + std::to_string(getpid()) + ".lev";
    // Half the runs keep a captor in the spare layer, so the drop rule is reached too.
    ClearSpareLayer();
    if (size > 0 && data[0] & 1) {
        game.spareLayer.aliens[3].type = 2;
        game.spareLayer.aliens[3].active = 1;
    }
    LoadLevel(FuzzWriteFile(name, data, size).c_str());

    int64_t sum = 0;
    for (int32_t l = -1; l <= LayerCount() + 1; l++) {
        sum += ActiveAlienCount(l);
        PathTable path = LayerPath(l);
        for (int32_t i = 0; i < path.count; i++) sum += int64_t{path.points[i].x} + path.points[i].y + path.points[i].angle;
        for (int32_t s = -1; s <= 32; s++)
            if (AlienRecord *a = LayerAlien(l, s)) sum += int64_t{a->frame} + a->state;
    }
    CarryOverAliens();
    UnloadLevel(data[0] & 2);
    FuzzKeep(sum);
    return 0;
}
