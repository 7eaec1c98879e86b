// Any bytes as a kamikaze path: the path loads, and every look-up a dive could
// make is answered from inside the table or refused.
#include "fuzz_files.h"

#include "game.h"
#include "levels/kamikaze.h"

#include <unistd.h>

#include <climits>
#include <string>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string name = "fuzz_scratch/kami_" + std::to_string(getpid()) + ".spl";
    std::string path = FuzzWriteFile(name, data, size);
    if (!LoadKamikazePath(0, GetDataPath(path.c_str()))) return 0;
    game.kamikazePathCount = 1;
    int64_t sum = 0;
    int32_t x, y, angle;
    int32_t n = KamikazePointCount(0);
    for (int32_t j : {INT_MIN, -1, 0, 1, 2, n - 1, n, n + 1, INT_MAX})
        if (KamikazePoint(0, j, &x, &y, &angle)) sum += int64_t{x} + y + angle;
    for (int32_t j = 0; j < n; j += 2)
        if (KamikazePoint(0, j, &x, &y, &angle)) sum += int64_t{x} + y + angle;
    sum += KamikazePointCount(1) + KamikazePointCount(-1);
    FreeKamikazePaths();
    FuzzKeep(sum);
    return 0;
}
