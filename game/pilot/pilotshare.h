// What the autopilot lends the player pilot (playerpilot.cpp): its one table of held
// keys, so a new screen lets every key go whichever pilot pressed it, and its way
// into the aliens of the game record. autopilot.cpp defines these and calls the
// player pilot's step in a level when --autopilot=player asked for it.
#pragma once

#include "levels/records.h"

enum HeldKey { Fire, Shield, PowerShift, PowerAdd, Left, Right, Return, Up, Down, KeyCount };

constexpr int kPilotAlienSlots = (kLayerCount + 1) * kSlotCount;  // every layer and the spare one

void PilotHold(HeldKey key, bool down);
void PilotReleaseKeys();
const AlienRecord *PilotAlienAt(int index);  // layer * kSlotCount + slot; null past the level's layers
bool PilotSeesAlien(const AlienRecord &a);   // a live alien with some of it inside the picture

// playerpilot.cpp
void StartPlayerPilot(unsigned seed);
void PlayerPilotStep(bool levelStart);  // one frame of a level; levelStart: its first since a start or a continue
