// The level store: loading a level file into it, preparing its aliens for play,
// the spare layer for aliens that belong to no loaded layer, and the accessors the
// enemy code reaches layers, aliens and paths through.
#pragma once

#include "levels/pathtable.h"
#include "levels/records.h"

#include <cstdint>

bool LoadLevel(const char *path);  // false after a message box; see the two failures
void PrepareLevel();               // point tables, per-type values, queue positions
void UnloadLevel(bool clear);      // frees the point tables; clear also empties the slots
void FreeLevelStore();             // at exit
void CarryOverAliens();            // survivors of the ending level into the spare layer
void ClearSpareLayer();

int32_t LayerCount();              // the file's layerCount kept within 0..32
LevelLayer *Layer(int32_t layer);  // none when out of range
AlienRecord *LayerAlien(int32_t layer, int32_t slot);
int32_t ActiveAlienCount(int32_t layer);
PathTable LayerPath(int32_t layer);  // empty when out of range or fewer than two points
int32_t LevelLength();
