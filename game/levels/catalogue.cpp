// Level starts: the level loop starts level 1, the world update the next one when
// a level is complete, the game-over continue the same one again. Each start reads
// the catalogue afresh, loads the level file and hands its settings to the fire
// odds, the backdrop, the music and the banner.
#include "levels/catalogue.h"

#include "game.h"
#include "levels/levelstore.h"
#include "levels/rules.h"
#include "mathutil.h"
#include "player/ship.h"
#include "services/soundbank.h"
#include "services/trace.h"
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

// The ship's side of a level start; the catalogue can also be read without a ship.
void ShowBackdrop(int32_t kind, int32_t mode) {
    PlayerShip *ship = game.player;
    if (!ship) return;
    if (kind != ship->backdropType) ship->fadeState = 0;  // fade out, then change
    ship->SetBackdrop(kind, mode);
}

void FinishWay() {
    game.sceneComplete = 1;
    PlayerShip *ship = game.player;
    if (!ship) return;
    ship->scrollMode = 0;
    ship->score = SaturateToInt(int64_t{ship->score} + 50000);
    ship->RecordBestScore();
}

}  // namespace

bool StartLevel(int32_t level) {
    Preferences &prefs = game.preferences;
    if (prefs.scene < 1) prefs.scene = 1;
    if (prefs.scene > 2) prefs.scene = 2;
    if (game.sceneComplete == 1) return false;

    CarryOverAliens();
    std::srand(GetMilliseconds());

    char path[64];
    std::snprintf(path, sizeof path, "data\\levels\\scene%d\\%s\\levels.ini", prefs.scene, WayFolder(prefs.way));
    game.catalogue.Load(GetDataPath(path));

    char key[16];
    char levelPath[260];
    std::snprintf(key, sizeof key, "L%d", level);
    if (!game.catalogue.GetString("DATA", key, levelPath, sizeof levelPath)) {
        FinishWay();
        return false;
    }

    LoadLevel(levelPath);  // a failed load has said so; the level runs with what the store holds
    std::snprintf(key, sizeof key, "D%d", level);
    game.BaseFireDelay = FireDelayOf(game.catalogue.GetInt("DATA", key), prefs.difficulty);
    std::snprintf(key, sizeof key, "K%d", level);
    game.MaxDivers = DiversOf(game.catalogue.GetInt("DATA", key));
    std::snprintf(key, sizeof key, "B%d", level);
    game.levelBackdrop = game.catalogue.GetInt("DATA", key);
    std::snprintf(key, sizeof key, "S%d", level);
    game.levelScrollMode = game.catalogue.GetInt("DATA", key);
    ShowBackdrop(game.levelBackdrop, game.levelScrollMode);

    char music[260];
    std::snprintf(key, sizeof key, "M%d", level);
    if (game.catalogue.GetString("DATA", key, music, sizeof music) && music[0]) PlayMusic(music);

    // The name field need not hold its terminating zero.
    const char *name = game.levelStore.levelName;
    int nameLength = static_cast<int>(strnlen(name, sizeof game.levelStore.levelName));
    std::snprintf(game.levelTitle, sizeof game.levelTitle, "Level %d - %.*s", game.levelCounter, nameLength, name);
    game.bannerX = 800;
    game.bannerPhase = 0;
    game.bannerSpeed = 0;
    game.levelFrames = 0;
    if (const PlayerShip *ship = game.player)
        TraceGame("level start n=%d scene=%d way=%d score=%d power=%g", game.levelCounter, prefs.scene, prefs.way,
                  ship->score, ship->power);
    return true;
}

bool NextLevel() {
    if (game.levelCounter < INT32_MAX) game.levelCounter++;
    return StartLevel(game.levelCounter);
}
