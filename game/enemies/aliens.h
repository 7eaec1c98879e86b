// Alien behaviours: the free alien's glide, hover and dives, each type's firing,
// its trails and exhausts, and how it is drawn.
#pragma once

struct AlienRecord;

void UpdateFreeAlien(AlienRecord &a);        // every frame for every live free alien
void FireAlien(AlienRecord &a);              // on the path and free alike
void PathEffects(AlienRecord &a, float angle);
