// Stand-in until the weapons are written.
#include "player/ship.h"

void PlayerShip::FireWeapon() {}
void PlayerShip::UpdateShots() {}
void PlayerShip::UpdateArcs(bool) {}
void PlayerShip::ClearShots() {}
