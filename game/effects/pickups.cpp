// Skeleton: filled in by the pickups.
#include "effects/effects.h"

void EffectsManager::DropBonus(const AlienRecord &) {}
void EffectsManager::UpdatePickups() {}
void EffectsManager::DrawPickupShadows() {}
