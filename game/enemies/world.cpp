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
