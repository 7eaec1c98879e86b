// The launcher's two choices, kept as one raw byte each. The files are the
// player's, so they live where the player's files live, and a copy shipped
// beside the program is read when the player has none yet.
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

bool ReadFirstByte(const char *path, uint8_t *value) {
    FILE *f = fopen(path, "rb");
    if (!f) return false;
    int c = fgetc(f);
    fclose(f);
    if (c == EOF) return false;  // empty: the byte stays as it was
    *value = static_cast<uint8_t>(c);
    return true;
}

void LoadByte(const char *relativePath, uint8_t *value) {
    char path[kPathSize];
    snprintf(path, sizeof path, "%s", GetUserFileReadPath(relativePath));
    ReadFirstByte(path, value);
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
