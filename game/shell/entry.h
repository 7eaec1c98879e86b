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

// A compiled level to play on its own, straight from the start, with the scene,
// way and difficulty given (1..2, 1..3, 1..3): no launcher, no menus, no saves.
// False with *error when the file is not a level the game can load.
bool SetTryLevel(const char *path, int scene, int way, int difficulty, char *error, int errorSize);
// The game's own --try-level FILE [--scene N] [--way N] [--difficulty N]: true when
// the arguments hold it; a bad one is said on stderr and *status is 2.
bool TakeTryLevel(int argc, char **argv, int *status);
// The game's --replay FILE: true when the arguments hold it (the file is read and
// checked when the window is open); without a file *status is 2.
bool TakeReplay(int argc, char **argv, int *status);
