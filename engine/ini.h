// Read-only INI files: the whole file in memory, look-ups by plain substring search.
// "[SECTION]" finds the section, "KEY=" the first entry at or after it (possibly in a
// later section); the value runs to the next carriage return. Nothing is trimmed.
#pragma once

#include "util.h"

#include <cstddef>
#include <cstdint>

class IniFile {
public:
    IniFile();
    ~IniFile();
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    bool Load(const char *path);  // false: missing, empty or too large
    bool GetString(const char *section, const char *key, char *out, uint32_t outSize);  // value cut to outSize - 1
    int32_t GetInt(const char *section, const char *key);  // 0 when missing; saturates to int32

private:
    char path[kPathSize];
    char *text = nullptr;  // the file and one terminating zero
    size_t size = 0;
};
