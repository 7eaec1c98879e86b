// Alien behaviours: the free alien's glide, hover and dives, each type's firing,
// its trails and exhausts, and how it is drawn.
#pragma once

#include <cstdint>

struct AlienRecord;

void UpdateFreeAlien(AlienRecord &a);           // every frame for every live free alien; moves, fires, draws
void FireAlien(AlienRecord &a);                 // on the path and free alike; nobody fires while the ship is captured
void PathEffects(AlienRecord &a, float angle);  // sparks and exhaust halos by type
void Shoot(float x, float y, float vx, float vy, int32_t kind);  // nothing without the effects object
