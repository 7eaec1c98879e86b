// Where the files the player owns live (start-up settings, preferences), and how
// they are written so that a crash or a full disk never leaves a broken file.
#pragma once

#include <cstddef>

const char *GetUserFilePath(const char *relativePath);  // shared buffer, like GetDataPath
bool WriteFileAtomically(const char *path, const void *data, size_t size);
