/*
 * Defines the game record and rebuilds it in place.
 */
#include "game.h"

#include "levels/kamikaze.h"
#include "levels/levelstore.h"

#include <new>

GameRecord game;

void ResetGame() {
    UnloadLevel(true);
    FreeKamikazePaths();
    game.~GameRecord();
    // Same storage, so pointers to game stay valid.
    new (&game) GameRecord;
}
