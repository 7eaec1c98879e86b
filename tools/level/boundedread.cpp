/*
 * Loads a whole file into memory under a byte ceiling, with the size from fstat as a first filter
 * and the count of bytes really read as the final word.
 */
#include "boundedread.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool ReadBounded(const std::string &path, size_t limit, const char *what, std::vector<uint8_t> *bytes,
                 std::string *error) {
    bytes->clear();
    // Not blocking on open: a FIFO without a writer would hold the tool for good.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = path + ": cannot be read";
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
        close(fd);
        *error = path + (S_ISDIR(st.st_mode) ? ": is a folder" : ": not a regular file");
        return false;
    }
    // Only the open was meant not to block: with the flag left on, a device with no data ready
    // would fail with EAGAIN and count as unreadable.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    bool tooLarge = S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) > limit;
    if (!tooLarge) {
        // The one byte beyond the limit tells a full file from an oversized one: with a limit of
        // 10, having 10 bytes passes and having 11 fails.
        bytes->resize(limit + 1);
        size_t have = 0;
        while (have < bytes->size()) {
            ssize_t n = read(fd, bytes->data() + have, bytes->size() - have);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                close(fd);
                bytes->clear();
                *error = path + ": cannot be read";
                return false;
            }
            if (n == 0) break;
            have += static_cast<size_t>(n);
        }
        tooLarge = have > limit;
        bytes->resize(tooLarge ? 0 : have);
        bytes->shrink_to_fit();
    }
    close(fd);
    if (tooLarge) *error = path + ": more than " + std::to_string(limit) + " bytes; " + what;
    return !tooLarge;
}
