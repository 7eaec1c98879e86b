// The file system as both back ends see it. The player's saves go through here:
// they never follow a link planted at a name they write, never block on a FIFO or
// a device, and never leave a half-written file where the old one was.
#include "platform/common_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

constexpr size_t kTemporaryLetters = 8;

// Every byte, across short writes and signals.
bool WriteAll(int fd, const void *data, int size) {
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        ssize_t n = write(fd, p, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        p += n;
        size -= static_cast<int>(n);
    }
    return true;
}

// A fresh name beside path that nobody else can have planted: created here, owner
// only, and refused when anything at all is there already (a link included).
int CreateTemporary(const char *path, char *temp, int size) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; attempt++) {
        unsigned char noise[kTemporaryLetters];
        if (getrandom(noise, sizeof noise, 0) != static_cast<ssize_t>(sizeof noise)) {
            // No entropy source: the clock and the process still tell two writers apart.
            uint64_t mix = static_cast<uint64_t>(clock()) * 6364136223846793005ull ^ static_cast<uint64_t>(getpid()) ^
                           static_cast<uint64_t>(time(nullptr)) << 20 ^ static_cast<uint64_t>(attempt) << 40;
            memcpy(noise, &mix, sizeof noise);
        }
        char tail[sizeof noise + 1];
        for (size_t i = 0; i < sizeof noise; i++) tail[i] = kLetters[noise[i] % (sizeof kLetters - 1)];
        tail[sizeof noise] = 0;
        if (snprintf(temp, static_cast<size_t>(size), "%s.%s.tmp", path, tail) >= size) {
            errno = ENAMETOOLONG;
            return -1;
        }
        int fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Makes the rename itself durable; a failure here leaves a complete file either way.
void SyncFolderOf(const char *path) {
    char folder[4096];
    if (snprintf(folder, sizeof folder, "%s", path) >= static_cast<int>(sizeof folder)) return;
    char *slash = strrchr(folder, '/');
    if (!slash) return;
    slash[slash == folder ? 1 : 0] = 0;
    int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

const char *OsGetEnv(const char *name) { return name ? getenv(name) : nullptr; }

bool OsFileExists(const char *path) {
    struct stat st;
    return path && stat(path, &st) == 0;
}

bool OsFindInFolder(const char *folder, const char *name, char *out, int size) {
    if (!folder || !name || !out || size <= 0) return false;
    DIR *dir = opendir(folder[0] ? folder : "/");
    if (!dir) return false;
    bool found = false;
    while (struct dirent *entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, name) != 0) continue;
        found = snprintf(out, static_cast<size_t>(size), "%s", entry->d_name) < size;
        break;
    }
    closedir(dir);
    return found;
}

bool OsMakeFolder(const char *path) {
    if (!path || !*path) return false;
    if (mkdir(path, 0700) == 0) return true;
    struct stat st;
    return errno == EEXIST && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

FileRead OsReadRegularFile(const char *path, void *out, int size) {
    FileRead result;
    if (!path || !*path) {
        result.error = ENOENT;
        return result;
    }
    // Without O_NONBLOCK a FIFO would hold the open until some writer came along. A link
    // is followed: a player may keep the file elsewhere, and only what it leads to is
    // checked; saves never write through it (they rename a new file over the name).
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result.kind = FileKind::Other;
        close(fd);
        return result;
    }
    result.kind = FileKind::Regular;
    result.modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    char *p = static_cast<char *>(out);
    while (result.bytes < size) {
        ssize_t n = read(fd, p + result.bytes, static_cast<size_t>(size - result.bytes));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) result.error = errno;
        if (n <= 0) break;
        result.bytes += static_cast<int>(n);
    }
    close(fd);
    return result;
}

