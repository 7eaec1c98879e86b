// The game on the SDL back end.
#include "platform/platform.h"
#include "shell/entry.h"

int main(int argc, char **argv) {
    platform = SdlPlatform();
    int status = 0;
    if (AnswerCommandLine(argc, argv, &status)) return status;
    return TalvaneMain();
}
