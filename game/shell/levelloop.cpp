// Stand-in until the level loop is written.
#include "shell/levelloop.h"

void RunGame() {}
void RunLevelLoop(int32_t) {}
void PauseScreen() {}
void EndOfSceneScreen() {}
void UpdateLevelBanner() {}
void DrawBannerText(float, float) {}
