// Any bytes as a sound effect's WAV file, loaded as the sound bank loads one: a
// refused file stays silent, a taken one plays its copies through the mixer.
#include "fuzz_files.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzSetUp();
    FuzzOpenSound();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string name = FuzzScratchName("sound", ".wav");
    FuzzPlaySample(FuzzWriteFile(name, data, size), size);
    return 0;
}
