// The game record: all long-lived game state in one statically allocated record.
// Each subsystem keeps its fields in its own section below, starting at the value
// its owner gives (zero unless stated).
#pragma once

#include <cstdint>

class GameWindow;

struct GameRecord {
    // Start-up settings and the window (shell).
    uint8_t windowed = 1;      // 1 = windowed, 0 = full screen ("fullscreen.stt")
    uint8_t useGamepad = 0;    // 1 = joystick 0 is used ("gamepad.stt")
    GameWindow *window = nullptr;

    // Preferences (shell).

    // Sound bank (shell).

    // Level data (levels).

    // Player (player).

    // Enemies (enemies).

    // Effects (effects).
};

extern GameRecord game;
