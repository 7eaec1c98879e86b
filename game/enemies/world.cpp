// The world update. The aliens' layers are not stepped yet: a level shows its
// effects but never fills with aliens, so it never completes.
#include "enemies/world.h"

#include "effects/effects.h"
#include "game.h"
#include "levels/levelstore.h"

void UpdateWorld(int32_t) {
    if (!game.effects) return;
    game.effects->UpdateDebris();
    game.effects->UpdatePraise();
}

namespace {

bool Homeable(const AlienRecord &a) { return a.active && a.type > 1 && a.pathPos > 0; }

}  // namespace

bool CornerOnScreen(const AlienRecord &a) { return a.x >= 0 && a.x <= 800 && a.y >= 0 && a.y <= 600; }

AlienRecord *FindHomingTarget() {
    // A fresh alien first, so the arcs spread; then any, even one already aimed at.
    int32_t layers = LayerCount();
    for (int32_t l = 0; l < layers; l++)
        for (int32_t s = 0; s < kSlotCount; s++) {
            AlienRecord *a = LayerAlien(l, s);
            if (a && Homeable(*a) && !a->targeted && CornerOnScreen(*a)) {
                a->targeted = 1;
                return a;
            }
        }
    for (int32_t l = 0; l < layers; l++)
        for (int32_t s = 0; s < kSlotCount; s++) {
            AlienRecord *a = LayerAlien(l, s);
            if (a && Homeable(*a) && a->x >= 0 && a->x < 800 && a->y >= 0 && a->y < 600) {
                a->targeted = 1;
                return a;
            }
        }
    return nullptr;
}

// Skeleton: filled in by the world update.
void UpdateLayer(int32_t) {}
void DrawLayerShadows(int32_t) {}
void DrawSpareShadow(const AlienRecord &) {}
bool IsLevelComplete() { return false; }
void SpawnWanderer() {}
void SpawnEscort() {}
bool SpawnHatchling(float, float) { return false; }
AlienRecord *FindSpareAlien(int32_t) { return nullptr; }
AlienRecord *FindLayerAlien(int32_t) { return nullptr; }
void DamageAllAliens() {}
void PraiseLayerClear(int32_t, const AlienRecord &) {}
float AimAngle(const AlienRecord &) { return 0; }
void AnimateAlien(AlienRecord &) {}
void DrawAlienSprite(const AlienRecord &, float, float) {}
