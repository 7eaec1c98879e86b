// Skeleton: filled in by the alien behaviours.
#include "enemies/bosses.h"

#include "levels/records.h"

void UpdateSpecial(AlienRecord &) {}
