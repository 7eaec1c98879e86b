// Data files are named in the catalogues with whatever case their authors typed,
// and the file system here is case-sensitive. The exact name always wins; only when
// it is missing do we look for a file whose name differs in case alone.
#include "files.h"

#include "platform/platform.h"
#include "util.h"

#include <cstring>
#include <string>

namespace {

// Without a platform (a tool, a test that set none) nothing is looked for.
bool Exists(const std::string &path) { return platform && platform->FileExists(path.c_str()); }

// The entry of folder whose name equals name ignoring case; empty when none.
std::string FindIgnoringCase(const std::string &folder, const std::string &name) {
    char found[kPathSize];
    if (!platform || !platform->FindInFolder(folder.c_str(), name.c_str(), found, sizeof found)) return std::string();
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
