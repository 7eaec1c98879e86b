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
#include "services/preferences.h"
#include "services/soundbank.h"

class BitmapFont;
class EffectsManager;
class GameWindow;
class Picture;
class PlayerShip;

struct GameRecord {
    // Start-up settings and the window (shell).
    uint8_t windowed = 1;    // 1 = windowed, 0 = full screen ("fullscreen.stt")
    uint8_t useGamepad = 0;  // 1 = joystick 0 is used ("gamepad.stt")
    GameWindow *window = nullptr;

    // Preferences (shell).
    Preferences preferences;  // the 84-byte image of "preferences.raw"

    // Sound bank (shell).
    SoundClip *sounds[kSoundBankSize] = {};  // indexed by SoundId, in load order
    SoundClip *music = nullptr;              // none while no music plays
    char musicName[kPathSize] = {};          // the full path of the music file requested last

    // Level data (levels).
    LevelStore levelStore{};
    PathTable layerPaths[kLayerCount];  // beside the image: the file's 4-byte slot cannot hold them
    LevelLayer spareLayer = {};         // only its alien slots are used
    KamikazePath kamikazePaths[kKamikazePathMax];
    int32_t kamikazePathCount = 0;
    Picture *alienPictures[kSpriteTableSize] = {};
    int32_t alienLife[kSpriteTableSize] = {};
    IniFile catalogue;  // loaded again at every level start
    int32_t BaseFireDelay = 600;
    int32_t MaxDivers = 2;
    int32_t levelBackdrop = 0;
    int32_t levelScrollMode = 0;
    char levelMusic[260] = {};  // "M%d" of the level started last; empty: the music goes on

    // Front end (shell).
    int32_t menuChoice = 1;             // 1 play, 2 options, 3 quit; kept between visits
    Picture *pointerPicture = nullptr;  // while the front end runs
    BitmapFont *levelFont = nullptr;    // from the first front end until the window goes
    uint8_t fullScreenToggle = 0;       // the title menu's F key

    // Level loop (shell).
    int32_t levelCounter = 0;
    uint8_t sceneComplete = 0;
    char levelTitle[256] = {};
    char tryLevel[4096] = {};  // a level file tried on its own: no campaign, no saves
    uint8_t demo = 0;          // DemoState: the attract demo flies the game
    uint8_t noReplay = 0;      // 1: the games played now record no replay (a demo nobody plays)
    float bannerX = 800;
    int32_t bannerPhase = 0;
    float bannerSpeed = 0;
    float shakeFrames = 0;
    PlayerShip *player = nullptr;  // one game's ship and effects
    EffectsManager *effects = nullptr;

    // Enemies (enemies).
    int32_t WorldLayerCount = 0;
    float ScrollPos = 0;
    int32_t FireDelay = 100;    // this frame's: BaseFireDelay, a third of it under the red tint; >= 100
    int32_t DiverCount = 0;     // aliens diving, counted again every frame
    int32_t LiveCount = 0;      // live layer aliens this frame, and 50 per boss
    int32_t EndCounter = 0;     // frames with 1-4 aliens left; no level start resets it
    float LaserHum = 0;         // the razor laser loop's volume this frame
    int32_t eggCounter = 0;     // shared by every egg layer on its path
    int32_t sparkCounter = 0;   // shared by every spark trail on its path
    int32_t smokeCounter = 0;   // shared by every hurt boss
    int32_t bossShotTimer = 0;  // shared by every boss: shot cadence, the final boss's laser
    int32_t burstCounter = 0;   // shots in the final boss's current burst
    float bounceCounter = 0;    // the final boss's wall hits while it bounces
    float ringCounter = 0;      // cadence of the ring shots
    float beamLength = 3;       // one tractor beam for every captor
    float beamPhase = 0;        // radians, the beam's shimmer
    float beamRetracting = 0;   // 1 while the beam is pulled back in
    int32_t levelFrames = 0;    // world updates since the level started
    int32_t killCount = 0;      // aliens destroyed this game
};

extern GameRecord game;

inline bool PadInUse() { return game.useGamepad == 1; }  // the launcher's "Use gamepad"

enum DemoState : uint8_t { NoDemo = 0, DemoFlying = 1, DemoEnded = 2 };  // ended: by the player, unwinding

// A game that keeps nothing: a tried level or the attract demo. No best score, no
// saved file and no record of it is made.
inline bool SavesNothing() { return game.tryLevel[0] != 0 || game.demo != NoDemo; }

// Back to the start values. The level data the record holds is freed first; the
// window, the sound bank and the per-game objects must already be gone.
void ResetGame();
