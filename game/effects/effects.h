// The effects object: one per game, made by the level loop before the ship. Its
// fixed pools hold every short-lived visual; a spawn takes the first free slot or
// does nothing when the pool is full.
#pragma once

#include <cstdint>

class BitmapFont;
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
constexpr int kDebrisKindCount = 24;     // other kinds (24 up) are only counted, never moved or drawn
constexpr int kPraiseCount = 10;
constexpr int kPraiseTextCount = 14;
extern const char *const kPraiseTexts[kPraiseTextCount];

class EffectsManager {
public:
    EffectsManager();
    ~EffectsManager();
    EffectsManager(const EffectsManager &) = delete;
    EffectsManager &operator=(const EffectsManager &) = delete;

    void SetSpriteSheet(Picture *sheet);  // not owned; also resets the pools
    void ResetEffects();
    bool AllDebrisGone() const;
    void UpdateDebris();                 // moves, ages and draws the debris; busyCount starts again here
    void UpdatePraise();                 // after UpdateDebris; each live text pays the ship, if any

    void SpawnDebris(float x, float y, int32_t kind);
    void SpawnPraise(float x, float y);

    Picture *spriteSheet = nullptr;
    BitmapFont *praiseFont = nullptr;    // "data\gfx\fonte2.tga", owned
    int32_t busyCount = 0;               // live debris, serpents and praise counted this frame
    PraiseRecord praise[kPraiseCount] = {};
    DebrisRecord debris[kDebrisCount] = {};
};
