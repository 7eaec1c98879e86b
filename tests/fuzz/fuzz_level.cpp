// Any bytes as a level file: loading, preparation, the accessors the world update
// uses, the carry-over and unloading must stay inside their records.
#include "fuzz_files.h"

#include "game.h"
#include "levels/levelstore.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzSetUp();
    return 0;
}

// The first byte chooses how the rest becomes a file: as it is (short files and the
// size rule), zero-padded to a full level (the header and first layers), or
// repeated over a full level (every layer, from a small input).
const std::vector<uint8_t> &Image(const uint8_t *data, size_t size) {
    static std::vector<uint8_t> image;
    uint8_t mode = data[0] % 3;
    data++, size--;
    if (mode == 0 || size == 0) {
        image.assign(data, data + size);
        return image;
    }
    // Block copies, not a byte loop: a level is 238 KB and the loop cost most of each run.
    image.assign(kLevelFileSize, 0);
    size_t done = std::min(size, kLevelFileSize);
    std::memcpy(image.data(), data, done);
    while (mode == 2 && done < kLevelFileSize) {
        size_t n = std::min(done, kLevelFileSize - done);
        std::memcpy(image.data() + done, image.data(), n);
        done += n;
    }
    return image;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    static const std::string name = "fuzz_scratch/level_" + std::to_string(getpid()) + ".lev";
    // Half the runs keep a captor in the spare layer, so the drop rule is reached too.
    ClearSpareLayer();
    if (data[0] & 8) {
        game.spareLayer.aliens[3].type = 2;
        game.spareLayer.aliens[3].active = 1;
    }
    bool clear = data[0] & 16;
    const std::vector<uint8_t> &image = Image(data, size);
    LoadLevel(FuzzWriteFile(name, image.data(), image.size()).c_str());

    int64_t sum = 0;
    for (int32_t l = -1; l <= LayerCount() + 1; l++) {
        sum += ActiveAlienCount(l);
        PathTable path = LayerPath(l);
        for (int32_t i = 0; i < path.count; i++)
            sum += int64_t{path.points[i].x} + path.points[i].y + path.points[i].angle;
        for (int32_t s = -1; s <= 32; s++)
            if (AlienRecord *a = LayerAlien(l, s)) sum += int64_t{a->frame} + a->state;
    }
    CarryOverAliens();
    UnloadLevel(clear);
    FuzzKeep(sum);
    return 0;
}
