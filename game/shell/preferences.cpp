#include "shell/preferences.h"

// Filled in with the preferences file; until then nothing is kept.
void LoadPreferences() {}
void SavePreferences() {}
