// Alien behaviours: the free alien's glide, hover and dives, each type's firing,
// its trails and exhausts, and how it is drawn.
#pragma once

#include <cstdint>

struct AlienRecord;

void UpdateFreeAlien(AlienRecord &a);           // every frame for every live free alien; moves, fires, draws
void FireAlien(AlienRecord &a);                 // on the path and free alike; nobody fires while the ship is captured
void PathEffects(AlienRecord &a, float angle);  // sparks and exhaust halos by type
int32_t DiveTimerRefill();                      // frames to the next dive: 30..49
