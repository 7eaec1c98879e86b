// The bosses' own behaviour while they are in the Special state.
#pragma once

#include <cstdint>

struct AlienRecord;

void UpdateSpecial(AlienRecord &a);  // every frame, from the free-alien step
void ForgetBossPhases();             // every boss's next phase is traced, changed or not

// Flickering glows of the bosses' weapons; a bigger charge (up to 1.5) glows bigger.
void ChargeGlow(float x, float y, float charge);
void CannonGlow(float x, float y, float charge);

void FireCannon(AlienRecord &a, float x, float y, int32_t which);  // the sweeping boss's two cannons
void LaserColumn(float x, float y);                      // the laser diver's beam from (x, y) down, hurting per frame
void TwinLasers(const AlienRecord &a);                   // the final boss's two beams, hurting per frame
void RingShot(const AlienRecord &a, int32_t threshold);  // fires once every threshold + 1 calls
