// The level store: LoadLevel reads a level file into the game record, the
// preparation turns its paths into point tables and readies its aliens, and the
// spare layer keeps survivors across a level change. The level catalogue loads
// levels; the world update reaches everything through the accessors at the end.
#include "levels/levelstore.h"

#include "files.h"
#include "game.h"
#include "levels/alientypes.h"
#include "levels/sprites.h"
#include "mathutil.h"
#include "util.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Types below Captor or above Faller match nothing here and keep the insets they came with.
void PrepareInsets(AlienRecord &a) {
    switch (a.type) {
    case Spinner:
    case Sweeper:
    case Faller:
        SetInsets(a, 16, 16, 2, 16);
        break;
    case Colossus:
        SetInsets(a, 47, 47, 47, 47);
        break;
    default:
        // 16, 18 and 19 are drawn large with a small hit box: the file says how small.
        if (a.type >= kFirstAlienType && a.type < Faller && !TypeKeepsFileInsets(a.type)) SetInsets(a, 2, 2, 2, 2);
        break;
    }
}

// The defaults come first because a missing row or a -1 in the row leaves them standing.
void PrepareFrames(AlienRecord &a) {
    a.frameDelay = 2;
    a.frameTick = 1;
    const TypeFrames *row = FramesOfType(a.type);
    if (!row) return;
    a.firstFrame = row->firstFrame;
    a.lastFrame = row->lastFrame;
    // The test also avoids a modulo by zero. Mortarer, with spread 3, starts at 29, 30 or 31.
    a.frame = row->firstFrame + (row->frameSpread > 0 ? std::rand() % row->frameSpread : 0);
    if (row->frameDelay >= 0) a.frameDelay = row->frameDelay;
    if (row->frameTick >= 0) a.frameTick = row->frameTick;

    switch (a.type) {
    case Sweeper:
        a.speedX = -8;
        a.speedY = 0;
        a.sweepDir = -1;
        a.bossStep = 0;
        a.cycle = 1;
        a.charge = 1;
        break;
    case Warper:
    case Ghost:
        // Done after the row lookup, so from here on a Ghost is a Warper, and PrepareLevel asks
        // AlienLife for a Warper's hit points.
        a.type = Warper;
        break;
    // PrepareLevel keeps x and y, since it parks only the other types, but still takes half the
    // size off the target: with width 100, targetX ends at 250. It also clears free and sets it
    // again.
    case Colossus:
        a.state = Special;
        a.free = 1;
        a.x = 300;
        a.y = -300;
        a.targetX = 300;
        a.targetY = -300;
        a.speedX = 0;
        a.speedY = 0.5f;
        a.sweepDir = -1;
        a.cycle = 1;
        a.angle = 180;
        a.charge = 1;
        SetInsets(a, 47, 47, 47, 47);
        break;
    default:
        break;
    }
}

void FreeAllPathTables() {
    for (PathTable &table : game.layerPaths) FreePathTable(&table);
}

// Scratch image: a short read must leave the store as it was.
LevelStore scratchStore;

}  // namespace

bool LoadLevel(const char *path) {
    char fullPath[kPathSize];
    std::snprintf(fullPath, sizeof fullPath, "%s", GetDataPath(path));
    return LoadLevelFile(fullPath);
}

// The two failures differ. A short or missing file leaves store and path tables alone, though
// shakeFrames is already cleared; a file without layers has by then replaced the store and dropped
// the tables.
bool LoadLevelFile(const char *fullPath) {
    game.shakeFrames = 0;
    size_t got = 0;
    if (FILE *file = OpenFile(fullPath, "rb")) {
        got = std::fread(&scratchStore, 1, kLevelFileSize, file);
        std::fclose(file);
    }
    // A file that didn't open leaves got at 0 and fails here too. Bytes beyond kLevelFileSize are
    // never read.
    if (got < kLevelFileSize) {
        ShowErrorBox("error", "level size is not matching");
        ShowErrorBox(fullPath, "error opening level");
        return false;
    }

    FreeAllPathTables();
    std::memcpy(&game.levelStore, &scratchStore, sizeof game.levelStore);
    for (LevelLayer &layer : game.levelStore.layers) {
        layer.tableSlot = 0;
        layer.pointCountSlot = 0;
    }

    game.WorldLayerCount = LayerCount();
    // Widened before adding, since a levelLength near the int32 maximum would overflow. A length
    // of 480 gives 560.
    game.ScrollPos = static_cast<float>(static_cast<int64_t>(game.levelStore.levelLength) + 80);
    if (game.levelStore.layerCount <= 0) {
        ShowErrorBox("no layers in this level", "");
        return false;
    }
    PrepareLevel();
    return true;
}

