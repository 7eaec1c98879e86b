// The program file's path and the desktop's default handler.
// The target goes to xdg-open as one argument, never through a shell: the
// program folder may hold any character, and a name with ";" or "$(...)" in it
// must stay a name.
#include "platform/common_os.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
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

// xdg-open answers within moments when nothing on this desktop can open the
// target, but a browser it starts itself may keep it running for as long as the
// page is open. So a thread waits for it and the caller hears its answer, or,
// after a short while, takes its silence for a page being opened.
int OsOpenDocument(const char *target) {
    if (!target || !*target) return kOpenNotStarted;
    char program[] = "xdg-open";
    char *argv[] = {program, const_cast<char *>(target), nullptr};
    // Its own complaints (a line for every browser it did not find) are not the player's.
    posix_spawn_file_actions_t quiet;
    if (posix_spawn_file_actions_init(&quiet) != 0) return kOpenNotStarted;
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int spawned = posix_spawnp(&child, program, &quiet, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return kOpenNotStarted;

    struct Answer {
        std::mutex lock;
        std::condition_variable given;
        bool done = false;
        int status = 0;
    };
    auto answer = std::make_shared<Answer>();
    std::thread([child, answer] {
        int raw = 0;
        pid_t got;
        while ((got = waitpid(child, &raw, 0)) < 0 && errno == EINTR) {}
        std::lock_guard<std::mutex> hold(answer->lock);
        answer->done = true;
        if (got < 0)
            answer->status = 0;  // reaped elsewhere: nothing to tell
        else if (WIFEXITED(raw))
            answer->status = WEXITSTATUS(raw);
        else
            answer->status = kOpenNotStarted;  // killed: it opened nothing
        answer->given.notify_all();
    }).detach();

    std::unique_lock<std::mutex> hold(answer->lock);
    answer->given.wait_for(hold, std::chrono::milliseconds(kOpenAnswerMs), [&] { return answer->done; });
    return answer->done ? answer->status : 0;
}
