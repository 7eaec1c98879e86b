// The player's own files: one folder chosen once per run, saves written to a fresh
// temporary file renamed over the old one, one game saving at a time, and only
// regular files read.
#include "services/userfiles.h"

#include "platform/platform.h"
#include "util.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The longest name kept there, "data/fullscreen.stt", with the temporary's tail
// (".xxxxxxxx.tmp") and room to spare: a folder without that room is passed over,
// since a cut name would be some other file.
constexpr size_t kRoomForNames = 40;
const char kLockName[] = "talvane.lock";
constexpr uint32_t kLockWaitMs = 2000;  // a save takes milliseconds; longer means a game is stuck

struct UserFilesState {
    bool selected = false;
    bool lockHeld = false;  // by this game: no other one is between its temporary file and the rename
    char userFolder[kPathSize] = {};
    char oldFolder[kPathSize] = {};  // the program folder when the files moved away from it
    char writePath[kPathSize] = {};
    char oldPath[kPathSize] = {};
};

UserFilesState files;

// folder with one '/' at its end, when it leaves room for every name kept there.
bool SetFolder(char *out, const char *folder) {
    size_t n = strlen(folder);
    while (n > 1 && folder[n - 1] == '/') n--;
    bool root = n == 1 && folder[0] == '/';
    if (n == 0 || n + kRoomForNames >= static_cast<size_t>(kPathSize)) {
        out[0] = 0;
        return false;
    }
    snprintf(out, kPathSize, "%.*s%s", static_cast<int>(n), folder, root ? "" : "/");
    return true;
}

// base + tail; false for a relative or missing base (the XDG rules ignore those)
// and for a folder without room for the names.
bool FolderUnder(char *out, const char *base, const char *tail) {
    if (!base || base[0] != '/') return false;
    size_t n = strlen(base);
    while (n > 0 && base[n - 1] == '/') n--;
    if (n + strlen(tail) + kRoomForNames >= static_cast<size_t>(kPathSize)) return false;
    char folder[kPathSize];
    snprintf(folder, sizeof folder, "%.*s%s", static_cast<int>(n), base, tail);
    return SetFolder(out, folder);
}

// Data paths are written with backslashes; the file system wants slashes.
// An empty folder or a name that does not fit gives "", which every caller refuses.
void JoinPath(char *out, const char *folder, const char *relativePath) {
    out[0] = 0;
    if (!folder[0] || !relativePath || snprintf(out, kPathSize, "%s%s", folder, relativePath) >= kPathSize) {
        out[0] = 0;
        return;
    }
    for (char *c = out; *c; c++)
        if (*c == '\\') *c = '/';
}

// mkdir -p for the folders of path up to its last '/'. Owner only, as the XDG
// rules ask of the folders they make: the saves are nobody else's business.
void MakeParentFolders(const char *path) {
    char folder[kPathSize];
    if (snprintf(folder, sizeof folder, "%s", path) >= static_cast<int>(sizeof folder)) return;
    for (char *c = folder + 1; *c; c++) {
        if (*c != '/') continue;
        *c = 0;
        platform->MakeFolder(folder);
        *c = '/';
    }
}

void EnsureSelected() {
    if (!files.selected) SelectUserFolder(GetProgramFolder());
}

}  // namespace

bool SelectUserFolder(const char *folder) {
    files = UserFilesState();
    files.selected = true;
    if (!SetFolder(files.userFolder, folder ? folder : "")) {
        fprintf(stderr, "talvane: the folder %.80s... is too long to keep saves in\n", folder ? folder : "");
        return false;
    }
    return true;
}

bool SelectPlayerFolder(const char *programFolder) {
    files = UserFilesState();
    files.selected = true;
    char program[kPathSize] = {};
    SetFolder(program, programFolder ? programFolder : "");
    if (!FolderUnder(files.userFolder, platform->GetEnv("XDG_DATA_HOME"), "/talvane/") &&
        !FolderUnder(files.userFolder, platform->GetEnv("HOME"), "/.local/share/talvane/")) {
        // No home to keep them in: beside the program, where saves may well fail and say so.
        memcpy(files.userFolder, program, sizeof program);
        return false;
    }
    // An unknown program folder reads as "."; the working folder's files are not ours to move.
    if (program[0] == '/' && strcmp(program, files.userFolder) != 0) memcpy(files.oldFolder, program, sizeof program);
    return true;
}

const char *GetUserFolder() {
    EnsureSelected();
    return files.userFolder;
}

const char *GetUserFilePath(const char *relativePath) {
    EnsureSelected();
    JoinPath(files.writePath, files.userFolder, relativePath);
    return files.writePath;
}

const char *GetOldUserFilePath(const char *relativePath) {
    EnsureSelected();
    if (!files.oldFolder[0]) return nullptr;
    JoinPath(files.oldPath, files.oldFolder, relativePath);
    return files.oldPath[0] ? files.oldPath : nullptr;
}

UserFile ReadUserFile(const char *path, void *out, int size) {
    UserFile result;
    if (!platform || !path || !*path) return result;
    FileRead read = platform->ReadRegularFile(path, out, size);
    if (read.kind == FileKind::Other) {
        fprintf(stderr, "talvane: %s is not a regular file; read as missing\n", path);
    } else if (read.kind == FileKind::Missing && read.error != ENOENT && read.error != ENOTDIR) {
        fprintf(stderr, "talvane: could not read %s: %s\n", path, strerror(read.error));
    } else if (read.kind == FileKind::Regular) {
        if (read.error) fprintf(stderr, "talvane: could not read all of %s: %s\n", path, strerror(read.error));
        result.found = true;
        result.bytes = read.bytes;
        result.modified = read.modified;
    }
    return result;
}

bool WriteFileAtomically(const char *path, const void *data, size_t size) {
    if (!path || !*path) {
        fprintf(stderr, "talvane: could not save: the path does not fit (nothing was written)\n");
        return false;
    }
    if (!platform || size > static_cast<size_t>(1 << 30)) {
        fprintf(stderr, "talvane: could not save %s (the old file is kept)\n", path);
        return false;
    }
    MakeParentFolders(path);
    // A run killed mid-save leaves its temporary file; only under the lock can none be another game's.
    if (files.lockHeld) platform->RemoveTemporaries(path);
    int error = platform->ReplaceFile(path, data, static_cast<int>(size));
    if (error != 0) {
        fprintf(stderr, "talvane: could not save %s: %s (the old file is kept)\n", path, strerror(error));
        return false;
    }
    return true;
}

void RemoveOldUserFile(const char *path) {
    // A read-only install keeps it; it is merged again next time, and nothing is lost by that.
    if (platform && path && *path) platform->RemoveFile(path);
}

SaveLock::SaveLock() {
    EnsureSelected();
    if (!platform || !files.userFolder[0]) return;
    char path[kPathSize];
    JoinPath(path, files.userFolder, kLockName);  // fits: the folder left room for it
    MakeParentFolders(path);
    lock = platform->LockFile(path, kLockWaitMs);
    files.lockHeld = lock >= 0;
    if (lock < 0) fprintf(stderr, "talvane: could not lock %s: %s (saving all the same)\n", path, strerror(errno));
}

SaveLock::~SaveLock() {
    if (lock < 0) return;
    files.lockHeld = false;
    platform->UnlockFile(lock);
}
