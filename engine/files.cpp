// Data files are named in the catalogues with whatever case their authors typed,
// and the file system here is case-sensitive. The exact name always wins; only when
// it is missing do we look for a file whose name differs in case alone.
#include "files.h"

#include "util.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <cstring>
#include <string>

namespace {

bool Exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The entry of folder whose name equals name ignoring case; empty when none.
std::string FindIgnoringCase(const std::string &folder, const std::string &name) {
    DIR *dir = opendir(folder.empty() ? "/" : folder.c_str());
    if (!dir) return std::string();
    std::string found;
    while (struct dirent *entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, name.c_str()) == 0) {
            found = entry->d_name;
            break;
        }
    }
    closedir(dir);
    return found;
}

// Walks rest component by component below base, matching each one ignoring case.
bool ResolveBelow(std::string base, const char *rest, std::string *out) {
    const char *p = rest;
    while (*p) {
        while (*p == '/') p++;
        const char *end = strchr(p, '/');
        if (!end) end = p + strlen(p);
        if (end == p) break;
        std::string component(p, static_cast<size_t>(end - p));
        p = end;
        if (component == ".") continue;
        if (component == "..") return false;  // the match is looked for below base, never above it
        std::string next = base + "/" + component;
        if (!Exists(next)) {
            std::string match = FindIgnoringCase(base, component);
            if (match.empty()) return false;
            next = base + "/" + match;
        }
        base = next;
    }
    *out = base;
    return Exists(base);
}

}  // namespace

bool ResolveFilePath(const char *path, char *out, size_t size) {
    if (!path || !*path || !out || size == 0) return false;
    std::string resolved;
    if (Exists(path)) {
        resolved = path;
    } else if (path[0] != '/') {
        if (!ResolveBelow(".", path, &resolved)) return false;
        resolved.erase(0, 2);  // keep it relative, as it was given
    } else {
        const char *folder = GetProgramFolder();
        size_t n = folder ? strlen(folder) : 0;
        while (n > 0 && folder[n - 1] == '/') n--;
        if (n == 0 || strncmp(path, folder, n) != 0 || path[n] != '/') return false;
        if (!ResolveBelow(std::string(folder, n), path + n, &resolved)) return false;
    }
    if (resolved.size() >= size) return false;
    memcpy(out, resolved.c_str(), resolved.size() + 1);
    return true;
}

FILE *OpenFile(const char *path, const char *mode) {
    if (!path || !mode) return nullptr;
    FILE *f = fopen(path, mode);
    if (f || mode[0] != 'r') return f;
    char resolved[kPathSize];
    if (!ResolveFilePath(path, resolved, sizeof resolved)) return nullptr;
    return fopen(resolved, mode);
}
