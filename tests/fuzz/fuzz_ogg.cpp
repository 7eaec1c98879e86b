// Any bytes as an OGG Vorbis file, both ways the game takes one: a sound effect
// decoded whole into its copies, and a music streamed by its refill thread while
// the mixer plays it. A broken file stays silent.
#include "fuzz_files.h"

#include "sound.h"
#include "util.h"

#include <chrono>
#include <thread>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzSetUp();
    FuzzOpenSound();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string name = FuzzScratchName("sound", ".ogg");
    std::string path = FuzzWriteFile(name, data, size);
    FuzzPlaySample(path, size);

    SoundClip music;
    if (!music.OpenStream(GetDataPath(path.c_str()))) return 0;
    music.PlayStream(size & 1);
    SoundClip::SetMasterVolumes(static_cast<int32_t>(size % 101), -1);
    // PlayStream asks for the first refill at once; the pulls then move playback on
    // while the refill thread decodes behind it. The wait is bounded, not a check.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(5);
    while (music.StreamRefills() < 1 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    FuzzPullAudio(static_cast<int>(kStreamHalfSize / 2));
    music.PlayStream(false);  // again from the start, over a stream that may have ended
    FuzzPullAudio(512);
    return 0;
}
