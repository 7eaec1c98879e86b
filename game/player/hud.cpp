// Stand-in until the display is written.
#include "player/hud.h"
#include "player/ship.h"

void PlayerShip::DrawPowerBar() {}
void DrawScore(int32_t, float *) {}
