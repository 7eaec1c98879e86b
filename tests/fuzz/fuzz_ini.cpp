// Any bytes as an INI file: the look-ups themselves, then the same file as a level
// catalogue, whose values (level and music paths, numbers, the backdrop kind) drive
// a level start for a ship on a headless window.
#include "fuzz_files.h"

#include "game.h"
#include "ini.h"
#include "levels/catalogue.h"
#include "levels/levelstore.h"
#include "platform/headless.h"
#include "player/ship.h"
#include "util.h"
#include "window.h"

#include <cstring>
#include <string>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzSetUp();
    static GameWindow window;
    window.Create(800, 600, 16, true, "fuzz");
    game.player = new PlayerShip(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string path = FuzzWriteFile("data/levels/scene1/eagle/levels.ini", data, size);

    IniFile ini;
    ini.Load(GetDataPath(path.c_str()));
    char out[300];
    int64_t sum = 0;
    static const char *sections[] = {"DATA", "SPRITES", "ALIENSGFX", "", "]", "="};
    static const char *keys[] = {"L1", "D1", "K1", "B1", "S1", "M1", "LIFE2", "A1", "", "="};
    for (const char *s : sections)
        for (const char *k : keys) {
            for (uint32_t n : {0u, 1u, 2u, 16u, 300u})
                if (ini.GetString(s, k, out, n)) sum += std::strlen(out);
            sum += ini.GetInt(s, k);
        }
    // Keys taken from the input itself.
    std::string key(reinterpret_cast<const char *>(data), size < 40 ? size : 40);
    key = key.c_str();
    sum += ini.GetInt("DATA", key.c_str());

    game.preferences = Preferences{};
    game.preferences.difficulty = static_cast<int16_t>(size % 4);
    game.sceneComplete = 0;
    game.levelCounter = 1;
    game.player->score = size & 1 ? INT32_MAX - 10 : 0;  // the way's bonus must not overflow
    ClearSpareLayer();
    StartLevel(1);
    NextLevel();
    UnloadLevel(true);
    HeadlessClearLog();  // what the level start traced: a log that grew would count as a leak
    FuzzKeep(sum);
    return 0;
}
