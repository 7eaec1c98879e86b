// The game record: all long-lived game state in one statically allocated record.
// Each subsystem keeps its fields in its own section below, starting at the value
// its owner gives (zero unless stated).
#pragma once

#include <cstdint>

#include "ini.h"
#include "levels/kamikaze.h"
#include "levels/pathtable.h"
#include "levels/records.h"
#include "levels/sprites.h"
#include "shell/preferences.h"
#include "shell/soundbank.h"

class GameWindow;
class Picture;

struct GameRecord {
    // Start-up settings and the window (shell).
    uint8_t windowed = 1;      // 1 = windowed, 0 = full screen ("fullscreen.stt")
    uint8_t useGamepad = 0;    // 1 = joystick 0 is used ("gamepad.stt")
    GameWindow *window = nullptr;

    // Preferences (shell).
    Preferences preferences;               // the 84-byte image of "preferences.raw"

    // Sound bank (shell).
    SoundClip *sounds[kSoundBankSize] = {};   // indexed by SoundId, in load order
    SoundClip *music = nullptr;               // none while no music plays
    char musicName[260] = {};                 // the music file requested last

    // Level data (levels).
    LevelStore levelStore{};
    PathTable layerPaths[kLayerCount];     // beside the image: the file's 4-byte slot cannot hold them
    LevelLayer spareLayer = {};            // only its alien slots are used
    KamikazePath kamikazePaths[kKamikazePathMax];
    int32_t kamikazePathCount = 0;
    Picture *alienPictures[kSpriteTableSize] = {};
    int32_t alienLife[kSpriteTableSize] = {};
    IniFile catalogue;                     // loaded again at every level start
    int32_t BaseFireDelay = 600;
    int32_t MaxDivers = 2;
    int32_t levelBackdrop = 0;
    int32_t levelScrollMode = 0;
    // Set by the level data, owned elsewhere until their subsystems take them over:
    // the level loop's banner and counters, and the world update's level-wide values.
    int32_t levelCounter = 0;
    uint8_t sceneComplete = 0;
    char levelTitle[256] = {};
    float bannerX = 800;
    int32_t bannerPhase = 0;
    float bannerSpeed = 0;
    float shakeFrames = 0;
    int32_t WorldLayerCount = 0;
    float ScrollPos = 0;
    // The ship's backdrop state and score as the level start reads and writes them;
    // the player subsystem's, kept here until the ship exists.
    int32_t shipBackdropType = -1;
    int32_t shipFadeState = 0;
    float shipScrollMode = 0;
    int32_t shipScore = 0;

    // Player (player).

    // Enemies (enemies).

    // Effects (effects).
};

extern GameRecord game;
