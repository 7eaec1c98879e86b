// Skeleton: filled in by the alien behaviours.
#include "enemies/aliens.h"

#include "levels/records.h"

void UpdateFreeAlien(AlienRecord &) {}
void FireAlien(AlienRecord &) {}
void PathEffects(AlienRecord &, float) {}
