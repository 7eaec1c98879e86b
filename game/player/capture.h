// The capture of the ship by a tractor beam, its rescue and the twin ship it becomes.
#pragma once

class PlayerShip;
struct AlienRecord;

void LoseTwin();                       // the twin explodes; no power is lost
void StartRescue(PlayerShip &ship);    // the captor is down: the carried ship flies home to dock

float PullIntoBeam(AlienRecord &captor);   // each frame the captor beams; returns the ship's spin
void DrawCapturedShip(float x, float y, float angle);    // circling its captor at (x, y)
void DrawCapturedShadow(float x, float y, float angle);
void UpdateDocking(PlayerShip &ship);       // from DrawShip, after the power test
