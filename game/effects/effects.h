// The effects object: one per game, made by the level loop before the ship. Its
// fixed pools hold every short-lived visual; a spawn takes the first free slot or
// does nothing when the pool is full.
#pragma once

#include <cstdint>

class Picture;

struct DebrisRecord {
    float x, y;              // top-left
    float grow;
    float vx, vy;
    float life;              // also the alpha; free at 0 or less
    float angle;             // degrees
    float scale;
    float fade;              // life lost per frame
    int32_t kind;
};

struct PraiseRecord {
    float x, y;
    float alpha;             // free at 0 or less
    int32_t text;            // 0..13
};

constexpr int kDebrisCount = 400;
constexpr int kPraiseCount = 10;

class EffectsManager {
public:
    EffectsManager();
    ~EffectsManager();
    EffectsManager(const EffectsManager &) = delete;
    EffectsManager &operator=(const EffectsManager &) = delete;

    void SetSpriteSheet(Picture *sheet);  // not owned; also resets the pools
    void ResetEffects();
    bool AllDebrisGone() const;
    void UpdateDebris();                 // moves, ages and draws the debris; counts busyCount
    void UpdatePraise();                 // the praise texts; each live one pays the ship

    void SpawnDebris(float x, float y, int32_t kind);
    void SpawnPraise(float x, float y);

    Picture *spriteSheet = nullptr;
    int32_t busyCount = 0;               // live debris, serpents and praise counted this frame
    PraiseRecord praise[kPraiseCount] = {};
    DebrisRecord debris[kDebrisCount] = {};
};
