// Stand-in until the backdrop is written.
#include "player/ship.h"

void PlayerShip::SetBackdrop(int32_t, int32_t) {}
void PlayerShip::DrawBackdrop() {}
