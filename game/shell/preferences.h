// The player's preferences and best scores ("preferences.raw").
#pragma once

void LoadPreferences();
void SavePreferences();
