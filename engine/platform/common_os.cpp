// The program file's path and the desktop's default handler.
// The target goes to xdg-open as one argument, never through a shell: the
// program folder may hold any character, and a name with ";" or "$(...)" in it
// must stay a name.
#include "platform/common_os.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char **environ;

bool OsExecutablePath(char *out, int size) {
    if (!out || size <= 1) return false;
    ssize_t n = readlink("/proc/self/exe", out, static_cast<size_t>(size - 1));
    if (n <= 0 || n >= size - 1) {
        out[0] = 0;
        return false;
    }
    out[n] = 0;
    return true;
}

void OsOpenDocument(const char *target) {
    if (!target || !*target) return;
    char program[] = "xdg-open";
    char *argv[] = {program, const_cast<char *>(target), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0) return;
    // The handler may run for as long as the page is open; reap it off the main thread.
    std::thread([child] {
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {}
    }).detach();
}
