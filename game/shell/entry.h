// The program's entry: launcher, window, sound bank, preferences, the driver
// check, the front end, and the teardown in the reverse order.
#pragma once

int TalvaneMain();          // the exit status
bool CheckDriver();         // true: the player went to fetch a driver; quit at once
void OpenHelp();            // the help page, with the desktop's handler; a box when there is none
const char *GameVersion();  // "0.1": the build's project version
// --help or --version anywhere among the arguments: printed, *status to exit with, true.
// Nothing else is an option, and nothing here touches the display.
bool AnswerCommandLine(int argc, char **argv, int *status);
