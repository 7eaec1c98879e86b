// Skeleton: filled in by the projectiles.
#include "effects/effects.h"

void EffectsManager::UpdateProjectiles() {}
