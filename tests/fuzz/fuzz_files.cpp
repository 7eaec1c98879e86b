#include "fuzz_files.h"

#include "platform/headless.h"
#include "util.h"

#include <cstdio>
#include <filesystem>

namespace {
volatile int64_t kept;
void Quiet(const char *, const char *) {}
}  // namespace

void FuzzSetUp() {
    platform = HeadlessPlatform();
    HeadlessReset();
    HeadlessSetAudioAvailable(false);
    SetErrorBoxHandler(Quiet);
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

void FuzzKeep(int64_t value) { kept = value; }
