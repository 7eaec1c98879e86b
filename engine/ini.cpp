// IniFile: the whole file in memory; look-ups are plain substring searches, so an
// entry is found by its text alone, wherever it sits after the section header.
#include "ini.h"

#include "files.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Files this large are not INI files; refusing them keeps every size in range.
constexpr long long kMaxIniSize = 0x7FFFFFFFLL;

// Decimal value with optional leading blanks and sign, saturating at the int32 limits.
int32_t ParseInt32(const char *s) {
    while (isspace(static_cast<unsigned char>(*s))) s++;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    long long value = 0;
    while (*s >= '0' && *s <= '9') {
        if (value <= static_cast<long long>(INT32_MAX) + 1) value = value * 10 + (*s - '0');
        s++;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

}  // namespace

IniFile::IniFile() { memset(path, 0, sizeof path); }

IniFile::~IniFile() { free(text); }

bool IniFile::Load(const char *newPath) {
    memset(path, 0, sizeof path);
    if (newPath) strncpy(path, newPath, sizeof path - 1);
    free(text);
    text = nullptr;
    size = 0;

    FILE *f = OpenFile(path, "rb");
    if (!f) return false;
    long long length = -1;
    if (fseeko(f, 0, SEEK_END) == 0) length = ftello(f);
    if (length <= 0 || length >= kMaxIniSize || fseeko(f, 0, SEEK_SET) != 0) {
        fclose(f);
        return false;
    }
    size_t wanted = static_cast<size_t>(length);
    char *buffer = static_cast<char *>(malloc(wanted + 1));
    if (!buffer) {
        fclose(f);
        return false;
    }
    size_t got = fread(buffer, 1, wanted, f);
    fclose(f);
    if (got == 0) {
        free(buffer);
        return false;
    }
    buffer[got] = 0;
    text = buffer;
    size = got;
    return true;
}

bool IniFile::GetString(const char *section, const char *key, char *out, uint32_t outSize) {
    if (outSize <= 1 || !out) return false;
    memset(out, 0, outSize);
    if (!text || !section || !key) return false;

    char pattern[256];
    snprintf(pattern, sizeof pattern, "[%s]", section);
    const char *header = strstr(text, pattern);
    if (!header) return false;
    snprintf(pattern, sizeof pattern, "%s=", key);
    const char *entry = strstr(header, pattern);
    if (!entry) return false;

    const char *value = entry + strlen(pattern);
    const char *end = strchr(value, '\r');
    size_t length = end ? static_cast<size_t>(end - value) : strlen(value);
    if (length > outSize - 1) length = outSize - 1;
    memcpy(out, value, length);
    out[length] = 0;
    return true;
}

int32_t IniFile::GetInt(const char *section, const char *key) {
    char value[256];
    if (!text || !GetString(section, key, value, sizeof value)) return 0;
    return ParseInt32(value);
}
