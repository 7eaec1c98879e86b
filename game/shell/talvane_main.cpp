// The game on the SDL back end. Its saves live in the player's own data folder,
// whatever folder the program was started from.
#include "platform/platform.h"
#include "services/userfiles.h"
#include "shell/entry.h"
#include "util.h"

int main(int argc, char **argv) {
    platform = SdlPlatform();
    SelectPlayerFolder(GetProgramFolder());
    int status = 0;
    if (AnswerCommandLine(argc, argv, &status)) return status;
    if (TakeTryLevel(argc, argv, &status) && status != 0) return status;
    if (TakeReplay(argc, argv, &status) && status != 0) return status;
    return TalvaneMain();
}
