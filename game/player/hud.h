// The score at the top of the playfield; the power bar is PlayerShip::DrawPowerBar.
#pragma once

#include <cstdint>

// "-%d-" centred at the top; *fade is the level loop's opacity, 0 at a game's start.
void DrawScore(int32_t score, float *fade);
