// The launcher's two choices and the one-byte files that keep them
// ("data\fullscreen.stt" holds 1 for windowed, "data\gamepad.stt" 1 for the gamepad).
#pragma once

void LoadStartupSettings();  // missing or empty files leave the bytes as they are
void SaveStartupSettings();  // a folder that cannot be written is passed over without a word
bool RunLauncher();          // true: "Play"; both files are written either way
