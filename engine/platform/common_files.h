// The file system for both back ends: looking names up, reading only regular
// files, and replacing a file whole through a fresh temporary beside it.
#pragma once

#include "platform/platform.h"

#include <cstdint>

const char *OsGetEnv(const char *name);
bool OsFileExists(const char *path);
bool OsFindInFolder(const char *folder, const char *name, char *out, int size);
bool OsMakeFolder(const char *path);
FileRead OsReadRegularFile(const char *path, void *out, int size);
int OsReplaceFile(const char *path, const void *data, int size);
int OsLockFile(const char *path, uint32_t waitMs);
void OsUnlockFile(int lock);
bool OsRemoveFile(const char *path);
void OsRemoveTemporaries(const char *path);
