// The game on the SDL back end.
#include "platform/platform.h"
#include "shell/entry.h"

int main()
{
    platform = SdlPlatform();
    return TalvaneMain();
}
