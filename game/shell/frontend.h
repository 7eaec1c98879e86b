// The front end: the title menu, the options and the way choice, with the pointer
// they draw. Runs until the player quits; the level font it loads serves the game.
#pragma once

void RunFrontEnd();   // returns when the player quit or the window was asked to close
void FreeFrontEnd();  // the level font; before the window goes
bool TitleMenu();     // leaves menuChoice at 1 (play) or 3 (quit); false: left alone, the demo's turn
void OptionsScreen();
bool WayChoiceScreen();  // true: left with Escape
void DrawPointer();      // the pointer picture at the mouse, inside the picture
bool IsSelectDown();     // Space, Return, the left button, Z, left Control, pad buttons 1 and 2
