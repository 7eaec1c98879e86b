// The world update: every frame it steps the level's layers and the spare layer,
// the aliens on them and the effects, and finds when a level is complete. Also the
// run-time spawns and the look-ups the weapons and pickups use.
#pragma once

#include <cstdint>

struct AlienRecord;

// ScrollPos moves only once bannerX is below 101. True: the level is complete (and
// traced); the level loop starts the next one.
bool UpdateWorld(int32_t bannerX);
void UpdateLayer(int32_t layer);
void DrawLayerShadows(int32_t layer);
void DrawSpareShadow(const AlienRecord &a);
bool IsLevelComplete();

void SpawnWanderer();
void SpawnEscort();
bool SpawnHatchling(float x, float y);  // false: no free slot in a started layer

AlienRecord *FindLayerAlien(int32_t type);
AlienRecord *FindHomingTarget();            // for the lightning arcs; marks what it picks
bool CornerOnScreen(const AlienRecord &a);  // top-left within 0..800 x 0..600, edges included
void DamageAllAliens();                     // the smart bomb
void PraiseLayerClear(int32_t layer, const AlienRecord &a);

// Degrees from the alien towards the ship, for every aimed sprite and sight.
float AimAngle(const AlienRecord &a);
void AnimateAlien(AlienRecord &a);  // one animation step, before the alien moves
// The alien's current frame, whole, at its truncated position, zoom 1. A frame with
// no picture draws nothing.
void DrawAlienSprite(const AlienRecord &a, float angle, float alpha = 1);
