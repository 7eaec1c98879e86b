// The program's entry: launcher, window, sound bank, preferences, the driver
// check, the front end, and the teardown in the reverse order.
#pragma once

int TalvaneMain();          // the exit status
bool CheckDriver();         // true: the player went to fetch a driver; quit at once
void OpenHelp();            // the help page, with the desktop's handler
