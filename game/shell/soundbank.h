// The global sound bank: every clip the game plays, loaded once at start-up.
#pragma once

void LoadSoundBank();
void FreeSoundBank();
