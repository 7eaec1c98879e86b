// Level starts, for the level loop: level 1, the next one when the world reports a
// level complete, the same one again after a continue. Each start reads the
// catalogue afresh, loads the level file and leaves its settings in the game
// record (fire odds, divers, backdrop, music, banner); the loop shows them.
#include "levels/catalogue.h"

#include "game.h"
#include "levels/levelstore.h"
#include "levels/rules.h"
#include "replay.h"
#include "services/replays.h"
#include "util.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char *WayFolder(int32_t way) {
    switch (way) {
    case 1:
        return "eagle";
    case 2:
        return "tiger";
    default:
        return "dragon";
    }
}

}  // namespace

bool StartLevel(int32_t level) {
    Preferences &prefs = game.preferences;
    if (prefs.scene < 1) prefs.scene = 1;
    if (prefs.scene > 2) prefs.scene = 2;
    if (game.sceneComplete == 1) return false;

    CarryOverAliens();
    std::srand(ReplayValue(kReplaySeedChannel, GetMilliseconds()));  // the clock's seed, kept by a replay

    char path[64];
    std::snprintf(path, sizeof path, "data\\levels\\scene%d\\%s\\levels.ini", prefs.scene, WayFolder(prefs.way));
    game.catalogue.Load(GetDataPath(path));

    char key[16];
    char levelPath[260];
    std::snprintf(key, sizeof key, "L%d", level);
    // A tried level is the whole way; it plays with the settings of the way's first level.
    bool trying = game.tryLevel[0] != 0;
    if ((trying && level != 1) || (!trying && !game.catalogue.GetString("DATA", key, levelPath, sizeof levelPath))) {
        game.sceneComplete = 1;  // the loop pays the way's bonus
        return false;
    }

    // A failed load has said so; the level runs with what the store holds.
    if (trying)
        LoadLevelFile(game.tryLevel);
    else
        LoadLevel(levelPath);
    std::snprintf(key, sizeof key, "D%d", level);
    game.BaseFireDelay = FireDelayOf(game.catalogue.GetInt("DATA", key), prefs.difficulty);
    std::snprintf(key, sizeof key, "K%d", level);
    game.MaxDivers = DiversOf(game.catalogue.GetInt("DATA", key));
    std::snprintf(key, sizeof key, "B%d", level);
    game.levelBackdrop = game.catalogue.GetInt("DATA", key);
    std::snprintf(key, sizeof key, "S%d", level);
    game.levelScrollMode = game.catalogue.GetInt("DATA", key);

    std::snprintf(key, sizeof key, "M%d", level);
    if (!game.catalogue.GetString("DATA", key, game.levelMusic, sizeof game.levelMusic)) game.levelMusic[0] = 0;

    // The name field need not hold its terminating zero.
    const char *name = game.levelStore.levelName;
    int nameLength = static_cast<int>(strnlen(name, sizeof game.levelStore.levelName));
    std::snprintf(game.levelTitle, sizeof game.levelTitle, "Level %d - %.*s", game.levelCounter, nameLength, name);
    game.bannerX = 800;
    game.bannerPhase = 0;
    game.bannerSpeed = 0;
    game.levelFrames = 0;
    return true;
}

bool NextLevel() {
    if (game.levelCounter < INT32_MAX) game.levelCounter++;
    return StartLevel(game.levelCounter);
}
