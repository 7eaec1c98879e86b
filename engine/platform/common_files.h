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
int OsCreateNewFile(const char *path);
int OsAppendToFile(int file, const void *data, int size);
void OsCloseFile(int file);
int OsRenameFile(const char *from, const char *to);
bool OsListFolder(const char *folder, void (*each)(const char *name, bool folder, void *user), void *user);
