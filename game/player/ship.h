// The player's ship: one per game, made by the level loop. It owns the controls,
// the one power value that is both health and weapon level, the shield, the loss
// of the ship and the game-over screen; its shots and arcs (weapons.cpp), the power
// bar (hud.cpp) and the scrolling backdrop (backdrop.cpp) live in the same record.
#pragma once

#include "player/shots.h"

#include <cstdint>

class Picture;

// What the loss check and the game-over screen leave the level loop to do.
enum class ShipFate { Flying, Continued, GameOver };  // Continued: the loop restarts the level

constexpr int kDropTableSize = 50;

// The ship's geometry, for everything that places, docks or lifts it.
constexpr float kShipFrameWidth = 46, kShipFrameHeight = 70;  // one frame of the ship picture
constexpr float kTwinOffset = 41;                             // the twin docks this far right of the ship
constexpr float kShipLowestY = 486;   // also where way 2 keeps the ship and a fresh ship starts after a capture
constexpr float kCaptureLineY = 391;  // a beam pulls the ship up to here, right under the captor

class PlayerShip {
public:
    explicit PlayerShip(int16_t way);
    ~PlayerShip();
    PlayerShip(const PlayerShip &) = delete;
    PlayerShip &operator=(const PlayerShip &) = delete;

    // ship.cpp
    void ResetShip(int16_t way);  // start state of a way; also the continue's
    void UpdateControls();        // input, movement, the fire cadence
    void DrawShip();              // shadow, ship, twin, shield
    ShipFate CheckShip();         // gauge, power bar, loss
    ShipFate GameOverScreen();    // Continued or GameOver
    void RecordBestScore();       // into the table of the current scene, way, difficulty
    void ExplodeShip(bool atTwin);

    // weapons.cpp
    void FireWeapon();               // one trigger of the current weapon
    void UpdateShots();              // move, then draw, all four pools
    void UpdateArcs(bool fireHeld);  // max-power mode's lightning
    void ClearShots();               // empties the pools and resets the arcs

    // hud.cpp
    void DrawPowerBar();

    // backdrop.cpp
    void SetBackdrop(int32_t kind, int32_t mode);  // every frame; fades before a change
    void DrawBackdrop();

    // The record, in its stored order.
    float scrollSpeed = 0;
    ArcRecord arcs[kArcCount] = {};
    Picture *shipPicture = nullptr;  // "data\gfx\shippy.tga": three 46 x 70 frames
    Picture *backdropPicture = nullptr;
    Picture *overlayPicture = nullptr;
    Picture *weaponsPicture = nullptr;  // every shot, the shield and all effects; additive
    Picture *barPicture = nullptr;
    float brightness = 0;       // backdrop fade level
    int32_t fadeState = 0;      // 0 fading out, 1 fading in, 2 steady
    int32_t backdropType = -1;  // -1: none loaded yet
    uint8_t dockingFlag = 0;
    uint8_t captureFlag = 0;
    float podX = 0, podY = 0, podAngle = 0;
    int32_t score = 0;
    float tint = 1, tintRate = 0;  // red tint of the backdrop
    float power = 0;               // health and weapon energy, 0..100
    float scrollMode = 0;          // 0 slow, 1 normal, 2 fast
    int16_t way = 1;               // 2 locks the ship at y 486
    float x = 0, y = 0;            // top-left of the ship picture
    float vx = 0, vy = 0;
    float maxVx = 3, maxVy = 3;
    float spin = 0;            // nonzero while held by a tractor beam: no controls
    int32_t shotCount = 0;     // 1 + live main-pool shots
    float shield = 0;          // drawn and effective while above 0
    uint8_t maxPowerMode = 0;  // normal firing off, arcs on
    uint8_t podShown = 0;
    uint8_t twinDocked = 0;  // the twin flies at x + 41
    int32_t shipCount = 1;   // 2 with the twin
    uint8_t waterLayer = 0, lavaLayer = 0;
    uint8_t autofire = 0;     // fire repeats every 11 frames instead of 21
    uint8_t weapon = 0;       // 0..5, from the gauge
    uint8_t weaponLevel = 0;  // 0..2
    int32_t maxShots = 4;     // allowance per ship
    ShotRecord mainShots[kMainShotCount] = {};
    ShotRecord missiles[kMissileCount] = {};
    ShotRecord beams[kBeamCount] = {};
    ShotRecord needles[kNeedleCount] = {};
    int32_t dropTable[kDropTableSize] = {};  // pickup kinds, drawn from by rand() % 50

    // Counters of one game: a continue keeps them.
    bool fireLatch = false;  // fire was seen last frame
    int16_t fireHoldFrames = 0;
    int lastMouseX = -1, lastMouseY = -1;
    int lowPowerFrames = 0;
    int deathFrames = 0;
    int shieldHumOn = 0;
    float shieldAngleOuter = 0, shieldAngleInner = 0;
    int needleToggle = 0;
    int missileVoice = 0;
    float arcHumVolume = 0, pumpVolume = 0;
    // Scroll positions of the backdrop's layers.
    float mainOffset = 0, waterOffset = 0, lavaOffset = 0, lavaPhase = 0;
    float planetOffsetA = 0, planetOffsetB = 0, planetOffsetC = 0;
};

bool FireKeyDown();  // Space, Z or left Control: the keyboard's fire keys everywhere
bool FireHeld();     // a fire key, the mouse button, pad buttons 1 and 2

// The gauge table: power x 8 picks weapon, level and the shot allowance.
struct GaugeRow {
    int32_t from;  // lowest gauge of the row
    uint8_t weapon;
    uint8_t level;
    int32_t maxShots;
};
constexpr int kGaugeRowCount = 29;
extern const GaugeRow kGaugeTable[kGaugeRowCount];
// The first row whose range holds the gauge, both bounds included: a gauge on a
// boundary takes the earlier row. A float, so 782.1 is already row 28.
const GaugeRow &GaugeRowFor(float gauge);
