// Any bytes as "preferences.raw": a file of any length fills the block only as far
// as it reaches, what the game reads of it is in range, and the best score of any
// scene, way and difficulty the file names is kept inside its table or not at all.
#include "fuzz_files.h"

#include "game.h"
#include "platform/headless.h"
#include "player/ship.h"
#include "services/preferences.h"
#include "services/userfiles.h"
#include "sound.h"

#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzSetUp();
    FuzzOwnUserFolder();
    game.player = new PlayerShip(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (FILE *f = std::fopen(GetUserFilePath("preferences.raw"), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    game.preferences = Preferences{};
    LoadPreferences();
    const Preferences &p = game.preferences;
    // The ranges the options screen and the level start count on.
    if (p.difficulty < 1 || p.difficulty > 3 || p.way < 1 || p.way > 3 || p.musicVolume < 0 || p.musicVolume > 100 ||
        p.soundVolume < 0 || p.soundVolume > 100 || SoundClip::MusicMaster() != p.musicVolume ||
        SoundClip::EffectsMaster() != p.soundVolume)
        __builtin_trap();
    for (int16_t way : {int16_t{0}, int16_t{1}, int16_t{3}, int16_t{4}, p.way}) {
        game.player->way = way;
        game.player->score = size > 2 ? INT32_MAX : 0;
        game.player->RecordBestScore();
    }
    HeadlessClearLog();  // the best scores' trace lines: a log that grew would count as a leak
    FuzzKeep(p.scene);
    return 0;
}
