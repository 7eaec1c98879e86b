// The player's own files: one folder chosen once per run by a real write probe
// (permission bits say nothing when running as root or on a read-only mount), and
// saves that go through a temporary file renamed over the old one.
#include "services/userfiles.h"

#include "util.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool selected = false;
char programFolder[kPathSize];
char userFolder[kPathSize];
char writePath[kPathSize];
char readPath[kPathSize];

void SetFolder(char *out, const char *folder) {
    size_t n = strlen(folder);
    if (snprintf(out, kPathSize, "%s%s", folder, n > 0 && folder[n - 1] == '/' ? "" : "/") >= kPathSize) out[0] = 0;
}

// Data paths are written with backslashes; the file system wants slashes.
void JoinPath(char *out, const char *folder, const char *relativePath) {
    if (snprintf(out, kPathSize, "%s%s", folder, relativePath) >= kPathSize)
        out[0] = 0;  // an overlong name opens nothing rather than a cut one
    for (char *c = out; *c; c++)
        if (*c == '\\') *c = '/';
}

bool CanWriteIn(const char *folder) {
    char probe[kPathSize];
    if (snprintf(probe, sizeof probe, "%s.talvane-probe-XXXXXX", folder) >= (int)sizeof probe) return false;
    int fd = mkstemp(probe);
    if (fd < 0) return false;
    bool ok = write(fd, "", 1) == 1;
    ok = close(fd) == 0 && ok;
    unlink(probe);
    return ok;
}

// base + tail, with one '/' between them; false for a relative or missing base and
// for a name too long to hold, which cut short would name some other folder.
bool FolderUnder(char *out, const char *base, const char *tail) {
    if (!base || base[0] != '/') return false;
    size_t n = strlen(base);
    while (n > 0 && base[n - 1] == '/') n--;
    return n + strlen(tail) < (size_t)kPathSize && snprintf(out, kPathSize, "%.*s%s", (int)n, base, tail) < kPathSize;
}

// mkdir -p for the folders of path up to its last '/'. Owner only, as the XDG
// rules ask of the folders they make: the saves are nobody else's business.
void MakeParentFolders(const char *path) {
    char folder[kPathSize];
    if (snprintf(folder, sizeof folder, "%s", path) >= (int)sizeof folder) return;
    for (char *c = folder + 1; *c; c++) {
        if (*c != '/') continue;
        *c = 0;
        mkdir(folder, 0700);
        *c = '/';
    }
}

void EnsureSelected() {
    if (!selected) SelectUserFolder(GetProgramFolder());
}

}  // namespace

bool SelectUserFolder(const char *folder) {
    selected = true;
    SetFolder(programFolder, folder ? folder : "");
    if (CanWriteIn(programFolder)) {
        SetFolder(userFolder, programFolder);
        return true;
    }
    // XDG base directory rules: a relative XDG_DATA_HOME is ignored.
    if (!FolderUnder(userFolder, getenv("XDG_DATA_HOME"), "/talvane/") &&
        !FolderUnder(userFolder, getenv("HOME"), "/.local/share/talvane/"))
        SetFolder(userFolder, programFolder);
    MakeParentFolders(userFolder);
    return false;
}

const char *GetUserFolder() {
    EnsureSelected();
    return userFolder;
}

const char *GetUserFilePath(const char *relativePath) {
    EnsureSelected();
    JoinPath(writePath, userFolder, relativePath);
    return writePath;
}

const char *GetUserFileReadPath(const char *relativePath) {
    EnsureSelected();
    JoinPath(readPath, userFolder, relativePath);
    if (access(readPath, F_OK) != 0) JoinPath(readPath, programFolder, relativePath);
    return readPath;
}

bool WriteFileAtomically(const char *path, const void *data, size_t size) {
    char temp[kPathSize];
    if (snprintf(temp, sizeof temp, "%s.tmp", path) >= (int)sizeof temp) {
        fprintf(stderr, "talvane: could not save %s: path too long\n", path);
        return false;
    }
    MakeParentFolders(path);
    FILE *f = fopen(temp, "wb");
    if (!f) {
        fprintf(stderr, "talvane: could not save %s: %s\n", path, strerror(errno));
        return false;
    }
    // Every step is checked: a full disk often shows only at the flush or the close.
    errno = 0;
    bool ok = fwrite(data, 1, size, f) == size;
    ok = ok && fflush(f) == 0;
    ok = ok && fsync(fileno(f)) == 0;
    int err = errno;
    ok = fclose(f) == 0 && ok;
    if (!ok) {
        fprintf(stderr, "talvane: could not save %s: %s (the old file is kept)\n", path, strerror(err ? err : errno));
        unlink(temp);
        return false;
    }
    if (rename(temp, path) != 0) {
        fprintf(stderr, "talvane: could not save %s: %s (the old file is kept)\n", path, strerror(errno));
        unlink(temp);
        return false;
    }
    // Make the rename itself durable; a failure here leaves a complete file either way.
    char folder[kPathSize];
    if (snprintf(folder, sizeof folder, "%s", path) >= (int)sizeof folder) return true;
    if (char *slash = strrchr(folder, '/')) {
        slash[slash == folder ? 1 : 0] = 0;
        int fd = open(folder, O_RDONLY | O_DIRECTORY);
        if (fd >= 0) {
            fsync(fd);
            close(fd);
        }
    }
    return true;
}
