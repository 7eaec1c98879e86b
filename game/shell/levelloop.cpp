// One game: the way choice, then the level loop. Stand-in parts are marked.
#include "shell/levelloop.h"

#include "game.h"
#include "levels/kamikaze.h"
#include "levels/levelstore.h"
#include "shell/frontend.h"
#include "window.h"

void RunGame() {
    game.sceneComplete = 0;
    game.levelCounter = 1;
    ClearSpareLayer();
    if (WayChoiceScreen() || IsQuitRequested()) return;
    LoadKamikazePaths();
    RunLevelLoop(game.preferences.way);
}

void RunLevelLoop(int32_t) {}
void PauseScreen() {}
void EndOfSceneScreen() {}
void UpdateLevelBanner() {}
void DrawBannerText(float, float) {}
