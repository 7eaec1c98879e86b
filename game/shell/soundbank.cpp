#include "shell/soundbank.h"

// Filled in with the sound engine; until then the game is silent.
void LoadSoundBank() {}
void FreeSoundBank() {}
