// The effects object: one per game, made by the level loop before the ship. Its
// fixed pools hold every short-lived visual; a spawn takes the first free slot or
// does nothing when the pool is full.
#pragma once

#include <cstdint>

class BitmapFont;
class Picture;
struct AlienRecord;

struct DebrisRecord {
    float x, y;  // top-left
    float grow;
    float vx, vy;
    float life;   // also the alpha; free at 0 or less
    float angle;  // degrees
    float scale;
    float fade;  // life lost per frame
    int32_t kind;
};

struct SparkRecord {
    float x, y;
    float life;  // 0.6 at spawn; also the alpha
};

struct HaloRecord {
    float x, y;
    float life;
    float angle;  // degrees
    int32_t kind;
};

// The projectile kinds as the spawns number them; the gaps are kinds nobody fires.
enum ProjectileKind : int32_t {
    Pellet = 2,
    Orb = 4,
    Star = 5,  // spins and flies at twice its speed
    Rocket = 6,
    Dart = 7,
    Egg = 8,    // hatches; shootable
    Spore = 9,  // bursts; shootable
    Mortar = 10,
    Blast = 12,       // the sweeper's cannon
    SweepTrail = 13,  // never hurts
    Shard = 14,
    Sting = 15,
    Flame = 16,
};

// What an alien fires, drops or lays; how each kind moves, hurts and shows is in
// enemies/projectiles.cpp.
struct ProjectileRecord {
    float x, y;  // top-left of the picture
    float vx, vy;
    float life;   // 1 at spawn; free at 0 or less; the sweep trail's alpha
    float angle;  // degrees for the spinning kinds; wobble phase for eggs and spores
    int32_t kind;
    float age;  // hatching and bursting clock
    float ttl;
    float damage;  // power an unshielded ship loses
};

struct PickupRecord {
    float life;    // 1 while falling, 0 = free
    int32_t kind;  // 0..7
    float x, y;    // top-left
};

// A serpent swimming down the screen along a curve, its body a chain of sprites.
constexpr int kSerpentPoints = 150;
struct SerpentRecord {
    uint8_t active;
    float mouthTimer;        // the mouth is open while below 200
    float length;            // path span from tail to head
    float tailT, headT;      // path parameters
    float phase, phaseStep;  // the wiggle, and its advance per body point
    float startX, startY;
    float bendX, bendY;
    float endX, endY;
    float lastSegment;  // index of the head's body point this frame
    float segX[kSerpentPoints];
    float segY[kSerpentPoints];
    float segAngle[kSerpentPoints];  // degrees
};

struct PraiseRecord {
    float x, y;
    float alpha;   // free at 0 or less
    int32_t text;  // 0..13
};

constexpr int kProjectileCount = 300;
constexpr int kPickupCount = 10;
constexpr int kPickupPictureCount = 10;  // slots 8 and 9 stay empty
constexpr int kPickupKindCount = 8;
extern const char *const kPickupPictureFiles[kPickupKindCount];  // by kind; pickups.cpp
constexpr int kSparkCount = 400;
constexpr int kHaloCount = 400;
constexpr int kDebrisCount = 400;
constexpr int kSerpentCount = 5;
constexpr int kDebrisKindCount = 24;  // other kinds (24 up) are only counted, never moved or drawn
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
    void ClearProjectiles();  // the smart bomb's and the electro blast's sweep

    // Each frame, in this order, from the world update.
    void UpdateHalosSparksProjectiles();  // halos, sparks, then the projectiles; below the aliens
    void UpdateProjectiles();             // enemies/projectiles.cpp
    void DrawEggShadows();
    void DrawPickupShadows();  // pickups.cpp
    void UpdateDebris();       // the pickups, then the debris; busyCount starts again here
    void UpdatePickups();      // pickups.cpp: fall, draw, collect
    void UpdatePraise();       // after UpdateDebris; each live text pays the ship, if any

    void SpawnDebris(float x, float y, int32_t kind);
    void SpawnSpark(float x, float y);
    void SpawnHalo(float x, float y, float angle, int32_t kind);
    void SpawnProjectile(float x, float y, float vx, float vy, int32_t kind);
    void SpawnPraise(float x, float y);
    void DropBonus(const AlienRecord &alien);  // pickups.cpp
    void SpawnSerpent();                       // serpents.cpp
    void UpdateSerpent(int index);             // serpents.cpp: moves and draws one

    Picture *spriteSheet = nullptr;
    BitmapFont *praiseFont = nullptr;  // "data\gfx\fonte2.tga", owned
    int32_t busyCount = 0;             // live debris, serpents and praise counted this frame
    ProjectileRecord projectiles[kProjectileCount] = {};
    PraiseRecord praise[kPraiseCount] = {};
    PickupRecord pickups[kPickupCount] = {};
    Picture *pickupPictures[kPickupPictureCount] = {};  // owned; by kind
    SparkRecord sparks[kSparkCount] = {};
    DebrisRecord debris[kDebrisCount] = {};
    HaloRecord halos[kHaloCount] = {};
    SerpentRecord serpents[kSerpentCount] = {};
    float sparkSpin = 0;  // one turn shared by every spark
};
