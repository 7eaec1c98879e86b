// The capture of the ship by a tractor beam, its rescue and the twin ship it becomes.
#pragma once

class PlayerShip;

void LoseTwin();                       // the twin explodes; no power is lost
void StartRescue(PlayerShip &ship);    // the captor is down: the carried ship flies home to dock
