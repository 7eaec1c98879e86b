// The world update: every frame it steps the level's layers and the spare layer,
// the aliens on them and the effects, and finds when a level is complete.
#pragma once

#include <cstdint>

struct AlienRecord;

void UpdateWorld(int32_t bannerX);   // ScrollPos moves only once bannerX is below 101
AlienRecord *FindHomingTarget();     // for the lightning arcs; marks what it picks
bool CornerOnScreen(const AlienRecord &a);  // top-left within 0..800 x 0..600, edges included
