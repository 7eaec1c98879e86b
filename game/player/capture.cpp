// The captured ship and the twin it becomes: its loss on contact with anything of the
// aliens', and the start of its rescue when the captor falls (hits and arcs call it).
#include "player/capture.h"

#include "game.h"
#include "player/ship.h"

void LoseTwin() {
    PlayerShip *ship = game.player;
    if (!ship) return;
    ship->twinDocked = 0;
    ship->podShown = 0;
    ship->shipCount = 1;
    ship->dockingFlag = 0;
    ship->captureFlag = 0;
    ship->ExplodeShip(true);  // at the twin's place; the power stays as it was
}

void StartRescue(PlayerShip &ship) {
    // Both flags together run the docking step and lock the controls until it is done.
    ship.dockingFlag = 1;
    ship.captureFlag = 1;
}

// Skeleton: filled in by the capture.
float PullIntoBeam(AlienRecord &) { return 0; }
void DrawCapturedShip(float, float, float) {}
void DrawCapturedShadow(float, float, float) {}
void UpdateDocking(PlayerShip &) {}
