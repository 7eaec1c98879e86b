// The level as it lies on disk and in memory: the store, its layers, their path
// segments and alien slots. Level and kamikaze files are raw little-endian images
// of these records, so every size and offset is pinned down below; only fixed-width
// types appear, and byte flags are uint8_t because a file may hold any byte there.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "the data files are little-endian images");

constexpr int kLayerCount = 32;    // layers in a level store
constexpr int kSlotCount = 32;     // alien slots in a layer
constexpr int kSegmentCount = 10;  // Bezier segments a layer path can hold

// The type numbers the level files store, named as content/art/alien_types.csv
// names them. The egg layer is EggLayer: Layer already names a level's layer.
enum AlienType : int32_t {
    EmptySlot = 0,
    QueueGap = 1,  // keeps one spacing of the queue empty
    Captor = 2,
    Aimer = 3,
    Sparker = 4,
    Carrier = 5,
    Eye = 6,
    EggLayer = 7,
    Spinner = 8,
    Sweeper = 9,
    Sighter = 10,
    Beetle = 11,
    Launcher = 12,
    Wasp = 13,
    Ringer = 14,
    Trident = 15,
    Lancer = 16,
    Needler = 17,
    Warper = 18,
    Ghost = 19,
    Mortarer = 20,
    Bombard = 21,
    Colossus = 22,
    Jelly = 23,
    Watcher = 24,
    Faller = 25,
};
constexpr int32_t kFirstAlienType = Captor;  // below it a slot holds no alien
constexpr int32_t kLastAlienType = Faller;

constexpr float kFreePathPos = 99999;  // an alien's pathPos past any path: free from the start

// What an alien is doing; stored as an int32 in its record.
enum AlienState : int32_t {
    Arriving = 0,
    Hovering = 1,
    Diving = 2,
    Special = 3,
    OnPath = 4,
};

struct AlienRecord {
    int32_t type;  // 0 empty, 1 gap, 2..25 an alien type
    int32_t reserved4;
    float reserved8;
    float x;  // top-left on screen
    float y;
    float anchorX;
    float anchorY;
    float targetX;  // the file holds the hover centre; preparation makes it top-left
    float targetY;
    uint8_t reserved36[8];
    float diveCount;
    float speedX;
    float speedY;
    int32_t bossStep;
    float width;
    float height;
    float hitPoints;
    float maxHitPoints;
    float pathPos;
    uint8_t free;
    uint8_t active;
    uint8_t reserved82;
    uint8_t reserved83;
    int32_t state;  // AlienState
    float angle;
    float spin;
    int32_t sweepDir;
    uint8_t reserved100[4];
    float cycle;
    float charge;
    float phase;
    uint8_t targeted;
    uint8_t beamLock;
    uint8_t reserved118[2];
    int32_t frame;
    int32_t lastFrame;
    int32_t firstFrame;
    int32_t frameDelay;
    int32_t frameTick;
    int32_t beamTime;
    uint8_t carriesShip;
    uint8_t capturePending;
    uint8_t reserved146[2];
    int32_t diveTimer;
    float insetLeft;
    float insetRight;
    float insetTop;
    float insetBottom;
    float drawAngle;
    uint8_t reserved172[16];
    uint8_t reserved188;
    uint8_t reserved189[3];
    int32_t spline;  // number of the kamikaze path of the current dive, never a pointer
    uint8_t reserved196[4];
};

struct PathSegment {
    uint8_t reserved0[8];
    double p0x, p0y;  // start
    double p1x, p1y;  // control point after the start
    double p3x, p3y;  // end (stored before the second control point)
    double p2x, p2y;  // control point before the end
};

struct LevelLayer {
    int32_t status;
    int32_t trigger;  // the layer starts when ScrollPos has fallen to this
    uint8_t reserved8[264];
    int32_t reserved272;
    int32_t praiseFlag;  // >= 0: praise when wiped out on the path, then -1
    int32_t reserved280;
    int32_t reserved284;
    AlienRecord aliens[kSlotCount];
    int32_t segmentCount;
    uint8_t padding6692[4];
    PathSegment segments[kSegmentCount];
    // The image's own slots for the point table; a 64-bit pointer fits in neither,
    // so the tables live beside the store and these are never read.
    uint32_t tableSlot;
    int32_t pointCountSlot;
};

struct LevelStore {
    uint32_t reserved0;
    uint8_t reserved4[260];
    uint32_t reserved264;
    uint32_t reserved268;
    uint32_t reserved272;
    int32_t levelLength = 480;  // what an empty store holds
    uint32_t reserved280;
    char levelName[256];  // NUL-terminated in a good file; never trusted to be
    int16_t layerCount;
    uint8_t padding542[2];
    LevelLayer layers[kLayerCount];
    uint8_t padding238112[8];
};

// One point of a sampled path.
struct PathPoint {
    int32_t x;
    int32_t y;
    int32_t angle;  // heading of the step that led here, whole degrees
};

