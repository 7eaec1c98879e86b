// The attract demo: the title left alone for 30 seconds hands the game to the
// autopilot, which flies a random way of scene 1 on fed input alone until a person
// presses a key, clicks, uses the pad or moves the mouse on purpose. The title menu
// watches for the idle time; nothing the demo does is saved or counted.
#pragma once

void StartIdleWatch();  // the title begins, or came back from a screen of its own
bool IdleLongEnough();  // each title frame: nobody touched anything for 30 seconds
void RunDemo();         // one demo, then back to the title as it was
bool LeavingGame();     // the window is closing, or the player ended the demo: every screen gives way
void DrawDemoMark();    // the "DEMO" mark over a frame of the demo; nothing otherwise
