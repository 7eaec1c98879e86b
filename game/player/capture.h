// The capture of the ship by a tractor beam, its rescue and the twin ship it becomes.
// All of its state lives in the ship record; the captor's side in its AlienRecord.
#pragma once

class PlayerShip;
struct AlienRecord;

void LoseTwin();                     // the twin explodes; no power is lost
void StartRescue(PlayerShip &ship);  // the captor is down: the carried ship flies home to dock

float PullIntoBeam(AlienRecord &captor);                 // each frame the captor beams; returns the ship's spin
void DrawCapturedShip(float x, float y, float angle);    // circling its captor at (x, y); keeps podX, podY, podAngle
void DrawCapturedShadow(float x, float y, float angle);  // only while podShown
void UpdateDocking(PlayerShip &ship);                    // from DrawShip, after the power test
