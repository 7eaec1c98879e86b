// Sound figures: the start-up cost of loading the whole sound bank, and what a playing
// music stream costs: the refill thread's CPU, the mixing, and how long a delete waits.
// The bank is the content pack's when the build has one (BUILD/data/audio), otherwise
// generated files of a similar length (one second each) beside this program.
#include "game.h"
#include "services/soundbank.h"
#include "sound.h"
#include "util.h"

#include "../tests/sound_fixtures.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>
#include <chrono>
#include <ctime>
#include <thread>

using namespace fixtures;

namespace {

double ThreadCpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

double ProcessCpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

void PrepareBank() {
    static bool done = false;
    if (done) return;
    done = true;
    UseHeadless();
    std::string folder = GetProgramFolder();
    std::string pack = std::string(TALVANE_BUILD_DIR) + "/data";
    if (access((pack + "/audio/shot.wav").c_str(), F_OK) == 0) {
        symlink(pack.c_str(), (folder + "/data").c_str());  // an existing link or folder stays
        return;
    }
    static const char *paths[kSoundBankSize];
    for (int i = 0; i < kSoundBankSize; i++) paths[i] = kSoundBank[i].path;
    WriteBank(folder, paths, kSoundBankSize, 44100);
}

void BM_LoadSoundBank(benchmark::State &state) {
    PrepareBank();
    SoundClip keeper;  // the device stays open, as during the game's start-up
    for (auto _ : state) {
        LoadSoundBank();
        state.PauseTiming();
        FreeSoundBank();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadSoundBank)->Unit(benchmark::kMillisecond);

// Two seconds of a looping 44.1 kHz stereo music pulled at the pace of a device;
// the process time less this thread's time is the refill thread's.
void BM_MusicStream(benchmark::State &state) {
    UseHeadless();
    std::string path = MakeTempFolder() + "/music.ogg";
    WriteBytes(path, EncodeOgg(2, 44100, 44100 * 6, [](int i, int c) {
                   return static_cast<float>(0.3 * std::sin(i * (c ? 0.031 : 0.047)) + 0.2 * std::sin(i * 0.0023));
               }));
    SoundClip keeper;
    double refillCpu = 0, mixCpu = 0, seconds = 0, deleteMs = 0;
    uint32_t refills = 0;
    for (auto _ : state) {
        SoundClip *clip = new SoundClip;
        clip->OpenStream(path.c_str());
        clip->SetVolume(100);
        clip->PlayStream(true);
        const int chunk = 441;  // 10 ms
        auto start = std::chrono::steady_clock::now();
        double process0 = ProcessCpuSeconds(), thread0 = ThreadCpuSeconds();
        for (int i = 0; i < 200; i++) {
            Pull(chunk);
            std::this_thread::sleep_until(start + std::chrono::milliseconds(10 * (i + 1)));
        }
        double thread = ThreadCpuSeconds() - thread0;
        refillCpu += ProcessCpuSeconds() - process0 - thread;
        mixCpu += thread;
        seconds += 2.0;
        refills += clip->StreamRefills();
        auto stop = std::chrono::steady_clock::now();
        delete clip;
        deleteMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - stop).count();
    }
    state.counters["refill_cpu_pct"] = 100.0 * refillCpu / seconds;
    state.counters["us_per_half"] = refills ? 1e6 * refillCpu / refills : 0;
    state.counters["halves"] = refills;
    state.counters["mix_cpu_pct"] = 100.0 * mixCpu / seconds;
    state.counters["delete_ms"] = deleteMs / state.iterations();
}
BENCHMARK(BM_MusicStream)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
