// Skeleton: filled in by the serpents.
#include "effects/effects.h"

void EffectsManager::SpawnSerpent() {}
void EffectsManager::UpdateSerpent(int) {}
