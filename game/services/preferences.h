// The player's preferences and best scores: one 84-byte block of the game record,
// read from "preferences.raw" at start-up and written back byte for byte at exit,
// keeping any higher best score another game saved in the meantime.
#pragma once

#include <cstddef>
#include <cstdint>

struct Preferences {
    int16_t difficulty = 2;  // 1 easy, 2 normal, 3 hard
    int16_t musicVolume = 100;
    int16_t soundVolume = 80;
    int16_t way = 1;  // 1 eagle, 2 tiger, 3 dragon
    int32_t bestScores[2][3][3] = {
        {{1000, 1100, 1200}, {1000, 1100, 1200}, {1000, 1100, 1200}},
        {{1000, 1100, 1200}, {1000, 1100, 1200}, {1000, 1100, 1200}},
    };                  // [scene - 1][way - 1][difficulty - 1]
    int16_t scene = 1;  // not clamped here: the level start and the options screen do it
    uint8_t padding[2] = {};
};
static_assert(sizeof(Preferences) == 84, "preferences.raw is exactly 84 bytes");
static_assert(offsetof(Preferences, difficulty) == 0);
static_assert(offsetof(Preferences, musicVolume) == 2);
static_assert(offsetof(Preferences, soundVolume) == 4);
static_assert(offsetof(Preferences, way) == 6);
static_assert(offsetof(Preferences, bestScores) == 8);
static_assert(offsetof(Preferences, scene) == 80);
static_assert(offsetof(Preferences, padding) == 82);

void LoadPreferences();                        // a missing or short file leaves the start values; sets both masters
bool SavePreferences();                        // false: the old file is kept (and stderr says why)
bool SavePreferencesBlock(Preferences block);  // block's settings, the higher of each best on disk and in block
void ClampPreferences(Preferences *p);         // also a negative best, which only damage makes, to 0
void KeepHigherBestScores(Preferences *into, const Preferences &other);
