// One game: the way choice, then the level loop that updates and draws a level
// frame by frame until the game is over or the way is finished.
#pragma once

#include <cstdint>

void RunGame();  // from the title menu's play
void RunLevelLoop(int32_t way);
bool BeginLevel(int32_t level);  // StartLevel, then the ship's backdrop and the music, or the way's bonus
bool BeginNextLevel();           // the same after NextLevel
void ContinueLevel();            // after the game-over screen's continue: the level again from its start
void PauseScreen();
void EndOfSceneScreen();
void UpdateLevelBanner();  // slides the level title in, rests, slides it out
void DrawBannerText(float x, float y);
