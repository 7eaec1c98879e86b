// The records of what the player fires: one shot slot of the four pools, and one
// lightning arc of max-power mode. The pools live inside PlayerShip.
#pragma once

#include <cstdint>

struct AlienRecord;

struct ShotRecord {
    uint8_t active;
    float x, y;                            // top-left
    float vx, vy;                          // pixels per frame
    float hitsLeft;                        // main pool only; 100 for the piercing wave
    float damage;                          // per hit (main pool, missiles) or per frame of contact (beams, needles)
    float height, width;                   // hit box and drawn cell
    float cellX1, cellY1, cellX2, cellY2;  // in the weapons sheet
    float targetVy;                        // missiles: the climb they accelerate to
    uint8_t attached;                      // beams: fixed to the ship's nose
};

struct ArcRecord {
    uint8_t active;
    double endX, endY;        // where a retracting arc ends
    double wanderX, wanderY;  // centre of the control point's circle
    double angle;             // radians
    double progress;          // 0..1 of the curve drawn
    double angleStep;         // radians per frame
    AlienRecord *target;      // none: nothing to home on
};

constexpr int kMainShotCount = 60;
constexpr int kMissileCount = 11;
constexpr int kBeamCount = 4;
constexpr int kNeedleCount = 8;
constexpr int kArcCount = 10;  // 0..4 the ship's, 5..9 the twin's