// Run it once per load: a second pass would shift targetX and targetY by half the sprite again. In
// each layer p is the next alien's place in the queue, starting at 0 and going negative.
void PrepareLevel() {
    // BuildPathTable overwrites its output without freeing it, so old tables must go first.
    FreeAllPathTables();
    int32_t g = 10;  // the spacing carries over from layer to layer
    for (int32_t l = 0; l < LayerCount(); l++) {
        LevelLayer &layer = game.levelStore.layers[l];
        BuildPathTable(layer.segments, layer.segmentCount, &game.layerPaths[l]);
        layer.pointCountSlot = game.layerPaths[l].count;
        if (ActiveAlienCount(l) == 0) continue;

        int32_t p = 0;
        for (AlienRecord &a : layer.aliens) {
            a.spline = 0;
            std::memset(a.reserved196, 0, sizeof a.reserved196);
            if (a.active == 0) continue;
            // Works because StartLevel calls CarryOverAliens before loading. The dropped captor
            // leaves p alone, so the queue closes up.
            if (a.type == Captor && FindSpareAlien(Captor)) {  // one tractor-beam captor across a level change
                a.active = 0;
                continue;
            }
            a.reserved188 = 0;
            a.charge = 1.0f;
            a.diveCount = 0;
            PrepareInsets(a);
            PrepareFrames(a);
            // Clearing active keeps the gap out of ActiveAlienCount, which would otherwise count
            // type 1.
            if (a.type == QueueGap) {
                a.active = 0;
                p = SaturateToInt(static_cast<int64_t>(p) - g);
                continue;
            }
            a.hitPoints = a.maxHitPoints = static_cast<float>(AlienLife(a.type));
            a.targetX -= a.width / 2;
            a.targetY -= a.height / 2;
            a.targeted = 0;
            a.free = 0;
            a.pathPos = static_cast<float>(p);
            // Each alien enters (height + 8) points behind the one before it.
            double spacing = static_cast<double>(a.height + 8.0f);
            // With height 32 the first alien gets pathPos 0, the second -40; a gap next moves p
            // from -80 to -120. A gap ahead of any alien in the level takes the initial 10.
            p = TruncToInt(static_cast<double>(p) - spacing);
            g = TruncToInt(spacing);
            // p and g have already moved, so aliens listed after this one still queue behind it.
            if (a.type == Colossus) {
                a.state = Special;
                a.free = 1;
                a.pathPos = kFreePathPos;
                a.bossStep = 1000;
            } else {
                a.state = OnPath;
                a.x = a.y = 850;  // parked off screen until its turn
                a.bossStep = 0;
            }
            a.reserved82 = 0;
        }
    }
}

// layerCount stays, so Layer still hands out the layers afterwards, while LayerPath gives an empty
// table.
void UnloadLevel(bool clear) {
    FreeAllPathTables();
    for (int32_t l = 0; l < LayerCount(); l++) {
        LevelLayer &layer = game.levelStore.layers[l];
        layer.pointCountSlot = 0;
        if (!clear) continue;
        layer.status = 0;
        std::memset(layer.aliens, 0, sizeof layer.aliens);
    }
}

void SetInsets(AlienRecord &a, float left, float right, float top, float bottom) {
    a.insetLeft = left;
    a.insetRight = right;
    a.insetTop = top;
    a.insetBottom = bottom;
}

int32_t DiveTimerRefill() { return std::rand() % 20 + 30; }

AlienRecord *FindSpareAlien(int32_t type) {
    for (AlienRecord &a : game.spareLayer.aliens)
        if (a.active != 0 && a.type == type) return &a;
    return nullptr;
}

void FreeLevelStore() { FreeAllPathTables(); }

// Must run before the load overwrites the store. Slots form the outer loop, so slot 0 of every
// layer is served before any slot 1, and a full spare layer costs the higher slots their place.
void CarryOverAliens() {
    int32_t layers = LayerCount();
    for (int32_t slot = 0; slot < kSlotCount; slot++) {
        for (int32_t l = 0; l < layers; l++) {
            AlienRecord &a = game.levelStore.layers[l].aliens[slot];
            if (a.active == 0 || a.type < kFirstAlienType) continue;
            AlienRecord *spare = nullptr;
            for (AlienRecord &s : game.spareLayer.aliens) {
                if (s.active != 1) {
                    spare = &s;
                    break;
                }
            }
            if (!spare) return;  // full: nobody further can come along either
            // The next load frees the path these aliens follow, so they arrive anew, anchored
            // where they are; one still parked gets 850 as its anchor. Other states are copied
            // unchanged.
            if (a.state == OnPath) {
                a.state = Arriving;
                a.phase = 0;
                a.pathPos = 2;
                a.beamTime = 0;
                a.diveTimer = DiveTimerRefill();
                a.anchorX = a.x;
                a.anchorY = a.y;
            }
            *spare = a;
        }
    }
}

void ClearSpareLayer() { std::memset(&game.spareLayer, 0, sizeof game.spareLayer); }

// The raw count comes from the file and bounds the layer loops, so indexing goes through this: 40
// gives 32, -3 gives 0.
int32_t LayerCount() {
    int32_t n = game.levelStore.layerCount;
    if (n < 0) return 0;
    return n > kLayerCount ? kLayerCount : n;
}

// The pointer leads into the store itself, so the next load changes what it shows. With three
// layers loaded, only 0 to 2 are accepted.
LevelLayer *Layer(int32_t layer) {
    if (layer < 0 || layer >= LayerCount()) return nullptr;
    return &game.levelStore.layers[layer];
}

AlienRecord *LayerAlien(int32_t layer, int32_t slot) {
    LevelLayer *l = Layer(layer);
    if (!l || slot < 0 || slot >= kSlotCount) return nullptr;
    return &l->aliens[slot];
}

// Gaps count too until PrepareLevel clears them, so a layer holding only gaps is still prepared.
int32_t ActiveAlienCount(int32_t layer) {
    LevelLayer *l = Layer(layer);
    if (!l) return 0;
    int32_t n = 0;
    for (const AlienRecord &a : l->aliens)
        if (a.type > EmptySlot && a.active == 1) n++;
    return n;
}

// The returned table shares its points with game.layerPaths: the caller must not free them, nor
// keep them past a load or unload.
PathTable LayerPath(int32_t layer) {
    if (!Layer(layer) || !IsUsablePath(game.layerPaths[layer])) return {};
    return game.layerPaths[layer];
}
