// What recording a replay costs a frame: the questions a level frame asks (as the
// autopilot's whole way counted them with --replay-stats: about 14 keys, 3 looks at
// the mouse, the close, now and then a clip) through the engine's own input calls,
// with the pointer moving every frame and each frame's bytes written to a real file,
// beside the same frame with no recording.
#include "input.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "replay.h"
#include "window.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>

namespace {

int file = -1;

bool ToFile(void *, const uint8_t *data, size_t size) {
    return platform->AppendToFile(file, data, static_cast<int>(size)) == 0;
}

const uint8_t kKeys[] = {KeyLetter('T'), KeyLetter('P'), KeyEscape,      KeyLeft,        KeyRight,
                         KeyUp,          KeyDown,        KeySpace,       KeyLetter('Z'), KeyLeftControl,
                         KeyLeftShift,   KeyLetter('X'), KeyLetter('B'), KeyPadAdd};

void Frame(int frame) {
    HeadlessSetMouse(400 + frame % 200, 300);
    HeadlessSetKey(44, frame % 8 < 4);  // fire tapped
    int sum = 0;
    for (uint8_t key : kKeys) sum += IsKeyDown(key);
    sum += GetMouseX() + GetMouseY() + IsMouseButtonDown();
    sum += IsQuitRequested();
    if (frame % 16 == 0) sum += ReplayBit(kReplayOutsideBits + 13, frame % 64 == 0);
    benchmark::DoNotOptimize(sum);
    EndInputFrame();
}

void BM_LevelFrameQuestions(benchmark::State &state) {
    bool record = state.range(0) != 0;
    HeadlessReset();
    platform = HeadlessPlatform();
    char path[] = "/tmp/bench_replay_XXXXXX";
    int fd = mkstemp(path);
    if (fd >= 0) close(fd), unlink(path);
    file = platform->CreateNewFile(path);
    if (record) BeginReplayRecording(ToFile, nullptr);
    int frame = 0;
    for (auto _ : state) Frame(frame++);
    if (record) EndReplayRecording(0);
    state.counters["bytes_per_frame"] = record ? static_cast<double>(GetReplayCounts().bytes) / frame : 0;
    platform->CloseFile(file);
    unlink(path);
}
BENCHMARK(BM_LevelFrameQuestions)->Arg(0)->Arg(1)->ArgName("recording");

}  // namespace

BENCHMARK_MAIN();
