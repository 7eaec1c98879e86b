// The bosses' own behaviour while they are in the Special state.
#pragma once

struct AlienRecord;

void UpdateSpecial(AlienRecord &a);  // every frame, from the free-alien step

// Flickering glows of the bosses' weapons; a bigger charge (up to 1.5) glows bigger.
void ChargeGlow(float x, float y, float charge);
void CannonGlow(float x, float y, float charge);