constexpr size_t kLevelFileSize = 238120;
constexpr size_t kLayerFileSize = 7424;

static_assert(sizeof(AlienRecord) == 200);
static_assert(offsetof(AlienRecord, type) == 0);
static_assert(offsetof(AlienRecord, x) == 12);
static_assert(offsetof(AlienRecord, y) == 16);
static_assert(offsetof(AlienRecord, anchorX) == 20);
static_assert(offsetof(AlienRecord, anchorY) == 24);
static_assert(offsetof(AlienRecord, targetX) == 28);
static_assert(offsetof(AlienRecord, targetY) == 32);
static_assert(offsetof(AlienRecord, diveCount) == 44);
static_assert(offsetof(AlienRecord, speedX) == 48);
static_assert(offsetof(AlienRecord, speedY) == 52);
static_assert(offsetof(AlienRecord, bossStep) == 56);
static_assert(offsetof(AlienRecord, width) == 60);
static_assert(offsetof(AlienRecord, height) == 64);
static_assert(offsetof(AlienRecord, hitPoints) == 68);
static_assert(offsetof(AlienRecord, maxHitPoints) == 72);
static_assert(offsetof(AlienRecord, pathPos) == 76);
static_assert(offsetof(AlienRecord, free) == 80);
static_assert(offsetof(AlienRecord, active) == 81);
static_assert(offsetof(AlienRecord, reserved82) == 82);
static_assert(offsetof(AlienRecord, state) == 84);
static_assert(offsetof(AlienRecord, angle) == 88);
static_assert(offsetof(AlienRecord, spin) == 92);
static_assert(offsetof(AlienRecord, sweepDir) == 96);
static_assert(offsetof(AlienRecord, cycle) == 104);
static_assert(offsetof(AlienRecord, charge) == 108);
static_assert(offsetof(AlienRecord, phase) == 112);
static_assert(offsetof(AlienRecord, targeted) == 116);
static_assert(offsetof(AlienRecord, beamLock) == 117);
static_assert(offsetof(AlienRecord, frame) == 120);
static_assert(offsetof(AlienRecord, lastFrame) == 124);
static_assert(offsetof(AlienRecord, firstFrame) == 128);
static_assert(offsetof(AlienRecord, frameDelay) == 132);
static_assert(offsetof(AlienRecord, frameTick) == 136);
static_assert(offsetof(AlienRecord, beamTime) == 140);
static_assert(offsetof(AlienRecord, carriesShip) == 144);
static_assert(offsetof(AlienRecord, capturePending) == 145);
static_assert(offsetof(AlienRecord, diveTimer) == 148);
static_assert(offsetof(AlienRecord, insetLeft) == 152);
static_assert(offsetof(AlienRecord, insetRight) == 156);
static_assert(offsetof(AlienRecord, insetTop) == 160);
static_assert(offsetof(AlienRecord, insetBottom) == 164);
static_assert(offsetof(AlienRecord, drawAngle) == 168);
static_assert(offsetof(AlienRecord, reserved188) == 188);
static_assert(offsetof(AlienRecord, spline) == 192);
static_assert(offsetof(AlienRecord, reserved196) == 196);

static_assert(sizeof(PathSegment) == 72);
static_assert(offsetof(PathSegment, p0x) == 8);
static_assert(offsetof(PathSegment, p0y) == 16);
static_assert(offsetof(PathSegment, p1x) == 24);
static_assert(offsetof(PathSegment, p1y) == 32);
static_assert(offsetof(PathSegment, p3x) == 40);
static_assert(offsetof(PathSegment, p3y) == 48);
static_assert(offsetof(PathSegment, p2x) == 56);
static_assert(offsetof(PathSegment, p2y) == 64);

static_assert(sizeof(LevelLayer) == kLayerFileSize);
static_assert(offsetof(LevelLayer, status) == 0);
static_assert(offsetof(LevelLayer, trigger) == 4);
static_assert(offsetof(LevelLayer, reserved272) == 272);
static_assert(offsetof(LevelLayer, praiseFlag) == 276);
static_assert(offsetof(LevelLayer, aliens) == 288);
static_assert(offsetof(LevelLayer, segmentCount) == 6688);
static_assert(offsetof(LevelLayer, segments) == 6696);
static_assert(offsetof(LevelLayer, tableSlot) == 7416);
static_assert(offsetof(LevelLayer, pointCountSlot) == 7420);

static_assert(sizeof(LevelStore) == kLevelFileSize);
static_assert(offsetof(LevelStore, levelLength) == 276);
static_assert(offsetof(LevelStore, levelName) == 284);
static_assert(offsetof(LevelStore, layerCount) == 540);
static_assert(offsetof(LevelStore, layers) == 544);
static_assert(offsetof(LevelStore, padding238112) == 238112);

static_assert(sizeof(PathPoint) == 12);
