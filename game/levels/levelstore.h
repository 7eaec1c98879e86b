// The level store: loading a level file into it, preparing its aliens for play,
// the spare layer for aliens that belong to no loaded layer, and the accessors the
// enemy code reaches layers, aliens and paths through.
#pragma once

#include "levels/pathtable.h"
#include "levels/records.h"

#include <cstdint>

bool LoadLevel(const char *path);
bool LoadLevelFile(const char *fullPath);  // the same for a file outside the data folder
                                           // false after a message box; see the two failures
void PrepareLevel();                       // point tables, per-type values, queue positions
void UnloadLevel(bool clear);              // frees the point tables; clear also empties the slots
void FreeLevelStore();                     // the point tables; at exit
void CarryOverAliens();                    // survivors of the ending level into the spare layer
void ClearSpareLayer();
AlienRecord *FindSpareAlien(int32_t type);  // a live one of the type among the carried-over aliens

void SetInsets(AlienRecord &a, float left, float right, float top, float bottom);  // the hit box inside the sprite
int32_t DiveTimerRefill();  // frames to an alien's next dive: 30..49

int32_t LayerCount();              // the file's layerCount kept within 0..32
LevelLayer *Layer(int32_t layer);  // none when out of range
AlienRecord *LayerAlien(int32_t layer, int32_t slot);
int32_t ActiveAlienCount(int32_t layer);
PathTable LayerPath(int32_t layer);  // empty when out of range or fewer than two points
