// Where the files the player owns live (start-up settings, preferences), and how
// they are written so that a crash or a full disk never leaves a broken file.
// They go to the program folder when files can be written there (a portable copy),
// otherwise to $XDG_DATA_HOME/talvane/ (default ~/.local/share/talvane/).
#pragma once

#include <cstddef>

const char *GetUserFilePath(const char *relativePath);      // where it is written; shared buffer, like GetDataPath
const char *GetUserFileReadPath(const char *relativePath);  // the chosen folder's copy, else the program folder's
bool WriteFileAtomically(const char *path, const void *data, size_t size);  // false: the old file is kept
bool SelectUserFolder(const char *programFolder);  // made once on first use; true: the program folder
const char *GetUserFolder();                       // the folder chosen, ending in '/'
