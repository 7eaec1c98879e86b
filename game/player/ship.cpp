// Stand-in until the ship is written.
#include "player/ship.h"

const GaugeRow kGaugeTable[kGaugeRowCount] = {};
const GaugeRow &GaugeRowFor(int32_t) { return kGaugeTable[0]; }
PlayerShip::PlayerShip(int16_t w) { way = w; }
PlayerShip::~PlayerShip() = default;
void PlayerShip::ResetShip(int16_t) {}
void PlayerShip::UpdateControls() {}
void PlayerShip::DrawShip() {}
bool PlayerShip::CheckShip() { return false; }
bool PlayerShip::GameOverScreen() { return true; }
void PlayerShip::RecordBestScore() {}
void PlayerShip::ExplodeShip(bool) {}
bool FireHeld() { return false; }