int OsReplaceFile(const char *path, const void *data, int size) {
    if (!path || !*path || size < 0) return EINVAL;
    char temp[4096];
    int fd = CreateTemporary(path, temp, sizeof temp);
    if (fd < 0) return errno ? errno : EIO;
    // Every step is checked: a full disk often shows only at the sync or the close.
    bool ok = WriteAll(fd, data, size) && fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    // rename replaces whatever is at path, a link included, and never writes through it.
    if (ok && rename(temp, path) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        unlink(temp);
        return error ? error : EIO;
    }
    SyncFolderOf(path);
    return 0;
}

int OsLockFile(const char *path, uint32_t waitMs) {
    if (!path || !*path) return -1;
    int fd = open(path, O_RDWR | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    // Another game holds it only for the moment of its save: a short wait, in small steps.
    for (uint32_t waited = 0;; waited += 2) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        if (waited >= waitMs) {
            errno = EWOULDBLOCK;
            break;
        }
        struct timespec step = {0, 2 * 1000 * 1000};
        nanosleep(&step, nullptr);
    }
    int error = errno;
    close(fd);
    errno = error;
    return -1;
}

void OsUnlockFile(int lock) {
    if (lock < 0) return;
    flock(lock, LOCK_UN);
    close(lock);
}

bool OsRemoveFile(const char *path) { return path && *path && unlink(path) == 0; }

void OsRemoveTemporaries(const char *path) {
    if (!path || !*path) return;
    const char *slash = strrchr(path, '/');
    std::string folder = slash ? std::string(path, slash == path ? 1 : static_cast<size_t>(slash - path)) : ".";
    std::string base = slash ? slash + 1 : path;
    DIR *dir = opendir(folder.c_str());
    if (!dir) return;
    // Exactly the names CreateTemporary makes for this file: base, a dot, the eight letters, ".tmp".
    const size_t length = base.size() + 1 + kTemporaryLetters + 4;
    while (struct dirent *entry = readdir(dir)) {
        const char *name = entry->d_name;
        if (strlen(name) != length || strncmp(name, base.c_str(), base.size()) != 0 || name[base.size()] != '.' ||
            strcmp(name + length - 4, ".tmp") != 0)
            continue;
        bool ours = true;
        for (size_t i = base.size() + 1; i < length - 4; i++) ours = ours && (islower(name[i]) || isdigit(name[i]));
        // unlinkat never follows a link: a planted one goes, whatever it points at stays.
        if (ours) unlinkat(dirfd(dir), name, 0);
    }
    closedir(dir);
}

int OsCreateNewFile(const char *path) {
    if (!path || !*path) {
        errno = EINVAL;
        return -1;
    }
    return open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

int OsAppendToFile(int file, const void *data, int size) {
    if (file < 0 || size < 0) return EINVAL;
    return WriteAll(file, data, size) ? 0 : errno ? errno : EIO;
}

void OsCloseFile(int file) {
    if (file >= 0) close(file);
}

int OsRenameFile(const char *from, const char *to) {
    if (!from || !to || !*from || !*to) return EINVAL;
    // A hard link fails on a name that is taken, where rename would replace it.
    if (link(from, to) == 0) return unlink(from) == 0 ? 0 : errno;
    int error = errno;
    if (error == EEXIST) return error;
    // File systems without hard links: rename, after a look that the name is free.
    struct stat st;
    if (lstat(to, &st) == 0) return EEXIST;
    return rename(from, to) == 0 ? 0 : errno;
}

bool OsListFolder(const char *folder, void (*each)(const char *name, bool folder, void *user), void *user) {
    if (!folder || !*folder || !each) return false;
    DIR *dir = opendir(folder);
    if (!dir) return false;
    while (struct dirent *entry = readdir(dir)) {
        struct stat st;
        // A link counts as what it leads to: a data folder may well be made of links.
        const char *name = entry->d_name;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
        if (fstatat(dirfd(dir), name, &st, 0) != 0) continue;
        if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) each(name, S_ISDIR(st.st_mode), user);
    }
    closedir(dir);
    return true;
}
