// The launcher's two choices, kept as one raw byte each. The files are the
// player's, so they live where the player's files live; a copy an older version
// kept beside the program is read once and moved there.
#include "shell/launcher.h"

#include "game.h"
#include "platform/platform.h"
#include "services/userfiles.h"
#include "shell/entry.h"
#include "util.h"

#include <cstdio>

namespace {

const char *const kFullScreenFile = "data\\fullscreen.stt";
const char *const kGamepadFile = "data\\gamepad.stt";

// The file's first byte; false when there is no regular file or it is empty
// (the byte then stays as it was).
bool ReadFirstByte(const char *path, uint8_t *value, int64_t *modified) {
    uint8_t byte = 0;
    UserFile file = ReadUserFile(path, &byte, 1);
    if (!file.found || file.bytes < 1) return false;
    *value = byte;
    *modified = file.modified;
    return true;
}

void LoadByte(const char *relativePath, uint8_t *value) {
    char path[kPathSize];
    snprintf(path, sizeof path, "%s", GetUserFilePath(relativePath));
    uint8_t mine = *value, old = *value;
    int64_t mineTime = 0, oldTime = 0;
    bool haveMine = ReadFirstByte(path, &mine, &mineTime);
    const char *oldPath = GetOldUserFilePath(relativePath);
    if (oldPath && ReadFirstByte(oldPath, &old, &oldTime)) {
        // A copy kept beside the program: the newer of the two, moved here once.
        if (!haveMine || oldTime > mineTime) mine = old;
        haveMine = true;
        SaveLock lock;
        if (WriteFileAtomically(path, &mine, 1)) RemoveOldUserFile(oldPath);
    }
    if (haveMine) *value = mine;
}

void SaveByte(const char *relativePath, uint8_t value) {
    char path[kPathSize];
    snprintf(path, sizeof path, "%s", GetUserFilePath(relativePath));
    WriteFileAtomically(path, &value, 1);
}

}  // namespace

void LoadStartupSettings() {
    LoadByte(kFullScreenFile, &game.windowed);
    LoadByte(kGamepadFile, &game.useGamepad);
}

void SaveStartupSettings() {
    SaveLock lock;
    SaveByte(kFullScreenFile, game.windowed);
    SaveByte(kGamepadFile, game.useGamepad);
}

bool RunLauncher() {
    InitProgramFolder();
    LoadStartupSettings();

    char picture[kPathSize];
    snprintf(picture, sizeof picture, "%s", GetDataPath("resources\\launcher.bmp"));
    LauncherRequest request;
    char subtitle[64];
    snprintf(subtitle, sizeof subtitle, "version %s\na 2D shoot-them-up", GameVersion());
    request.caption = "Welcome to Talvane !";
    request.subtitle = subtitle;
    request.picturePath = picture;
    request.fullScreen = game.windowed == 0;
    request.useGamepad = game.useGamepad == 1;
    request.onHelp = OpenHelp;
    LauncherAnswer answer = platform->RunLauncher(&request);
    if (answer == LauncherAnswer::Play) {
        game.windowed = request.fullScreen ? 0 : 1;
        game.useGamepad = request.useGamepad ? 1 : 0;
    }

    SaveStartupSettings();
    return answer == LauncherAnswer::Play;
}
