// Opening data files on a case-sensitive file system: the path as given, or when
// that name is missing, the file under the program folder whose name matches
// ignoring case, component by component.
#pragma once

#include <cstddef>
#include <cstdio>

FILE *OpenFile(const char *path, const char *mode);              // only reads fall back to the case-insensitive match
bool ResolveFilePath(const char *path, char *out, size_t size);  // true: out names an existing file
