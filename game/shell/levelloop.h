// One game: the way choice, then the level loop that updates and draws a level
// frame by frame until the game is over or the way is finished.
#pragma once

#include <cstdint>

void RunGame();  // from the title menu's play
void RunLevelLoop(int32_t way);
void PauseScreen();
void EndOfSceneScreen();
void UpdateLevelBanner();  // slides the level title in, rests, slides it out
void DrawBannerText(float x, float y);
