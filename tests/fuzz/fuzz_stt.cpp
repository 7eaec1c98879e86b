// Any bytes as the launcher's two choice files, "data\fullscreen.stt" and
// "data\gamepad.stt" (the first byte says how the rest splits between them): a missing
// or empty file keeps the choice as it was, anything else is its first byte.
#include "fuzz_files.h"

#include "game.h"
#include "services/userfiles.h"
#include "shell/launcher.h"

#include <cstdio>

namespace {
void Write(const char *relative, const uint8_t *data, size_t size) {
    if (FILE *f = std::fopen(GetUserFilePath(relative), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzSetUp();
    FuzzOwnUserFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    size_t split = 1 + data[0] % size;  // 1..size: the gamepad file may be empty
    Write("data\\fullscreen.stt", data + 1, split - 1);
    Write("data\\gamepad.stt", data + split, size - split);
    game.windowed = 7;
    game.useGamepad = 7;
    LoadStartupSettings();
    // An empty file keeps what was there; any other gives its first byte.
    if (game.windowed != (split > 1 ? data[1] : 7) || game.useGamepad != (size > split ? data[split] : 7))
        __builtin_trap();
    return 0;
}
