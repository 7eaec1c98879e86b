#include "fuzz_files.h"

#include "platform/headless.h"
#include "services/userfiles.h"
#include "sound.h"
#include "util.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {
volatile int64_t kept;
void Quiet(const char *, const char *) {}

// A process that ended without its exit handlers (a crash, a job's quick exit) left
// its memory folder behind: those of processes no longer running go.
void RemoveStaleFolders() {
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::directory_iterator it("/dev/shm", error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.rfind("talvane-fuzz-", 0) != 0) continue;
        pid_t pid = static_cast<pid_t>(std::atoi(name.c_str() + 13));
        std::error_code ignored;
        if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH) fs::remove_all(it->path(), ignored);
    }
}
}  // namespace

void FuzzSetUp() {
    platform = HeadlessPlatform();
    HeadlessReset();
    HeadlessSetAudioAvailable(false);
    HeadlessSetSilentAudioAvailable(false);  // readers that are not the sound's load nothing
    SetErrorBoxHandler(Quiet);
    if (!std::filesystem::is_directory("/dev/shm")) return;
    RemoveStaleFolders();
    static std::string folder = "/dev/shm/talvane-fuzz-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    HeadlessSetProgramFolder(folder.c_str());
    InitProgramFolder();
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
}

std::string FuzzWriteFile(const std::string &relative, const uint8_t *data, size_t size) {
    std::filesystem::path full = std::filesystem::path(GetProgramFolder()) / relative;
    std::filesystem::create_directories(full.parent_path());
    if (FILE *f = std::fopen(full.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return relative;
}

std::string FuzzScratchName(const char *stem, const char *extension) {
    return std::string("fuzz_scratch/") + stem + "_" + std::to_string(getpid()) + extension;
}

void FuzzOwnUserFolder() {
    std::filesystem::path folder = std::filesystem::path(GetProgramFolder()) / FuzzScratchName("user", "");
    std::filesystem::create_directories(folder / "data");
    SelectUserFolder(folder.c_str());
}

void FuzzKeep(int64_t value) { kept = value; }

void FuzzOpenSound() {
    HeadlessSetAudioAvailable(true);
    HeadlessSetSilentAudioAvailable(true);
    static SoundClip device;  // the first clip opens the device, the last one closes it
}

void FuzzPullAudio(int frames) {
    static int16_t mix[2 * 4096];
    int64_t sum = 0;
    while (frames > 0) {
        int n = frames < 4096 ? frames : 4096;
        HeadlessPullAudio(mix, n);
        for (int i = 0; i < 2 * n; i += 97) sum += mix[i];
        frames -= n;
    }
    FuzzKeep(sum);
}

void FuzzPlaySample(const std::string &relative, size_t size) {
    SoundClip clip;
    // Looping, copies and pan vary with the input, so each of them meets odd formats too.
    if (!clip.Load(GetDataPath(relative.c_str()), 100, size & 1, static_cast<int16_t>(size % 3 + 1))) return;
    clip.SetPan(size & 2 ? -100 : 70);
    clip.Play();
    FuzzPullAudio(64);
    clip.Play();
    clip.SetVolume(40);
    FuzzPullAudio(256);
    clip.Stop();
}
